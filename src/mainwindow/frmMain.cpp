// The main window made: its parts, in the order they follow the catalog switch, the panes
// and the status bar; the window's resize and keys.
#include "mainwindow/frmMain.h"

#include "catalog/cCodeEnv.h"
#include "core/SessionState.h"
#include "platform/vb/Error.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Keys.h"
#include "platform/win/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace {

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

    m_panes = new mainwindow::PaneArrangement(*this);

    // The panes that follow the catalog switch themselves do so in the order made here,
    // after the window's own followers: the tree and bar, then the title.
    m_nav = new mainwindow::CatalogNavigator(*this, *m_catalogs);

    // The schedule pane: toolbar, caption with the date picker, schedule.
    m_schedPane = new mainwindow::SchedulePane(*this, *m_catalogs);

    // Title strip: home button, the scroller holding filter tabs and caption, catalog image.
    m_titlePane = new mainwindow::TitlePane(*this, *m_catalogs);
    connect(m_titlePane->btnHome(), &QPushButton::clicked, this, &frmMain::btnHome_Click);

    // The grid pane: its filter tabs lie in the title strip's scroller, under the caption.
    m_gridPane = new mainwindow::CatalogGridPane(*this, *m_catalogs, m_titlePane->tabsHolder());
    lblfront()->raise();
    registerMainCommands();

    // The start page: the branding's tabs over the page and its objects.
    m_startPage = new mainwindow::StartPagePane(*this, *m_catalogs);

    m_panes->build();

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

    createTimer();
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

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void frmMain::Form_Resize() {
    if (Session().gbToolbarsBusy || isMinimized() || (isVisible() && centralWidget()->height() == 0))
        return;
    m_panes->arrange();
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
    if (m_panes->startPageWanted())
        m_startPage->fitPage();
}

#include "moc_frmMain.cpp"
