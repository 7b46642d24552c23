// The main window's catalog activation: selecting a catalog node, the button bar, the
// direct start of "-C", loading the chosen view into the grid, and keeping the grid,
// filter and schedule in step after a record form wrote; with the window's small events
// (F5, the schedule's date picker, the drop-down template, the start page's objects).

#include "mainwindow/frmMain.h"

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
#include "mainwindow/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

QTreeWidgetItem* findNode(QTreeWidget* tree, long id) {
    const QString key = QStringLiteral("K%1").arg(id);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

// "-A" read as a Boolean; a text that is none counts as False.
bool startAddFlag(const QString& text) {
    try {
        return !text.trimmed().isEmpty() && vb::CBool(text);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- catalog nodes

void frmMain::SelectCatalogNode(long id, bool showFirst) {
    try {
        if (QTreeWidgetItem* node = findNode(m_tree, id)) {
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
    } catch (const std::exception&) {}
}

bool frmMain::CatalogNodeExists(long id) const {
    try {
        return findNode(m_tree, id) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

void frmMain::jsbbMain_ButtonClick(const QString& key) {
    try {
        if (!m_bToolbarEnabled)
            return;
        // The start page's viewers after the empty template place.
        const QList<ReportViewer*> viewers = QList<ReportViewer*>{nullptr} + m_tabMain->findChildren<ReportViewer*>();
        if (modMain::ReportViewersBusy(true, viewers))
            return;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == key) {
                m_tree->setCurrentItem(*it);
                tvwCatalog_NodeClick(*it);
                return;
            }
        }
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Button bar click error.\r") + QString::fromUtf8(e.what()));
    }
}

void frmMain::ShowOrOpenDirect() {
    SessionState& s = Session();
    try {
        if (vb::IsNumeric(s.gstrStartCatalog)) {
            // Direct start: the record form is the window the user sees.
            const bool add = startAddFlag(s.gstrStartAdd);
            const QString condition = add ? QString() : s.gstrStartKey;
            modMain::OpenLinkedRecord(long(vb::CDbl(s.gstrStartCatalog)), m_connection, s.gbSystemMode, m_nBeginTime,
                                      m_strFormId, false, nullptr, ado::Recordset(), nullptr, this, s.gstrAppTitle, add,
                                      QIcon(), 0, condition);
            return;
        }
        if (s.gbInteractive) {
            show();
            return;
        }
        // A single-catalog start by name: modal over frmBase until the work ends.
        QApplication::restoreOverrideCursor();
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

void frmMain::ShowCatalog(long id, std::shared_ptr<cCodeEnv> env) {
    if (!env)
        return;
    m_bToolbarEnabled = false;
    m_lngCurCat = id;
    m_oEnv = std::move(env);
    m_bLayoutChanged = false;
    m_grid->setTag(QStringLiteral("0"));
    m_startPageVisible = false;
    m_gridVisible = true;
    m_grid->show();
    ShowGridPane();
    if (widgets::Tool* views = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"))) {
        modMain::LastUsedView last;
        // Selecting the entry raises the combo change, which loads the view.
        const int position = modMain::LoadViewList(qint32(id), m_oEnv->conn(), Session().gbSystemMode, *views, last);
        if (views->entryCount() > 0)
            views->setSelectedIndex(position);
    }
    Form_Resize();
    m_bToolbarEnabled = true;
}

void frmMain::LoadSelectedView() {
    SessionState& s = Session();
    ui::WaitCursor wait;
    m_grid->setRedraw(false);
    m_bPaintFailureShown = false;
    try {
        widgets::Tool* views = m_tlbMain->findTool(QStringLiteral("ID_CBOSTYLE"));
        const int index = views ? views->selectedIndex() : -1;
        if (index < 0 || !m_oEnv) {
            m_lngCurView = 0;
        } else {
            const long oldView = m_grid->tag().toLong();
            if (oldView > 0) {
                modMain::SaveMainView(qint32(oldView), *m_grid, m_oEnv->conn(), s.gbSystemMode, m_tlbMain,
                                      m_bLayoutChanged, qint32(m_lngCurCat), m_schedMain);
                m_grid->clearAdoRecordset();
                modMain::UnloadGrid(*m_grid);
            }
            m_lngCurView = long(views->entryData(index).toLongLong());
            if (m_lngCurView > 0) {
                m_grid->setTag(QString::number(m_lngCurView));
                modMain::LoadView(qint32(m_lngCurView), *m_grid, *m_grDropDown, m_strFormId, m_nBeginTime, 0, nullptr,
                                  nullptr, *m_oEnv);
                bindDropDownEvents();
                // The main grid selects several rows and deletes them, and sorts by its
                // header-click rule rather than by its own.
                m_grid->options().automaticSort = false;
                m_grid->options().multiSelect = true;
                m_grid->options().allowDelete = true;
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
                    t->setEnabled(m_oEnv->bAllowAdd());
                if (widgets::Tool* t = tool("ID_EDIT"))
                    t->setEnabled(m_oEnv->bAllowEdit());
                const int tab = selectedFilterTab();

                ScriptContext ctx;
                ctx.strFormInstance = m_strFormId;
                ctx.nBeginTime = m_nBeginTime;
                ctx.frmParentShow = this;
                bool bSet = false;
                QVariant vReturn;
                m_oEnv->qzEvents(EventHooks::On_SelectView, QStringLiteral("0"), ctx, true, bSet, vReturn);
                QString source = modMain::ApplyViewSqlOverride(bSet, vReturn, m_oEnv->strDataSource());
                modMain::LoadMainCatalog(*m_grid, m_strFormId, source, m_nBeginTime, *m_tlbMain, *m_oEnv, tab);
                m_gridView = std::make_unique<catalog::GridControlView>(*m_grid);

                if (!m_oEnv->strSchedule().isEmpty()) {
                    if (m_bToolbarEnabled) {
                        CSchedLink().RebuildSchedItems(*m_schedMain, *m_grid, m_progress, *m_oEnv, m_lblSched,
                                                       m_strFormId, m_nBeginTime);
                    } else {
                        const std::optional<ado::Recordset> rs = m_grid->adoRecordset();
                        CSchedLink().LoadMainSched(*m_schedMain, rs ? &*rs : nullptr, *m_grid, *m_oEnv, m_lblSched,
                                                   m_progress, m_strFormId, m_nBeginTime);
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
        ui::MsgBox(QStringLiteral("Error (on view selection drop list) loading view %1.\r").arg(m_lngCurView) +
                       QString::fromUtf8(e.what()),
                   ui::vbExclamation);
    }
}

// ---------------------------------------------------------------- record forms

void frmMain::OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                             cCodeEnv* oEnv) {
    try {
        if (!oEnv || !grGrid || !m_oEnv || oEnv->nCatalog() != m_lngCurCat || m_lngCurCat == 0)
            return;
        bool moveFailed = false;
        m_bGridRefresh = true;
        try {
            modMain::RefreshGridAfterUpdate(Bookmark, moveFailed, bDelete, bAdd, *grGrid, *oEnv, nullptr, nullptr,
                                            m_strFormId, m_nBeginTime);
        } catch (...) {
            m_bGridRefresh = false;
            throw;
        }
        m_bGridRefresh = false;
        const int tab = oEnv->FiltersCount() >= 0 ? m_tabFilters->selected() : 0;
        const widgets::Tool* find = m_tlbMain->findTool(QStringLiteral("ID_FINDVALUE"));
        if ((find && !find->text().isEmpty()) || tab > 0)
            modMain::BuildFilterFromFindBar(*grGrid, *m_tlbMain, *oEnv, tab, false, m_strFormId, m_nBeginTime);
        if (!oEnv->strSchedule().isEmpty()) {
            if (bDelete || moveFailed)
                CSchedLink().RebuildSchedItems(*m_schedMain, *grGrid, m_progress, *m_oEnv, m_lblSched, m_strFormId,
                                               m_nBeginTime);
            else if (bAdd)
                CSchedLink().SchedAddItem(*grGrid, *m_schedMain);
            else
                CSchedLink().SchedUpdateItem(*grGrid, *m_schedMain);
            SyncDatePicker();
        }
    } catch (...) {
        // The record form's save or delete goes on whatever happens here.
        m_bGridRefresh = false;
    }
}

ScheduleLink& frmMain::CSchedLink() {
    if (!m_schedLink)
        m_schedLink = std::make_unique<StandInScheduleLink>();
    return *m_schedLink;
}

void frmMain::setScheduleLink(std::unique_ptr<ScheduleLink> link) { m_schedLink = std::move(link); }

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
    } catch (const std::exception&) {}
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
    } catch (const std::exception&) {}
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
    } catch (const std::exception&) {}
}
