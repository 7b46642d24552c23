/*
 * Runs the query designer's window: builds its controls, lays them out and carries its events to
 * the query builder, the menus and the result grid. Controls are placed in pixels, while the
 * layout sums are in twips; the splitter bars store fractions of the height, from which each
 * layout recomputes the panes. A resize of the window places the tab strip and its pages, and the
 * pages' own Resize events, caught by the event filter, then place what is on them. The unload
 * flag, raised at the start of teardown, keeps late signals from working on a window that is being
 * taken apart.
 */
#include "tools/querydesigner/frmSQL.h"

#include "platform/ado/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/panes/SplitterBar.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/CommandRegistry.h"
#include "platform/win/Twips.h"
#include "reports/frmPrintPreview.h"
#include "tools/querydesigner/CRunSQL.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

#include <cfenv>
#include <cmath>

namespace {

const QString kSQLTitle = QStringLiteral("Query Designer");

// One pixel in twips, the unit of the margins in the layout sums below.
constexpr int kPixel = win::TwipsPerPixel;

// Shows `w` maximised. Where no window manager maximises it, a window would stay at its own
// size in the screen's corner: before it first shows, its restored place is set over `owner`
// (or the screen's work area), at the owner's size but no smaller than its own.
void showMaximisedOver(QWidget* w, const QWidget* owner) {
    // A window already on screen keeps its restored place; only its maximised state is set.
    if (!w->isVisible()) {
        // The active window may be `w` itself, which cannot serve as its own reference; the
        // screen's work area takes its place.
        if (owner == w)
            owner = nullptr;
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        // The owner may be maximised as well, so its restored rectangle is taken, not the one it
        // fills now.
        const QRect over = owner ? owner->normalGeometry() : area;
        // Takes the larger of each dimension, and the next step cuts the result to the work area.
        // An owner of 800x600 and a window of 632x700 give 800x700; on a work area of 1280x680
        // that becomes 800x680.
        QSize size = over.size().expandedTo(w->size());
        if (area.isValid())
            size = size.boundedTo(area.size());
        if (over.isValid())
            w->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, over));
    }
    // Adds the maximised bit to the state, so the other state bits stay as they were.
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    w->show();
}

// Qt's geometry is in pixels and the layout sums are in twips: a value passes through px() on its
// way to a widget and through tw() on its way back.
int px(int twips) { return win::TwipsToPixels(twips); }
int tw(int pixels) { return win::PixelsToTwips(pixels); }

// Whole twips held in 16 bits: a value outside them skips the step that uses it.
int r16(double x) {
    // So 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(x); // the default rounding mode halves to even
    // The throw is meant to be caught by the step() around the call, which then leaves its widget
    // or field as it was. A height of 100000 at a share of 0.35 gives 35000 and ends here.
    if (r < -32768 || r > 32767)
        throw vb::Error(6, QStringLiteral("Overflow"));
    return int(r);
}

// Each layout step goes on when one fails.
template <typename F> void step(F&& f) {
    // What `f` did before it threw stays done; only the rest of that step is lost. Steps that must
    // not depend on each other therefore need a step() each.
    try {
        f();
    } catch (const std::exception&) {}
}

// Width and height are raised to 0 when a small window makes the sums negative; left and top may
// be negative.
void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

// A 16x16 picture of a letter, the same size as the style's icons, so both kinds fit in one image
// list.
QPixmap glyph(const QString& text, const QColor& colour) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

// Two record cards side by side, each a caption bar over value lines: unlike a page.
QPixmap cards() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Cards 7 pixels wide at 0 and 8 leave column 7 clear between them.
    for (const int x : {0, 8}) {
        const QRect card(x, 2, 7, 12);
        p.fillRect(card, QColor(255, 255, 240));
        p.fillRect(QRect(x, 2, 7, 3), QColor(40, 90, 170));
        p.setPen(QColor(90, 90, 90));
        // A one-pixel pen draws a rectangle's right and bottom edges just outside its size, so the
        // frame is drawn one pixel smaller to stay on the card.
        p.drawRect(card.adjusted(0, 0, -1, -1));
        for (const int y : {7, 9, 11})
            p.drawLine(x + 2, y, x + 4, y);
    }
    return pm;
}

// A provider's message without the connection string's secrets in it.
QString withoutSecrets(QString message, const QString& connectionString) {
    for (const char* key : {"Password", "Pwd", "Jet OLEDB:Database Password"}) {
        const QString secret = ado::ConnectionStringValue(connectionString, QLatin1String(key));
        // Replacing an empty string would put the mask between all the characters of the message,
        // so a key with no value is passed over.
        if (!secret.isEmpty())
            message.replace(secret, QStringLiteral("****"));
    }
    if (!connectionString.isEmpty())
        message.replace(connectionString, QStringLiteral("(connection)"));
    return message;
}

} // namespace

// Turns the two shares into places from top to bottom: diagram, bar, grid, bar, SQL pane. With H
// 6000 and both shares 0.35, diagram and grid get 2100 each, the grid starts at 2100 +
// kSizerHeight, the second bar at 4200 + kSizerHeight, and the SQL pane takes what is left. It
// touches no widget.
PageLayoutPlaces frmSQL::PageLayout(int H, double diagramShare, double gridShare, int pixel) {
    PageLayoutPlaces p;
    // When the diagram's height overflows, the grid's is not computed either, and both keep the
    // values PageLayoutPlaces starts with; the sums below go on from those.
    step([&] {
        p.diagramHeight = r16(H * diagramShare);
        p.gridHeight = r16(H * gridShare);
    });
    step([&] {
        p.gridTop = r16(kSizerHeight + p.diagramHeight);
        // Added as doubles so that r16 judges the true sum against the 16-bit range.
        p.sizer2Top = r16(double(p.gridTop) + p.gridHeight);
        p.sqlHeight = r16(double(H) - p.sizer2Top - 2 * pixel);
    });
    // These are plain integer sums outside any step, so they are filled in even after an overflow
    // above.
    p.sizer1Top = p.diagramTop + p.diagramHeight;
    p.sqlTop = kSizerHeight + p.sizer2Top;
    // The limits of the bars' travel keep four pixels between a bar and the edge it is dragged
    // towards.
    p.greatest1 = p.sizer2Top - 4 * pixel;
    p.least1 = p.diagramTop + 4 * pixel;
    p.least2 = p.gridTop + 4 * pixel;
    p.greatest2 = H - 4 * pixel;
    return p;
}

// Places the tab strip beside the browser, or at the left edge when the browser is not shown. With
// an inner width of 9480 and a browser of 3015, the strip starts at 3015 + kSizerHeight and gets
// the remaining width. A negative width or height can come out here; placeTwips raises it to 0.
WindowLayoutPlaces frmSQL::WindowLayout(int innerWidth, int innerHeight, int toolbarHeight, int browserWidth,
                                        bool objects, int pixel) {
    WindowLayoutPlaces w;
    const int offset = objects ? browserWidth + kSizerHeight : 0;
    // The browser's bar stops kBrowserLeast short of the right edge, which leaves the tabs a strip
    // to be seen in.
    w.browserGreatest = innerWidth - kBrowserLeast;
    w.tabLeft = offset;
    w.tabTop = toolbarHeight + 2 * pixel;
    w.tabWidth = innerWidth - offset;
    w.tabHeight = innerHeight - toolbarHeight - 2 * pixel;
    return w;
}

// The order matters: the toolbar comes first because the layout reads its buttons, the menus come
// after the controls they act on, and Form_Load runs last, when all of them exist.
frmSQL::frmSQL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSQL"));
    // An accepted close also deletes the window, so a caller must not keep a bare pointer to it
    // past close().
    setAttribute(Qt::WA_DeleteOnClose);
    modQBDemo::SetStatusText(QStringLiteral("Initializing Query Form..."), true);
    setWindowTitle(kSQLTitle);
    resize(9480 / kPixel, 6540 / kPixel);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    buildToolbar();
    sbrMain = new widgets::PanelStatusBar(this);
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->addPanel(QStringLiteral("status"), 3000, QStringLiteral("Ready"));
    sbrMain->addPanel(QStringLiteral("sql_syntax"), 2400);
    sbrMain->setSpring(QStringLiteral("status"));

    picBrowser = new QWidget(this);
    picBrowser->setObjectName(QStringLiteral("picBrowser"));
    // The browser's width is stored nowhere else: WindowLayout reads it back from the widget and
    // sets only its place and height.
    picBrowser->resize(px(3015), picBrowser->height());
    const auto header = [](QLabel* l) {
        // A label does not paint its Window colour by itself; without this the title would lose
        // its dark bar.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Dark)); // button shadow
        pal.setColor(QPalette::WindowText, pal.color(QPalette::Light)); // button highlight
        l->setPalette(pal);
    };
    lblBrowser = new QLabel(QStringLiteral(" Browser"), picBrowser);
    header(lblBrowser);
    lblBrowser->setGeometry(0, 0, picBrowser->width(), px(225));
    tvwBrowser = new QTreeWidget(picBrowser);
    tvwBrowser->setObjectName(QStringLiteral("tvwBrowser"));
    tvwBrowser->setHeaderHidden(true);
    // The tree starts 15 twips below the 225 of the title. BrowserLayout reads this position back
    // and keeps it.
    tvwBrowser->move(0, px(240));
    szrProp = new widgets::SplitterBar(Qt::Horizontal, picBrowser);
    szrProp->resize(picBrowser->width(), px(kSizerHeight));
    lblProp = new QLabel(QStringLiteral(" Object Properties"), picBrowser);
    header(lblProp);
    lblProp->resize(picBrowser->width(), px(225));
    picProp = new QWidget(picBrowser);
    lvwProp = new QTreeWidget(picProp);
    lvwProp->setObjectName(QStringLiteral("lvwProp"));
    lvwProp->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    lvwProp->setRootIsDecorated(false);
    szrBrowser = new widgets::SplitterBar(Qt::Vertical, this);
    szrBrowser->setObjectName(QStringLiteral("szrBrowser"));
    szrBrowser->resize(px(kSizerHeight), szrBrowser->height());
    szrBrowser->setLeastTwips(kBrowserLeast);

    // The pages are children of the window, not of the tab strip: they lie over its client area,
    // and tabQuery_Click raises the chosen one.
    tabQuery = new widgets::TabStrip(this);
    tabQuery->setObjectName(QStringLiteral("tabQuery"));
    tabQuery->addTab(QStringLiteral("Design Query"), QStringLiteral("build_query"));
    tabQuery->addTab(QStringLiteral("Results"), QStringLiteral("results"));
    for (int i = 0; i < 2; ++i) {
        picTab[i] = new QWidget(this);
        picTab[i]->setObjectName(QStringLiteral("picTab%1").arg(i));
        // From here on events reach eventFilter, which uses lvwProp and tabQuery without a null
        // check, so both must be created before this line.
        picTab[i]->installEventFilter(this);
    }
    qbDiagramPane1 = new widgets::qbDiagramPane(picTab[0]);
    qbDiagramPane1->entityBackColor = palette().color(QPalette::Base);
    qbDiagramPane1->entityTextColor = palette().color(QPalette::Text);
    qbDiagramPane1->entityFrameColor = palette().color(QPalette::Button);
    siSizer1 = new widgets::SplitterBar(Qt::Horizontal, picTab[0]);
    siSizer1->setObjectName(QStringLiteral("siSizer1"));
    siSizer1->resize(siSizer1->width(), px(kSizerHeight));
    qbGridPane1 = new widgets::qbGridPane(picTab[0]);
    siSizer2 = new widgets::SplitterBar(Qt::Horizontal, picTab[0]);
    siSizer2->setObjectName(QStringLiteral("siSizer2"));
    siSizer2->resize(siSizer2->width(), px(kSizerHeight));
    qbSQLPane1 = new widgets::qbSQLPane(picTab[0]);
    qbSQLPane1->setPredictiveText(true);
    qbSQLPane1->setLocked(false);
    qbQueryBuilder1 = new widgets::qbQueryBuilder(this);
    grdQuery = new widgets::GridControl(picTab[1]);
    grdQuery->setObjectName(QStringLiteral("grdQuery"));
    grdQuery->setLockType(1); // read-only
    grdQuery->options().multiSelect = true; // rows are copied and dragged out together
    grdQuery->applyOptions();

    connect(siSizer1, &widgets::SplitterBar::moved, this, &frmSQL::siSizer1_Moved);
    connect(siSizer2, &widgets::SplitterBar::moved, this, &frmSQL::siSizer2_Moved);
    connect(szrProp, &widgets::SplitterBar::moved, this, &frmSQL::szrProp_Moved);
    connect(szrBrowser, &widgets::SplitterBar::moved, this, &frmSQL::szrBrowser_Moved);
    connect(tabQuery, &widgets::TabStrip::click, this, &frmSQL::tabQuery_Click);
    tabQuery->tabBar()->installEventFilter(this);
    picBrowser->installEventFilter(this);
    picProp->installEventFilter(this);
    // This flag makes closeEvent offer the export; setSqlText puts it back when the text is set
    // from code.
    connect(qbSQLPane1, &widgets::qbSQLPane::change, this, [this] { mblnQueryChanged = true; });
    // A query built in the diagram or the grid is as much the user's work as a typed one.
    // The properties show the selected object as it now is: a parse or an alias may have
    // renamed it, changed its fields or taken it away.
    connect(qbQueryBuilder1, &widgets::qbQueryBuilder::queryChanged, this, [this] {
        // Form_Unload raises the flag before it clears the tables, so a change signalled by the
        // teardown stops here.
        if (m_unloaded)
            return;
        mblnQueryChanged = true;
        // Reads the pane's actual state, since a parsed query may have brought the Group By column
        // in.
        tbrQuery->setValue(QStringLiteral("group_by"), qbGridPane1->showGroupBy() ? 1 : 0);
        // The selection is read before the cleared handler runs, then handed to the selected
        // handler so that the properties are filled afresh.
        const widgets::qbSelection s = qbDiagramPane1->selectedObject();
        qbDiagramPane1_SelectionCleared();
        if (s.kind != widgets::qbSelection::None)
            qbDiagramPane1_ObjectSelected(int(s.kind), s.index);
    });
    connect(qbQueryBuilder1, &widgets::qbQueryBuilder::progress, this, &frmSQL::qbQueryBuilder1_Progress);
    connect(qbDiagramPane1, &widgets::qbDiagramPane::objectSelected, this, &frmSQL::qbDiagramPane1_ObjectSelected);
    connect(qbDiagramPane1, &widgets::qbDiagramPane::selectionCleared, this, &frmSQL::qbDiagramPane1_SelectionCleared);
    connect(qbDiagramPane1, &widgets::qbDiagramPane::mouseButton, this,
            [this](int button, int, int x, int y) { qbDiagramPane1_MouseButton(button, x, y); });
    connect(qbDiagramPane1, &widgets::qbDiagramPane::dragDrop, this,
            [this](QObject* source, int, int) { qbDiagramPane1_DragDrop(source); });
    connect(tvwBrowser, &QTreeWidget::itemExpanded, this, &frmSQL::tvwBrowser_Expand);
    // The tree is the dragged source; the drop reads its selected node.
    tvwBrowser->setDragEnabled(true);
    tvwBrowser->setDragDropMode(QAbstractItemView::DragOnly);
    // The list never keeps the focus or a selected row.
    lvwProp->setFocusPolicy(Qt::NoFocus);
    lvwProp->setSelectionMode(QAbstractItemView::NoSelection);
    // As the list takes no focus, a press on it must be caught at its viewport; eventFilter then
    // focuses the pane around it.
    lvwProp->viewport()->installEventFilter(this);
    picProp->setFocusPolicy(Qt::StrongFocus);
    // Offers a copy only, so a drop target cannot ask for the rows to be moved out of the results.
    connect(grdQuery, &widgets::GridControl::dragStart, this,
            [](Qt::DropActions* allowed) { *allowed = Qt::CopyAction; });
    // A group row captioned "Country: UK" over 3 rows reads "Country: UK (3 records) "; other rows
    // pass unchanged.
    connect(grdQuery, &widgets::GridControl::rowFormat, this, [](widgets::GridRowData& row) {
        if (row.rowType == 1)
            row.groupCaption = row.groupCaption + QStringLiteral(" (") + QString::number(row.groupRowCount) +
                QStringLiteral(" records) ");
    });
    // Until this line m_menus is null, which toolbarHeight and resizeEvent allow for.
    m_menus = new QueryMenus(*this);
    // Edit entries follow the focus and the SQL pane's selection, so their keys act only
    // where the entry would.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        // The application goes on signalling focus changes between the unload and the window's
        // deletion.
        if (!m_unloaded)
            UpdateEditMenu(isActiveWindow());
    });
    connect(qbSQLPane1, &QPlainTextEdit::selectionChanged, this, [this] { UpdateEditMenu(isActiveWindow()); });
    // The window sees every key first (Ctrl+E).
    m_keyPreview = new KeyPreview(this);
    // Installed on the application, so it sees the events of other windows as well and has to sort
    // them out itself; Form_Unload removes it.
    qApp->installEventFilter(m_keyPreview);

    // A failed load is shown and the window still comes to exist, with whatever was set up before
    // the failure.
    try {
        Form_Load();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

// Covers a window deleted without a close, for instance with its parent. The child widgets still
// exist here, because the QWidget base destroys them after this body, so Form_Unload may use them.
frmSQL::~frmSQL() {
    if (!m_unloaded)
        Form_Unload();
}

void frmSQL::Form_Load() {
    // Stays hidden while pictures, panes and layout are prepared; ShowMaximised at the end brings
    // it up.
    hide();
    // Icons of the toolbar and the tabs, and the field pictures of the diagram.
    const QStyle* st = style();
    const QHash<QString, QStyle::StandardPixmap> standard = {{"load", QStyle::SP_DialogOpenButton},
                                                             {"save", QStyle::SP_DialogSaveButton},
                                                             {"remove_tables", QStyle::SP_TrashIcon},
                                                             {"execute_query", QStyle::SP_MediaPlay},
                                                             {"group_by", QStyle::SP_FileDialogListView},
                                                             {"join_prop", QStyle::SP_FileDialogInfoView},
                                                             {"parse_sql", QStyle::SP_BrowserReload},
                                                             {"objects", QStyle::SP_DirIcon},
                                                             {"printpreview", QStyle::SP_FileIcon},
                                                             {"build_query", QStyle::SP_FileDialogDetailedView},
                                                             {"results", QStyle::SP_FileDialogListView},
                                                             {"connect", QStyle::SP_DriveNetIcon},
                                                             {"disconnect", QStyle::SP_DialogCloseButton},
                                                             {"add_tables", QStyle::SP_FileDialogNewFolder}};
    for (auto it = standard.begin(); it != standard.end(); ++it)
        imlIcons.insert(it.key(), st->standardIcon(it.value()).pixmap(16, 16));
    // The browser's pictures.
    const QHash<QString, QStyle::StandardPixmap> browser = {{"folder", QStyle::SP_DirIcon},
                                                            {"table", QStyle::SP_FileDialogDetailedView},
                                                            {"view", QStyle::SP_FileDialogContentsView},
                                                            {"link", QStyle::SP_FileLinkIcon},
                                                            {"field", QStyle::SP_FileIcon}};
    for (auto it = browser.begin(); it != browser.end(); ++it)
        imlImages.insert(it.key(), st->standardIcon(it.value()).pixmap(16, 16));
    imlIcons.insert(QStringLiteral("build_expression"), glyph(QStringLiteral("f"), QColor(0, 0, 160)));
    imlIcons.insert(QStringLiteral("zoom_expression"), glyph(QStringLiteral("Q"), QColor(0, 100, 0)));
    imlIcons.insert(QStringLiteral("excel"), glyph(QStringLiteral("X"), QColor(0, 120, 60)));
    imlIcons.insert(QStringLiteral("cardview"), cards());
    QPixmap key(16, 16);
    key.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is copied into ImageList1; a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&key);
        widgets::drawKey(p, key.rect());
    }
    ImageList1 = {{QStringLiteral("keyfield"), key},
                  {QStringLiteral("allfields"), glyph(QStringLiteral("*"), QColor(80, 80, 80))},
                  {QStringLiteral("field"), QPixmap()}};

    // A QHash has no fixed order, so the keys are sorted to give each picture a known position in
    // the list.
    QList<QPixmap> images;
    QStringList imageKeys;
    for (auto it = imlIcons.begin(); it != imlIcons.end(); ++it)
        imageKeys << it.key();
    imageKeys.sort();
    for (const QString& k : imageKeys)
        images << imlIcons.value(k);
    tbrQuery->setImages(images);
    // Image numbers start at 1: "cardview" is fourth in the sorted keys, index 3, and gets image
    // 4. Keys without a picture, such as the separators', are skipped.
    for (const QString& key : tbrQuery->keys())
        if (!key.isEmpty() && imlIcons.contains(key))
            tbrQuery->setImage(key, int(imageKeys.indexOf(key)) + 1);
    tabQuery->tabBar()->setTabIcon(0, QIcon(imlIcons.value(QStringLiteral("build_query"))));
    tabQuery->tabBar()->setTabIcon(1, QIcon(imlIcons.value(QStringLiteral("results"))));

    // The builder works through the three panes from here on; Form_Unload detaches them again.
    qbQueryBuilder1->setDiagramPane(qbDiagramPane1);
    qbQueryBuilder1->setGridPane(qbGridPane1);
    qbQueryBuilder1->setSQLPane(qbSQLPane1);
    // The SQL pane has no share of its own: it gets the remaining 0.30 less the two bars and a
    // small margin. As fractions, the shares hold when the window is resized.
    msngDiagramShare = 0.35;
    msngGridShare = 0.35;
    msngTreeShare = 0.75;
    // Raises the first page and sets the menus; the window is still hidden, so no control takes
    // the focus.
    tabQuery_Click();
    modQBDemo::SetStatusText(QString(), true);
    qbDiagramPane1->setImages(ImageList1);
    // The first layout runs without the browser and gives the tabs the full width; the second,
    // with it shown, moves them to its right.
    szrBrowser->hide();
    picBrowser->hide();
    WindowLayout();
    szrBrowser->show();
    picBrowser->show();
    WindowLayout();
    ShowMaximised();
}

void frmSQL::ShowMaximised() { showMaximisedOver(this, QApplication::activeWindow()); }

int frmSQL::innerWidth() const { return tw(width()); }

// The status bar is not part of the area the panes share.
int frmSQL::innerHeight() const { return tw(height() - sbrMain->sizeHint().height()); }

// The menu bar stands above the toolbar; both are counted as the toolbar's height.
int frmSQL::toolbarHeight() const {
    // The null check serves calls made before the constructor has created the menus.
    return tw(tbrQuery->sizeHint().height() + (m_menus ? m_menus->menuBar->sizeHint().height() : 0));
}

// Lays out both pages directly, whether or not their sizes change; a page whose size stays the
// same would get no Resize event to do it.
void frmSQL::Resize() {
    WindowLayout();
    PageLayout(0);
    PageLayout(1);
}

void frmSQL::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    QMenuBar* menuBar = m_menus ? m_menus->menuBar : nullptr;
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    // No Qt layout manages this window, so the menu bar, toolbar and status bar are placed by
    // hand, each in its own step.
    step([&] {
        if (menuBar)
            menuBar->setGeometry(0, 0, width(), menuHeight);
    });
    step([&] { tbrQuery->setGeometry(0, menuHeight, width(), tbrQuery->sizeHint().height()); });
    step([&] {
        const int bar = sbrMain->sizeHint().height();
        sbrMain->setGeometry(0, height() - bar, width(), bar);
    });
    // Comes last and reaches the panes indirectly: it resizes the browser and the pages, and their
    // Resize events call BrowserLayout and PageLayout.
    WindowLayout();
}

void frmSQL::WindowLayout() {
    const bool objects = tbrQuery->value(QStringLiteral("objects")) == 1;
    const int top = toolbarHeight();
    step([&] {
        // The browser and its bar fill the height between the toolbar and the status bar.
        const int h = innerHeight() - top;
        picBrowser->setGeometry(0, px(top), picBrowser->width(), std::max(0, px(h)));
        szrBrowser->setGeometry(picBrowser->width(), px(top), px(kSizerHeight), std::max(0, px(h)));
    });
    // The pressed button alone is not enough: the browser must also not be hidden. isVisibleTo
    // answers that even before the window itself is shown, which Form_Load relies on.
    const WindowLayoutPlaces w = WindowLayout(innerWidth(), innerHeight(), top, tw(picBrowser->width()),
                                              objects && picBrowser->isVisibleTo(this));
    step([&] { szrBrowser->setGreatestTwips(w.browserGreatest); });
    // The strip is placed before the pages, because the client area they take is measured from its
    // new size.
    step([&] { placeTwips(tabQuery, w.tabLeft, w.tabTop, w.tabWidth, w.tabHeight); });
    for (QWidget* page : picTab)
        step([&] {
            // The client area is measured from the strip's own corner, so the strip's place is
            // added to get window coordinates.
            const QRect client = tabQuery->clientRectTwips();
            placeTwips(page, w.tabLeft + client.left(), w.tabTop + client.top(), client.width(), client.height());
        });
}

// Stacks title, tree, bar, second title and properties. Each step reads back where the widget
// above it really landed, so the order of the steps cannot be changed.
void frmSQL::BrowserLayout() {
    const int W = tw(picBrowser->width()), H = tw(picBrowser->height());
    const int treeTop = tw(tvwBrowser->y());
    step([&] { lblBrowser->resize(px(W), lblBrowser->height()); });
    // With a height of 6000, the tree at 240 and a share of 0.75, the tree gets 5760 * 0.75 = 4320
    // and the bar goes to 4560.
    step([&] { placeTwips(tvwBrowser, 0, treeTop, W, r16((H - treeTop) * msngTreeShare)); });
    step([&] { placeTwips(szrProp, 0, treeTop + tw(tvwBrowser->height()), W, kSizerHeight); });
    step([&] { placeTwips(lblProp, 0, tw(szrProp->y()) + kSizerHeight, W, 225); });
    step([&] {
        const int top = tw(lblProp->y()) + 225;
        placeTwips(picProp, 0, top, W, H - top);
    });
    step([&] {
        // The bar may not come nearer than eight pixels to the title above, nor leave less than
        // the second title and eight pixels below.
        szrProp->setLeastTwips(tw(lblBrowser->y()) + 225 + 8 * kPixel);
        szrProp->setGreatestTwips(H - 8 * kPixel - 225);
    });
}

void frmSQL::PropertiesLayout() {
    step([&] { lvwProp->setGeometry(0, 0, picProp->width(), picProp->height()); });
    // The value column takes what the property column leaves, four pixels short of the list's full
    // width.
    step([&] { lvwProp->setColumnWidth(1, lvwProp->width() - lvwProp->columnWidth(0) - 4); });
}

// Index 0 is the design page, 1 the results page. It runs when a page changes size and after a bar
// on the design page is moved.
void frmSQL::PageLayout(int index) {
    const int W = tw(picTab[index]->width()), H = tw(picTab[index]->height());
    if (index == 0) {
        const PageLayoutPlaces p = PageLayout(H, msngDiagramShare, msngGridShare);
        step([&] { placeTwips(qbDiagramPane1, 0, p.diagramTop, W, p.diagramHeight); });
        step([&] { placeTwips(siSizer1, 0, p.sizer1Top, W, kSizerHeight); });
        step([&] { placeTwips(qbGridPane1, 0, p.gridTop, W, p.gridHeight); });
        step([&] { placeTwips(siSizer2, 0, p.sizer2Top, W, kSizerHeight); });
        step([&] { placeTwips(qbSQLPane1, 0, p.sqlTop, W, p.sqlHeight); });
    } else {
        step([&] { placeTwips(grdQuery, 0, 0, W, H - kPixel); });
    }
    // The limits come from where the widgets now stand, so they are set after the placing. Each
    // bar's range ends four pixels from its neighbours, which keeps the first bar above the
    // second.
    step([&] {
        siSizer1->setGreatestTwips(tw(siSizer2->y()) - 4 * kPixel);
        siSizer1->setLeastTwips(tw(qbDiagramPane1->y()) + 4 * kPixel);
        siSizer2->setLeastTwips(tw(qbGridPane1->y()) + 4 * kPixel);
        siSizer2->setGreatestTwips(tw(picTab[0]->height()) - 4 * kPixel);
    });
}

// Ctrl+E (Ctrl alone) runs the query; the key still goes on to the focused control. The
// key is seen once, at the control it is first sent to.
bool frmSQL::KeyPreview::eventFilter(QObject* o, QEvent* e) {
    // Qt hands a key to the native window object before the widget; the widget test passes over
    // that first delivery.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* form = static_cast<frmSQL*>(parent());
    const auto* k = static_cast<QKeyEvent*>(e);
    // The keypad flag is ignored, while Shift or Alt beside Ctrl rules the key out. Repeats are
    // skipped so that holding the keys down runs the query once.
    if (k->key() == Qt::Key_E && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && !k->isAutoRepeat() &&
        !form->m_unloaded) {
        auto* w = static_cast<QWidget*>(o);
        // A key that a control ignores travels on to its parents, and this filter sees each
        // delivery; comparing with the focus widget lets one through. The call is queued so that
        // the control has dealt with the key before the query runs.
        if (w->window() == form && (w == QApplication::focusWidget() || (!QApplication::focusWidget() && w == form)))
            QMetaObject::invokeMethod(form, &frmSQL::ExecuteQuery, Qt::QueuedConnection);
    }
    return false;
}

bool frmSQL::eventFilter(QObject* o, QEvent* e) {
    if (o == lvwProp->viewport() && e->type() == QEvent::MouseButtonPress)
        picProp->setFocus();
    // These resizes come from the window's layout or from a dragged bar; each container arranges
    // its own contents in answer.
    if (e->type() == QEvent::Resize) {
        if (o == picTab[0])
            PageLayout(0);
        else if (o == picTab[1])
            PageLayout(1);
        else if (o == picBrowser)
            BrowserLayout();
        else if (o == picProp)
            PropertiesLayout();
    } else if (e->type() == QEvent::MouseButtonRelease && o == tabQuery->tabBar()) {
        // A click on the tab already selected repeats the click.
        QMetaObject::invokeMethod(this, &frmSQL::tabQuery_Click, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(o, e);
}

void frmSQL::siSizer1_Moved(int y) {
    try {
        // The second bar stays where it is: the call below works out the grid's share again, so
        // the diagram and grid trade space and the SQL pane keeps its own. On a page of 6000 with
        // the second bar at 4200 + kSizerHeight, dragging this one to 1500 gives the diagram 0.25
        // and the grid 0.70 - 0.25 = 0.45.
        msngDiagramShare = double(y) / tw(picTab[0]->height());
        siSizer2_Moved(tw(siSizer2->y()));
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

void frmSQL::siSizer2_Moved(int y) {
    try {
        // Reverses PageLayout, where the second bar's top is kSizerHeight plus both heights. The
        // diagram's share must already be up to date, as it is when siSizer1_Moved calls this.
        msngGridShare = double(y - kSizerHeight) / tw(picTab[0]->height()) - msngDiagramShare;
        PageLayout(0);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

void frmSQL::szrProp_Moved(int y) {
    try {
        // Kept as a fraction, so the split between tree and properties follows later changes of
        // the browser's height.
        msngTreeShare = double(y - 225) / (tw(picBrowser->height()) - 225);
        BrowserLayout();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

void frmSQL::szrBrowser_Moved(int x) {
    try {
        // The new width reaches BrowserLayout through the browser's Resize event; WindowLayout
        // then reads it to move the tabs.
        picBrowser->resize(px(x), picBrowser->height());
        WindowLayout();
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

void frmSQL::tabQuery_Click() {
    // Tabs count from 1 and picTab from 0; any other number leaves the pages as they are.
    const int i = tabQuery->selected();
    if (i < 1 || i > 2)
        return;
    // The two pages lie on the same area, so raising one covers the other without hiding it.
    picTab[i - 1]->raise();
    UpdateMenus(true);
    if (isVisible())
        (i == 1 ? static_cast<QWidget*>(qbGridPane1) : grdQuery)->setFocus();
}

void frmSQL::buildToolbar() {
    tbrQuery = new widgets::ButtonStrip(this);
    tbrQuery->setObjectName(QStringLiteral("tbrQuery"));
    RegisterCommands();
    const QStringList ids = m_commands.ids();
    // Separators follow the fourth and tenth commands, now "execute_query" and "excel". They go by
    // position, so a command added earlier in the table shifts them.
    for (int i = 0; i < ids.size(); ++i) {
        m_commands.addButton(*tbrQuery, ids[i]);
        if (i == 3 || i == 9)
            tbrQuery->addButton(QStringLiteral("sep%1").arg(i), widgets::StripStyle::Separator);
    }
    // The browser starts out shown, and WindowLayout takes the button's state as a condition for
    // making room for it.
    tbrQuery->setValue(QStringLiteral("objects"), 1);
    connect(tbrQuery, &widgets::ButtonStrip::buttonClick, this, &frmSQL::tbrQuery_ButtonClick);
}

// The tool bar's commands, in the order of its buttons: key, tip, handler.
void frmSQL::RegisterCommands() {
    using Command = widgets::CommandRegistry::Command;
    // The handlers hold this lambda by value, because they run long after this function has
    // returned.
    auto toggled = [this](const QString& key) { return tbrQuery->value(key) == 1; };
    const struct {
        const char* key;
        const char* tip;
        std::function<void(const QString&)> run;
    } rows[] = {
        {"load", "Import Query", [this](const QString&) { mnuLoad_Click(); }},
        {"save", "Export Query", [this](const QString&) { mnuSave_Click(); }},
        {"remove_tables", "Clear All Tables", [this](const QString&) { ClearTable(); }},
        {"execute_query", "Execute Query", [this](const QString&) { ExecuteQuery(); }},
        {"group_by", "Group By",
         [this, toggled](const QString& key) {
             qbGridPane1->setShowGroupBy(toggled(key));
             tbrQuery->setValue(key, qbGridPane1->showGroupBy() ? 1 : 0); // a grouped query keeps it shown
         }},
        {"join_prop", "Join Properties",
         [this](const QString&) {
             // Without a selected join the button does nothing.
             const widgets::qbSelection s = qbDiagramPane1->selectedObject();
             if (s.kind == widgets::qbSelection::Join)
                 qbQueryBuilder1->joinProperties(s.index);
         }},
        {"build_expression", "Build Expression", [this](const QString&) { BuildExpression(); }},
        {"zoom_expression", "Zoom Expression", [this](const QString&) { ZoomExpression(); }},
        {"parse_sql", "Parse SQL", [this](const QString&) { ParseSQL(); }},
        {"excel", "Analyse data with Excel", [this](const QString&) { ExportToSpreadsheet(); }},
        {"objects", "View Objects Pane",
         [this, toggled](const QString& key) {
             // The visibility changes before the layout, which gives the tabs the full width only
             // once the browser is hidden.
             const bool on = toggled(key);
             szrBrowser->setVisible(on);
             picBrowser->setVisible(on);
             WindowLayout();
         }},
        {"printpreview", "Print preview query results", [this](const QString&) { PreviewResults(); }},
        {"cardview", "Results shown in card view",
         [this, toggled](const QString& key) { grdQuery->setViewMode(toggled(key) ? 1 : 0); }},
    };
    for (const auto& row : rows) {
        Command c;
        c.id = QString::fromLatin1(row.key);
        c.toolTip = QString::fromLatin1(row.tip);
        c.handler = row.run;
        // The toggles; the grid's Group By column says what it is beside its picture.
        if (c.id == QLatin1String("objects") || c.id == QLatin1String("group_by") || c.id == QLatin1String("cardview"))
            c.kind = widgets::ToolKind::StateButton;
        // Only this button shows its text next to the picture.
        if (c.id == QLatin1String("group_by"))
            c.caption = c.toolTip;
        m_commands.add(std::move(c));
    }
}

void frmSQL::tbrQuery_ButtonClick(const QString& key) {
    try {
        // Errors of the toolbar's commands end here as a message instead of passing out through
        // Qt's signal delivery.
        m_commands.run(key);
    } catch (const std::exception& e) {
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbCritical, kSQLTitle);
    }
}

void frmSQL::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Qt sends this on both gaining and losing activation, so the entries are also updated when
    // another window comes to the front.
    if (e->type() == QEvent::ActivationChange)
        UpdateMenus(isActiveWindow());
}

QString frmSQL::sqlText() const { return qbSQLPane1->text(); }

void frmSQL::setSqlText(const QString& text) {
    // Parsing makes the panes signal a change, which would mark the query as the user's work; the
    // earlier flag is put back so that closing does not ask about text set from code.
    const bool changed = mblnQueryChanged;
    qbSQLPane1->parse(text);
    mblnQueryChanged = changed;
}

void frmSQL::setStatus(const QString& text) { sbrMain->setText(QStringLiteral("status"), text); }

QString frmSQL::statusText() const { return sbrMain->text(QStringLiteral("status")); }

// Filling the browser is part of the attempt: if that fails, the result is false even though the
// connection itself was opened. The message is masked because a provider may quote the connection
// string.
bool frmSQL::Connect(const QString& ConnectionString) {
    try {
        qbQueryBuilder1->connect(ConnectionString);
        FillBrowser();
        return true;
    } catch (const std::exception& e) {
        ui::ResetWait();
        ui::MsgBox(withoutSecrets(QString::fromUtf8(e.what()), ConnectionString), ui::vbCritical, kSQLTitle);
        return false;
    }
}

void frmSQL::Disconnect() { qbQueryBuilder1->disconnect(); }

bool frmSQL::MakeConnection() {
    // Each step goes on after a failure, which shows as a warning.
    const auto run = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation, kSQLTitle);
        }
    };
    bool ok = false;
    run([&] { modQBDemo::SetStatusText(QStringLiteral("Connecting to data source..."), true); });
    run([&] { ok = Connect(mstrConn); });
    if (!ok) {
        // The window closes itself on failure and, by its close attribute, is then deleted: after
        // a false result the caller must leave it alone.
        close();
        modQBDemo::SetStatusText(QString(), true);
        return false;
    }
    run([&] { ShowMaximised(); });
    run([&] {
        if (qbQueryBuilder1->isConnected()) {
            // Kinds 2 and 3 get the SQL Server syntax and all others the generic one; the reformat
            // applies the choice to text already in the pane.
            const int kind = modQBDemo::GetProviderKind(mstrConn);
            qbSQLPane1->setSyntax(kind == 2 || kind == 3 ? widgets::qbMSSQL : widgets::qbGeneric);
            qbSQLPane1->reformat();
        }
    });
    run([&] { modQBDemo::SetStatusText(QString(), true); });
    return true;
}

void frmSQL::closeEvent(QCloseEvent* e) {
    // Asked only for a changed query on a window not yet unloaded. No unloads and closes; Cancel
    // keeps everything as it is.
    if (!m_unloaded && mblnQueryChanged) {
        int answer = ui::vbNo;
        try {
            answer = ui::MsgBox(QStringLiteral("Do you want to export the query to a file?"),
                                ui::vbQuestion | ui::vbYesNoCancel, kSQLTitle);
        } catch (const std::exception& ex) {
            ui::MsgBox(QString::fromUtf8(ex.what()), ui::vbCritical, kSQLTitle);
            // If the question itself cannot be shown, the close is called off, so that the query
            // is not lost unasked.
            answer = ui::vbCancel;
        }
        // A failed export keeps the window, and the query, open; a cancelled dialog closes.
        if (answer == ui::vbCancel || (answer == ui::vbYes && exportQuery() == ExportFailed)) {
            e->ignore();
            return;
        }
    }
    // The flag keeps the teardown to one run, whether the close or the destructor comes first.
    if (!m_unloaded)
        Form_Unload();
    e->accept();
}

void frmSQL::Form_Unload() {
    // Raised before anything is taken down, so that the handlers and the key filter that test it
    // stay out of the steps below.
    m_unloaded = true;
    qApp->removeEventFilter(m_keyPreview);
    step([&] { qbQueryBuilder1->disconnect(); });
    // The diagram is emptied while the builder still has its panes; they are detached in the next
    // step.
    step([&] { qbDiagramPane1->clearTables(); });
    step([&] {
        qbQueryBuilder1->setDiagramPane(nullptr);
        qbQueryBuilder1->setGridPane(nullptr);
        qbQueryBuilder1->setSQLPane(nullptr);
    });
    step([&] { UpdateMenus(false); });
    step([&] {
        tvwBrowser->clear();
        lvwProp->clear();
    });
    // Drops the grid's hold on the query's records along with its columns.
    step([&] {
        grdQuery->clearAdoRecordset();
        grdQuery->clearFields();
    });
    if (const QString path = Library().CurAppPath; !path.isEmpty())
        QDir::setCurrent(path); // a failure leaves the folder as it is
    // The library runs while its primary window is open: closing a window that Import Query
    // opened leaves it running, so choosing the designer again brings the primary back as it
    // is instead of loading it anew over the user's query.
    if (Library().primary == this || !Library().primary) {
        Library().primary = nullptr;
        Library().IsRunning = false;
    }
}

void frmSQL::PreviewResults() {
    // Results not run yet would preview as an empty page: the query runs first, and a
    // query that fails has said so and previews nothing.
    if (grdQuery->columnCount() == 0 && !qbSQLPane1->text().trimmed().isEmpty()) {
        // The grid has no columns until a query has run; columns still missing afterwards mean it
        // failed. With an empty SQL pane nothing is run and the preview opens as it is.
        ExecuteQuery();
        if (grdQuery->columnCount() == 0)
            return;
    }
    // The preview can be closed and deleted while the printer is being prepared; this pointer then
    // turns null, which the handler at the end tests.
    QPointer<reports::frmPrintPreview> form;
    try {
        widgets::GridPrinterSettings settings;
        settings.printColumnHeaders = true;
        settings.printGroupRows = true;
        settings.header[0] = Library().CompanyName;
        settings.footer[1] = vb::Format(QVariant(QDate::currentDate()), QStringLiteral("Medium Date"));
        settings.jobName = kSQLTitle;
        form = new reports::frmPrintPreview(this, true);
        showMaximisedOver(form, this);
        ui::WaitCursor wait;
        // A single selected row is taken as just the current one, and the whole result is printed;
        // with three selected, only those three are.
        const bool selectedOnly = grdQuery->selectedRows().size() > 1;
        auto printer = std::make_unique<widgets::GridPrinter>(*grdQuery, settings, selectedOnly);
        // A cancelled preparation closes the empty preview without a message.
        if (printer->cancelled()) {
            form->close();
            return;
        }
        // The preview takes over the printer, which therefore lives on after this function
        // returns.
        form->GEXPreview1->setPrinter(std::move(printer));
    } catch (const std::exception& e) {
        // Clears the wait state before the box opens, so that the user does not answer it under a
        // wait cursor.
        ui::ResetWait();
        ui::MsgBox(QString::fromUtf8(e.what()), ui::vbExclamation, kSQLTitle);
        if (form)
            form->close();
    }
}

#include "moc_frmSQL.cpp"
