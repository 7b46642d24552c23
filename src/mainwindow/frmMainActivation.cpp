// The main window's catalog activation: selecting a catalog node, the button bar, the
// direct start of "-C", loading the chosen view into the grid, and keeping the grid,
// filter and schedule in step after a record form wrote; with the window's small events
// (F5, the schedule's date picker, the drop-down template, the start page's objects).

#include "mainwindow/frmMain.h"

#include "schedulelink/CSchedLink.h"

#include "catalog/EventHooks.h"
#include "catalog/GridControlSources.h"
#include "catalog/GridServices.h"
#include "catalog/ScriptEnvironment.h"
#include "catalog/SqlText.h"
#include "catalog/cCodeEnv.h"
#include "commands/RecordFormLaunch.h"
#include "controls/schedule/Schedule.h"
#include "core/ColourHelpers.h"
#include "core/FileHelpers.h"
#include "core/SessionState.h"
#include "grid/CellDisplay.h"
#include "grid/DropDownGridArray.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/RecordChecks.h"
#include "grid/RecordSourceLoading.h"
#include "grid/ViewLayouts.h"
#include "mainwindow/ScheduleLink.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

// "-A" read as a Boolean; a text that is none counts as False.
bool startAddFlag(const QString& text) {
    try {
        return !text.trimmed().isEmpty() && vb::CBool(text);
    } catch (const std::exception&) {
        return false;
    }
}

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

// ---------------------------------------------------------------- catalog nodes

void frmMain::SelectCatalogNode(long id, bool showFirst) {
    try {
        const auto* entry = m_catalogs->entry(id);
        if (QTreeWidgetItem* node = entry ? entry->node : nullptr) {
            if (showFirst)
                ShowOrOpenDirect();
            m_tree->setCurrentItem(node);
            tvwCatalog_NodeClick(node);
        } else {
            // A catalog that is gone, or no longer granted: the start page.
            SetNewCatalog(0);
            if (showFirst)
                ShowOrOpenDirect();
        }
    } catch (const std::exception&) {
        // The switch and the start page report their own errors.
    }
}

bool frmMain::CatalogNodeExists(long id) const {
    const auto* entry = m_catalogs->entry(id);
    return entry && entry->node;
}

void frmMain::ShowOrOpenDirect() {
    SessionState& s = Session();
    try {
        if (vb::IsNumeric(s.gstrStartCatalog)) {
            // Direct start: the record form is the window the user sees.
            const bool add = startAddFlag(s.gstrStartAdd);
            const QString condition = add ? QString() : s.gstrStartKey;
            modMain::OpenLinkedRecord(long(vb::CDbl(s.gstrStartCatalog)), m_connection, m_bSystemUser,
                                      m_catalogs->beginTime(), m_catalogs->formInstance(), false, nullptr,
                                      ado::Recordset(), nullptr, this, s.gstrAppTitle, add, QIcon(), 0, condition);
            return;
        }
        if (s.gbInteractive) {
            show();
            // The keys work at once: the grid, or the start page, has the focus.
            activateWindow();
            QWidget* work = m_gridVisible ? static_cast<QWidget*>(m_grid->tableView()) : m_page;
            if (work && work->isVisible())
                work->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
        // A single-catalog start by name: modal over frmBase until the work ends, with the
        // start's hourglass over.
        ui::ResetWait();
        if (modMain::frmBase())
            setParent(modMain::frmBase(), Qt::Window);
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        show();
        loop.exec();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical);
    }
}

// ---------------------------------------------------------------- views

void frmMain::LoadSelectedView() {
    ui::WaitCursor wait;
    m_grid->setRedraw(false);
    m_bPaintFailureShown = false;
    try {
        widgets::Tool* views = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
        const int index = views ? views->selectedIndex() : -1;
        if (index < 0 || !m_catalogs->env()) {
            m_catalogs->setView(0);
        } else {
            const long oldView = m_grid->tag().toLong();
            if (oldView > 0) {
                modMain::SaveMainView(qint32(oldView), *m_grid, m_catalogs->env()->conn(), m_bSystemUser, m_tlbMain,
                                      m_bLayoutChanged, qint32(m_catalogs->id()), m_schedMain);
                m_grid->clearAdoRecordset();
                modMain::UnloadGrid(*m_grid);
            }
            m_catalogs->setView(long(views->entryData(index).toLongLong()));
            if (m_catalogs->view() > 0) {
                m_grid->setTag(QString::number(m_catalogs->view()));
                modMain::LoadView(qint32(m_catalogs->view()), *m_grid, *m_grDropDown, m_catalogs->formInstance(),
                                  m_catalogs->beginTime(), 0, nullptr, nullptr, *m_catalogs->env());
                bindDropDownEvents();
                // The main grid selects several rows and sorts by its header-click rule
                // rather than by its own.
                m_grid->options().automaticSort = false;
                m_grid->options().multiSelect = true;
                keepCatalogRights(m_grid->options(), *m_catalogs->env());
                m_grid->applyOptions();
                m_grid->setHostCustomEditors(true);
                const bool table = m_grid->viewMode() == widgets::ViewTable;
                const bool groupBox = table && m_grid->options().groupByBoxVisible;
                auto tool = [this](const char* id) { return m_tlbMain->findTool(QLatin1String(id)); };
                if (widgets::Tool* t = tool("ID_SHOWGROUPBYBOX")) {
                    t->setEnabled(table);
                    t->setChecked(groupBox ? 1 : 0);
                }
                if (widgets::Tool* t = tool("ID_GROUPBY"))
                    t->setVisible(table);
                if (widgets::Tool* t = tool("ID_EXPCOL"))
                    t->setVisible(table);
                if (widgets::Tool* t = tool("ID_NEW"))
                    t->setEnabled(m_catalogs->env()->bAllowAdd());
                if (widgets::Tool* t = tool("ID_EDIT"))
                    t->setEnabled(m_catalogs->env()->bAllowEdit());
                const int tab = selectedFilterTab();

                ScriptContext ctx;
                ctx.strFormInstance = m_catalogs->formInstance();
                ctx.nBeginTime = m_catalogs->beginTime();
                ctx.frmParentShow = this;
                bool bSet = false;
                QVariant vReturn;
                m_catalogs->env()->qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, bSet, vReturn);
                QString source = modMain::ApplyViewSqlOverride(bSet, vReturn, m_catalogs->env()->strDataSource());
                QString formId = m_catalogs->formInstance(); // the loader takes it by reference
                modMain::LoadMainCatalog(*m_grid, formId, source, m_catalogs->beginTime(), *m_tlbMain,
                                         *m_catalogs->env(), tab);
                m_gridView = std::make_unique<catalog::GridControlView>(*m_grid);

                if (!m_catalogs->env()->strSchedule().isEmpty()) {
                    if (m_bToolbarEnabled) {
                        CSchedLink().RebuildSchedItems(*m_grid);
                    } else {
                        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
                        CSchedLink().LoadMainSched(rs ? &*rs : nullptr);
                    }
                    SyncDatePicker();
                }
            }
        }
        Form_Resize();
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
        // The grid paints again: a failed load must not leave it frozen.
        m_grid->setRedraw(true);
        wait.reset();
        ui::MsgBox(QStringLiteral("Error (on view selection drop list) loading view %1.\r").arg(m_catalogs->view()) +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
    }
}

// ---------------------------------------------------------------- record forms

void frmMain::OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                             cCodeEnv* oEnv) {
    try {
        if (!oEnv || !grGrid || !m_catalogs->env() || oEnv->nCatalog() != m_catalogs->id() || m_catalogs->id() == 0)
            return;
        bool moveFailed = false;
        m_bGridRefresh = true;
        try {
            modMain::RefreshGridAfterUpdate(Bookmark, moveFailed, bDelete, bAdd, *grGrid, *oEnv, nullptr, nullptr,
                                            m_catalogs->formInstance(), m_catalogs->beginTime());
        } catch (...) {
            m_bGridRefresh = false;
            throw;
        }
        m_bGridRefresh = false;
        const int tab = oEnv->FiltersCount() >= 0 ? m_tabFilters->selected() : 0;
        const widgets::Tool* find = m_tlbMain->findTool(QStringLiteral("ID_FINDVALUE"));
        if ((find && !find->text().isEmpty()) || tab > 0)
            modMain::BuildFilterFromFindBar(*grGrid, *m_tlbMain, *oEnv, tab, false, m_catalogs->formInstance(),
                                            m_catalogs->beginTime());
        if (!oEnv->strSchedule().isEmpty()) {
            if (bDelete || moveFailed)
                CSchedLink().RebuildSchedItems(*grGrid);
            else if (bAdd)
                CSchedLink().SchedAddItem(*grGrid);
            else
                CSchedLink().SchedUpdateItem(*grGrid);
            SyncDatePicker();
        }
    } catch (...) {
        // The record form's save or delete goes on whatever happens here.
        m_bGridRefresh = false;
    }
}

ScheduleLink& frmMain::CSchedLink() {
    if (!m_schedLink)
        setScheduleLink(std::make_unique<::CSchedLink>());
    return *m_schedLink;
}

void frmMain::setScheduleLink(std::unique_ptr<ScheduleLink> link) {
    m_schedLink = std::move(link);
    if (m_schedLink)
        m_schedLink->attach({m_schedMain, m_grid, m_tlbSched, m_tlbMain, m_lblSched, m_progress},
                            {[this] { return m_catalogs->env().get(); }, [this] { return m_catalogs->formInstance(); },
                             [this] { return m_catalogs->beginTime(); }});
}

// ---------------------------------------------------------------- small events

void frmMain::Form_KeyDown(int keyCode, int /*shift*/) {
    if (keyCode == 116)
        RefreshCatalog();
}

void frmMain::GoToPickedDate() {
    try {
        const QDateTime picked = m_datSelect->value().toDateTime();
        if (!picked.isValid())
            return;
        double day = vb::DateToSerial(QDateTime(picked.date(), QTime(0, 0)));
        day = qBound(m_schedMain->MinDate(), day, m_schedMain->MaxDate());
        if (!m_schedMain->IsDayVisible(day))
            m_schedMain->ShowDay(day);
        const double firstDay = m_schedMain->GetFirstVisibleDay();
        if (firstDay <= 0)
            return; // a schedule not laid out yet shows no day
        const QDateTime first = vb::SerialToDate(firstDay);
        if (first.date() != m_datSelect->value().toDateTime().date())
            m_datSelect->setValue(first);
    } catch (const std::exception&) {
        // The picker keeps its day; the schedule is left where it was.
    }
}

// The drop-down grids the view's pick lists loaded report their errors and row formats here.
void frmMain::bindDropDownEvents() {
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

void frmMain::grDropDown_Error(int /*index*/, const QString& description, bool* showOwnMessage) {
    ui::MsgBox(description, ui::vbExclamation, Session().gstrAppTitle);
    if (showOwnMessage)
        *showOwnMessage = false;
}

void frmMain::grDropDown_RowFormat(int index, widgets::GridRowData& row) {
    try {
        if (widgets::GridControl* dd = m_grDropDown->item(index))
            modMain::FormatColorCells(*dd, row);
    } catch (const std::exception&) {
        // A row without its colours still shows its values.
    }
}

void frmMain::crwViewer_Event(int /*index*/) { modMain::ChgDirToAppPath(); }

void frmMain::gra2D_Event(int /*index*/, QWidget* picture, ReportViewer* viewer) {
    try {
        if (picture)
            modMain::MoveControlOverWindow(m_page, picture);
        if (viewer) {
            viewer->setGeometry(0, 0, m_page->width(), m_page->height());
            viewer->raise();
        }
    } catch (const std::exception&) {
        // The page object stays where it was; nothing is lost.
    }
}
