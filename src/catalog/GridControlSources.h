#pragma once
// The grid control as placeholders, row formats and calculated cells read it, and the
// row-format hook that gives a catalog grid's rows their styles and calculated texts.

#include "catalog/PlaceholderSources.h"
#include "catalog/RowFormatRules.h"
#include "platform/ado/Recordset.h"

#include <QString>
#include <memory>
#include <vector>

namespace widgets {
class GridControl;
class GridRowData;
}

namespace catalog {

// A view of one grid control; keep it for the grid's life. Its recordset is a clone of
// the grid's, made afresh on each call, so calculating a cell never moves the grid's own
// recordset or ends an edit, and always sees the rows of the latest requery.
class GridControlView : public GridView, private GridColumns {
public:
    explicit GridControlView(widgets::GridControl& grid);
    ~GridControlView() override;

    GridColumns* columns() override { return this; }
    bool currentRowData(GridRowValues& row) override;
    ado::Recordset* recordset() override;

private:
    int indexOf(const QString& key) const override;
    int sortType(int index) const override;
    GridDropDown* dropDown(int index) const override;
    QString displayFormat(int index) const override;

    class DropDownView;
    widgets::GridControl& m_grid;
    ado::Recordset m_clone;
    mutable std::vector<std::unique_ptr<DropDownView>> m_dropDowns;
};

// The values of a grid row as the grid hands it to its row-format event.
GridRowValues RowValues(const widgets::GridRowData& row);

// For a record row being drawn: its style from the catalog's row-format rules (nothing
// when the catalog names no row format) and the texts of its calculated columns.
void FormatCatalogGridRow(GridControlView& view, widgets::GridControl& grid, widgets::GridRowData& row,
                          const QString& strRowFormat, const RowFormatRules& rules, const CatalogFields* oEnv,
                          const QString& strFormInstance, double nBeginTime);

} // namespace catalog
