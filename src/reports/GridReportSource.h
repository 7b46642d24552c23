/*
 * Adapts a live grid control to the ReportGridSource interface, so that report code can read its
 * view, columns, fonts and rows without knowing the control.
 */
#pragma once
// The grid control seen as a report grid.

#include "reports/ReportGridSource.h"

#include <QPointer>

namespace widgets {
class GridControl;
}

namespace reports {

class GridReportSource : public ReportGridSource {
public:
    explicit GridReportSource(widgets::GridControl* grid);
    int viewMode() const override;
    int groupCount() const override;
    int groupColumn(int group) const override;
    int columnCount() const override;
    ReportGridColumn columnAt(int position) const override;
    ReportGridColumn columnByIndex(int index) const override;
    QFont font() const override;
    QFont headerFont() const override;
    int rowHeight() const override;
    int headerHeight() const override;
    int groupRowBackColor() const override;
    int rowCount() const override;
    int rowType(int row) const override;
    QVariant value(int row, int column) const override;
    QString text(int row, int column) const override;
    int groupLevel(int row) const override;
    QString groupCaption(int row) const override;

private:
    // Not owned: the grid may be destroyed while a report still holds this source. The pointer
    // then turns null, so a new method here must test it as the others do.
    QPointer<widgets::GridControl> m_grid;
};

} // namespace reports
