// The main window's catalog grid: made and wired here, following the catalog switch, the
// view loaded into it, the record forms' updates, the view commands and the grid's
// printing. Its events are in CatalogGridEvents.cpp, its filter tabs and find bar in
// CatalogGridFind.cpp.
#include "mainwindow/CatalogGridPane.h"

#include "mainwindow/frmMain.h"

#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordFormHost.h"
#include "commands/RecordFormLaunch.h"
#include "controls/schedule/Schedule.h"
#include "core/CLang.h"
#include "core/ColourHelpers.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "grid/CellDisplay.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/RecordChecks.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "grid/ViewToolbars.h"
#include "grid/frmCardView.h"
#include "grid/frmGroupBy.h"
#include "grid/frmShowfields.h"
#include "grid/frmSummary.h"
#include "mainwindow/ScheduleLink.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "reports/CPreviewManual.h"
#include "reports/GridPrinting.h"
#include "reports/GridReportSource.h"
#include "reports/PreviewSettings.h"
#include "reports/ReportRequest.h"
#include "reports/frmPrintPreview2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// What the catalog's settings allow its grid, whatever a stored layout says: a layout
// saved under wider settings, or by an older program that let every main grid delete,
// never widens them.
void keepCatalogRights(widgets::GridOptions& o, const cCodeEnv& env) {
    const bool displayOnly = env.bDisplayOnlyGrid();
    o.allowDelete = env.bAllowDelete() && !displayOnly;
    o.allowEdit = o.allowEdit && env.bAllowEdit() && !displayOnly;
    o.allowAddNew = o.allowAddNew && env.bAllowAdd();
}

} // namespace

namespace mainwindow {

CatalogGridPane::CatalogGridPane(frmMain& window, CatalogSwitcher& catalogs, QWidget* tabsParent)
    : QObject(&window), m_window(window), m_catalogs(catalogs) {
    m_tabFilters = new widgets::TabStrip(tabsParent);
    m_tabFilters->hide();
    connect(m_tabFilters, &widgets::TabStrip::click, this, &CatalogGridPane::tabFilters_TabClick);
    // A tab reads the rows again: the row's change is written first, or the tab stays.
    connect(m_tabFilters, &widgets::TabStrip::beforeChange, this, [this](int, bool* cancel) {
        if (!finishRowChange())
            *cancel = true;
        else
            m_tabLeft = m_tabFilters->selected();
    });

    m_grid = new widgets::GridControl(&window);
    m_grid->hide();
    m_grDropDown = std::make_unique<DropDownGridArray>(&window);
    connectGridEvents();

    widgets::ToolbarManager* tools = window.tlbMain();
    connect(tools, &widgets::ToolbarManager::comboChange, this, [this](const QString& id) {
        if (id.compare(QLatin1String("ID_CBOSTYLE"), Qt::CaseInsensitive) == 0)
            LoadSelectedView();
    });
    connect(tools, &widgets::ToolbarManager::textChange, this, &CatalogGridPane::tlbMain_TextChange);
    connect(tools, &widgets::ToolbarManager::toolKeyPress, this, &CatalogGridPane::tlbMain_KeyPress);

    // The view left is saved before the new catalog is in place; the new catalog's filter
    // tabs and view load before the window's tools, panes and title follow (`shown`).
    connect(&catalogs, &CatalogSwitcher::aboutToChange, this, &CatalogGridPane::leaveView);
    connect(&catalogs, &CatalogSwitcher::changed, this, &CatalogGridPane::follow);
    // No switch drops a row's change: it is written first, or the catalog stays. Nor does
    // one leave the catalog on show for another it cannot read while the server is away.
    catalogs.setLeaveGuard([this] {
        if (!finishRowChange())
            return false;
        // Rows still arriving are let go first, as leaving does: the look would wait for them.
        m_grid->stopRows();
        return m_window.databaseReachable();
    });
}

CatalogGridPane::~CatalogGridPane() = default;

// ---------------------------------------------------------------- following the switcher

void CatalogGridPane::leaveView(long oldId, long /*newId*/) {
    sayRowsUnread(false);
    // A row's change was written before the switch began (its leave guard).
    m_catalogs.setView(m_grid->tag().isEmpty() ? 0 : m_grid->tag().toLong());
    if (m_catalogs.view() > 0) {
        // Rows of the view left still arriving are not read on: the save would wait for them.
        m_grid->stopRows();
        modMain::SaveMainView(qint32(m_catalogs.view()), *m_grid, m_window.connection(), m_window.isSystemUser(),
                              m_window.tlbMain(), m_bLayoutChanged, qint32(oldId), m_window.SchedMain());
        m_grid->clearAdoRecordset();
        modMain::UnloadGrid(*m_grid);
    }
}

void CatalogGridPane::follow(long id) {
    if (id == 0)
        ClearFilterTabs();
    else
        LoadFilterTabs();
    viewFollow(id);
}

// The view list and the last-used view (or a start-page link's find bar), the view tools,
// the schedule link's defaults, then the view itself and the panes it needs.
void CatalogGridPane::viewFollow(long id) {
    m_grid->setTag(QStringLiteral("0"));
    if (id == 0) {
        m_catalogs.setView(0);
        if (widgets::Tool* list = m_window.tlbMain()->findTool(QStringLiteral("ID_CBOSTYLE"))) {
            const QSignalBlocker quiet(m_window.tlbMain());
            list->clearEntries();
        }
        if (m_window.tlbMain()->hasBand(QStringLiteral("TOOL_FILTER")))
            m_window.tlbMain()->setBandVisible(QStringLiteral("TOOL_FILTER"), false);
        return;
    }
    const cCodeEnv& env = *m_catalogs.env();
    modMain::LastUsedView last;
    qint32 position = 0;
    widgets::Tool* list = m_window.tlbMain()->findTool(QStringLiteral("ID_CBOSTYLE"));
    if (list) {
        const QSignalBlocker quiet(m_window.tlbMain());
        position = modMain::LoadViewList(qint32(id), m_window.connection(), m_window.isSystemUser(), *list, last);
    }
    if (const mainwindow::FindPreset& preset = m_catalogs.findPreset(); preset.pending) {
        last.bFilterOn = preset.bFilterOn;
        last.strFilterField = preset.strField;
        last.strFilterOperator = preset.strOperator;
        last.strFilterValue = preset.strValue;
    }
    modMain::SetViewToolbarDefaults(*m_window.tlbMain(), env, last.bFilterOn, last.strFilterField,
                                    last.strFilterOperator, last.strFilterValue);
    m_window.CSchedLink().qzTlbSchedSetDefaults(last.bSchedOn, last.lngSchedType);
    // The grid takes the start page's pane as the view loads.
    m_window.setGridPaneWanted();
    if (list && list->entryCount() > 0) {
        // Selected from code the list may or may not announce the change; the view is
        // loaded here, once.
        {
            const QSignalBlocker quiet(m_window.tlbMain());
            list->setSelectedIndex(qBound(0, int(position), list->entryCount() - 1));
        }
        LoadSelectedView();
    }
    m_window.arrangeViewPanes(last.bSchedOn);
}

void CatalogGridPane::followToolState(bool enable) {
    // The grid's painting follows the flag; it is suspended once, however often asked.
    if (enable != !m_gridPaintHeld) {
        m_gridPaintHeld = !enable;
        m_grid->setRedraw(enable);
    }
    if (enable) {
        m_bGridRefresh = true;
        try {
            modMain::RestoreGridPosition(*m_grid);
        } catch (...) {
            m_bGridRefresh = false;
            throw;
        }
        m_bGridRefresh = false;
    }
}

// ---------------------------------------------------------------- view commands

// A view command marks the layout changed before it acts.
void CatalogGridPane::registerCommands(modMain::MainCommandRegistry& c) {
    using modMain::CommandNeeds;
    const CommandNeeds view = CommandNeeds::CatalogView;
    auto marking = [this](std::function<void()> act) {
        return [this, act = std::move(act)](const QString&) {
            m_bLayoutChanged = true;
            act();
        };
    };
    auto checked = [this](const QString& id) { return m_window.tlbMain()->tool(id)->checked() == 1; };
    c.add(QStringLiteral("ID_PAGESETUP"), view, [this](const QString&) { m_grid->pageSetup(); });
    c.add(QStringLiteral("ID_PRINTPREVIEW"), view, [this](const QString&) { PrintPreviewGrid(); });
    c.add(QStringLiteral("ID_PRINT"), view, [this](const QString&) { PrintGrid(0); });
    c.add(QStringLiteral("ID_PRINTSELECTED"), view, [this](const QString&) { PrintGrid(1); });
    c.add(QStringLiteral("ID_FLDSHOW"), view, marking([this] {
              frmShowfields().ShowFields(*m_grid);
              reloadPickLists();
          }));
    c.add(QStringLiteral("ID_SORT"), view, marking([this] { frmSort().SortGrid(*m_grid); }));
    c.add(QStringLiteral("ID_GROUPBY"), view, marking([this] { frmGroupBy().GroupGrid(*m_grid); }));
    c.add(QStringLiteral("ID_FORMAT"), view, marking([this] {
              if (m_grid->viewMode() != widgets::ViewTable)
                  frmCardView().FormatGrid(*m_grid);
              else
                  frmTableview().FormatGrid(*m_grid);
          }));
    c.add(QStringLiteral("ID_SUMMARY"), view, marking([this] {
              frmSummary().ShowSummary(*m_grid);
              reloadPickLists();
          }));
    c.add(QStringLiteral("ID_SHOWGROUPBYBOX"), view, [this, checked](const QString& id) {
        m_bLayoutChanged = true;
        m_grid->options().groupByBoxVisible = checked(id);
        m_grid->applyOptions();
    });
    c.add(QStringLiteral("ID_EXPALL"), view, marking([this] {
              m_grid->options().defaultGroupExpansion = 0;
              m_grid->expandAll();
          }));
    c.add(QStringLiteral("ID_COLALL"), view, marking([this] {
              m_grid->options().defaultGroupExpansion = 1;
              m_grid->collapseAll();
          }));
    c.add(QStringLiteral("ID_FINDBUTTON"), view, [this, checked](const QString& id) { ToggleFindBar(checked(id)); });
    c.add(QStringLiteral("ID_FINDNEXT"), CommandNeeds::Nothing, [this](const QString&) { FindNext(); });
}

// ---------------------------------------------------------------- views

void CatalogGridPane::loadScheduleWithRows(bool rebuild) {
    // The schedule is drawn as the rows arrive (its pick lists were read before them: on
    // PostgreSQL they wait on the connection the rows come through).
    if (rebuild) {
        m_window.CSchedLink().RebuildSchedItems(*m_grid);
    } else {
        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
        m_window.CSchedLink().LoadMainSched(rs ? &*rs : nullptr);
    }
    m_window.SyncDatePicker();
}

void CatalogGridPane::LoadSelectedView() {
    // As a catalog switch: the view on show stays while the database does not answer (rows
    // still arriving say it does, and the look would wait for them).
    if (!finishRowChange() || (!m_grid->rowsArriving() && !m_window.databaseReachable())) {
        showViewOnShow();
        return;
    }
    ui::WaitCursor wait;
    m_grid->setRedraw(false);
    m_bPaintFailureShown = false;
    // Leaving a view for one whose order is made on a thread is a step of the grid's: a
    // Cancel of that order goes back to the view left, kept whole till then. Only a view
    // whose rows are all read and shown in its order can be shown again as it was; another
    // is loaded again.
    bool stepped = false;
    std::function<void()> back;
    const auto endStep = qScopeGuard([&] {
        if (stepped)
            m_grid->endRowsStep(std::move(back));
    });
    try {
        widgets::Tool* views = m_window.tlbMain()->findTool(QStringLiteral("ID_CBOSTYLE"));
        const int index = views ? views->selectedIndex() : -1;
        if (index < 0 || !m_catalogs.env()) {
            m_catalogs.setView(0);
        } else {
            const long oldView = m_grid->tag().toLong();
            if (oldView > 0) {
                const std::optional<ado::Recordset> rows = m_grid->adoRecordset();
                const bool whole = rows && !m_grid->rowsArriving() && !m_grid->arranging();
                // Another catalog, or its configuration built anew, has views of its own.
                const auto stillHere = [this, catalog = m_catalogs.id(), env = m_catalogs.env().get()] {
                    return m_catalogs.id() == catalog && m_catalogs.env().get() == env;
                };
                if (whole) {
                    stepped = true;
                    m_grid->beginRowsStep();
                    back = [this, stillHere, view = oldView, layout = m_grid->layout(), rows = *rows] {
                        if (stillHere())
                            showViewLeft(view, layout, rows);
                    };
                }
                m_grid->stopRows();
                modMain::SaveMainView(qint32(oldView), *m_grid, m_catalogs.env()->conn(), m_window.isSystemUser(), m_window.tlbMain(),
                                      m_bLayoutChanged, qint32(m_catalogs.id()), m_window.SchedMain());
                m_grid->clearAdoRecordset();
                modMain::UnloadGrid(*m_grid);
                // The same view chosen again would only be loaded again at each Cancel.
                if (rows && !whole && oldView != views->entryData(index).toLongLong()) {
                    // Begun once the view left is gone, with any order it was still making.
                    stepped = true;
                    m_grid->beginRowsStep();
                    back = [this, stillHere, view = oldView] {
                        if (stillHere())
                            loadViewLeft(view);
                    };
                }
            }
            m_catalogs.setView(long(views->entryData(index).toLongLong()));
            if (m_catalogs.view() > 0) {
                m_grid->setTag(QString::number(m_catalogs.view()));
                modMain::LoadView(qint32(m_catalogs.view()), *m_grid, *m_grDropDown, m_catalogs.formInstance(),
                                  m_catalogs.beginTime(), 0, nullptr, nullptr, *m_catalogs.env());
                // A view in the plain order waits for nothing: the view left goes before the
                // new rows are read.
                if (stepped && m_grid->groupCount() == 0 && m_grid->sortKeyCount() == 0) {
                    stepped = false;
                    back = nullptr;
                    m_grid->endRowsStep(nullptr);
                }
                bindDropDownEvents();
                // The main grid selects several rows and sorts by its header-click rule
                // rather than by its own.
                m_grid->options().automaticSort = false;
                m_grid->options().multiSelect = true;
                keepCatalogRights(m_grid->options(), *m_catalogs.env());
                m_grid->applyOptions();
                m_grid->setHostCustomEditors(true);
                followViewTools();
                const int tab = selectedFilterTab();

                ScriptContext ctx;
                ctx.strFormInstance = m_catalogs.formInstance();
                ctx.nBeginTime = m_catalogs.beginTime();
                ctx.frmParentShow = &m_window;
                bool bSet = false;
                QVariant vReturn;
                m_catalogs.env()->qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, bSet, vReturn);
                QString source = modMain::ApplyViewSqlOverride(bSet, vReturn, m_catalogs.env()->strDataSource());
                QString formId = m_catalogs.formInstance(); // the loader takes it by reference
                if (!m_catalogs.env()->strSchedule().isEmpty())
                    m_window.CSchedLink().ReadPickListsAhead();
                const int stops = ui::WaitsStopped();
                modMain::LoadMainCatalog(*m_grid, formId, source, m_catalogs.beginTime(), *m_window.tlbMain(),
                                         *m_catalogs.env(), tab);
                sayRowsUnread(!m_grid->adoRecordset() && ui::WaitsStopped() != stops);
                // A grid shown read-only for want of a key says why where the user looks.
                if (const auto rows = m_grid->adoRecordset(); rows && rows->State() == ado::adStateOpen)
                    if (const QString reason = rows->ReadOnlyReason(); !reason.isEmpty())
                        m_window.StatusBarMain()->setText(QStringLiteral("Status"), reason);
                m_gridView = std::make_unique<catalog::GridControlView>(*m_grid);

                if (!m_catalogs.env()->strSchedule().isEmpty())
                    loadScheduleWithRows(m_window.toolbarEnabled());
            }
        }
        m_window.Form_Resize();
        // The grid lays out its new columns when it paints again; its first row is made
        // current after that, so that the new layout keeps it.
        m_grid->setRedraw(true);
        if (m_grid->rowCount() > 0) {
            m_grid->setRow(1);
            m_grid->setCol(1);
        }
        if (m_grid->redraw())
            m_grid->update();
        modMain::ShowFreeResources();
    } catch (const std::exception& e) {
        // The grid paints again: a failed load must not leave it frozen, nor go back to a
        // view whose rows it may have let go.
        m_grid->setRedraw(true);
        back = nullptr;
        wait.reset();
        ui::MsgBox(QStringLiteral("Error (on view selection drop list) loading view %1.\r").arg(m_catalogs.view()) +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
    }
}

// The catalog is shown (the switch has left the one before) without the rows the user stopped
// waiting for: the window says so where the selection is told, and how to read them, until
// they are read or the catalog is left.
void CatalogGridPane::sayRowsUnread(bool unread) {
    const QString status = QStringLiteral("Status");
    if (!unread) {
        if (!m_rowsUnread.isEmpty() && m_window.StatusBarMain()->text(status) == m_rowsUnread)
            m_window.StatusBarMain()->setText(status, QString());
        m_rowsUnread.clear();
        return;
    }
    const QString name = m_catalogs.env() ? m_catalogs.env()->strScreenName() : QString();
    m_rowsUnread = QStringLiteral("The rows of %1 were not read: you stopped waiting for the database. "
                                  "Press F5 to read them.")
                       .arg(name.isEmpty() ? QStringLiteral("this catalog") : name);
    m_window.StatusBarMain()->setText(status, m_rowsUnread);
}

void CatalogGridPane::RefreshCatalog() {
    ui::WaitCursor wait;
    try {
        if (!finishRowChange()) // reading the rows again would drop the row's change
            return;
        if (m_catalogs.view() > 0 && m_catalogs.env() && !m_grid->adoRecordset()) {
            // The view's rows could not be read when it was loaded: the load is tried again.
            // Loading a view hands the keys on to the view list, as when the user picks one
            // there: the keys the grid had stay with it.
            wait.reset();
            const QWidget* focus = QApplication::focusWidget();
            const bool gridKeys = !focus || m_grid->isAncestorOf(focus);
            LoadSelectedView();
            if (gridKeys && m_grid->isVisible())
                (m_grid->tableView()->isVisible() ? static_cast<QWidget*>(m_grid->tableView()) : m_grid)
                    ->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (m_catalogs.view() > 0 && m_catalogs.env()) {
            m_grid->setRedraw(false);
            m_window.CSchedLink().ForgetPickLists(); // the schedule's lists are read again too
            // A failed rebuild has shown its message; the window keeps the object it had.
            modMain::CodeEnvPtr env = m_catalogs.env();
            if (modMain::RebuildCodeEnv(env)) {
                m_catalogs.replaceEnv(env);
                const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
                modMain::RecalculateGridPickLists(*m_grid, *m_catalogs.env(), rs ? &*rs : nullptr, nullptr, nullptr,
                                                  m_catalogs.formInstance(), m_catalogs.beginTime(), 0);
                m_bGridRefresh = true;
                QString unread;
                modMain::RefreshGrid(*m_grid, modMain::RefreshRequery, QString(), &unread);
                m_bGridRefresh = false;
                if (!unread.isEmpty()) {
                    // The rows shown are no longer the database's: not a refresh to pass over.
                    m_grid->setRedraw(true);
                    wait.reset();
                    ui::MsgBox(QStringLiteral("Refresh Catalog Error.\r") + unread, ui::vbCritical);
                    return;
                }
                const int tab = selectedFilterTab();
                if (!Session().gstrFindCriteria.isEmpty() || tab > 0)
                    modMain::FilterMainGridAgain(*m_grid, *m_catalogs.env(), tab, m_catalogs.formInstance(),
                                                 m_catalogs.beginTime());
                if (!m_catalogs.env()->strSchedule().isEmpty()) {
                    m_window.CSchedLink().RebuildSchedItems(*m_grid);
                    m_window.SyncDatePicker();
                }
            }
            m_grid->setRedraw(true);
        }
        modMain::ShowFreeResources();
    } catch (const vb::Error& e) {
        m_grid->setRedraw(true);
        m_bGridRefresh = false;
        wait.reset();
        ui::MsgBox(QStringLiteral("Refresh Catalog Error.\r") + e.description(), ui::vbCritical);
    }
}

void CatalogGridPane::ShowEditScreen(bool bAdd) {
    try {
        if (m_catalogs.id() == 0 || !m_catalogs.env())
            return;
        if (m_grid->editPending()) {
            showRowChangeStarted();
            return;
        }
        if (!bAdd) {
            if (m_grid->options().multiSelect && m_grid->selectedCount() > 1) {
                ui::MsgBox(modMain::Lang().GetLang(171), ui::vbInformation, QString());
                return;
            }
            if (!modMain::SyncRecordsetToGrid(*m_grid))
                return;
        }
        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
        if (!rs)
            return;
        modMain::EditFormSingle(m_catalogs.env(), *rs, m_grid, bAdd, nullptr, m_catalogs.formInstance(),
                                m_catalogs.beginTime(), &m_window);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error showing edit screen.\r") + e.description(), ui::vbCritical, QString());
    }
}

void CatalogGridPane::showViewOnShow() {
    widgets::Tool* views = m_window.tlbMain()->findTool(QStringLiteral("ID_CBOSTYLE"));
    if (!views)
        return;
    const QSignalBlocker quiet(m_window.tlbMain());
    for (int i = 0; i < views->entryCount(); ++i)
        if (views->entryData(i).toLongLong() == m_grid->tag().toLongLong())
            views->setSelectedIndex(i);
}

void CatalogGridPane::followViewTools() {
    const bool table = m_grid->viewMode() == widgets::ViewTable;
    const bool groupBox = table && m_grid->options().groupByBoxVisible;
    auto tool = [this](const char* id) { return m_window.tlbMain()->findTool(QLatin1String(id)); };
    if (widgets::Tool* t = tool("ID_SHOWGROUPBYBOX")) {
        t->setEnabled(table);
        t->setChecked(groupBox ? 1 : 0);
    }
    if (widgets::Tool* t = tool("ID_GROUPBY"))
        t->setVisible(table);
    if (widgets::Tool* t = tool("ID_EXPCOL"))
        t->setVisible(table);
    if (widgets::Tool* t = tool("ID_NEW"))
        t->setEnabled(m_catalogs.env()->bAllowAdd());
    if (widgets::Tool* t = tool("ID_EDIT"))
        t->setEnabled(m_catalogs.env()->bAllowEdit());
}

void CatalogGridPane::showViewLeft(long view, const widgets::GridLayout& layout, const ado::Recordset& rows) {
    m_grid->setRedraw(false);
    const auto paint = qScopeGuard([this] { m_grid->setRedraw(true); });
    try {
        m_grid->setTag(QString::number(view));
        m_catalogs.setView(view);
        // Its columns with their widths, order and drop-down grids (still loaded: a view's
        // pick lists stay with the catalog), then its rows, which the order kept fits.
        m_grid->setLayout(layout);
        m_grid->setAdoRecordset(rows);
        m_gridView = std::make_unique<catalog::GridControlView>(*m_grid);
        followViewTools();
        showViewOnShow();
        if (!m_catalogs.env()->strSchedule().isEmpty())
            loadScheduleWithRows(m_window.toolbarEnabled());
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Error (on view selection drop list) loading view %1.\r").arg(view) +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
    }
}

void CatalogGridPane::loadViewLeft(long view) {
    // The view switched to is not saved: what it shows is not what the user chose.
    m_grid->setTag(QStringLiteral("0"));
    QTimer::singleShot(0, this, [this, view, catalog = m_catalogs.id()] {
        widgets::Tool* views = m_window.tlbMain()->findTool(QStringLiteral("ID_CBOSTYLE"));
        if (!views || m_catalogs.id() != catalog || m_grid->tag() != QLatin1String("0"))
            return;
        for (int i = 0; i < views->entryCount(); ++i)
            if (views->entryData(i).toLongLong() == view) {
                {
                    const QSignalBlocker quiet(m_window.tlbMain());
                    views->setSelectedIndex(i);
                }
                LoadSelectedView();
                return;
            }
    });
}

void CatalogGridPane::showRowChangeStarted() {
    const CLang& lang = modMain::Lang();
    ui::MsgBox(lang.GetLang(168) + QLatin1Char('\r') + lang.GetLang(169) + QLatin1Char('\r') + lang.GetLang(170),
               ui::vbInformation, QString());
}

bool CatalogGridPane::finishRowChange() {
    if (!m_grid->editPending())
        return true;
    // Asked again with nothing corrected, the write would only be refused again.
    if (m_grid->rowChangeRefused() && !m_grid->cellEditing()) {
        showRowChangeStarted();
        return false;
    }
    return m_grid->updatePendingEdit();
}

void CatalogGridPane::OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                             cCodeEnv* oEnv) {
    try {
        if (!oEnv || !grGrid || !m_catalogs.env() || oEnv->nCatalog() != m_catalogs.id() || m_catalogs.id() == 0)
            return;
        bool moveFailed = false;
        m_bGridRefresh = true;
        try {
            modMain::RefreshGridAfterUpdate(Bookmark, moveFailed, bDelete, bAdd, *grGrid, *oEnv, nullptr, nullptr,
                                            m_catalogs.formInstance(), m_catalogs.beginTime());
        } catch (...) {
            m_bGridRefresh = false;
            throw;
        }
        m_bGridRefresh = false;
        const int tab = oEnv->FiltersCount() >= 0 ? m_tabFilters->selected() : 0;
        const bool refiltered =
            (!Session().gstrFindCriteria.isEmpty() || tab > 0) &&
            modMain::FilterMainGridAgain(*grGrid, *oEnv, tab, m_catalogs.formInstance(), m_catalogs.beginTime());
        if (!oEnv->strSchedule().isEmpty()) {
            // Rows filtered anew are the schedule's as a whole; a record the filter no longer
            // shows (the grid on a group's row, or on none) has no row to take its appointment from.
            const bool onRecord = grGrid->row() > 0 && grGrid->rowIndex(grGrid->row()) > 0;
            if (bDelete || moveFailed || refiltered || !onRecord)
                m_window.CSchedLink().RebuildSchedItems(*grGrid);
            else if (bAdd)
                m_window.CSchedLink().SchedAddItem(*grGrid);
            else
                m_window.CSchedLink().SchedUpdateItem(*grGrid);
            m_window.SyncDatePicker();
        }
    } catch (...) {
        // The record form's save or delete goes on whatever happens here.
        m_bGridRefresh = false;
    }
}

void CatalogGridPane::UnloadViewOnClose(bool store) {
    // The start page, or a view that never got its records, has nothing to save.
    if (!m_grid->adoRecordset())
        return;
    const long view = m_grid->tag().isEmpty() ? 0 : m_grid->tag().toLong();
    m_grid->stopRows();
    if (store && view > 0 && m_catalogs.env())
        modMain::SaveMainView(qint32(view), *m_grid, m_catalogs.env()->conn(), m_window.isSystemUser(), m_window.tlbMain(),
                              m_bLayoutChanged, qint32(m_catalogs.id()), m_window.SchedMain());
    m_grid->clearAdoRecordset();
    modMain::UnloadGrid(*m_grid);
    m_grid->setTag(QStringLiteral("0"));
    if (m_grDropDown)
        modMain::UnloadGridArray(*m_grDropDown);
}

// The drop-down grids the view's pick lists loaded report their errors and row formats here.
void CatalogGridPane::bindDropDownEvents() {
    for (int index : m_grDropDown->indexes()) {
        widgets::GridControl* dd = m_grDropDown->item(index);
        if (!dd || dd->property("qzMainBound").toBool())
            continue;
        dd->setProperty("qzMainBound", true);
        connect(dd, &widgets::GridControl::error, this,
                [this, index](const QString& text, bool* own) { grDropDown_Error(index, text, own); });
        connect(dd, &widgets::GridControl::rowFormat, this,
                [this, index](widgets::GridRowData& row) { grDropDown_RowFormat(index, row); });
    }
}

void CatalogGridPane::grDropDown_Error(int /*index*/, const QString& description, bool* showOwnMessage) {
    ui::MsgBox(description, ui::vbExclamation, Session().gstrAppTitle);
    if (showOwnMessage)
        *showOwnMessage = false;
}

void CatalogGridPane::grDropDown_RowFormat(int index, widgets::GridRowData& row) {
    try {
        if (widgets::GridControl* dd = m_grDropDown->item(index))
            modMain::FormatColorCells(*dd, row);
    } catch (const std::exception&) {
        // A row without its colours still shows its values.
    }
}

void CatalogGridPane::PrintGrid(int mode) {
    try {
        modMain::PrintGrid(m_grid, Session().gstrCompanyName, m_window.lblfront()->text(), mode == 0);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation);
    }
}

void CatalogGridPane::PrintPreviewGrid() {
    try {
        if (!m_catalogs.env())
            return;
        SessionState& s = Session();
        reports::CPreviewManual pm;
        pm.AddGridReport(std::make_shared<reports::GridReportSource>(m_grid), *m_catalogs.env());
        pm.LoadRepFormatOptions(s.gstrDefaultRepFormat, s.gstrCompanyName, m_window.lblfront()->text(),
                                m_catalogs.env()->conn(), m_catalogs.env()->bSystemMode());
        const QFont header = m_grid->layout().options.columnHeaderFont;
        pm.SetFontHeader(header.family(), header.pointSizeF(), header.bold());
        reports::ReportRequest request = reports::ReportRequest::Remembered();
        modMain::ValidateDefaultPreviewSettings(pm, request);
        ado::Connection conn = m_catalogs.env()->conn();
        auto* output = new reports::frmPrintPreview2;
        output->ShowForm(&m_window, pm, conn, request, m_grid);
        request.Remember();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation);
    }
}


} // namespace mainwindow

#include "moc_CatalogGridPane.cpp"
