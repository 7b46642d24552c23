#include "mainwindow/ArrivalStatus.h"

#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"

#include <QLocale>
#include <QTimer>

namespace mainwindow {

namespace {
const QString kPanel = QStringLiteral("Status");
// As often as the count moves on visibly; taking the rows read meanwhile costs little.
constexpr int CountEveryMs = 250;
} // namespace

QString ReadingStatusText(long soFar) {
    return QStringLiteral("Reading records... ") + QLocale().toString(qlonglong(soFar));
}

QString RecordCountText(long count) {
    return count == 1 ? QStringLiteral("1 record.") : QLocale().toString(qlonglong(count)) + QStringLiteral(" records.");
}

ArrivalStatus::ArrivalStatus(widgets::GridControl& grid, std::function<widgets::PanelStatusBar*()> status,
                             QObject* parent)
    : QObject(parent), m_grid(grid), m_status(std::move(status)), m_timer(new QTimer(this)) {
    m_timer->setInterval(CountEveryMs);
    connect(m_timer, &QTimer::timeout, this, &ArrivalStatus::show);
    // A selection made while the rows arrive (the first row made current) leaves the count.
    connect(&m_grid, &widgets::GridControl::selectionChange, this, [this] {
        if (m_grid.rowsArriving() && m_grid.selectedCount() <= 1)
            show();
    });
    connect(&m_grid, &widgets::GridControl::arrivingChanged, this, [this](bool arriving) {
        if (arriving) {
            m_timer->start();
            show();
            return;
        }
        m_timer->stop();
        setText(RecordCountText(long(m_grid.recordCount())));
    });
}

void ArrivalStatus::show() {
    const std::optional<ado::Recordset> rs = m_grid.adoRecordset();
    if (!rs || !m_grid.rowsArriving()) {
        m_timer->stop();
        return;
    }
    try {
        setText(ReadingStatusText(rs->RecordCountSoFar()));
    } catch (const vb::Error&) {
        m_timer->stop(); // the reading failed: the grid says why when it takes its rows
    }
}

void ArrivalStatus::setText(const QString& text) {
    if (widgets::PanelStatusBar* bar = m_status())
        bar->setText(kPanel, text);
}

} // namespace mainwindow
