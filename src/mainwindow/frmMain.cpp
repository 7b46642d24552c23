#include "mainwindow/frmMain.h"
#include "mainwindow/MailCheck.h"
#include "core/ColourHelpers.h"

#include "catalog/CodeEnvCollection.h"
#include "catalog/cCodeEnv.h"
#include "grid/FilterBuilding.h"
#include "grid/GridRefresh.h"
#include "grid/PickLists.h"
#include "grid/frmZoom.h"
#include "catalog/UserPasswords.h"
#include "commands/ExternalObjects.h"
#include "commands/RecordFormHost.h"
#include "catalog/GridControlSources.h"
#include "controls/schedule/Schedule.h"
#include "core/PictureBox.h"
#include "mainwindow/ScheduleLink.h"
#include "core/CLang.h"
#include "core/ConnectionFiles.h"
#include "core/Icons.h"
#include "core/PackageInfo.h"
#include "core/SessionState.h"
#include "core/WindowSettings.h"
#include "grid/DropDownGridArray.h"
#include "mainwindow/ScheduleLink.h"
#include "core/frmLogin.h"
#include "core/frmTipOfTheDay.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/win/Keys.h"
#include "platform/widgets/inputs/DateTimePicker.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Keys.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QMenuBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kBar = QStringLiteral("Bar");
const QString kTitle = QStringLiteral("Title");
const QString kTree = QStringLiteral("Tree");
const QString kSched = QStringLiteral("Sched");
const QString kGrid = QStringLiteral("Grid");
const QString kStartUp = QStringLiteral("StartUp");

constexpr int kBarWidth = 1200; // the button bar pane after a rebuild
constexpr int kTreeWidth = 1800; // the tree pane when added or maximised

void processEvents() { QApplication::processEvents(); }

// The window's own size, which a first start opens at (centred): most of the screen's
// work area. Later starts take the size the user left it at.
QSize designedSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    return QSize(area.width() * 4 / 5, area.height() * 4 / 5);
}

} // namespace

frmMain::frmMain() {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(designedSize());
    createControls();
}

// The panes let go of what they hold (the page's objects, the grid's view and drop-down
// grids, the schedule link) while the widgets they refer to are still there.
frmMain::~frmMain() {
    delete m_startPage;
    delete m_gridPane;
    delete m_schedPane;
}

void frmMain::createControls() {
    connectCatalogSwitcher();
    m_tlbMain = new widgets::ToolbarManager(this);
    connect(m_tlbMain, &widgets::ToolbarManager::toolClick, this, &frmMain::tlbMain_ToolClick);
    // The expand/collapse tool drops down the hidden menu that holds its two commands.
    connect(m_tlbMain, &widgets::ToolbarManager::dropDownPressed, this, [this](const QString& id, int x, int y) {
        if (id.compare(QLatin1String("ID_EXPCOL"), Qt::CaseInsensitive) == 0)
            m_tlbMain->popupMenu(QStringLiteral("ID_mnuExpCol"), x, y);
    });

    m_splitter = new widgets::PaneHost(this);
    setCentralWidget(m_splitter);

    m_bar = new widgets::ButtonBar(this);
    connect(m_bar, &widgets::ButtonBar::buttonClick, this, &frmMain::jsbbMain_ButtonClick);

    // Title strip: home button, the scroller holding filter tabs and caption, catalog
    // image; placed by LayoutTitlePane whenever the strip changes size.
    m_title = new QWidget(this);
    m_title->setObjectName(QStringLiteral("picTitle"));
    m_title->setAutoFillBackground(true);
    {
        QPalette p = m_title->palette();
        p.setColor(QPalette::Window, win::OleToColor(win::vbButtonShadow));
        m_title->setPalette(p);
    }
    m_title->installEventFilter(this);
    m_imgCat = new QLabel(m_title);
    m_imgCat->resize(win::TwipsToPixels(480), win::TwipsToPixels(480));
    m_scrTabs = new QScrollArea(m_title);
    m_scrTabs->setFrameShape(QFrame::NoFrame);
    m_scrTabs->setWidgetResizable(false);
    m_scrTabs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrTabs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroller shows the strip's own colour behind tabs and caption.
    m_scrTabs->setPalette(m_title->palette());
    m_scrTabs->viewport()->setPalette(m_title->palette());
    m_scrTabs->viewport()->setAutoFillBackground(true);
    auto* scrInner = new QWidget;
    m_scrTabs->setWidget(scrInner);
    scrInner->setAutoFillBackground(false);
    m_lblFront = new QLabel(scrInner);
    QFont captionFont(QStringLiteral("MS Sans Serif"));
    captionFont.setPointSize(18);
    m_lblFront->setFont(captionFont);
    m_lblFront->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_btnHome = new QPushButton(m_title);
    m_btnHome->setIcon(clsIcons::Picture(1, 16));
    m_btnHome->setFlat(true);
    m_btnHome->resize(m_btnHome->sizeHint());
    m_btnHome->hide();
    connect(m_btnHome, &QPushButton::clicked, this, &frmMain::btnHome_Click);
    m_picIcon = new PictureBox(this);
    m_picIcon->hide();

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    // A name wider than the pane is scrolled to, never cut short.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { tvwCatalog_NodeClick(n); });

    // The schedule pane: toolbar, caption with the date picker, schedule.
    m_schedPane = new mainwindow::SchedulePane(*this, *m_catalogs);

    // The grid pane: its filter tabs lie in the title strip's scroller, under the caption.
    m_gridPane = new mainwindow::CatalogGridPane(*this, *m_catalogs, scrInner);
    m_lblFront->raise();
    registerMainCommands();

    // The start page: the branding's tabs over the page and its objects.
    m_startPage = new mainwindow::StartPagePane(*this, *m_catalogs);

    // The designed panes; the first resize drops "Sched" while the schedule is hidden.
    m_splitter->addPane(kTitle);
    m_splitter->addPane(kTree, kTitle, widgets::PaneSide::Below);
    m_splitter->addPane(kSched, kTree, widgets::PaneSide::Right);
    m_splitter->addPane(kGrid, kSched, widgets::PaneSide::Right);
    m_splitter->addPane(kStartUp, kGrid, widgets::PaneSide::Right);
    m_splitter->addPane(kBar, kTitle, widgets::PaneSide::Left, true);
    m_splitter->attach(kBar, m_bar);
    m_splitter->attach(kTitle, m_title);
    m_splitter->attach(kTree, m_tree);
    m_splitter->attach(kSched, m_schedPane->widget());
    m_splitter->attach(kGrid, m_gridPane->grid());
    m_splitter->attach(kStartUp, m_startPage->tabMain());
    m_schedPane->widget()->hide();
    m_gridPane->grid()->hide();

    m_status = new widgets::PanelStatusBar(this);
    m_status->addPanel(QStringLiteral("Status"), 2400);
    m_status->addPanel(QStringLiteral("Notify"), 900);
    m_status->addPanel(QStringLiteral("Progress"), 1800);
    m_status->addPanel(QStringLiteral("Memory"), 1100);
    m_status->addPanel(QStringLiteral("CAPS"), 600, QStringLiteral("CAPS"));
    m_status->addPanel(QStringLiteral("NUM"), 600, QStringLiteral("NUM"));
    m_status->addPanel(QStringLiteral("INS"), 600, QStringLiteral("INS"));
    m_status->addPanel(QStringLiteral("User"), 1300);
    m_status->setSpring(QStringLiteral("Status"));
    setStatusBar(nullptr);
    auto* statusHolder = new QStatusBar(this);
    statusHolder->setSizeGripEnabled(false);
    statusHolder->addWidget(m_status, 1);
    setStatusBar(statusHolder);
    m_progress = new QProgressBar(m_status);
    m_progress->setTextVisible(false);
    m_progress->hide();

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &frmMain::TimerProc_Timer);

    m_imlTlb = modMain::ToolbarImages();
}

void frmMain::ShowForm() {
    SessionState& s = Session();
    try {
        txpicMainFg()->ResetContents();
        modMain::ClearTextControl(txpicMainFg());
        SchedMain()->setAutoRedraw(false);
        Form_Resize();
        if (!StartUpApplication()) {
            close();
            return;
        }
        m_loggedOn = true;
        modMain::InitRegistryArray(m_stored.table, m_stored.key, s.gstrAppTitle, s.gstrUser);
        modMain::LoadWindowSettings(m_stored.table, m_stored.key, this, m_stored.activeCat, m_stored.treeShown, m_stored.iconBarShown,
                                    m_stored.iconBarWidth, m_stored.treeWidth, s.glngLastOutputType, s.gbLastEmailOn,
                                    s.gvLastEmailData);
        m_stored.loaded = true;
        if (m_stored.iconBarWidth <= 0)
            m_stored.iconBarWidth = kBarWidth;
        if (m_stored.treeWidth <= 0)
            m_stored.treeWidth = kTreeWidth;
        if (s.gbTipsExist && !s.gbTipsOff)
            frmTipOfTheDay::ShowForm(this, m_connection, s.gbSystemMode);

        m_dblTicks = 0;
        m_timer->setInterval(1000);
        if (s.gbInteractive)
            m_timer->start();
        modMain::ApplyMenuFont(m_tlbMain->menuBar());
        m_splitter->setHeightLocked(kTitle, true);

        // The panes are laid out against the window's real size, so it is laid out first.
        m_splitter->resize(centralWidget()->size());
        int w = win::PixelsToTwips(m_splitter->width());
        m_tlbMain->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->setChecked(m_stored.iconBarShown ? 1 : 0);
        if (m_stored.iconBarShown)
            w -= m_stored.iconBarWidth;
        m_tlbMain->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->setChecked(m_stored.treeShown ? 1 : 0);
        if (m_stored.treeShown)
            w -= m_stored.treeWidth;
        ShowButtonBarPane();
        ShowFolderListPane();
        m_stored.startWidths.clear();
        if (w > 0 && (m_stored.iconBarShown || m_stored.treeShown))
            m_stored.startWidths.append({m_splitter->keyAt(m_splitter->count() - 1), w});
        if (m_stored.iconBarShown)
            m_stored.startWidths.append({m_splitter->keyAt(0), m_stored.iconBarWidth});
        if (m_stored.treeShown)
            m_stored.startWidths.append({m_splitter->keyAt(m_stored.iconBarShown ? 2 : 1), m_stored.treeWidth});
        for (const auto& [key, twips] : m_stored.startWidths)
            setPaneWidth(key, twips);
        m_lblFront->setFont(m_lblFront->font());
        picTitle_Resize();

        if (m_stored.activeCat < 1) {
            m_lblFront->setText(s.gstrAppTitle);
            SetNewCatalog(0);
            ShowOrOpenDirect();
        } else {
            SelectCatalogNode(m_stored.activeCat, true);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error showing main form.\r") + e.description(), ui::vbExclamation);
        // Nobody has logged on yet (no user table, say): nobody works here.
        if (!m_loggedOn) {
            close();
            return;
        }
        ShowOrOpenDirect();
    }
}

QString frmMain::CurrentCatalogKey() const {
    return m_catalogs->id() > 0 && m_catalogs->env() ? m_catalogs->env()->strCollectionKey() : QStringLiteral("err");
}


void frmMain::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        Form_KeyDown(116, win::ShiftState(event->modifiers()));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------- panes

QWidget* frmMain::takeControl(const QString& key) {
    QWidget* c = m_splitter->detach(key);
    if (c) {
        c->setParent(this);
        c->hide();
    }
    return c;
}

frmMain::PaneLayout frmMain::ArrangePanes() const {
    PaneLayout p;
    try {
        for (int i = 0; i < m_splitter->count(); ++i) {
            const QString key = m_splitter->keyAt(i);
            auto is = [&key](const QString& k) { return key.compare(k, Qt::CaseInsensitive) == 0; };
            if (is(kBar)) {
                p.bar = true;
                p.barIndex = i;
            } else if (is(kTitle)) {
                p.title = true;
                p.titleIndex = i;
            } else if (is(kTree)) {
                p.tree = true;
                p.treeIndex = i;
            } else if (is(kSched)) {
                p.sched = true;
                p.schedIndex = i;
            } else if (is(kGrid)) {
                p.grid = true;
                p.gridIndex = i;
            } else if (is(kStartUp)) {
                p.startUp = true;
                p.startUpIndex = i;
            }
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with window panes.\r") + e.description(), ui::vbExclamation);
    }
    return p;
}

void frmMain::ShowButtonBarPane() {
    try {
        const PaneLayout p = ArrangePanes();
        const bool wanted = m_tlbMain->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->checked() != 0;
        if (!wanted && p.bar) {
            takeControl(kBar);
            m_splitter->removePane(kBar);
        } else if (wanted && !p.bar) {
            // The bar runs down the whole left side, beside the title and the panes below it.
            m_splitter->hide();
            const int titleHeight = m_splitter->heightTwips(kTitle);
            const int treeWidth = p.tree ? m_splitter->widthTwips(kTree) : 0;
            m_splitter->setHeightLocked(kTitle, false);
            m_splitter->addPane(kBar, kTitle, widgets::PaneSide::Left, true);
            m_splitter->attach(kBar, m_bar);
            m_splitter->setHeightTwips(kTitle, titleHeight);
            m_splitter->setHeightLocked(kTitle, true);
            setPaneWidth(kBar, kBarWidth);
            if (p.tree)
                setPaneWidth(kTree, treeWidth);
            const PaneLayout after = ArrangePanes();
            if (after.sched && after.grid)
                SplitScheduleAndGrid(after.schedIndex, after.gridIndex);
            m_splitter->show();
        }
    } catch (const vb::Error& e) {
        m_splitter->show();
        ui::MsgBox(QStringLiteral("Error with button bar pane.\r") + e.description(), ui::vbExclamation);
    }
    processEvents();
}

void frmMain::ShowFolderListPane() {
    try {
        const PaneLayout p = ArrangePanes();
        const bool wanted = m_tlbMain->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->checked() == 1;
        if (wanted && !p.tree) {
            const QString neighbour = p.sched ? kSched : p.grid ? kGrid : kStartUp;
            QWidget* control = takeControl(neighbour);
            m_splitter->addPane(kTree, neighbour, widgets::PaneSide::Left);
            m_splitter->attach(kTree, m_tree);
            setPaneWidth(kTree, kTreeWidth);
            if (control)
                m_splitter->attach(neighbour, control);
            const PaneLayout after = ArrangePanes();
            if (after.sched && after.grid)
                SplitScheduleAndGrid(after.schedIndex, after.gridIndex);
        } else if (!wanted && p.tree) {
            widgets::GridControl* grid = m_gridPane->grid();
            const bool gridShown = grid->isVisible();
            grid->hide();
            takeControl(kTree);
            m_splitter->removePane(kTree);
            processEvents();
            grid->setVisible(gridShown);
            const PaneLayout after = ArrangePanes();
            if (after.sched && after.grid)
                SplitScheduleAndGrid(after.schedIndex, after.gridIndex);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with folder list pane.\r") + e.description(), ui::vbExclamation);
    }
}

void frmMain::ShowSchedulePane(bool& shown) {
    try {
        const PaneLayout p = ArrangePanes();
        const QString neighbour = p.grid ? kGrid : kStartUp;
        QWidget* control = takeControl(neighbour);
        processEvents();
        m_splitter->addPane(kSched, neighbour, widgets::PaneSide::Left);
        const bool redraw = SchedMain()->AutoRedraw();
        SchedMain()->setAutoRedraw(false);
        m_splitter->attach(kSched, m_schedPane->widget());
        SchedMain()->setAutoRedraw(redraw);
        processEvents();
        if (control)
            m_splitter->attach(neighbour, control);
        const PaneLayout after = ArrangePanes();
        if (after.grid)
            SplitScheduleAndGrid(after.schedIndex, after.gridIndex);
    } catch (const vb::Error& e) {
        shown = false;
        m_schedVisible = false;
        ui::MsgBox(QStringLiteral("Error with schedule pane.\r") + e.description(), ui::vbExclamation);
    }
}

void frmMain::ShowGridPane() {
    widgets::GridControl* grid = m_gridPane->grid();
    try {
        PaneLayout p = ArrangePanes();
        // The grid already has its pane (the view loading laid the panes out first).
        if (p.grid && !p.startUp) {
            grid->setVisible(m_gridVisible);
            return;
        }
        if (p.grid) {
            takeControl(kGrid);
            m_splitter->removePane(kGrid);
        }
        if (p.sched) {
            takeControl(kSched);
            m_splitter->removePane(kSched);
        }
        p = ArrangePanes();
        if (p.startUp) {
            takeControl(kStartUp);
            m_splitter->attach(kStartUp, grid);
            processEvents();
            m_splitter->rekey(kStartUp, kGrid);
            grid->setVisible(m_gridVisible);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error with grid pane.\r") + e.description(), ui::vbExclamation);
    }
}

void frmMain::setGridPaneWanted() {
    m_startPageVisible = false;
    m_gridVisible = true;
}

void frmMain::arrangeViewPanes(bool schedOn) {
    ShowGridPane();
    if (schedOn)
        ShowSchedulePane(schedOn);
    m_schedVisible = schedOn;
    m_schedPane->widget()->setVisible(schedOn);
    Form_Resize();
}

void frmMain::SplitScheduleAndGrid(int schedIndex, int gridIndex) {
    try {
        const QString sched = m_splitter->keyAt(schedIndex), grid = m_splitter->keyAt(gridIndex);
        const int total = m_splitter->widthTwips(sched) + m_splitter->widthTwips(grid);
        setPaneWidth(sched, total / 3 * 2);
        setPaneWidth(grid, total / 3);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error loading main form.\r") + e.description(), ui::vbExclamation);
    }
}

void frmMain::setPaneWidth(const QString& key, int twips) {
    // Panes just added or moved are laid out first, so the width given is the one kept.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_splitter->setWidthTwips(key, twips);
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The start's widths were set before the window had its size; once it is laid out
    // they are given again.
    if (!m_stored.startWidths.isEmpty())
        QTimer::singleShot(0, this, [this] {
            const auto widths = std::exchange(m_stored.startWidths, {});
            for (const auto& [key, twips] : widths)
                if (m_splitter->hasPane(key))
                    setPaneWidth(key, twips);
        });
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::Form_Resize() {
    if (Session().gbToolbarsBusy || isMinimized() || (isVisible() && centralWidget()->height() == 0))
        return;
    try {
        PaneLayout p = ArrangePanes();
        if (!m_startPageVisible && p.startUp)
            ShowGridPane();
        if (m_startPageVisible && !p.startUp && p.grid) {
            takeControl(kGrid);
            m_splitter->attach(kGrid, m_startPage->tabMain());
            processEvents();
            m_splitter->rekey(kGrid, kStartUp);
        } else if (m_startPageVisible && p.startUp && p.grid) {
            // The designed window has both; an empty grid pane beside the start page
            // would only take its room.
            takeControl(kGrid);
            m_splitter->removePane(kGrid);
        }
        p = ArrangePanes();
        if (!m_schedVisible && p.sched) {
            const int treeWidth = p.tree ? m_splitter->widthTwips(kTree) : 0;
            takeControl(kSched);
            m_splitter->removePane(kSched);
            if (p.tree)
                setPaneWidth(kTree, treeWidth);
        }
        if (isMaximized()) {
            p = ArrangePanes();
            if (p.sched && p.grid) {
                if (p.tree)
                    setPaneWidth(kTree, kTreeWidth);
                SplitScheduleAndGrid(p.schedIndex, p.gridIndex);
            }
        }
    } catch (const vb::Error&) {
        // The panes keep their last arrangement; the next resize tries again.
    }
    try {
        const QRect panel = win::TwipsToPixels(m_status->rectTwips(QStringLiteral("Progress")));
        const QRect progress(panel.left(), win::TwipsToPixels(5), panel.width(),
                             qMax(1, m_status->height() - win::TwipsToPixels(10)));
        // The status bar is drawn again where the progress bar moved; in place it is as it was.
        if (progress != m_progress->geometry()) {
            m_progress->setGeometry(progress);
            m_status->update();
        }
    } catch (const vb::Error&) {
        // The progress bar keeps its place until the next resize.
    }
    if (m_startPageVisible)
        m_startPage->fitPage();
}

// ---------------------------------------------------------------- close

bool frmMain::AskToCloseRunningForms() {
    SessionState& s = Session();
    modMain::PruneExternalObjects(s.gcolRunning);
    if (s.gcolRunning.Count() == 0)
        return true;
    CLang& lang = modMain::Lang();
    // "Please close these screens first." Yes closes them, No (or the close box) stays, as
    // a user reads the buttons; staying is the default.
    if (ui::MsgBox(lang.GetLang(164) + QLatin1Char('\r') + lang.GetLang(165), ui::vbYesNo | ui::vbDefaultButton2) !=
        ui::vbYes)
        return false;
    // Each record form closes through its own close, so one with changes asks its own
    // question; a form that stays open keeps the window open too.
    QList<QPointer<QWidget>> forms;
    for (const QPointer<QObject>& item : s.gcolRunning) {
        if (!item)
            continue;
        QString key;
        try {
            key = modMain::RunningItemKey(item);
        } catch (const vb::Error&) {
            // An item without a key is a form like any other and closes below.
        }
        if (key.left(6).compare(QLatin1String("Extern"), Qt::CaseInsensitive) == 0)
            continue;
        if (auto* w = qobject_cast<QWidget*>(item.data()))
            forms << w;
    }
    bool allClosed = true;
    for (const QPointer<QWidget>& w : forms)
        if (w && !w->close())
            allClosed = false;
    return allClosed;
}

void frmMain::SaveSettingsOnClose() {
    SessionState& s = Session();
    int iconBarWidth = 0, treeWidth = 0;
    bool iconBar = false, tree = false;
    try {
        iconBar = m_tlbMain->tool(QStringLiteral("ID_SHOWBUTTONBAR"))->checked() != 0;
        tree = m_tlbMain->tool(QStringLiteral("ID_SHOWFOLDERLIST"))->checked() == 1;
        if (iconBar)
            iconBarWidth = m_splitter->widthTwips(m_splitter->keyAt(0));
        if (tree)
            treeWidth = m_splitter->widthTwips(m_splitter->keyAt(iconBar ? 2 : 1));
    } catch (const vb::Error&) {
        return; // the stored values stay
    }
    modMain::InitRegistryArray(m_stored.table, m_stored.key, s.gstrAppTitle, s.gstrUser);
    modMain::SaveWindowSettings(m_stored.table, m_stored.key, this, int(m_catalogs->id()), tree, iconBar, iconBarWidth,
                                treeWidth, s.glngLastOutputType, s.gbLastEmailOn, s.gvLastEmailData);
}

void frmMain::closeEvent(QCloseEvent* event) {
    SessionState& s = Session();
    // A mail check still runs: wait, asking every so often whether to go on waiting.
    QElapsedTimer waited;
    waited.start();
    while (s.gbTimerBusy) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        if (waited.elapsed() > m_mailWaitMs) {
            const QString question =
                QStringList{QStringLiteral("Pop mail checker module can not unload due to network socket"),
                            QStringLiteral("error, or because of delays conversing with the mail server."),
                            QString(),
                            QStringLiteral("Press Ok to wait another 30 seconds, or Cancel to attempt"),
                            QStringLiteral("a hard unload.  After unloading you should manually kill the"),
                            QStringLiteral("process if you find the program is still running invisibly."),
                            QStringLiteral("Press control-alt-delete to manually manage processes.")}
                    .join(QLatin1Char('\r'));
            if (ui::MsgBox(question, ui::vbCritical | ui::vbOKCancel, s.gstrAppTitle) == ui::vbCancel)
                s.gbTimerBusy = false;
            waited.restart();
        }
    }
    if (m_loggedOn && !AskToCloseRunningForms()) {
        event->ignore();
        return;
    }
    try {
        m_timer->stop();
        m_gridPane->grid()->setRedraw(false);
        SchedMain()->setAutoRedraw(false);
        if (m_tlbMain->menuBar())
            m_tlbMain->menuBar()->setEnabled(false);
        if (m_stored.loaded)
            SaveSettingsOnClose();
        m_stored.loaded = false;
        m_gridPane->UnloadViewOnClose();
        s.glngFormCount = 0;
        modMain::RemoveAllCodeEnvs();
        m_catalogs->releaseEnv();
        s.goPackage.reset();
        s.goBranding.reset();
        s.gdicSmallIcons.Clear();
        s.gdicLargeIcons.Clear();
        s.gdicUserViews.Clear();
        m_bar->setLargeImages({});
        m_bar->setSmallImages({});
        m_catalogs->clearRegistry();
        m_tree->clear();
        m_iml16.clear();
        m_iml32.clear();
        statusBar()->hide();
        m_splitter->hide();
        CSchedLink().qzApptTlbClear();
        modMain::ClearToolbars(*m_tlbMain);
        if (m_connection.State() == ado::adStateOpen)
            m_connection.Close();
        s.goLang.reset();
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description());
    }
    event->accept();
}

// A close the user cancels (open record forms) leaves the session as it is.
void frmMain::LogOff() {
    if (!close())
        return;
    Session().gbUserGiven = false;
    Session().gbLoggedOff = true;
    modMain::RequestNewSession();
}

void frmMain::Restart() {
    if (!close())
        return;
    Session().gbUserGiven = true;
    modMain::RequestNewSession();
}

#include "moc_frmMain.cpp"
