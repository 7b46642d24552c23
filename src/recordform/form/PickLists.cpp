/*
 * Keeps the recordsets behind a form's pick fields and translates a stored key into the text its
 * list shows for it. A field's element is reserved first and filled by Open under the same index.
 * FindPickDisplayValue works on whichever recordset it is handed and moves that recordset's
 * current row while it searches.
 */
#include "recordform/form/PickLists.h"

#include "catalog/SqlText.h"
#include "core/FieldKinds.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "grid/DropDownGridArray.h"
#include "grid/GridRefresh.h"
#include "grid/MainDropDownGrids.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"

namespace recordform {

qint32 PickLists::Reserve() {
    // Growing the vector can move its elements, so a pointer obtained from item() must not be kept
    // across this call.
    m_lists.emplace_back();
    return nPickListCount();
}

ado::Recordset* PickLists::item(qint32 n) {
    return n >= 0 && size_t(n) < m_lists.size() ? &m_lists[size_t(n)] : nullptr;
}

void PickLists::Open(qint32 n, const QString& expandedSql, const ado::Connection& conn) {
    ado::Recordset* slot = item(n);
    if (!slot)
        throw vb::Error::subscriptOutOfRange();
    if (DropDownGridArray* grids = modMain::MainDropDownGrids()) {
        for (const int i : grids->indexes()) {
            widgets::GridControl* grid = grids->item(i);
            const std::optional<ado::Recordset> bound = grid ? grid->adoRecordset() : std::nullopt;
            if (!bound || bound->Source() != expandedSql)
                continue;
            // The grid's recordset is read again after the requery, in case the refresh gave the
            // grid another one; the earlier one serves only if the grid now has none.
            modMain::RefreshGrid(*grid, modMain::RefreshRequery);
            const std::optional<ado::Recordset> fresh = grid->adoRecordset();
            *slot = (fresh ? *fresh : *bound).Clone();
            return;
        }
    }
    ado::Recordset rs;
    if (Session().glngCursorLocation > 0) // 0: not chosen at log-on, the engine's default
        rs.setCursorLocation(Session().glngCursorLocation);
    // Opened in a local recordset and assigned afterwards, so a failing Open throws with the
    // element unchanged.
    rs.Open(expandedSql, conn, ado::adOpenKeyset, ado::adLockReadOnly, ado::adCmdUnspecified);
    *slot = rs;
}

QVariant FindPickDisplayValue(qint32 linkCol, qint32 displayCol, ado::Recordset* rs, const QVariant& stored,
                              qint32 storedKind, bool& bValueEmpty) {
    // Starting from the stored value makes it the answer for the early returns and for an error
    // caught below.
    QVariant display = stored;
    try {
        QVariant value = stored;
        QString literal;
        modMain::FormatCriteriaLiteral(storedKind, bValueEmpty, value, literal);
        if (bValueEmpty || !rs || rs->State() == 0)
            return display;
        const QString name = rs->Fields(linkCol).Name();
        // Checked before MoveFirst, which fails on a recordset without rows.
        const bool empty = rs->IsBOF() && rs->IsEOF();
        if (!empty) {
            // Find searches onward from the current row, so without the rewind a match above the
            // last one found would be missed.
            rs->MoveFirst();
            rs->Find(QLatin1Char('[') + name + QStringLiteral("]=") + literal);
        }
        if (empty || rs->IsEOF()) {
            // With no matching row, a stored 0 shows as nothing chosen, while a stored 7 still
            // shows as 7.
            if (literal == QLatin1String("0") &&
                (storedKind == modMain::kindNumeric || storedKind == modMain::kindCurrency)) {
                bValueEmpty = true;
                return QVariant();
            }
            return display;
        }
        const QVariant shown = rs->Fields(displayCol).Value();
        if (!modMain::IsBlank(shown))
            display = shown;
    } catch (const std::exception&) {
        // The field then shows the stored value itself, which is what the record holds.
    }
    return display;
}

} // namespace recordform
