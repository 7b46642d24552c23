// The editor window: its commands, the three page views, opening, saving and closing.
#include "branding/editor/frmBrandingEditor.h"

#include "branding/CBrandingInfo.h"
#include "branding/CPackageInfo.h"
#include "branding/dialogs/frmPackageFiles.h"
#include "branding/dialogs/frmPackageSettings.h"
#include "branding/editor/StartPageTags.h"
#include "core/CommonDialogs.h"
#include "core/FileHelpers.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "richtext/MemoCommands.h"
#include "branding/editor/StartPageObjects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/panes/PaneHost.h"
#include "platform/widgets/richtext/RichTextButtonBar.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/richtext/RichTextRuler.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/widgets/toolbar/ToolbarManager.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

using widgets::ToolKind;

namespace {

// The box every failing step shows: the fixed sentence, a carriage return, the reason.
void report(const QString& sentence, const QString& description) {
    ui::MsgBox(sentence + QLatin1Char('\r') + description, ui::vbOKOnly);
}

// Runs one user-facing step and turns an exception into a message box. The rest of the step is
// skipped after a throw, but the caller carries on after guarded(), so results the caller needs
// must have a usable value beforehand.
template <typename F> void guarded(const char* sentence, F&& step) {
    try {
        step();
    } catch (const vb::Error& e) {
        report(QString::fromLatin1(sentence), e.description());
    } catch (const std::exception& e) {
        report(QString::fromLatin1(sentence), QString::fromLocal8Bit(e.what()));
    }
}

// A step whose failure is skipped.
template <typename F> void quietly(F&& step) {
    // Each call is one unit: a throw skips the rest of that lambda only. Steps that must not hold
    // each other up therefore get a call of their own, while steps that depend on each other share
    // one.
    try {
        step();
    } catch (const std::exception&) {
        // Best effort: the remaining steps still run.
    }
}

// The property panel's width (twips): its widest frame, and room for the objects tool bar above it.
constexpr int kPanelWidth = 4000;

// A tool's picture: the platform's standard icon standing in for the image list entry.
QIcon picture(int n) {
    static const QStyle::StandardPixmap icons[] = {QStyle::SP_MessageBoxInformation,
                                                   QStyle::SP_DesktopIcon,
                                                   QStyle::SP_ComputerIcon,
                                                   QStyle::SP_BrowserReload,
                                                   QStyle::SP_FileDialogDetailedView,
                                                   QStyle::SP_DirIcon,
                                                   QStyle::SP_FileIcon,
                                                   QStyle::SP_DialogSaveButton,
                                                   QStyle::SP_FileIcon,
                                                   QStyle::SP_FileIcon,
                                                   QStyle::SP_FileIcon,
                                                   QStyle::SP_TrashIcon};
    // Picture numbers count from 1, so 8 picks icons[7], the save icon, and 12 picks icons[11],
    // the trash icon. 0, used for commands without a picture, and numbers above 12 give a null
    // icon.
    if (n < 1 || n > int(std::size(icons)))
        return {};
    return QApplication::style()->standardIcon(icons[n - 1]);
}

} // namespace

frmBrandingEditor::frmBrandingEditor(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    // An accepted close also deletes the window, so the editor must live on the heap, as ShowForm
    // makes it, and a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Branding And Packaging"));
    // Sizes are kept in twips, 1440 to the inch. At 96 dpi a pixel is 15 twips, so the window
    // opens 759 by 545 pixels.
    resize(win::TwipsToPixels(11385), win::TwipsToPixels(8175));
    // The width of a scroll bar in twips; ShowPageView adds it to the property panel's width so
    // that a vertical scroll bar does not take room from the frames.
    m_scrollMargin = win::PixelsToTwips(style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    m_toolbar = new widgets::ToolbarManager(this);
    // The outer net for each tool click. Handlers that guard themselves show their own sentence
    // first; only what they let through is reported here.
    connect(m_toolbar, &widgets::ToolbarManager::toolClick, this,
            [this](const QString& id) { guarded("Main Toolbar Error.", [&] { Toolbar1_ToolClick(id); }); });
    m_panes = new widgets::PaneHost(this);
    setCentralWidget(m_panes);
    // This pane stays for the window's whole life. ShowPageView takes a pane count of 1 to mean
    // that the start page's other panes are not built.
    m_panes->addPane(QStringLiteral("Pane A"));
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(true);
    setStatusBar(m_status);
    // The view's hint is a label of the bar, so the menus' passing tips do not wipe it.
    m_hint = new QLabel(m_status);
    m_status->addWidget(m_hint, 1);

    // Both pictures belong to the window and stay hidden until ShowPageView attaches one of them
    // to "Pane A".
    m_imgAbout = new PictureBox(this);
    m_imgSplash = new PictureBox(this);
    m_imgAbout->hide();
    m_imgSplash->hide();
    // The commands must be registered before Open, because BuildTools makes the tools from this
    // registry.
    RegisterCommands();
    BuildStartPage();
}

// Defaulted here and not in the header, because the header only forward-declares CPackageInfo and
// the unique_ptr needs the complete type to delete it.
frmBrandingEditor::~frmBrandingEditor() = default;

frmBrandingEditor* frmBrandingEditor::ShowForm(QWidget* frmParent, const ado::Connection& conCur) {
    auto* editor = new frmBrandingEditor(frmParent);
    // A failed Open is reported, yet the window is still placed and shown.
    guarded("Error loading.", [&] { editor->Open(conCur); });
    // Centres on the parent's screen, or on the primary one without a parent. With 1920 by 1040
    // pixels available the centre is 959,519; a 759 by 545 window has its own centre at 379,272,
    // so it moves to 580,247.
    if (QScreen* screen = frmParent ? frmParent->screen() : QApplication::primaryScreen())
        editor->move(screen->availableGeometry().center() - editor->rect().center());
    editor->show();
    return editor;
}

// The order matters: the branding copy must exist before OpenPackage reads it, and the tools
// before the bands and menus that name them. OpenPackage comes last because it ends by showing the
// first view, which checks a tool.
void frmBrandingEditor::Open(const ado::Connection& conCur) {
    m_closeDecided = false;
    m_loading = false;
    m_conCur = conCur;
    // The editor's copy of the session's branding; it replaces the session's at a save.
    if (auto* session = dynamic_cast<CBrandingInfo*>(Session().goBranding.get()))
        m_branding = std::make_shared<CBrandingInfo>(*session);
    else
        m_branding = std::make_shared<CBrandingInfo>();
    BuildTools();
    BuildToolbars();
    OpenPackage();
}

// Creates the package object on first use, so callers get a reference and need no null check. A
// new object holds no package until OpenPackage has loaded one.
CPackageInfo& frmBrandingEditor::package() {
    if (!m_package)
        m_package = std::make_unique<CPackageInfo>();
    return *m_package;
}

// The window's commands, in the order their tools are made.
void frmBrandingEditor::RegisterCommands() {
    struct Row {
        const char* id;
        ToolKind kind;
        const char* caption;
        const char* tip; // nullptr: none; "" : the caption
        int picture;
        widgets::CommandRegistry::Handler run;
    };
    // Each handler keeps its own copy of the view number, because it runs long after this method
    // has returned.
    auto view = [this](int n) { return [this, n](const QString&) { ShowPageView(n); }; };
    auto format = [this](const QString& id) { FormatCommand(id); };
    const Row rows[] = {
        {"ID_mnuFile", ToolKind::Menu, "&File", nullptr, 0, nullptr},
        {"ID_CLOSE_REMOVE", ToolKind::Button, "Remove Package && Close", "", 12,
         [this](const QString&) { RemovePackageAndClose(); }},
        {"ID_CLOSE_SAVE", ToolKind::Button, "&Close", "Save Changes & Close", 8,
         [this](const QString&) { SaveAndClose(); }},
        {"ID_CLOSE_CANCEL", ToolKind::Button, "Cancel Changes && Close", "", 0,
         [this](const QString&) { CancelAndClose(); }},
        {"ID_mnuView", ToolKind::Menu, "&View", nullptr, 0, nullptr},
        {"ID_ABOUTBOX", ToolKind::StateButton, "&About Box", nullptr, 1, view(0)},
        {"ID_SPLASH", ToolKind::StateButton, "Splash", "Splash Screen", 2, view(1)},
        {"ID_STARTUP", ToolKind::StateButton, "Startup", "Application Startup Screen", 3, view(2)},
        {"ID_PACKAGESETTINGS", ToolKind::Button, "&Settings", "Package Settings ...", 5,
         [this](const QString&) { ShowPackageSettings(); }},
        {"ID_FILEPACKAGING", ToolKind::Button, "&Files", "&File Packaging ...", 6,
         [this](const QString&) { ShowPackageFiles(); }},
        {"ID_mnuFormat", ToolKind::Menu, "&Format", nullptr, 0, nullptr},
        {"ID_SELECTEDTEXT", ToolKind::Button, "&Selected Text ...", "", 0, format},
        {"ID_PARAGRAPH", ToolKind::Button, "&Paragraph ...", "", 0, format},
        {"ID_LISTATTRIBUTES", ToolKind::Button, "&List Attributes ...", "", 0, format},
        {"ID_mnuBackground", ToolKind::Menu, "&Background", nullptr, 0, nullptr},
        {"ID_COLOR", ToolKind::Button, "&Color ...", "", 0, [this](const QString&) { ChooseBackgroundColor(); }},
        {"ID_INSERTIMAGE", ToolKind::Button, "&Insert Image ...", "", 0, [this](const QString&) { InsertImage(); }},
        {"ID_REMOVEIMAGE", ToolKind::Button, "&Remove Image ...", "", 0, [this](const QString&) { RemoveImage(); }},
        {"ID_REFRESH", ToolKind::Button, "&Refresh", "Refresh Screen Display Including Background Image", 4,
         [this](const QString&) {
             // Only the start-up page has an active text control, so there is nothing to repaint
             // here in the two picture views.
             if (m_activeText)
                 m_activeText->viewport()->update();
         }},
    };
    for (const Row& row : rows) {
        widgets::CommandRegistry::Command c;
        c.id = QString::fromLatin1(row.id);
        c.kind = row.kind;
        c.caption = QString::fromUtf8(row.caption);
        if (row.tip)
            c.toolTip = *row.tip ? QString::fromUtf8(row.tip) : c.caption;
        c.icon = picture(row.picture);
        c.handler = row.run;
        m_commands.add(std::move(c));
    }
}

void frmBrandingEditor::BuildTools() {
    // Bands go before the tools they hold, and both are emptied first so that a second Open does
    // not add everything twice.
    m_toolbar->removeAllBands();
    m_toolbar->removeAllTools();
    quietly([&] { m_commands.buildTools(*m_toolbar); });
    // The three view buttons share one option group. ShowPageView checks only the new view's
    // button and relies on the group to release the one before.
    for (const QString& id : m_commands.ids())
        if (widgets::Tool* t = m_toolbar->findTool(id); t && t->kind() == ToolKind::StateButton)
            quietly([&] { m_toolbar->setOptionGroup(id, QStringLiteral("SCREEN")); });
}

void frmBrandingEditor::BuildToolbars() {
    const QString menuBar = QStringLiteral("TOOL_MENU"), bar = QStringLiteral("TOOL_BAR");
    // Each menu is itself a tool that goes on the menu band, and its entries are then added to it
    // by identifier. An identifier that fails is skipped and the remaining entries still go in.
    const QList<QPair<QString, QStringList>> menus = {
        {QStringLiteral("ID_mnuFile"), {"ID_CLOSE_REMOVE", "ID_CLOSE_SAVE", "ID_CLOSE_CANCEL"}},
        {QStringLiteral("ID_mnuView"),
         {"ID_ABOUTBOX", "ID_SPLASH", "ID_STARTUP", "ID_PACKAGESETTINGS", "ID_FILEPACKAGING"}},
        {QStringLiteral("ID_mnuFormat"), {"ID_SELECTEDTEXT", "ID_PARAGRAPH", "ID_LISTATTRIBUTES"}},
        {QStringLiteral("ID_mnuBackground"), {"ID_COLOR", "ID_INSERTIMAGE", "ID_REMOVEIMAGE"}},
    };
    quietly([&] { m_toolbar->addBand(menuBar, widgets::BandKind::MenuBar); });
    for (const auto& [menu, entries] : menus) {
        quietly([&] { m_toolbar->addToBand(menuBar, menu); });
        for (const QString& id : entries)
            quietly([&] { m_toolbar->addToMenu(menu, id); });
    }
    quietly([&] { m_toolbar->insertMenuSeparator(QStringLiteral("ID_mnuView"), 4); });
    quietly([&] { m_toolbar->insertMenuSeparator(QStringLiteral("ID_mnuBackground"), 2); });
    quietly([&] { m_toolbar->addBand(bar, widgets::BandKind::ToolBar, widgets::BandDock::Top, true); });
    const QStringList tools = {"ID_ABOUTBOX",        "ID_SPLASH",        "ID_STARTUP",   "ID_REFRESH",
                               "ID_PACKAGESETTINGS", "ID_FILEPACKAGING", "ID_CLOSE_SAVE"};
    for (const QString& id : tools)
        quietly([&] {
            m_toolbar->addToBand(bar, id);
            m_toolbar->tool(id)->setDisplay(widgets::ToolDisplay::IconAndText);
        });
    // Separators go in from the back so the earlier positions stay where they were.
    for (int position : {7, 5, 4})
        quietly([&] { m_toolbar->insertBandSeparator(bar, position); });
    // Matches the initial view number 0, the About box.
    quietly([&] { m_toolbar->tool(QStringLiteral("ID_ABOUTBOX"))->setChecked(1); });
    // The formatting bar of the active text control, on its own row below the tool bar.
    if (!findChild<RichTextButtonBar*>()) {
        // Made once, while the bands above are rebuilt at each Open. No member holds this bar: the
        // window finds it among its children, here and in ShowPageView.
        auto* formatting = new RichTextButtonBar(this);
        addToolBarBreak();
        addToolBar(Qt::TopToolBarArea, formatting);
        // Hidden until the start-up page is shown, the only view that has text to format.
        formatting->hide();
    }
    // The ruler of the active text control, below the formatting bar; it stays in every view.
    if (!m_ruler) {
        // The ruler is a plain widget, so it needs a tool bar around it to get a row of its own in
        // the tool bar area.
        m_ruler = new RichTextRuler(this);
        auto* strip = new QToolBar(QStringLiteral("Ruler"), this);
        strip->setObjectName(QStringLiteral("rulerBar"));
        strip->setMovable(false);
        strip->addWidget(m_ruler);
        addToolBarBreak();
        addToolBar(Qt::TopToolBarArea, strip);
    }
}

void frmBrandingEditor::Toolbar1_ToolClick(const QString& id) { m_commands.run(id); }

void frmBrandingEditor::FormatCommand(const QString& id) {
    // The format commands work on the active text control; the About box and splash views have
    // none, and the command then does nothing.
    if (!m_activeText)
        return;
    RichTextEdit* tx = m_activeText;
    if (id == QLatin1String("ID_SELECTEDTEXT")) {
        int colour = 0;
        const QVariant font = ui::ChooseFont(tx->currentFont(), 0, &colour);
        // An invalid value means that no font was chosen, and the text stays as it is.
        if (font.isValid()) {
            QTextCharFormat format;
            format.setFont(font.value<QFont>());
            tx->ApplyCharFormat(format);
        }
        return;
    }
    // Both remaining commands share one dialog, opened at the paragraph or the list page. It
    // changes the text only through apply(), after the user has accepted.
    richtext::MemoFormatDialog dialog(
        id == QLatin1String("ID_PARAGRAPH") ? QStringLiteral("PARAGRAPH") : QStringLiteral("LIST"), tx, this);
    if (dialog.exec() == QDialog::Accepted)
        dialog.apply();
}

// Fills the editor from the two stores. The package and picture steps fail quietly one by one, so
// a missing package or an unreadable picture still leaves an editor to work in; only a failure of
// the tab pages is reported.
void frmBrandingEditor::OpenPackage() {
    quietly([&] { ResetEditor(); });
    // Reading is also given the program's path, while saving and removing use PackageDataFolder
    // without it. A package may thus be read from one folder and saved to another.
    const QString folder = PackageReadFolder(Session().gstrStartConn, Session().gstrAppPath);
    quietly([&] { package().LoadPackage(package().GetPackageFileName(folder)); });
    quietly([&] {
        if (package().IsLoaded()) {
            // An empty image type means that no picture is stored, which is why RemoveImage
            // empties the type along with the bytes.
            if (!package().strSplashImageType().isEmpty())
                modMain::LoadImageXFromBytes(m_imgSplash, package().SplashBg(), package().strSplashImageType());
            m_imgSplash->setBackColor(package().lngPackageBgColor2());
            setWindowTitle(package().GetPackageFileName(folder));
        } else {
            setWindowTitle(QStringLiteral("New Package"));
        }
    });
    quietly([&] {
        if (m_branding->IsLoaded()) {
            if (!m_branding->strAboutImageType().isEmpty())
                modMain::LoadImageXFromBytes(m_imgAbout, m_branding->AboutBg(), m_branding->strAboutImageType());
            m_imgAbout->setBackColor(m_branding->lngPackageBgColor1());
        }
    });
    guarded("Error opening package file.", [&] {
        // An upper bound of -1 means no tab pages at all. One page with index 0 is then made and
        // the editor's current content stored in it, so that the strip has a page to select.
        if (m_branding->TabsUBound() == -1) {
            m_branding->setTabsUBound(0);
            StoreTabContent(0);
        }
        // Marks the time in which the code, and not the user, fills the tab strip.
        m_loading = true;
        m_branding->InitTabControl(*m_tabs);
        m_loading = false;
        LoadTabPage(selectedRecordTab());
        m_tabName->setText(m_branding->GetTabPageTitle(selectedRecordTab()));
        // Shown last, once pictures, colours and the selected page are in place, so the editor
        // opens on the About box.
        ShowPageView(0);
    });
}

QString frmBrandingEditor::statusHint() const { return m_hint->text(); }

// Switches the view by hiding everything, then arranging the panes and showing only what the new
// view needs. The controls are never destroyed here; they move between the panes and the window.
void frmBrandingEditor::ShowPageView(int view) {
    guarded("Wizard Page Error.", [&] {
        // Set before anything else, since the colour and image commands and resizeEvent choose
        // what they work on by this number.
        m_lngPageView = view;
        const QString active = view == 0 ? QStringLiteral("ID_ABOUTBOX")
            : view == 1                  ? QStringLiteral("ID_SPLASH")
                                         : QStringLiteral("ID_STARTUP");
        if (widgets::Tool* t = m_toolbar->findTool(active))
            t->setChecked(1);
        for (QWidget* w :
             {static_cast<QWidget*>(m_imgAbout), static_cast<QWidget*>(m_imgSplash), static_cast<QWidget*>(m_tabs),
              static_cast<QWidget*>(m_props), m_propHeader, static_cast<QWidget*>(m_tlbStartUp)})
            w->hide();
        // Cleared now and set again only as the last step, so a switch that fails half way leaves
        // no hint of a view that is not fully there.
        m_hint->clear();
        if (auto* bar = findChild<RichTextButtonBar*>())
            bar->hide();
        if (view != 2) {
            // Must come before the picture is attached: it also takes the tab strip out of "Pane
            // A", leaving the pane empty for the picture.
            RemoveStartPagePanes();
            SetActiveTextControl(nullptr);
            PictureBox* picture = view == 0 ? m_imgAbout : m_imgSplash;
            // Choosing the same view again leaves the picture where it is. Going from the About
            // box to the splash screen first takes the old picture out.
            if (m_panes->control(QStringLiteral("Pane A")) != picture) {
                // A detached control goes back to the window as its parent, which keeps it alive
                // for the next visit. The comma puts both calls under the same if.
                if (QWidget* old = m_panes->detach(QStringLiteral("Pane A")))
                    old->setParent(this), old->hide();
                m_panes->attach(QStringLiteral("Pane A"), picture);
            }
            picture->show();
        } else {
            SetActiveTextControl(m_page);
            // Builds the panes only when coming from a picture view. Choosing the start-up page
            // again finds four panes and keeps them, so only the sizes below are set anew.
            if (m_panes->count() == 1) {
                if (QWidget* old = m_panes->detach(QStringLiteral("Pane A")))
                    old->setParent(this), old->hide();
                // Each new pane is placed beside one that already exists, so the order is fixed:
                // "hdr" right of "Pane A", "props" below "hdr", "tabs" above "Pane A". The tab
                // tool bar ends up over the pages and the header over the properties.
                m_panes->addPane(QStringLiteral("hdr"), QStringLiteral("Pane A"), widgets::PaneSide::Right);
                m_panes->addPane(QStringLiteral("props"), QStringLiteral("hdr"), widgets::PaneSide::Below);
                m_panes->addPane(QStringLiteral("tabs"), QStringLiteral("Pane A"), widgets::PaneSide::Above);
                m_panes->attach(QStringLiteral("tabs"), m_tlbStartUp);
                m_panes->attach(QStringLiteral("hdr"), m_propHeader);
                m_panes->attach(QStringLiteral("props"), m_props);
                m_panes->attach(QStringLiteral("Pane A"), m_tabs);
            }
            m_panes->setHeightTwips(QStringLiteral("tabs"), win::PixelsToTwips(m_tlbStartUp->sizeHint().height()));
            m_panes->setHeightLocked(QStringLiteral("tabs"), true);
            m_panes->setHeightTwips(QStringLiteral("hdr"), win::PixelsToTwips(propHeaderHeight()));
            m_panes->setHeightLocked(QStringLiteral("hdr"), true);
            // With a scroll bar 17 pixels wide at 96 dpi this is 4000 + 255 = 4255 twips.
            m_panes->setWidthTwips(QStringLiteral("props"), kPanelWidth + m_scrollMargin);
            HidePropertyFrames();
            for (QWidget* w : {static_cast<QWidget*>(m_props), m_propHeader, static_cast<QWidget*>(m_tlbStartUp),
                               static_cast<QWidget*>(m_tabs)})
                w->show();
            // The page and the name box are fitted only after the panes have their sizes and the
            // controls are shown.
            FitPage();
            PlaceTabNameBox();
            if (auto* bar = findChild<RichTextButtonBar*>())
                bar->show();
            m_page->setEnabled(true);
            m_page->show();
        }
        m_hint->setText(branding::StatusHint(view));
    });
}

void frmBrandingEditor::RemoveStartPagePanes() {
    // A single pane means that the start page's panes are not there, and "Pane A" must then keep
    // the picture it may hold.
    if (m_panes->count() < 2)
        return;
    for (const QString& key : {QStringLiteral("tabs"), QStringLiteral("hdr"), QStringLiteral("props")})
        quietly([&] {
            if (!m_panes->hasPane(key))
                return;
            // The control is taken out before its pane is removed, so that it outlives the pane
            // and can be attached again at the next visit.
            if (QWidget* w = m_panes->detach(key))
                w->setParent(this), w->hide();
            m_panes->removePane(key);
        });
    // "Pane A" itself stays and is only emptied.
    quietly([&] {
        if (QWidget* w = m_panes->detach(QStringLiteral("Pane A")))
            w->setParent(this), w->hide();
    });
}

RichTextEdit* frmBrandingEditor::activeTextControl() const { return m_activeText; }

// Makes `control` the target of the format commands, the formatting bar and the ruler. With null
// only the target is dropped; bar and ruler are not told and keep their last control.
void frmBrandingEditor::SetActiveTextControl(RichTextEdit* control) {
    m_activeText = control;
    if (!control)
        return;
    if (auto* bar = findChild<RichTextButtonBar*>())
        bar->setEditor(control);
    if (m_ruler)
        m_ruler->setEditor(control);
}

void frmBrandingEditor::ChooseBackgroundColor() {
    quietly([&] {
        CComDlg32Color dialog;
        dialog.setHWndParent(this);
        dialog.setFlags(1);
        const int view = m_lngPageView;
        // The colours live in two stores: those of the About box and the start-up page in the
        // branding, the splash screen's in the package. The dialog starts from the current view's
        // colour.
        dialog.setColor(view == 0       ? m_branding->lngPackageBgColor1()
                            : view == 1 ? package().lngPackageBgColor2()
                                        : m_branding->lngPackageBgColor3());
        if (!dialog.Show())
            return;
        // Changes the working copy and the visible control together. The session sees the new
        // colour only after a save.
        if (view == 0) {
            m_branding->setLngPackageBgColor1(dialog.Color());
            m_imgAbout->setBackColor(dialog.Color());
        } else if (view == 1) {
            package().setLngPackageBgColor2(dialog.Color());
            m_imgSplash->setBackColor(dialog.Color());
        } else {
            m_branding->setLngPackageBgColor3(dialog.Color());
            m_page->setBackColor(dialog.Color());
        }
    });
}

// Removing the picture also empties the stored one, so the next save does not bring it back.
void frmBrandingEditor::RemoveImage() {
    if (m_lngPageView == 0) {
        m_imgAbout->clear();
        m_branding->setAboutBg({});
        m_branding->setStrAboutImageType({});
    } else if (m_lngPageView == 1) {
        m_imgSplash->clear();
        package().setSplashBg({});
        package().setStrSplashImageType({});
    }
}

void frmBrandingEditor::InsertImage() {
    try {
        const QString filter = QStringLiteral(
            "All Supported Image Formats|*.bmp;*.gif;*.ico;*.jpg;*.j2k;*.jp2;*.pcx;*.png;*.tif;*.tga|BMP (*.bmp)|*.bmp|"
            "GIF (*.gif)|*.gif|ICO (*.ico)|*.ico|JPEG (*.jpg)|*.jpg|JPEG2000 (j2k/jp2)|*.j2k;*.jp2|PCX (*.pcx)|*.pcx|"
            "PNG (*.png)|*.png|TIFF (*.tif)|*.tif|TGA (*.tga)|*.tga");
        QString path, extension;
        modMain::ShowFileDialog(true, QStringLiteral("Insert Image"), QString(), this, filter, QString(), path,
                                extension);
        // A cancelled dialog leaves the path empty, and a typed name may not exist; either way the
        // present picture stays.
        if (path.isEmpty() || !QFile::exists(path))
            return;
        QFile file(path);
        // Thrown as vb::Error because the handler below shows only that kind; other exceptions
        // travel on to the tool click's message.
        if (!file.open(QIODevice::ReadOnly))
            throw vb::Error(75, file.errorString());
        // The file's own bytes are kept, not a decoded picture, so the lower-cased type must be
        // stored with them for the picture to be loaded again.
        const QByteArray bytes = file.readAll();
        const QString type = extension.toLower();
        if (m_lngPageView == 0) {
            m_branding->setAboutBg(bytes);
            m_branding->setStrAboutImageType(type);
            modMain::LoadImageXFromBytes(m_imgAbout, bytes, type);
        } else if (m_lngPageView == 1) {
            package().setSplashBg(bytes);
            package().setStrSplashImageType(type);
            modMain::LoadImageXFromBytes(m_imgSplash, bytes, type);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbExclamation);
    }
}

// Writes the package file, then the branding, and hands both to the session only when each step
// before has worked. A false result leaves the editor open for another try. If the branding fails,
// the package file has already been written.
bool frmBrandingEditor::SavePackageAndBranding() {
    SessionState& s = Session();
    if (!s.gbSystemMode)
        return false;
    try {
        // The visible page is held only by the page editor until it is stored, so without this
        // step its latest edits would be missing from the save.
        StoreTabContent(selectedRecordTab());
        // The user's data folder of this application, never the program folder; the window's
        // title names the file, for the installer builder.
        const QString folder = PackageDataFolder(s.gstrStartConn);
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // made ends here.
        if (!QDir().mkpath(folder)) {
            ui::MsgBox(QStringLiteral("Can't save to file: %1").arg(package().GetPackageFileName(folder)),
                       ui::vbCritical);
            return false;
        }
        if (!package().SavePackage(folder))
            return false;
        if (!m_branding->SaveBranding(m_conCur))
            return false;
        // A session started without the branding part holds a stand-in that reads nothing.
        if (!dynamic_cast<CPackageInfo*>(s.goPackage.get()))
            s.goPackage = std::make_shared<CPackageInfo>();
        // Reads back the file just written, which both refreshes the session's package and proves
        // that the file can be loaded.
        s.goPackage->LoadPackage(s.goPackage->GetPackageFileName(folder));
        if (!s.goPackage->IsLoaded())
            return false;
        // The edits become the session's only now; the editor keeps its own copy.
        s.goBranding = std::make_shared<CBrandingInfo>(*m_branding);
        return true;
    } catch (const std::exception&) {
        // Failures become a plain false here; SaveAndClose and unloadAllowed tell the user.
        return false;
    }
}

void frmBrandingEditor::SaveAndClose() {
    guarded("Error saving package and exiting.", [&] {
        // Cleared first, so that after a failed save a later close asks about the changes again.
        m_closeDecided = false;
        if (SavePackageAndBranding()) {
            // Must be set before close(), which runs closeEvent before it returns and would
            // otherwise ask whether to save what was just saved.
            m_closeDecided = true;
            close();
        } else {
            ui::MsgBox(QStringLiteral("Unable to save the package."), ui::vbOKOnly);
        }
    });
}

void frmBrandingEditor::CancelAndClose() {
    guarded("Error exiting.", [&] {
        // Closes without the question and without a save; the edits go with the editor's own
        // copies.
        m_closeDecided = true;
        close();
    });
}

void frmBrandingEditor::RemovePackageAndClose() {
    guarded("Error removing package.", [&] {
        // Once the package is removed the window closes without asking, since answering yes to the
        // save question would write the package again.
        if (package().RemovePackage(PackageDataFolder(Session().gstrStartConn))) {
            m_closeDecided = true;
            close();
        } else {
            ui::MsgBox(QStringLiteral("Unable to remove package.") + QLatin1Char('\r'), ui::vbOKOnly);
        }
    });
}

void frmBrandingEditor::ShowPackageFiles() {
    guarded("Error starting the file packager.", [&] {
        branding::frmPackageFiles dialog(this);
        // The dialog gets the editor's own package object, the same one that
        // SavePackageAndBranding writes.
        dialog.ShowForm(package());
    });
}

void frmBrandingEditor::ShowPackageSettings() {
    guarded("Error starting the settings screen.", [&] {
        branding::frmPackageSettings dialog(this);
        dialog.ShowForm(package(), m_branding.get());
    });
}

bool frmBrandingEditor::unloadAllowed() {
    // Asked before the decision flag, so a busy report viewer holds the window open even after a
    // successful save or a cancel command.
    if (modMain::ReportViewersBusy(true, reportViewers()))
        return false;
    if (m_closeDecided)
        return true;
    // Cancel keeps the window open, No closes it without saving, and Yes closes it only if the
    // save succeeds, so a failed save does not lose the edits.
    const int answer = ui::MsgBox(QStringLiteral("Do you want to save your changes?"),
                                  ui::vbYesNoCancel | ui::vbInformation, QStringLiteral("Save Package Changes?"));
    if (answer == ui::vbCancel)
        return false;
    if (answer == ui::vbYes && !SavePackageAndBranding()) {
        ui::MsgBox(QStringLiteral("Unable to save the package."), ui::vbOKOnly);
        return false;
    }
    return true;
}

void frmBrandingEditor::closeEvent(QCloseEvent* event) {
    bool allowed = true;
    guarded("Error unloading.", [&] { allowed = unloadAllowed(); });
    // A refused close drops the earlier decision to close, so the next attempt asks again.
    if (!allowed) {
        m_closeDecided = false;
        m_loading = false;
        event->ignore();
        return;
    }
    m_loading = true;
    // From here on the close goes ahead: the cleaning up runs while the controls still exist, and
    // a failing step cannot stop it.
    quietly([&] { modMain::ChgDirToAppPath(); });
    quietly([&] { ResetEditor(); });
    m_loading = false;
    event->accept();
}

void frmBrandingEditor::resizeEvent(QResizeEvent* event) {
    // The base class lays out the window first, because the steps below fit the page to the new
    // sizes.
    QMainWindow::resizeEvent(event);
    // The view number starts at 0, so a resize before the start-up page was ever shown does not
    // touch its controls. The page is fitted before the report that lies on it.
    if (m_lngPageView == 2) {
        quietly([&] { SetActiveTextControl(m_page); });
        quietly([&] { FitPage(); });
        quietly([&] { LayoutPropHeader(); });
        quietly([&] { FitReportToTab(); });
    } else {
        quietly([&] { SetActiveTextControl(nullptr); });
    }
}

#include "moc_frmBrandingEditor.cpp"
