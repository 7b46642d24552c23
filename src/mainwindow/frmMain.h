#pragma once
// The main window: menus and tool bars on the toolbar host, the keyed panes (button bar
// down the left side, title strip on top, then catalog tree, schedule, grid or start
// page side by side), the status bar with its progress bar, the one-second timer, the
// start after log-on and the orderly close.
//
// Pane keys "Bar", "Title", "Tree", "Sched", "Grid", "StartUp"; the right-most content
// pane is "StartUp" while the start page shows and "Grid" while a catalog shows. Tree
// nodes and bar buttons are "K" + catalog id ("K0" the start page). Status panels
// "Status", "Notify", "Progress", "Memory", "CAPS", "NUM", "INS", "User". Widths in twips.
//
// The window is a shell over its parts (docs/house.md): the catalog on show belongs to the
// catalog switcher; the panes and which of them shows to PaneArrangement; the title strip
// (TitlePane), the tree and bar with the catalogs' icons (CatalogNavigator), the schedule
// (SchedulePane), the start page (StartPagePane) and the catalog grid with its view,
// filter tabs, find bar and printing (CatalogGridPane) own their widgets and follow the
// switcher themselves after the window's own followers (frmMainSwitch.cpp). The window
// forwards the names other parts call. The main commands are a table of the command
// registry (frmMainCommands.cpp); the grid pane registers its view commands there.

#include "commands/MainCommands.h"
#include "commands/MainTools.h"
#include "commands/RecordUpdateReceiver.h"
#include "core/CRegistry.h"
#include "core/StartUp.h"
#include "mainwindow/CatalogGridPane.h"
#include "mainwindow/CatalogList.h"
#include "mainwindow/CatalogSwitcher.h"
#include "mainwindow/CatalogNavigator.h"
#include "mainwindow/PaneArrangement.h"
#include "mainwindow/ScheduleLink.h"
#include "mainwindow/SchedulePane.h"
#include "mainwindow/StartPagePane.h"
#include "mainwindow/TitlePane.h"
#include "platform/ado/Connection.h"
#include "platform/widgets/richtext/PageObjects.h"
#include "platform/win/OleColor.h"
#include "reports/StoredReport.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

class DropDownGridArray;
class QLabel;
class QLineEdit;
class QMimeData;
class ReportViewer;
class ScheduleLink;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class RichTextEdit;
class Schedule;
class cCodeEnv;
class BrandingInfo;
class LinkButton;
class PictureBox;
class ReportViewer;
namespace TnColorCombo {
class ColorCombo;
}
namespace catalog {
class GridControlView;
}

namespace widgets {
class ButtonBar;
class ButtonStrip;
class DateTimePicker;
class GridControl;
class GridRowData;
class PaneHost;
class PanelStatusBar;
class TabStrip;
class ToolbarManager;
} // namespace widgets

namespace mainwindow {
// The cursor location of the session's recordsets: server side for an embedded database,
// client side for the others; a program file named "..._C" or "..._S" forces one.
int CursorLocationFor(int providerKind, const QString& programFile);
} // namespace mainwindow

class frmTipOfTheDay;

class frmMain : public QMainWindow, public modMain::MainWindowForm, public RecordUpdateReceiver {
    Q_OBJECT
public:
    frmMain();
    ~frmMain() override;

    // Starts the window: log-on, settings, panes, first catalog. See the .cpp for the order.
    void ShowForm() override;
    QWidget* window() override { return this; }

    // The session's connection; open after a successful log-on.
    ado::Connection& connection() { return m_connection; }

    // Log-off and restart: close this window and let main() start a new session.
    void LogOff();
    void Restart();

    // ---- start and catalogs ----
    // Log-on, catalog icons, tree root, bar, tools and bars; true when the session is ready.
    bool StartUpApplication();
    // Reads the start-up record of catalog -1: branding, catalogs and icons.
    void LoadApplicationConfig(bool bSystemMode, mainwindow::CatalogList& list);
    // Makes the session's branding object the record is read into (the empty one by default).
    void setBrandingMaker(std::function<std::shared_ptr<BrandingInfo>()> maker) { m_brandingMaker = std::move(maker); }
    // Both image lists and icon dictionaries from an SI line's fields.
    void LoadCatalogIcons(const QStringList& fields, bool bSystemMode) { m_nav->icons().load(fields, bSystemMode); }
    void AddCatalogIcon(int icon, const QString& key, bool bSmall, bool bLarge, int& smallCount, int& largeCount) {
        m_nav->icons().add(icon, key, bSmall, bLarge, smallCount, largeCount);
    }
    void InitButtonBar() { m_nav->initButtonBar(); }
    // Tree nodes and bar groups for the catalogs the user may see; false when none.
    bool FillCatalogTree(const mainwindow::CatalogList& list);
    // Builds the menus, tools and bars with the Help and About captions.
    void SetUpToolbars(const QString& helpText, const QString& aboutText);
    bool isReady() const { return m_bReady; }
    bool isSystemUser() const { return m_bSystemUser; }
    // The user SYSTEM works on the system set, designer rights or not; start-up sets it.
    void setSystemUser(bool on) { m_bSystemUser = on; }
    // Switches to catalog `id` (0 the start page): the catalog switcher's activate.
    void SetNewCatalog(long id);
    // The view tools, grid and schedule follow `enable`; the ready flag takes its value.
    void SetToolBar(bool enable);
    // The tree's node click: selects the node, then OpenCatalogNode.
    void tvwCatalog_NodeClick(QTreeWidgetItem* node) { m_nav->nodeClick(node); }
    // Switches to the catalog of the tree's selected node (the switcher's openNode).
    void OpenCatalogNode(QTreeWidgetItem* node) { m_nav->openNode(node); }
    // Switches to the catalog of a bar button (the switcher's openButton).
    void jsbbMain_ButtonClick(const QString& key) { m_catalogs->openButton(key); }
    void SelectCatalogNode(long id, bool showFirst);
    bool CatalogNodeExists(long id) const;
    // Shows the window: modeless, or modal over the base form in a "-C" start.
    void ShowOrOpenDirect();
    // Saves the view on show and loads the one chosen in ID_CBOSTYLE (its combo change).
    void LoadSelectedView() { m_gridPane->LoadSelectedView(); }
    // Opens the record form of the grid's current record, or of a new one. Virtual for tests.
    virtual void ShowEditScreen(bool bAdd) { m_gridPane->ShowEditScreen(bAdd); }
    void RefreshCatalog() { m_gridPane->RefreshCatalog(); }
    // True when the database's server cannot be reached now (tried on the spot), or does not
    // answer and the user stopped the wait for it (`stopped` then set).
    bool serverAway(bool* stopped = nullptr);
    // False when it cannot, with the one message; silent when the user stopped the wait.
    // A database file must also take a write now: another program's lock on it would be
    // waited for at each step of what follows.
    bool databaseReachable();
    // The database file is held by another program's write (`why` says so), or the user
    // stopped the wait for it (`stopped` set); false for a server.
    bool fileLocked(bool* stopped, QString* why);
    // The date picker follows the schedule's first visible day (today when it is empty).
    void SyncDatePicker() { m_schedPane->SyncDatePicker(); }
    // The main window holds no field controls: always an empty text.
    QVariant FindControlValue(const QString& strControl, qint32& typCurFieldType, bool bGetOverlayType);
    // ---- filter tabs ----
    void LoadFilterTabs() { m_gridPane->LoadFilterTabs(); }
    void ClearFilterTabs() { m_gridPane->ClearFilterTabs(); }
    void tabFilters_TabClick() { m_gridPane->tabFilters_TabClick(); }
    // A start-page filter link: the next switch opens its catalog with this find bar.
    void SetFindPreset(bool bFilterOn, const QString& strField, const QString& strOperator, const QString& strValue);
    // The start page's text-box, report and button counts (the start page sets them).
    void SetStartPageCounts(int texts, int reports, int buttons) { m_startPage->SetStartPageCounts(texts, reports, buttons); }
    // A record form of the catalog on show wrote or deleted a record: grid, filter and
    // schedule follow without a reload. Never reports.
    void OnRecordUpdate(const QVariant& Bookmark, bool bAdd, bool bDelete, widgets::GridControl* grGrid,
                        cCodeEnv* oEnv) override {
        m_gridPane->OnRecordUpdate(Bookmark, bAdd, bDelete, grGrid, oEnv);
    }
    // The window's key-down: F5 refreshes the catalog; other keys pass.
    void Form_KeyDown(int keyCode, int shift);
    // The schedule shows the day picked in datSelect; the picker then shows its first day.
    void GoToPickedDate() { m_schedPane->GoToPickedDate(); }
    void datSelect_Change() { GoToPickedDate(); }
    // Start-page objects: a report viewer's notification, a picture's move.
    void crwViewer_Event(int index) { m_startPage->crwViewer_Event(index); }
    void gra2D_Event(int index, QWidget* picture, ReportViewer* viewer) { m_startPage->gra2D_Event(index, picture, viewer); }
    // The schedule link (a stand-in until the schedule link lands); made on first use.
    ScheduleLink& CSchedLink() { return m_schedPane->CSchedLink(); }
    void setScheduleLink(std::unique_ptr<ScheduleLink> link) { m_schedPane->setScheduleLink(std::move(link)); }
    // The millisecond clock the click that completes a double click is measured on.
    void setMillisecondClock(std::function<qint64()> clock) { m_gridPane->setMillisecondClock(std::move(clock)); }
    // The key of the catalog shown now ("err" for none); record forms opened here ask it
    // before they step through the grid.
    Q_INVOKABLE QString CurrentCatalogKey() const;
    // A record form closed: drops its key from the open forms.
    void UnloadForm(const QString& formKey);
    void LayoutTitlePane() { m_titlePane->LayoutTitlePane(); }
    void picTitle_Resize() { LayoutTitlePane(); }
    void LayoutSchedulePane() { m_schedPane->LayoutSchedulePane(); }
    // ---- schedule events ----
    void SchedMain_Edit(int id) { m_schedPane->SchedMain_Edit(id); }
    void SchedMain_SelectedItemChange(int id) { m_schedPane->SchedMain_SelectedItemChange(id); }
    void SchedMain_SelectedDateChanged(double newDate) { m_schedPane->SchedMain_SelectedDateChanged(newDate); }
    void tlbSched_ButtonClick(const QString& key) { m_schedPane->tlbSched_ButtonClick(key); }
    // ---- start page ----
    mainwindow::StartPagePane& startPage() const { return *m_startPage; }
    void LoadStartPageTabs() { m_startPage->LoadStartPageTabs(); }
    void MainLoadStartUpPage() { m_startPage->MainLoadStartUpPage(); }
    void ClearStartPageObjects() { m_startPage->ClearStartPageObjects(); }
    int GetPageObject(int kind) { return m_startPage->GetPageObject(kind); }
    void SetPageObject(int kind, int index, int objectId) { m_startPage->SetPageObject(kind, index, objectId); }
    QString GetReportTagField(int objectId, int n) const { return m_startPage->GetReportTagField(objectId, n); }
    QString GetButtonTagField(int index, int n) const { return m_startPage->GetButtonTagField(index, n); }
    void htFilter_Click(int index) { m_startPage->htFilter_Click(index); }
    void btnHome_Click();
    void tabMain_BeforeClick(bool* cancel) { m_startPage->tabMain_BeforeClick(cancel); }
    const QList<RichTextEdit*>& txCommentBox() const { return m_startPage->txCommentBox(); }
    const QList<ReportViewer*>& crwViewer() const { return m_startPage->crwViewer(); }
    const QList<reports::StoredReportPtr>& reportSlots() const { return m_startPage->reportSlots(); }
    const QList<LinkButton*>& htFilter() const { return m_startPage->htFilter(); }
    int startTextCount() const { return m_startPage->startTextCount(); }
    int startReportCount() const { return m_startPage->startReportCount(); }
    int startButtonCount() const { return m_startPage->startButtonCount(); }
    void TimerProc_Timer();
    // The grid printed (0 all rows, 1 the selected ones) or sent to the report output.
    void PrintGrid(int mode) { m_gridPane->PrintGrid(mode); }
    void PrintPreviewGrid() { m_gridPane->PrintPreviewGrid(); }
    // ---- main toolbar commands ----
    // Runs the key's command from the table (frmMainCommands.cpp) when the window allows it.
    void tlbMain_ToolClick(const QString& id);
    void tlbMain_TextChange(const QString& id) { m_gridPane->tlbMain_TextChange(id); }
    void tlbMain_KeyPress(const QString& id, int keyAscii) { m_gridPane->tlbMain_KeyPress(id, keyAscii); }
    // The grid filtered from the tab and the find bar, the clarification chooser allowed.
    void FindNext() { m_gridPane->FindNext(); }
    void ToggleFindBar(bool on) { m_gridPane->ToggleFindBar(on); }
    void ToggleSchedulePane(bool on);

    // ---- database maintenance ----
    // The ".mdb" file a connection string names, "" when it names none.
    static QString GetDatabasePath(const QString& connectionString);
    // Compacts the embedded database (auto numbers re-seeded first), then restarts.
    void CompactAndRepair();
    // Each auto-number column's next value becomes its largest value + 1; returns the
    // statements in the form they would take on the file's original engine.
    static QStringList ReseedAutoNumbers(ado::Connection& c);
    void LoadBuildScreen();
    void qzBuildSystemView();

    // ---- panes ----
    // The keyed panes and what they should show: the pane arrangement's.
    using PaneLayout = mainwindow::PaneArrangement::Layout;
    mainwindow::PaneArrangement& panes() const { return *m_panes; }
    PaneLayout ArrangePanes() const { return m_panes->current(); }
    void ShowButtonBarPane() { m_panes->showButtonBar(); }
    void ShowFolderListPane() { m_panes->showFolderList(); }
    void ShowSchedulePane(bool& shown) { m_panes->showSchedule(shown); }
    void ShowGridPane() { m_panes->showGrid(); }
    void SplitScheduleAndGrid(int schedIndex, int gridIndex) { m_panes->splitScheduleAndGrid(schedIndex, gridIndex); }
    // The panes as wanted, the progress bar in its panel, the start page fitted.
    void Form_Resize();
    void setGridPaneWanted() { m_panes->wantGrid(); }
    void arrangeViewPanes(bool schedOn) { m_panes->arrangeView(schedOn); }

    // ---- state other windows and tests read ----
    widgets::ToolbarManager* tlbMain() const { return m_tlbMain; }
    widgets::PaneHost* SSSplitter() const { return m_panes->host(); }
    widgets::PanelStatusBar* StatusBarMain() const { return m_status; }
    mainwindow::TitlePane& titlePane() const { return *m_titlePane; }
    QLabel* lblfront() const { return m_titlePane->lblfront(); }
    QPushButton* btnHome() const { return m_titlePane->btnHome(); }
    QLabel* imgCat() const { return m_titlePane->imgCat(); }
    mainwindow::SchedulePane& schedulePane() const { return *m_schedPane; }
    QLabel* lblSched() const { return m_schedPane->lblSched(); }
    // The catalog on show, its configuration and view: the switcher's.
    mainwindow::CatalogSwitcher& catalogSwitcher() const { return *m_catalogs; }
    const std::shared_ptr<cCodeEnv>& codeEnv() const;
    mainwindow::CatalogNavigator& navigator() const { return *m_nav; }
    widgets::ButtonBar* jsbbMain() const { return m_nav->bar(); }
    QTreeWidget* tvwCatalog() const { return m_nav->tree(); }
    QTabWidget* tabMain() const { return m_startPage->tabMain(); }
    RichTextEdit* txpicMainFg() const { return m_startPage->txpicMainFg(); }
    QProgressBar* prgBar() const { return m_progress; }
    QTimer* TimerProc() const { return m_timer; }
    const modMain::KeyedImages& imlTlb() const { return m_imlTlb; }
    long currentCatalog() const;
    long currentView() const;
    mainwindow::CatalogGridPane& gridPane() const { return *m_gridPane; }
    widgets::GridControl* jsgxMain() const { return m_gridPane->grid(); }
    Schedule* SchedMain() const { return m_schedPane->SchedMain(); }
    widgets::DateTimePicker* datSelect() const { return m_schedPane->datSelect(); }
    widgets::TabStrip* tabFilters() const { return m_gridPane->tabFilters(); }
    TnColorCombo::ColorCombo* cboColorPicker() const { return m_gridPane->cboColorPicker(); }
    QLineEdit* fpTxtPassword() const { return m_gridPane->fpTxtPassword(); }
    bool layoutChanged() const { return m_gridPane->layoutChanged(); }
    void setLayoutChanged(bool on) { m_gridPane->setLayoutChanged(on); }
    bool toolbarEnabled() const { return m_bToolbarEnabled; }
    void setToolbarEnabled(bool on) { m_bToolbarEnabled = on; }
    double ticks() const { return m_dblTicks; }
    // How long the close waits on a busy mail check before asking again (30 s).
    void setMailWaitMilliseconds(int ms) { m_mailWaitMs = ms; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool LogOn();
    void ApplyCursorLocations(const QString& programFile);
    void createControls();
    bool AskToCloseRunningForms();
    void setToolVisible(const QString& id, bool visible);
    // The layout stored again, once, when it was read at the start.
    void SaveSettingsOnClose();
    void createTimer();


    ado::Connection m_connection;
    bool m_loggedOn = false;
    // The window's stored settings, read once the user is logged on and written on close.
    struct StoredLayout {
        RegistryValueTable table;
        QString key;
        bool loaded = false;
        int activeCat = 0;
        bool treeShown = false;
        bool iconBarShown = true;
        int iconBarWidth = 1200;
        int treeWidth = 1800;
        QList<QPair<QString, int>> startWidths; // pane widths of the start, given again once shown
    };
    StoredLayout m_stored;

    // The catalog on show; the window's own followers of its signals (frmMainSwitch.cpp).
    mainwindow::CatalogSwitcher* m_catalogs = nullptr;
    void connectCatalogSwitcher();
    bool mayOpenCatalog(mainwindow::CatalogSwitcher::Origin origin);
    void leaveCatalog(long oldId, long newId);
    void prepareStartPage(long oldId, long newId);
    void startPageFollow(long id);
    void toolStateFollow(long id);
    void scheduleFollow(long id);
    void panesFollow(long id);
    void treeFollow(long id);
    void barFollow(long id);
    void switchFailed();
    // The main commands by tool key; the toolbar and the menus are enabled from it.
    modMain::MainCommandRegistry m_commands;
    void registerMainCommands();
    modMain::CommandState commandState(bool catalogView) const;

    // Window state shared by the main window's parts.
    bool m_bToolbarEnabled = false; // the ready flag: bar, tree and view loading wait on it
    bool m_bSystemUser = false; // SYSTEM is logged on: the system set's tables
    bool m_bReady = false;
    // The start page with its tabs and objects.
    mainwindow::StartPagePane* m_startPage = nullptr;
    QPointer<frmTipOfTheDay> m_tips;
    double m_dblTicks = 0;
    int m_mailWaitMs = 30000;
    std::function<std::shared_ptr<BrandingInfo>()> m_brandingMaker;
    // The catalog grid, its view, filter tabs and find bar.
    mainwindow::CatalogGridPane* m_gridPane = nullptr;

    widgets::ToolbarManager* m_tlbMain = nullptr;
    // The keyed panes; the title strip with its caption, home button and catalog icon.
    mainwindow::PaneArrangement* m_panes = nullptr;
    mainwindow::TitlePane* m_titlePane = nullptr;
    // The catalog tree and the button bar with the catalogs' icons.
    mainwindow::CatalogNavigator* m_nav = nullptr;
    mainwindow::SchedulePane* m_schedPane = nullptr;
    widgets::PanelStatusBar* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    modMain::KeyedImages m_imlTlb = modMain::ToolbarImages();

public:
    const QList<QPixmap>& iml16() const { return m_nav->icons().small(); }
    const QList<QPixmap>& iml32() const { return m_nav->icons().large(); }
    const mainwindow::ImageListLook& imlLook() const { return m_nav->icons().look(); }

private:
    // The site fonts' character sets on the controls.
    void applyInterfaceFonts();
};
