/*
 * Answers the report model's questions by reading the grid control anew at each call; no rows or
 * columns are copied and kept. Column questions go through describe, row questions through the
 * grid's row data. The grid is held by a weak pointer, so once it is gone each method falls back
 * to a fixed default instead of reaching into it.
 */
#include "reports/GridReportSource.h"

#include "platform/widgets/grid/GridControl.h"
#include "platform/win/OleColor.h"

namespace reports {

namespace {

// A null column gives a default ReportGridColumn: index 0, no key, width 0, but still marked
// visible.
ReportGridColumn describe(const widgets::GridColumn* c) {
    ReportGridColumn out;
    if (!c)
        return out;
    out.index = c->index();
    out.visible = c->visible();
    out.key = c->key();
    out.caption = c->caption();
    out.width = c->width();
    out.footerPrefix = c->totalPrefix();
    // Either sign is enough: the edit type or an attached list. The report model keeps such
    // columns from being right-aligned.
    out.dropDown = c->editType() == widgets::EditDropDown || c->dropDown() != nullptr;
    return out;
}

} // namespace

GridReportSource::GridReportSource(widgets::GridControl* grid) : m_grid(grid) {}

int GridReportSource::viewMode() const { return m_grid ? m_grid->viewMode() : 0; }
int GridReportSource::groupCount() const { return m_grid ? m_grid->groupCount() : 0; }
int GridReportSource::groupColumn(int group) const { return m_grid ? m_grid->group(group).column : 0; }
int GridReportSource::columnCount() const { return m_grid ? m_grid->columnCount() : 0; }

// Takes a place in the display order, while columnByIndex takes the grid's own index; the two
// differ once columns have been moved.
ReportGridColumn GridReportSource::columnAt(int position) const {
    return m_grid ? describe(m_grid->columnAtPosition(position)) : ReportGridColumn();
}

ReportGridColumn GridReportSource::columnByIndex(int index) const {
    return m_grid ? describe(m_grid->column(index)) : ReportGridColumn();
}

QFont GridReportSource::font() const { return m_grid ? m_grid->layout().options.font : QFont(); }
QFont GridReportSource::headerFont() const { return m_grid ? m_grid->layout().options.columnHeaderFont : QFont(); }
// The fallback of 300 twips is the same as the default height in ListGridSource.
int GridReportSource::rowHeight() const { return m_grid ? m_grid->rowHeightTwips() : 300; }
int GridReportSource::headerHeight() const { return m_grid ? m_grid->headerHeightTwips() : 300; }

int GridReportSource::groupRowBackColor() const {
    if (!m_grid)
        return 0xFFFFFF;
    // The colour is resolved first and then packed with red in the low byte: red 0x11, green 0x22,
    // blue 0x33 give 0x332211.
    const QColor c = win::OleToColor(quint32(m_grid->layout().options.groupRowBackColor));
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

int GridReportSource::rowCount() const { return m_grid ? m_grid->rowCount() : 0; }
// A grid that has closed meanwhile has no rows: -1 leaves the row empty.
int GridReportSource::rowType(int row) const { return m_grid ? m_grid->rowData(row).rowType : -1; }
QVariant GridReportSource::value(int row, int column) const {
    return m_grid ? m_grid->rowData(row).value(column) : QVariant();
}
QString GridReportSource::text(int row, int column) const {
    return m_grid ? m_grid->rowData(row).cellText(column) : QString();
}
int GridReportSource::groupLevel(int row) const { return m_grid ? m_grid->rowData(row).groupLevel : 1; }
QString GridReportSource::groupCaption(int row) const {
    return m_grid ? m_grid->rowData(row).groupValueText : QString();
}

} // namespace reports
