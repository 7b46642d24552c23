// The record form's pick lists and the values its fields show: the stored value (or the
// calling grid's calculated cell), the display text of a pick-replace field.
#include "recordform/form/frmSingle.h"

#include "catalog/CalculatedColumns.h"
#include "catalog/CodeEnvFields.h"
#include "catalog/GridControlSources.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "core/ValueReaders.h"
#include "platform/ado/Field.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridControl.h"

namespace recordform {

namespace {

// Columns that hold a hash or a cipher of a password, never the password itself.
bool holdsPasswordHash(const QString& column) {
    return column.compare(QLatin1String("qzUserPassword"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("qzPassword"), Qt::CaseInsensitive) == 0;
}

} // namespace

void frmSingle::OpenPickList(const QString& sql, qint32 i) {
    EditFieldInfo& fi = m_controls->aFieldInfo[size_t(i)];
    const qint32 n = m_pickLists.Reserve();
    fi.nPickRecordset = n;
    try {
        // Record values land in the SQL as literals, never as SQL text.
        bool complete = true;
        const QString expanded = expand(modMain::MakeSelectStatement(sql), modMain::ExpandMode::Sql, &complete);
        if (!complete)
            return; // the expansion has told the user; the element stays empty
        m_pickLists.Open(n, expanded, m_env->conn());
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error defining show value.\r") + e.description(), ui::vbCritical, windowTitle());
    }
}

QVariant frmSingle::storedFieldValue(const CatDetRow& row, const QString& source) {
    // A hash or cipher means nothing to the user and must not be edited as if it were the
    // password: the box starts empty.
    if (holdsPasswordHash(source))
        return QVariant();
    QVariant raw;
    try {
        raw = m_cycle->rsForm().Fields(source).Value();
    } catch (const vb::Error&) {
        raw = QVariant();
    }
    if (!row.qzCalculated || vb::IsNumeric(raw))
        return raw;
    // The record holds the formula; the calling grid shows its result for this row.
    try {
        auto* grid = qobject_cast<widgets::GridControl*>(m_grCallingGrid.data());
        if (!grid || grid->row() <= 0)
            return QVariant();
        catalog::GridControlView view(*grid);
        const int column = view.columns()->indexOf(source);
        const catalog::CodeEnvFields fields(*m_env);
        return modMain::CalculateGridCell(&fields, &view, qint16(column), grid->rowBookmark(grid->row()),
                                          m_strFormInstance, m_nBeginTime);
    } catch (const std::exception&) {
        return QVariant();
    }
}

QVariant frmSingle::displayFieldValue(EditFieldInfo& fi, const QVariant& raw, bool present) {
    if (fi.nPickReplace < 1)
        return present ? raw : QVariant();
    if (!present) {
        fi.vPickValue = QString();
        fi.bPickValueEmpty = true;
        return QVariant();
    }
    fi.vPickValue = raw;
    // nPickRecordset 0 also stands for "no list": only a field with a link column has one.
    ado::Recordset* list = fi.nPickLink > 0 ? m_pickLists.item(fi.nPickRecordset) : nullptr;
    return recordform::FindPickDisplayValue(fi.nPickLink - 1, fi.nPickReplace - 1, list, raw, fi.nStoredKind,
                                            fi.bPickValueEmpty);
}

} // namespace recordform
