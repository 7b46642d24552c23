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
// Catalog switching, views, the grid's commands and the timer's work come with later
// work; their members are declared here and do the least a start page needs.

#include "commands/MainTools.h"
#include "core/CRegistry.h"
#include "core/StartUp.h"
#include "mainwindow/CatalogList.h"
#include "platform/ado/Connection.h"

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QVariant>
#include <memory>

class QLabel;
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

namespace widgets {
class ButtonBar;
class ButtonStrip;
class DateTimePicker;
class GridControl;
class PaneHost;
class PanelStatusBar;
class TabStrip;
class ToolbarManager;
} // namespace widgets

class frmMain : public QMainWindow, public modMain::MainWindowForm {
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
    // Both image lists and icon dictionaries from an SI line's fields.
    void LoadCatalogIcons(const QStringList& fields, bool bSystemMode);
    void AddCatalogIcon(int icon, const QString& key, bool bSmall, bool bLarge, int& smallCount, int& largeCount);
    void InitButtonBar();
    // Tree nodes and bar groups for the catalogs the user may see; false when none.
    bool FillCatalogTree(const mainwindow::CatalogList& list);
    // Builds the menus, tools and bars with the Help and About captions.
    void SetUpToolbars(const QString& helpText, const QString& aboutText);
    bool isReady() const { return m_bReady; }
    bool isSystemUser() const { return m_bSystemUser; }
    // Switches to catalog `id` (0 the start page). For now every id shows the start page.
    void SetNewCatalog(long id);
    void tvwCatalog_NodeClick(QTreeWidgetItem* node);
    void jsbbMain_ButtonClick(const QString& key);
    void SelectCatalogNode(long id, bool showFirst);
    bool CatalogNodeExists(long id) const;
    // Shows the window: modeless, or modal over the base form in a "-C" start.
    void ShowOrOpenDirect();
    void LoadSelectedView();
    void ShowEditScreen(bool bAdd);
    void RefreshCatalog();
    void SyncDatePicker();
    // A record form wrote or deleted a record of catalog `catalogId`'s grid.
    Q_INVOKABLE void OnRecordUpdate(const QVariant& bookmark, bool bAdd, bool bDelete, QObject* grid, QObject* env);
    // The key of the catalog shown now ("err" for none); record forms opened here ask it
    // before they step through the grid.
    Q_INVOKABLE QString CurrentCatalogKey() const;
    // A record form closed: drops its key from the open forms.
    void UnloadForm(const QString& formKey);
    void LayoutTitlePane();
    void picTitle_Resize() { LayoutTitlePane(); }
    void LoadStartPageTabs();
    void TimerProc_Timer();
    // The grid printed (0 all rows, 1 the selected ones) or sent to the report output.
    void PrintGrid(int mode);
    void PrintPreviewGrid();

    // ---- panes ----
    struct PaneLayout {
        bool bar = false, title = false, tree = false, sched = false, grid = false, startUp = false;
        int barIndex = 0, titleIndex = 0, treeIndex = 0, schedIndex = 0, gridIndex = 0, startUpIndex = 0;
    };
    PaneLayout ArrangePanes() const;
    void ShowButtonBarPane();
    void ShowFolderListPane();
    void ShowSchedulePane(bool& shown);
    void ShowGridPane();
    void SplitScheduleAndGrid(int schedIndex, int gridIndex);
    void Form_Resize();

    // ---- state other windows and tests read ----
    widgets::ToolbarManager* tlbMain() const { return m_tlbMain; }
    widgets::PaneHost* SSSplitter() const { return m_splitter; }
    widgets::PanelStatusBar* StatusBarMain() const { return m_status; }
    widgets::ButtonBar* jsbbMain() const { return m_bar; }
    QTreeWidget* tvwCatalog() const { return m_tree; }
    QTabWidget* tabMain() const { return m_tabMain; }
    RichTextEdit* txpicMainFg() const { return m_page; }
    QProgressBar* prgBar() const { return m_progress; }
    QTimer* TimerProc() const { return m_timer; }
    const modMain::KeyedImages& imlTlb() const { return m_imlTlb; }
    long currentCatalog() const { return m_lngCurCat; }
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
    void createControls();
    void tlbMain_ToolClick(const QString& id);
    // Takes a pane's control out and keeps it hidden under this window.
    QWidget* takeControl(const QString& key);
    void setPaneWidth(const QString& key, int twips);
    bool AskToCloseRunningForms();
    void SaveSettingsOnClose();

    ado::Connection m_connection;
    RegistryValueTable m_settings;
    QString m_settingsKey;
    bool m_settingsLoaded = false;
    bool m_loggedOn = false;
    int m_activeCat = 0;
    bool m_treeShown = false;
    bool m_iconBarShown = true;
    int m_iconBarWidth = 1200;
    int m_treeWidth = 1800;

    // Window state shared by the main window's parts.
    long m_lngCurCat = 0;
    long m_lngCurView = 0;
    std::shared_ptr<cCodeEnv> m_oEnv;
    QString m_strFormId;
    double m_nBeginTime = 0;
    bool m_bToolbarEnabled = false;
    bool m_bSystemUser = false; // SYSTEM is logged on: the system set's tables
    bool m_bReady = false;
    bool m_bSchedSelecting = false;
    QString m_siteHelpFile, m_siteHelpText, m_siteSysHelpFile, m_siteSysHelpText;
    bool m_bLayoutChanged = false;
    bool m_bGridRefresh = false;
    bool m_bSchedSync = false;
    double m_dblTicks = 0;
    int m_mailWaitMs = 30000;
    QList<QPair<QString, int>> m_startWidths; // pane widths of the start, given again once shown
    // What the panes should show; Form_Resize brings the panes in line with it.
    bool m_startPageVisible = true;
    bool m_gridVisible = false;
    bool m_schedVisible = false;

    widgets::ToolbarManager* m_tlbMain = nullptr;
    widgets::PaneHost* m_splitter = nullptr;
    widgets::ButtonBar* m_bar = nullptr;
    QWidget* m_title = nullptr;
    QLabel* m_lblFront = nullptr;
    QPushButton* m_btnHome = nullptr;
    QLabel* m_imgCat = nullptr;
    QScrollArea* m_scrTabs = nullptr;
    widgets::TabStrip* m_tabFilters = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_sched = nullptr;
    widgets::DateTimePicker* m_datSelect = nullptr;
    Schedule* m_schedMain = nullptr;
    widgets::ButtonStrip* m_tlbSched = nullptr;
    QLabel* m_lblSched = nullptr;
    widgets::GridControl* m_grid = nullptr;
    QTabWidget* m_tabMain = nullptr;
    RichTextEdit* m_page = nullptr;
    widgets::PanelStatusBar* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    modMain::KeyedImages m_imlTlb;
    QList<QPixmap> m_iml16;
    QList<QPixmap> m_iml32;
};
