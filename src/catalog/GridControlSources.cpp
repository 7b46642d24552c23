#include "catalog/GridControlSources.h"

#include "catalog/CalculatedColumns.h"
#include "catalog/RowFormat.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/RecordsetRowSource.h"

namespace catalog {

namespace {

widgets::GridColumn& columnAt(widgets::GridControl& grid, int index) {
    widgets::GridColumn* c = grid.column(index);
    if (!c)
        throw vb::Error::subscriptOutOfRange();
    return *c;
}

} // namespace

class GridControlView::DropDownView : public GridDropDown {
public:
    explicit DropDownView(widgets::GridControl* grid) : m_grid(grid) {}
    widgets::GridControl* grid() const { return m_grid; }
    bool hasRecordset() const override { return m_grid->recordset() != nullptr; }
    int columnCount() const override { return m_grid->columnCount(); }
    int boundColumn() const override { return m_grid->boundColumnIndex(); }
    int replaceColumn() const override { return m_grid->replaceColumnIndex(); }
    bool find(int column, const QString& value) override {
        const int row = m_grid->findRow(column, widgets::FindEqual, value, true);
        if (row > 0)
            m_grid->setRow(row);
        return row > 0;
    }
    QVariant value(int column) const override { return m_grid->rowData(m_grid->row()).value(column); }

private:
    widgets::GridControl* m_grid;
};

GridControlView::GridControlView(widgets::GridControl& grid) : m_grid(grid) {}
GridControlView::~GridControlView() = default;

bool GridControlView::currentRowData(GridRowValues& row) {
    const int current = m_grid.row();
    if (current <= 0)
        return false;
    const widgets::GridRowData data = m_grid.rowData(current);
    if (data.rowType != widgets::RowRecord)
        return false;
    row = RowValues(data);
    return true;
}

ado::Recordset* GridControlView::recordset() {
    const auto* source = qobject_cast<const widgets::RecordsetRowSource*>(m_grid.recordset());
    if (!source)
        return nullptr;
    // A fresh clone each time: one kept from before a requery would still show the old
    // row set. Cloning shares the grid's rows, so this costs little.
    m_clone = ado::Recordset(); // the last clone lets go of the row list, which may grow in place
    const ado::Recordset rs = source->recordset();
    if (rs.RowsArriving()) {
        // Rows still arrive (nothing is filtered or sorted yet): the grid's recordset takes the
        // rows read so far, every row the grid shows, and the clone walks them without waiting
        // for the others, so that a calculated cell of the first page does not wait for the
        // last row.
        rs.RecordCountSoFar();
        m_clone = rs.CloneArriving();
    } else {
        m_clone = rs.Clone();
    }
    return &m_clone;
}

int GridControlView::indexOf(const QString& key) const {
    widgets::GridColumn* c = m_grid.column(key);
    if (!c)
        throw vb::Error(5, QStringLiteral("Invalid column key: ") + key);
    return c->index();
}

int GridControlView::sortType(int index) const { return columnAt(m_grid, index).sortType(); }

GridDropDown* GridControlView::dropDown(int index) const {
    widgets::GridControl* dd = columnAt(m_grid, index).dropDown();
    if (!dd)
        return nullptr;
    for (const auto& v : m_dropDowns)
        if (v->grid() == dd)
            return v.get();
    m_dropDowns.push_back(std::make_unique<DropDownView>(dd));
    return m_dropDowns.back().get();
}

QString GridControlView::displayFormat(int index) const { return columnAt(m_grid, index).format(); }

GridRowValues RowValues(const widgets::GridRowData& row) {
    GridRowValues values;
    for (int c = 1; c <= row.columnCount(); ++c)
        values.values << row.value(c);
    return values;
}

void FormatCatalogGridRow(GridControlView& view, widgets::GridControl& grid, widgets::GridRowData& row,
                          const QString& strRowFormat, const RowFormatRules& rules, const CatalogFields* oEnv,
                          const QString& strFormInstance, double nBeginTime) {
    if (row.rowType != widgets::RowRecord)
        return;
    const QString style = FormRowsGetStyleName(strRowFormat, rules, RowValues(row), view.columns(), oEnv);
    if (!style.isEmpty())
        row.rowStyle = style;
    for (int c = 1; c <= grid.columnCount(); ++c)
        if (grid.column(c)->calculated())
            row.setDisplayText(
                c,
                modMain::CalculateGridCell(oEnv, &view, qint16(c), row.bookmark, strFormInstance, nBeginTime)
                    .toString());
}

} // namespace catalog
