/*
 * Runs the main window of the installer builder: it creates the tabs from the table of box specs,
 * fills the boxes from the settings record, and writes them back when the window closes. Boxes and
 * check boxes are registered by name while the controls are created, and later code reaches them
 * through those names. The constructor only creates the controls; ShowForm then loads the
 * settings, fills the boxes and the side menu, and shows the window. A flag set during a build
 * makes the window refuse to close.
 */
#include "install/builder/frmExeMaker.h"

#include "core/ShellLauncher.h"
#include "install/builder/BuilderPaths.h"
#include "install/builder/SideMenu.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>

namespace kitwright {
namespace {

// Size of the tab area in pixels. The window's first size derives from it: 790 + 360 by 400 + 260,
// that is 1150 by 660.
constexpr int kTabWidth = 790;
constexpr int kTabHeight = 400;

// A box for the longer help texts: wraps over its lines but takes no line break, as
// line breaks are typed as the mark "\n"; keeps to its input limit.
class MemoBox : public QPlainTextEdit {
public:
    // QPlainTextEdit has no length limit of its own, so the handler cuts the text after each
    // change, whether typed, pasted or set by code. The height comes from the number of text lines
    // plus the frame and 8 pixels for the inner margin.
    MemoBox(int limit, int lines, QWidget* parent) : QPlainTextEdit(parent), m_limit(limit) {
        setTabChangesFocus(true);
        const int line = fontMetrics().lineSpacing();
        setFixedHeight(lines * line + 2 * frameWidth() + 8);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString t = toPlainText();
            if (t.size() > m_limit) {
                // Setting the shortened text would signal another change from inside this handler;
                // the blocker prevents that.
                QSignalBlocker block(this);
                setPlainText(t.left(m_limit));
                // setPlainText puts the cursor at the start, so it is moved back to where typing
                // goes on.
                moveCursor(QTextCursor::End);
            }
        });
    }

protected:
    // Stops both Enter keys before the editor can insert a line break. An ignored key event goes
    // on to the parent widget, and other keys keep the editor's normal handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            e->ignore();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

private:
    int m_limit;
};

// Where Kitwright writes for the user who runs it.
QString userKitFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillark/Kitwright");
}

QLabel* blueNote(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(p);
    return label;
}

} // namespace

// The program folder falls back to the folder of the running program. The work folder, where the
// settings are kept, is the one given, else the program folder if one was given, else the user's
// own data folder.
frmExeMaker::frmExeMaker(const QString& programFolder, QWidget* parent, const QString& workFolder)
    : QMainWindow(parent),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder),
      m_workFolder(workFolder) {
    // This tests the parameter and not m_programFolder, which has already received its fallback.
    // With the member, a normal start would write its settings beside the program and not in the
    // user's folder.
    if (m_workFolder.isEmpty())
        m_workFolder = programFolder.isEmpty() ? userKitFolder() : programFolder;
    // Does nothing when the folder exists. It has to come before the first save, which expects a
    // folder to write into.
    QDir().mkpath(m_workFolder);
    setObjectName(QStringLiteral("frmExeMaker"));
    createControls();
}

frmExeMaker::~frmExeMaker() = default;

// ShowForm loads from this path and closeEvent saves to it, so both work on the same file.
QString frmExeMaker::settingsPath() const { return joinPath(m_workFolder, QStringLiteral("_qzInfo.dat")); }

// Creates every control once but leaves the side menu without pages, as BuildSideMenu adds them
// later. The child widgets have Qt parents that delete them, so the member pointers do not own
// anything.
void frmExeMaker::createControls() {
    auto* panMain = new QSplitter(Qt::Horizontal, this);
    panMain->setObjectName(QStringLiteral("panMain"));
    panMain->setChildrenCollapsible(false);
    auto* left = new QWidget(panMain);
    auto* grid = new QGridLayout(left);
    grid->setContentsMargins(win::TwipsToPixels(60), 4, win::TwipsToPixels(60), 0);

    m_tabMain = new QTabWidget(left);
    m_tabMain->setObjectName(QStringLiteral("tabMain"));
    // Tabs are added in the order of the enum, which makes a tab's index equal to its Tab value.
    for (int t = 0; t < kTabCount; ++t)
        m_tabMain->addTab(createTab(static_cast<Tab>(t)), tabCaption(static_cast<Tab>(t)));
    m_tabMain->setFixedSize(kTabWidth, kTabHeight);

    m_cmdBuild = new QPushButton(QStringLiteral("Build"), left);
    m_cmdBuild->setObjectName(QStringLiteral("cmdBuild"));
    m_cmdBuild->setToolTip(QStringLiteral("Press to build your exe file."));
    m_cmdBuild->setFixedSize(96, 32);
    connect(m_cmdBuild, &QPushButton::clicked, this, &frmExeMaker::BuildSetup);

    grid->addWidget(m_tabMain, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_cmdBuild, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(createBuildFrame(), 1, 0, 1, 2);
    // The tab area has a fixed size, so the extra height goes to the build frame in row 1 and
    // through it to the package list.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    m_barSide = new QToolBox(panMain);
    m_barSide->setObjectName(QStringLiteral("barSide"));
    m_barSide->setMinimumWidth(win::TwipsToPixels(1000));
    // Both panes already have the splitter as parent; adding them in this order puts the tab side
    // at index 0 and the side menu at index 1, the indexes the stretch factors use.
    panMain->addWidget(left);
    panMain->addWidget(m_barSide);
    panMain->setStretchFactor(0, 1);
    panMain->setStretchFactor(1, 1);
    setCentralWidget(panMain);

    auto* staMain = new QStatusBar(this);
    staMain->setObjectName(QStringLiteral("staMain"));
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(staMain);
        // The object names count from 1 while the array counts from 0, so m_panels[0] is
        // "staMainPanel1".
        m_panels[i]->setObjectName(QStringLiteral("staMainPanel%1").arg(i + 1));
    }
    m_progress = new QProgressBar(staMain);
    m_progress->setObjectName(QStringLiteral("overallprogress"));
    m_progress->setTextVisible(false);
    m_lblProgName = new QLabel(staMain);
    m_lblProgName->setObjectName(QStringLiteral("lblProgName"));
    staMain->addWidget(m_panels[0], 1);
    staMain->addWidget(m_progress);
    staMain->addWidget(m_lblProgName);
    staMain->addPermanentWidget(m_panels[1]);
    staMain->addPermanentWidget(m_panels[2]);
    m_progress->hide();
    m_lblProgName->hide();
    setStatusBar(staMain);

    m_balloon = new Balloon(this);
    m_balloon->setObjectName(QStringLiteral("balMsg"));
    resize(kTabWidth + 360, kTabHeight + 260);
}

// Goes through the whole spec table and takes the rows of this tab, so the rows appear in the
// table's order. A new box needs a row in the table and no code here, unless it wants a heading.
QWidget* frmExeMaker::createTab(Tab tab) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(5);
    column->addLayout(form);
    column->addStretch(1);
    if (tab == Tab::SupportInfo)
        form->addRow(blueNote(QStringLiteral("This information appears in \"Add / Remove Programs\" on Windows 2000 "
                                             "and newer."),
                              page));
    for (const BoxSpec& spec : boxSpecs()) {
        if (spec.tab != tab)
            continue;
        const QString name = QLatin1String(spec.name);
        // The heading is tied to this box's name, so it stands directly above it. A wait text
        // placed earlier in the table would end up over the heading.
        if (name == QLatin1String("txtPleaseWait"))
            form->addRow(blueNote(QStringLiteral("Setup In Progress - Wait Strings"), page));
        QWidget* box = nullptr;
        // Boxes of more than one line become a MemoBox and the others a QLineEdit. Both keep to
        // spec.limit, and boxText and setBoxText tell the two apart again.
        if (spec.lines > 1) {
            box = new MemoBox(spec.limit, spec.lines, page);
        } else {
            auto* edit = new QLineEdit(page);
            edit->setMaxLength(spec.limit);
            box = edit;
        }
        box->setObjectName(name);
        // From here on the box is found by its name. The map only points to it; the page owns the
        // box.
        m_boxes.insert(name, box);
        if (!spec.picker) {
            form->addRow(QLatin1String(spec.label), box);
            continue;
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        auto* pick = new QPushButton(QStringLiteral("..."), page);
        pick->setObjectName(QLatin1String(spec.picker));
        // A square as high as the box beside it.
        const int side = box->sizeHint().height();
        pick->setFixedSize(side, side);
        // The name is captured by value because the variable ends with this pass of the loop, long
        // before a click.
        connect(pick, &QPushButton::clicked, this, [this, name] { pickFile(name); });
        row->addWidget(box);
        row->addWidget(pick);
        form->addRow(QLatin1String(spec.label), row);
    }
    // The tabs that have default texts. ShowForm fills the same six when no usable texts were
    // loaded, so a tab added here belongs in that list too.
    static const QHash<int, const char*> restoreNames = {
        {int(Tab::Welcome), "cmdRestoreWelcome"}, {int(Tab::License), "cmdRestoreLicense"},
        {int(Tab::Final), "cmdRestoreFinal"},     {int(Tab::Reboot), "cmdRestoreReboot"},
        {int(Tab::Repair), "cmdRestoreRepair"},   {int(Tab::Uninstall), "cmdRestoreUninstall"}};
    if (restoreNames.contains(int(tab))) {
        auto* restore = new QPushButton(QStringLiteral("Restore Defaults"), page);
        restore->setObjectName(QLatin1String(restoreNames.value(int(tab))));
        // Restoring changes only the boxes. The record and the file keep the old texts until
        // SaveSetupDat runs.
        connect(restore, &QPushButton::clicked, this, [this, tab] { setScreenDefaults(tab); });
        form->addRow(QString(), restore);
        // The button was added just above, so its row is the last one: rowCount() - 1.
        form->itemAt(form->rowCount() - 1, QFormLayout::FieldRole)->setAlignment(Qt::AlignRight);
    }
    if (tab == Tab::Setup) {
        auto* picture = new QLabel(page);
        picture->setObjectName(QStringLiteral("XPImage2"));
        picture->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
        form->addRow(QString(), picture);
    }
    return page;
}

QWidget* frmExeMaker::createBuildFrame() {
    auto* fraBuild = new QGroupBox(this);
    fraBuild->setObjectName(QStringLiteral("fraBuild"));
    auto* layout = new QGridLayout(fraBuild);
    layout->addWidget(new QLabel(QStringLiteral("Include:"), fraBuild), 0, 0);
    const std::pair<const char*, const char*> checks[] = {{"chkHideProg", "Hide Progress Indicator?"},
                                                          {"chkQuillarkOS", "Include Quillark RunTime?"},
                                                          {"chkMdac", "Include MDAC?"}};
    // Column 0 holds the label, so the three check boxes take columns 1 to 3 and the buttons 4 and
    // 5. A fourth check box would land on the Add button's column, and the list's span of 6 would
    // have to grow.
    int column = 1;
    for (const auto& [name, caption] : checks) {
        auto* check = new QCheckBox(QLatin1String(caption), fraBuild);
        check->setObjectName(QLatin1String(name));
        // SaveSetupDat, isChecked and setChecked look the check boxes up under these names.
        m_checks.insert(QLatin1String(name), check);
        layout->addWidget(check, 0, column++);
    }
    m_cmdAdd = new QPushButton(QStringLiteral("Add ..."), fraBuild);
    m_cmdAdd->setObjectName(QStringLiteral("cmdSelectFileToAdd"));
    m_cmdRemove = new QPushButton(QStringLiteral("Remove"), fraBuild);
    m_cmdRemove->setObjectName(QStringLiteral("cmdRemoveFile"));
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmExeMaker::addPackageClicked);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmExeMaker::removePackageClicked);
    layout->addWidget(m_cmdAdd, 0, 4);
    layout->addWidget(m_cmdRemove, 0, 5);
    m_lvwFiles = new QTreeWidget(fraBuild);
    m_lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    m_lvwFiles->setRootIsDecorated(false);
    m_lvwFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvwFiles->setHeaderLabels({QStringLiteral("Package"), QStringLiteral("Status")});
    m_lvwFiles->setColumnWidth(0, 425);
    m_lvwFiles->setColumnWidth(1, 80);
    layout->addWidget(m_lvwFiles, 1, 0, 1, 6);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(3, 1);
    return fraBuild;
}

// Can be called again, since it empties the tool box before filling it. Updates are off in between
// so that the half-built menu is not painted.
void frmExeMaker::BuildSideMenu() {
    m_barSide->setUpdatesEnabled(false);
    while (m_barSide->count() > 0) {
        QWidget* page = m_barSide->widget(0);
        m_barSide->removeItem(0);
        // removeItem takes the page out of the tool box without deleting it, so the page is
        // deleted here along with its buttons.
        delete page;
    }
    const QList<SideGroup>& groups = sideGroups();
    for (int g = 0; g < groups.size(); ++g) {
        auto* page = new QWidget;
        page->setObjectName(groups[g].key);
        auto* column = new QVBoxLayout(page);
        column->setSpacing(0);
        for (int i = 0; i < groups[g].items.size(); ++i) {
            const auto& [key, caption] = groups[g].items[i];
            auto* item = new QPushButton(caption, page);
            // The group's key is put in front because item keys repeat: the first items become
            // "Frame 1.Tool1", "Frame 2.Tool1" and "Frame 3.Tool1".
            item->setObjectName(groups[g].key + QLatin1Char('.') + key);
            item->setFlat(true);
            item->setCursor(Qt::PointingHandCursor);
            item->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px 8px; border: none; }"
                                               "QPushButton:hover { text-decoration: underline; }"));
            // The maker's addresses are not ours to give: those help items stay disabled.
            const bool address = g == 1 && (i == 1 || i == 2 || i == 3 || i == 4 || i == 6);
            // A disabled button sends no click, so Help items 2 to 5 and 7 do not reach
            // SideMenuItemClick, which has no branch for them. The indexes tested above count from
            // 0, so index 6 is item 7.
            item->setEnabled(!address);
            // The lambda outlives the loop and therefore copies what it needs. The caption is a
            // structured binding and is captured through a variable of its own.
            connect(item, &QPushButton::clicked, this, [this, g, i, item, caption = caption] {
                // The centre is taken in the tool box's coordinates, because balloonPlace adds the
                // tool box's own left edge to it.
                const QPoint centre = item->mapTo(m_barSide, item->rect().center());
                SideMenuItemClick(g + 1, i + 1, caption, centre.x());
            });
            column->addWidget(item);
        }
        column->addStretch(1);
        m_barSide->addItem(page, groups[g].caption);
    }
    m_barSide->setUpdatesEnabled(true);
}

// Fills the window in stages that depend on the mode. NoFile gets the first-start values and then
// the screen defaults, TextsMissing keeps what the record held and gets the defaults, and Loaded
// takes everything from the record. Later stages overwrite earlier ones, so their order decides
// which text a box ends up with.
void frmExeMaker::ShowForm() {
    ui::DoEvents();
    const QString path = settingsPath();
    setWindowTitle(path + QStringLiteral(" - Kitwright"));
    m_innerHeightAtStart = height();
    m_listHeightAtStart = m_lvwFiles->height();
    Mode mode = Mode::NoFile;
    // The mode stays NoFile when there is no file or when LoadSetupDat returns false; otherwise
    // fillFromRecord decides it.
    if (FileExists(path) && LoadSetupDat(path))
        fillFromRecord(mode);
    if (mode == Mode::NoFile) {
        for (const DefaultText& d : firstStartValues())
            setBoxText(QLatin1String(d.box), QLatin1String(d.text));
        for (const QString& box : firstStartEmptied())
            setBoxText(box, QString());
        setChecked(QStringLiteral("chkHideProg"), false);
        setChecked(QStringLiteral("chkQuillarkOS"), true);
        setChecked(QStringLiteral("chkMdac"), false);
    }
    if (mode != Mode::Loaded) {
        for (Tab tab : {Tab::Welcome, Tab::License, Tab::Final, Tab::Reboot, Tab::Repair, Tab::Uninstall})
            setScreenDefaults(tab);
        for (const char* box : {"txtURLInfoAbout", "txtHelpLink", "txtURLUpdateInfo", "txtComments"})
            setBoxText(QLatin1String(box), QString());
        // A display name from the record or the first-start values is kept; only a blank one is
        // replaced.
        if (boxText(QStringLiteral("txtDisplayName")).trimmed().isEmpty())
            setBoxText(QStringLiteral("txtDisplayName"), QStringLiteral("Database Application"));
        setBoxText(QStringLiteral("txtPublisher"), QString());
        setBoxText(QStringLiteral("txtContact"), QString());
    }
    BuildSideMenu();
    LoadPackageList();
    m_tabMain->setCurrentIndex(0);
    show();
    ui::DoEvents();
}

// Sets the check boxes and the boxes that are not captions in either case, and copies the captions
// only when the record has some. The mode tells ShowForm which of the two happened.
void frmExeMaker::fillFromRecord(Mode& mode) {
    for (const auto& [name, flagAt] :
         {std::pair{"chkMdac", setupdat::kIncludeMdac}, std::pair{"chkQuillarkOS", setupdat::kIncludeRuntime},
          std::pair{"chkHideProg", setupdat::kHideProgress}})
        setChecked(QLatin1String(name), m_record.flag(flagAt));
    for (const BoxSpec& spec : boxSpecs())
        if (!spec.isCaption())
            setBoxText(QLatin1String(spec.name), m_record.text(spec.field));
    // The first two captions stand for all of them. If both are blank the caption boxes are left
    // for ShowForm to fill with defaults; if either has text, all captions are copied, blank ones
    // included.
    if (m_record.text(setupdat::caption(0)).isEmpty() && m_record.text(setupdat::caption(1)).isEmpty()) {
        mode = Mode::TextsMissing;
        return;
    }
    mode = Mode::Loaded;
    for (const BoxSpec& spec : boxSpecs())
        if (spec.isCaption())
            setBoxText(QLatin1String(spec.name), m_record.text(spec.field));
}

// Overwrites whatever the listed boxes hold, including text typed by the user; boxes not in the
// tab's list stay as they are.
void frmExeMaker::setScreenDefaults(Tab tab) {
    for (const DefaultText& d : screenDefaults(tab))
        setBoxText(QLatin1String(d.box), QLatin1String(d.text));
}

// The result tells ShowForm whether to fill the boxes from the record, not whether loading
// succeeded. Only a truncated file gives false.
bool frmExeMaker::LoadSetupDat(const QString& path) {
    QString error;
    switch (m_record.load(path, &error)) {
        // The record is unchanged in this case. On a first load it is still all zeros, its
        // captions read as blank, and ShowForm goes on with the default texts.
        case setupdat::SetupDatRecord::CannotOpen:
            ui::MsgBox(QStringLiteral("Can't open setup dat file: ") + path + QLatin1Char('\r') + error,
                       ui::vbCritical);
            break;
        // The record already holds the bytes that were read, so the boxes are filled from them
        // after the message. load sets no error text in this case, so the message shows only the
        // path.
        case setupdat::SetupDatRecord::WrongVersion:
            ui::MsgBox(QStringLiteral("Setup Dat File Error: ") + path, ui::vbCritical);
            break;
        case setupdat::SetupDatRecord::Truncated:
            ui::MsgBox(QStringLiteral("The setup dat file is damaged and was not loaded: ") + path + QLatin1Char('\r') +
                           error + QStringLiteral("\rKitwright starts with its first-start settings."),
                       ui::vbCritical);
            // Without this the caller would fill the boxes from a record the file never reached;
            // false keeps the mode at NoFile.
            return false;
        case setupdat::SetupDatRecord::Loaded: break;
    }
    return true;
}

// Copies the check boxes and all boxes into the record and writes it out. Bytes that no field
// covers keep what was loaded, because the record is updated and not built anew.
void frmExeMaker::SaveSetupDat(const QString& path) {
    // Only a checked box is true here; a grey one counts as clear.
    auto checked = [this](const char* name) {
        // The name must be one registered by createBuildFrame, since the pointer is used without a
        // test.
        return m_checks.value(QLatin1String(name))->checkState() == Qt::Checked;
    };
    m_record.setFlag(setupdat::kIncludeMdac, checked("chkMdac"));
    m_record.setFlag(setupdat::kIncludeRuntime, checked("chkQuillarkOS"));
    m_record.setFlag(setupdat::kHideProgress, checked("chkHideProg"));
    // The display name names the uninstall entry, which holds no backslash.
    const QString displayName = boxText(QStringLiteral("txtDisplayName"));
    // The box itself is corrected, and before the loop below reads it, so the window and the file
    // show the same name: "Sales\North" becomes "Sales North".
    if (displayName.contains(QLatin1Char('\\'))) {
        QString changed = displayName;
        setBoxText(QStringLiteral("txtDisplayName"), changed.replace(QLatin1Char('\\'), QLatin1Char(' ')));
    }
    // setText trims each text and cuts it to the field's width in bytes, so a long text can be
    // shorter in the file than in its box.
    for (const BoxSpec& spec : boxSpecs())
        m_record.setText(spec.field, boxText(QLatin1String(spec.name)));
    QString error;
    // A failed save is reported here and not passed on, so closeEvent goes on closing.
    if (!m_record.save(path, &error))
        ui::MsgBox(QStringLiteral("Can't save to file: ") + path + QLatin1Char('\r') + error, ui::vbCritical);
}

void frmExeMaker::closeEvent(QCloseEvent* event) {
    // The build lets events run while it packs: the window stays until it is done.
    if (m_building) {
        event->ignore();
        return;
    }
    // The settings are saved on each close that is let through, without asking; there is no other
    // save in this flow.
    SaveSetupDat(settingsPath());
    m_balloon->hide();
    event->accept();
}

void frmExeMaker::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ResizePanes();
}

// Qt also sends resize events while the window is not on the screen; the test below skips those.
void frmExeMaker::ResizePanes() {
    // The splitter and the frame's layout grow the package list with the window; the
    // side menu lays its groups out again.
    if (isMinimized() || !isVisible())
        return;
    m_barSide->updateGeometry();
}

// Takes the group and item counted from 1, the item's caption as the balloon's title, and x in
// pixels from the tool box's left edge. Questions and About open the balloon, while the other
// handled items start a file or say where it was expected.
void frmExeMaker::SideMenuItemClick(int group, int item, const QString& text, double x) {
    // File names are appended to this path directly, so it has to end with a separator.
    const QString parent = GetPathPart(m_programFolder);
    auto notFound = [](const QString& path, const QString& where) {
        ui::MsgBox(QStringLiteral("Can not find\r") + path + QStringLiteral("\r\rThis file needs to be in the ") +
                       where,
                   ui::vbInformation);
    };
    auto showBalloon = [&](const Answer& answer) {
        BalloonInput in;
        in.group = group;
        in.item = item;
        in.lines = answer.lines;
        // A tool box has one page open at a time, so at most one of these two is true. Indexes 0
        // and 1 are Questions and Help, in the order of sideGroups().
        in.questionsExpanded = m_barSide->currentIndex() == 0;
        in.helpExpanded = m_barSide->currentIndex() == 1;
        // The distance from the frame's top to the client area's top is the height of the caption
        // and border. The menu positions count from the client area and windowTop from the frame,
        // so this bridges the two.
        in.captionAndFrame = (geometry().top() - frameGeometry().top()) * win::TwipsPerPixel;
        in.windowLeft = frameGeometry().left() * win::TwipsPerPixel;
        in.windowTop = frameGeometry().top() * win::TwipsPerPixel;
        in.barLeft = m_barSide->mapTo(this, QPoint(0, 0)).x() * win::TwipsPerPixel;
        in.clickX = x;
        m_balloon->adjustSize();
        in.balloonWidth = m_balloon->sizeHint().width();
        const auto [left, top] = balloonPlace(in);
        m_balloon->showAt(left, top, text, answer.text);
    };
    if (group == 1) {
        showBalloon(questionAnswer(item));
    } else if (group == 2 && item == 1) {
        const QString help = joinPath(m_programFolder, QStringLiteral("qzQkHelp.chm"));
        if (FileExists(help))
            LaunchFile(help, m_programFolder, QString());
        else
            notFound(help, QStringLiteral("Kitwright directory."));
    } else if (group == 2 && item == 6) {
        // The current folder belongs to the whole process, so it is set to the parent only for the
        // launch and put back below.
        QDir::setCurrent(parent);
        const QString license = parent + QStringLiteral("license.txt");
        if (FileExists(license))
            LaunchFile(license, parent, QString());
        else
            notFound(license, QStringLiteral("Kitwright parent directory."));
        QDir::setCurrent(m_programFolder);
    } else if (group == 2 && item == 8) {
        showBalloon(aboutAnswer());
    } else if (group == 3 && item == 1) {
        QDir::setCurrent(parent);
        const QString setup = parent + QStringLiteral("setup.exe");
        if (!FileExists(setup)) {
            notFound(setup, QStringLiteral("Kitwright parent directory."));
        } else if (ui::MsgBox(QStringLiteral("Kitwright needs to exit to perform this operation."),
                              ui::vbInformation | ui::vbOKCancel, QStringLiteral("Kitwright")) == ui::vbOK) {
            // The quotes keep a folder name with blanks together as one argument.
            LaunchFile(setup, parent, QLatin1Char('"') + parent + QLatin1Char('"'));
            QDir::setCurrent(m_programFolder);
            // close() goes through closeEvent, so the settings are saved on this way out too. The
            // current folder is already restored by then, and the repair setup has been launched.
            close();
        }
        // Reached on every path of this branch, so the folder is also restored after a missing
        // file or a Cancel.
        QDir::setCurrent(m_programFolder);
    }
}

void frmExeMaker::LaunchFile(const QString& file, const QString& startFolder, const QString& parameters) {
    // LaunchShellEx takes the parameters before the start folder, the reverse of this method's own
    // order.
    CShellExecute().LaunchShellEx(this, file, parameters, startFolder);
}

// An unknown name gives a null pointer, which both casts pass on, so the result is an empty string
// and not a crash.
QString frmExeMaker::boxText(const QString& name) const {
    QWidget* box = m_boxes.value(name);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        return edit->text();
    // MemoBox declares no Q_OBJECT of its own, so it is recognised by its base class.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        return memo->toPlainText();
    return QString();
}

// An unknown name is ignored. Both kinds of box shorten a text over their limit, so boxText may
// return less than was set here.
void frmExeMaker::setBoxText(const QString& name, const QString& text) {
    QWidget* box = m_boxes.value(name);
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->setPlainText(text);
}

// A grey box counts as checked here, whereas SaveSetupDat stores it as clear. An unknown name
// gives false.
bool frmExeMaker::isChecked(const QString& name) const {
    const QCheckBox* check = m_checks.value(name);
    return check && check->checkState() != Qt::Unchecked;
}

void frmExeMaker::setChecked(const QString& name, bool on) {
    if (QCheckBox* check = m_checks.value(name))
        check->setChecked(on);
}

QString frmExeMaker::statusText() const { return m_panels[0]->text(); }

} // namespace kitwright

#include "moc_frmExeMaker.cpp"
