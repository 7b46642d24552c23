// The catalog switch: the tree's node click, SetNewCatalog from the catalog on show (or the
// start page, catalog 0) to another, and the view tools' state around it.
#include "mainwindow/frmMain.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "controls/schedule/Schedule.h"
#include "core/BrandingInfo.h"
#include "core/FileHelpers.h"
#include "core/Icons.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "grid/GridRefresh.h"
#include "grid/ViewLayouts.h"
#include "grid/ViewToolbars.h"
#include "catalog/GridServices.h"
#include "mainwindow/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/OleColor.h"
#include "mainwindow/ScheduleLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

void processEvents() { QApplication::processEvents(); }

// The view tools that follow the toolbar's state; ID_SHOWSCHED is handled apart.
const char* const kViewTools[] = {"ID_CBOSTYLE",     "ID_FINDBUTTON",    "ID_SHOWGROUPBYBOX", "ID_PRINT",
                                  "ID_PRINTPREVIEW", "ID_PRINTSELECTED", "ID_PAGESETUP",      "ID_FLDSHOW",
                                  "ID_SORT",         "ID_GROUPBY",       "ID_FORMAT",         "ID_EXPCOL",
                                  "ID_SUMMARY"};

// Hourglass for the length of a scope, whatever way it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void frmMain::tvwCatalog_NodeClick(QTreeWidgetItem* node) {
    if (node)
        m_tree->setCurrentItem(node);
    OpenCatalogNode(node);
}

void frmMain::OpenCatalogNode(QTreeWidgetItem* node) {
    try {
        if (m_lngCurCat == 0 && modMain::ReportViewersBusy(true, m_crwViewer))
            return;
        // A click that arrives while a switch lets events run would start a second one.
        if (!m_bToolbarEnabled)
            return;
        QTreeWidgetItem* selected = m_tree->currentItem();
        if (!node || !selected)
            return;
        const int group = selected->data(0, Qt::UserRole + 1).toInt();
        const QString key = selected->data(0, Qt::UserRole).toString();
        const long id = key.mid(1).toLong();
        if (id == m_lngCurCat)
            return;
        m_lblFront->hide();
        m_lblFront->setText(selected->text(0));
        SetNewCatalog(id);
        LayoutTitlePane();
        if (id != 0) {
            QString found;
            if (group >= 1 && group <= m_bar->groupCount())
                for (const QString& button : m_bar->buttonKeys(group))
                    if (button.compare(key, Qt::CaseInsensitive) == 0)
                        found = button;
            if (found.isEmpty()) {
                ui::MsgBox(QStringLiteral("Application responded inappropriately.  Please restart."), ui::vbCritical);
            } else {
                m_bar->setPressed(found);
                const int image = m_bar->buttonLargeImage(found);
                if (image >= 1 && image <= m_iml32.size())
                    m_imgCat->setPixmap(m_iml32.at(image - 1));
            }
        } else {
            m_bar->clearPressed();
            modMain::ShowProgramIcon(m_picIcon, m_imgCat);
        }
        m_lblFront->show();
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Treeview Error.\r") + e.description(), ui::vbCritical);
        m_lblFront->show();
    }
}

void frmMain::SetNewCatalog(long id) {
    QElapsedTimer started;
    started.start();
    WaitCursor hourglass;
    SessionState& s = Session();
    bool schedOn = false;
    try {
        // The busy stretch: no drawing, no schedule events, no view tools.
        m_schedMain->setAutoRedraw(false);
        m_schedMain->setEventsFrozen(true);
        SetToolBar(false);

        m_page->hide();
        modMain::ChgDirToAppPath();
        setTabMainBackColor(0xFFFFFF);
        m_tabMain->show();

        m_gridVisible = false;
        m_schedVisible = false;
        m_grid->hide();
        m_sched->hide();
        Form_Resize();
        processEvents();

        m_lngCurView = m_grid->tag().isEmpty() ? 0 : m_grid->tag().toLong();
        if (m_lngCurView > 0) {
            modMain::SaveMainView(qint32(m_lngCurView), *m_grid, m_connection, s.gbSystemMode, m_tlbMain,
                                  m_bLayoutChanged, qint32(m_lngCurCat), m_schedMain);
            m_grid->clearAdoRecordset();
            modMain::UnloadGrid(*m_grid);
        }

        m_lngCurCat = id;
        setToolVisible(QStringLiteral("ID_NEW"), id != 0);
        setToolVisible(QStringLiteral("ID_EDIT"), id != 0);

        bool startObjects = false;
        if (id != 0) {
            if (s.goBranding && s.goBranding->IsLoaded() && !s.gbSystemMode) {
                if (!s.gbStartTabsDone) {
                    m_page->hide();
                    LoadStartPageTabs();
                    m_page->show();
                }
                startObjects = hasStartPageObjects();
            }
            m_btnHome->setVisible(startObjects);
            processEvents();
            modMain::CodeEnvPtr env = modMain::GetCodeEnv(m_connection, id, s.gbSystemMode);
            if (env) {
                m_oEnv = env;
            } else {
                // GetCodeEnv has told the user; nothing may use a missing object, so the
                // window goes to the start page.
                id = 0;
                m_lngCurCat = 0;
                setToolVisible(QStringLiteral("ID_NEW"), false);
                setToolVisible(QStringLiteral("ID_EDIT"), false);
            }
        }

        if (id == 0) {
            m_btnHome->setVisible(s.goBranding && s.goBranding->IsLoaded() && !s.gbSystemMode && hasStartPageObjects());
            ClearFilterTabs();
            LoadStartPageTabs();
            processEvents();
            m_lngCurView = 0;
            if (widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"))) {
                const QSignalBlocker quiet(m_tlbMain);
                list->clearEntries();
            }
            if (m_tlbMain->hasBand(QStringLiteral("TOOL_FILTER")))
                m_tlbMain->setBandVisible(QStringLiteral("TOOL_FILTER"), false);
            m_grid->setTag(QStringLiteral("0"));
            m_startPageVisible = true;
            m_gridVisible = false;
            m_schedVisible = false;
            schedOn = false;
        } else {
            LoadFilterTabs();
            m_grid->setTag(QStringLiteral("0"));
            modMain::LastUsedView last;
            qint32 position = 0;
            widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
            if (list) {
                const QSignalBlocker quiet(m_tlbMain);
                position = modMain::LoadViewList(qint32(id), m_connection, s.gbSystemMode, *list, last);
            }
            if (m_findPreset.pending) {
                last.bFilterOn = m_findPreset.bFilterOn;
                last.strFilterField = m_findPreset.strField;
                last.strFilterOperator = m_findPreset.strOperator;
                last.strFilterValue = m_findPreset.strValue;
            }
            modMain::SetViewToolbarDefaults(*m_tlbMain, *m_oEnv, last.bFilterOn, last.strFilterField,
                                            last.strFilterOperator, last.strFilterValue);
            CSchedLink().qzTlbSchedSetDefaults(*m_schedMain, *m_grid, *m_tlbSched, last.bSchedOn, *m_oEnv,
                                               last.lngSchedType, *m_tlbMain);
            schedOn = last.bSchedOn;
            m_startPageVisible = false;
            m_gridVisible = true;
            if (list && list->entryCount() > 0) {
                // Selected from code the list may or may not announce the change; the view
                // is loaded here, once.
                {
                    const QSignalBlocker quiet(m_tlbMain);
                    list->setSelectedIndex(qBound(0, int(position), list->entryCount() - 1));
                }
                LoadSelectedView();
            }
            ShowGridPane();
            if (schedOn)
                ShowSchedulePane(schedOn);
            m_schedVisible = schedOn;
            m_sched->setVisible(schedOn);
            Form_Resize();
        }

        m_findPreset = FindPreset{};
        if (id == 0) {
            m_bReady = m_bToolbarEnabled = true;
            m_tlbMain->setDrawing(true);
        } else {
            SetToolBar(true);
        }

        if (m_gridVisible || schedOn) {
            m_schedMain->setAutoRedraw(true);
            m_schedMain->setEventsFrozen(false);
            if (m_oEnv && !m_oEnv->strSchedule().isEmpty())
                m_schedMain->Refresh();
        }
        if (id != 0) {
            m_tabMain->hide();
            processEvents();
        } else {
            setTabMainBackColor(win::vbButtonFace);
            m_page->show();
        }
        m_bLayoutChanged = false;
        if (s.gbRunningFromIDE)
            m_status->setText(QStringLiteral("Status"),
                              QStringLiteral("SetNewCatalog: ") + QString::number(double(started.elapsed()) / 1000.0));
    } catch (const vb::Error& e) {
        m_schedMain->setAutoRedraw(true);
        m_schedMain->setEventsFrozen(false);
        m_tlbMain->setDrawing(true);
        ui::MsgBox(QStringLiteral("Error setting new catalog.\r") + e.description(), ui::vbCritical);
    }
}

void frmMain::SetToolBar(bool enable) {
    try {
        m_grid->setEnabled(enable);
        m_schedMain->setEnabledProperty(enable);
        widgets::Tool* list = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
        const bool views = list && list->entryCount() > 0;
        for (const char* id : kViewTools)
            if (widgets::Tool* t = m_tlbMain->findTool(QLatin1String(id)))
                t->setEnabled(views && enable);
        if (widgets::Tool* sched = m_tlbMain->findTool(QStringLiteral("ID_SHOWSCHED")); sched && (!views || !enable))
            sched->setEnabled(false);
        // The grid's painting follows the flag; it is suspended once, however often asked.
        if (enable != !m_gridPaintHeld) {
            m_gridPaintHeld = !enable;
            m_grid->setRedraw(enable);
        }
        if (enable) {
            m_bGridRefresh = true;
            modMain::RestoreGridPosition(*m_grid);
            m_bGridRefresh = false;
        }
        m_tlbMain->setDrawing(enable);
        m_bReady = m_bToolbarEnabled = enable;
    } catch (const vb::Error& e) {
        m_bGridRefresh = false;
        ui::MsgBox(QStringLiteral("Error setting tool bar.\r") + e.description(), ui::vbCritical);
    }
}

void frmMain::setToolVisible(const QString& id, bool visible) {
    if (widgets::Tool* t = m_tlbMain->findTool(id))
        t->setVisible(visible);
}

bool frmMain::hasStartPageObjects() const {
    return m_startTextCount > 0 || m_startReportCount > 0 || m_startButtonCount > 0;
}


void frmMain::setTabMainBackColor(win::OleColor color) {
    QPalette p = m_tabMain->palette();
    p.setColor(QPalette::Window, win::OleToColor(color));
    m_tabMain->setPalette(p);
    m_tabMain->setAutoFillBackground(true);
}
