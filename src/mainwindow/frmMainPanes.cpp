// The title pane's inner layout, the start page's tab control fitted to its pane, and the
// counts and find preset the start page hands the window.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "controls/schedule/CScheduleCol.h"
#include "controls/schedule/Schedule.h"
#include "mainwindow/PaneLayouts.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Twips.h"
#include "mainwindow/ScheduleLink.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace {

int twips(int pixels) { return win::PixelsToTwips(pixels); }

} // namespace

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_title)
            LayoutTitlePane();
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::LayoutTitlePane() {
    if (isMinimized() || (isVisible() && centralWidget()->height() == 0))
        return;
    // The strip is as high as its caption and button need.
    const int stripHeight = qMax(m_lblFront->sizeHint().height(), m_btnHome->sizeHint().height()) + 4;
    if (m_title->minimumHeight() != stripHeight) {
        m_title->setMinimumHeight(stripHeight);
        if (m_splitter->hasPane(QStringLiteral("Title")))
            m_splitter->setHeightTwips(QStringLiteral("Title"), twips(stripHeight));
    }
    mainwindow::TitlePaneSizes s;
    s.width = twips(m_title->width());
    s.height = twips(m_title->height());
    s.homeWidth = twips(m_btnHome->width());
    s.p = twips(32);
    const QFontMetrics fm(m_lblFront->font());
    s.titleWidth = twips(fm.horizontalAdvance(m_lblFront->text()));
    s.titleHeight = twips(fm.height());
    widgets::TabStrip* tabFilters = m_gridPane->tabFilters();
    s.tabRowHeight = tabFilters->tabRowHeightTwips();
    s.scrTabsWidth = twips(m_scrTabs->width());
    for (const mainwindow::PanePlacement& p : mainwindow::TitlePanePlacements(s)) {
        if (p.control == QLatin1String("btnHome"))
            mainwindow::ApplyPlacement(m_btnHome, p);
        else if (p.control == QLatin1String("scrTabs"))
            mainwindow::ApplyPlacement(m_scrTabs, p);
        else if (p.control == QLatin1String("tabFilters"))
            mainwindow::ApplyPlacement(tabFilters, p);
        else if (p.control == QLatin1String("lblfront"))
            mainwindow::ApplyPlacement(m_lblFront, p);
        else if (p.control == QLatin1String("imgCat"))
            mainwindow::ApplyPlacement(m_imgCat, p);
    }
    // The container's content reaches below its visible bottom, where the tab row ends.
    if (QWidget* inner = m_scrTabs->widget())
        inner->resize(qMax(m_scrTabs->width(), m_lblFront->geometry().right() + 1),
                      qMax(m_scrTabs->height(), tabFilters->geometry().bottom() + 1));
}

void frmMain::SetFindPreset(bool bFilterOn, const QString& strField, const QString& strOperator,
                            const QString& strValue) {
    m_catalogs->setFindPreset(mainwindow::FindPreset{true, bFilterOn, strField, strOperator, strValue});
}

