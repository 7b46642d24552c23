#pragma once
// The "Status" panel while a catalog's rows arrive after its first page: "Reading
// records..." with the count read so far, then the count once the last row is in.

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace widgets {
class GridControl;
class PanelStatusBar;
} // namespace widgets

namespace mainwindow {

// "Reading records... 12,345" while rows arrive; "12,345 records." once all are in.
QString ReadingStatusText(long soFar);
QString RecordCountText(long count);

class ArrivalStatus : public QObject {
    Q_OBJECT
public:
    // `status`: the window's status bar, which may be made after the grid.
    ArrivalStatus(widgets::GridControl& grid, std::function<widgets::PanelStatusBar*()> status, QObject* parent);

private:
    void show();
    void setText(const QString& text);
    widgets::GridControl& m_grid;
    std::function<widgets::PanelStatusBar*()> m_status;
    QTimer* m_timer;
};

} // namespace mainwindow
