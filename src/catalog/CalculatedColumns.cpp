/*
 * Produces the display text of one grid cell. The row is chosen by bookmark, then the value comes
 * either from the column's drop-down or from a formula held in the cell, whose markers are
 * expanded before it is solved. Both ways end in the column's display format.
 */
#include "catalog/CalculatedColumns.h"

#include "catalog/Formula.h"
#include "catalog/Placeholders.h"
#include "catalog/SqlText.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

namespace modMain {

QVariant CalculateGridCell(const catalog::CatalogFields* oEnv, catalog::GridView* grid, qint16 nColIndex,
                           const QVariant& vBookmark, const QString& strFormInstance, double nBeginTime) {
    QString result;
    try {
        catalog::GridColumns* columns = grid ? grid->columns() : nullptr;
        ado::Recordset* rs = grid ? grid->recordset() : nullptr;
        if (!columns || !rs)
            return result;
        // Moves the recordset to the wanted row, so it must come before the field is read and the
        // markers are expanded.
        rs->setBookmark(vBookmark);
        // Grid columns count from 1 and recordset fields from 0: column 3 is field 2.
        const ado::Field field = rs->Fields(nColIndex - 1);
        QVariant value;
        const catalog::GridDropDown* dropDown = columns->dropDown(nColIndex);
        if (dropDown && dropDown->hasRecordset()) {
            QString typeWord;
            value = DropDownDisplayValue(columns, field.Name(), vb::CStr(field.Value()), typeWord);
        } else {
            // Square brackets stand for guillemets, so formulas can be typed on any keyboard.
            QString formula = vb::CStr(field.Value());
            // This has to precede the expansion: a typed [[x]] becomes the doubled guillemets that
            // the second ExpandMarkerPair call looks for.
            formula.replace(QLatin1Char('['), QChar(0x00AB)).replace(QLatin1Char(']'), QChar(0x00BB));
            ExpansionSources sources;
            sources.recordset = rs;
            sources.gridColumns = columns;
            sources.env = oEnv;
            sources.formInstance = strFormInstance;
            sources.beginTime = nBeginTime;
            QString typeWord;
            formula = ExpandMarkerPair(QStringLiteral("{{"), QStringLiteral("}}"), MarkerSource::Recordset, false,
                                       sources, formula, typeWord);
            formula = ExpandMarkerPair(QStringLiteral("\u00AB\u00AB"), QStringLiteral("\u00BB\u00BB"),
                                       MarkerSource::Recordset, true, sources, formula, typeWord);
            value = SolveFormula(formula, QStringLiteral("N"));
        }
        // Not reached after a vb::Error, so result is still empty then.
        result = FormatCellValue(columns->displayFormat(nColIndex), value, true);
    } catch (const vb::Error&) {
        // A formula that cannot be solved shows an empty cell; the stored row is untouched.
    }
    return result;
}

} // namespace modMain
