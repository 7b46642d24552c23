/*
 * Runs the three-step wizard window: an introduction with the choice of an external database, a
 * tree of its tables to tick, and a button bar of menus. ShowForm creates the single window and
 * loads the menu model and the bar from the application's database. navClick asks navigate what a
 * button means and carries it out through SetStep and FillBrowserNode. Finish passes the ticked
 * tables, the bar and both connections to the model, then closes the window. Closing by any route
 * goes through unload, which releases the connections, the model and the remembered logins.
 */
#include "tools/wizard/frmWizard.h"

#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/widgets/common/KeyedErrors.h"
#include "platform/win/Twips.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/CShellExecute.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmDataLink.h"
#include "tools/wizard/frmInfo.h"
#include "tools/wizard/modWizardDB.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qzWizardDB {
namespace {

// The one place that knows the open window. The pointer turns null when the window is destroyed,
// and unload clears it earlier, because deletion on close comes a little later than the close
// itself.
QPointer<frmWizard>& theWindow() {
    static QPointer<frmWizard> window;
    return window;
}

int wizardPx(int twips) { return win::TwipsToPixels(twips); }
int twips(int pixels) { return win::PixelsToTwips(pixels); }

// In twips. A panel not in use is moved this far left instead of being hidden; LayoutSteps keeps
// its x, so it stays out there through a resize.
constexpr int kOutOfView = -40000;
constexpr int kNavButtonWidth = 1092;
constexpr int kNavButtonHeight = 312;
constexpr int kStripHeight = 390;

// The picture on the left of a step: a soft gradient with a large icon.
QPixmap stepPicture(QStyle* style, QStyle::StandardPixmap icon, QSize size) {
    // Takes its size from the label, so the label has to be placed before its picture is made.
    QPixmap picture(size);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x9c, 0xc3, 0xe6));
    p.fillRect(picture.rect(), g);
    const QPixmap glyph =
        style->standardIcon(icon).pixmap(64, 64).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Centred across, with the icon's top a quarter of the way down.
    p.drawPixmap((size.width() - glyph.width()) / 2, size.height() / 4, glyph);
    return picture;
}

// Any other key gives a null icon, which draws nothing; the placeholder row uses that.
QIcon treeImage(QStyle* style, const QString& key) {
    if (key == QLatin1String("folder_close"))
        return style->standardIcon(QStyle::SP_DirClosedIcon);
    if (key == QLatin1String("folder_open"))
        return style->standardIcon(QStyle::SP_DirOpenIcon);
    if (key == QLatin1String("table"))
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    return {};
}

// Marks a table list that has not been read. tablesListed and treeExpand recognise it by this
// text, so all three have to use the same constant.
const QString kPlaceholder = QStringLiteral("Please wait...");
// Data slots on a tree node. The two image slots hold the closed and open pictures, which the
// expand and collapse handlers swap.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
constexpr int kExpandedImageRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

} // namespace

// Null when no wizard window is open.
frmWizard* frmWizard::instance() { return theWindow(); }

// Creates all the controls before calling formLoad, because laying out and entering the first step
// touch the panels, labels, tree, bar and navigation buttons.
frmWizard::frmWizard() {
    setObjectName(QStringLiteral("frmWizard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LibraryTitle());
    const QFont font = LibraryFont();
    setFont(font);

    const QStyle::StandardPixmap pictures[3] = {QStyle::SP_ComputerIcon, QStyle::SP_DriveNetIcon,
                                                QStyle::SP_FileDialogListView};
    for (int i = 0; i < 3; ++i) {
        fraStep[i] = new QWidget(this);
        fraStep[i]->setObjectName(QStringLiteral("fraStep%1").arg(i));
        imgStep[i] = new QLabel(fraStep[i]);
        imgStep[i]->setFrameShape(QFrame::Box);
        place(imgStep[i], 0, 0, 2520, 4740);
        imgStep[i]->setPixmap(stepPicture(style(), pictures[i], imgStep[i]->size()));
        lblStep[i] = new QLabel(fraStep[i]);
        lblStep[i]->setObjectName(QStringLiteral("lblStep%1").arg(i));
        lblStep[i]->setWordWrap(true);
        lblStep[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    place(lblStep[0], 2760, 0, 5040, 3015);
    cmdDetails = new QPushButton(QStringLiteral("Information ..."), fraStep[0]);
    place(cmdDetails, 2760, 3000, 1335, 375);
    connect(cmdDetails, &QPushButton::clicked, this, [this] {
        // The advice is a convenience: nothing that fails here stops the wizard.
        try {
            frmInfo info(this);
            info.exec();
        } catch (...) {}
    });
    chkImportExternal = new QCheckBox(QStringLiteral("Import From An External Database?"), fraStep[0]);
    place(chkImportExternal, 2760, 3480, 3255, 255);
    // Matches the connect box and its button, which start visible. The handler listens to clicks
    // by the user, so setting the tick in code does not run it.
    chkImportExternal->setChecked(true);
    txtConnectString = new QPlainTextEdit(fraStep[0]);
    txtConnectString->setObjectName(QStringLiteral("txtConnectString"));
    txtConnectString->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(txtConnectString, 2760, 3720, 5175, 915);
    cmdFindDb = new QPushButton(QStringLiteral("..."), fraStep[0]);
    cmdFindDb->setObjectName(QStringLiteral("cmdFindDb"));
    place(cmdFindDb, 7920, 3720, 375, 375);

    place(lblStep[1], 2760, 90, 3960, 1230);
    tvwBrowser = new QTreeWidget(fraStep[1]);
    tvwBrowser->setObjectName(QStringLiteral("tvwBrowser"));
    tvwBrowser->setHeaderHidden(true);
    // Mouse presses go to the viewport and not to the tree widget itself, so the filter sits
    // there.
    tvwBrowser->viewport()->installEventFilter(this);
    place(tvwBrowser, 2760, 1440, 3975, 3255);

    place(lblStep[2], 4320, 90, 3360, 1110);
    ButtonBar1 = new widgets::ButtonBar(fraStep[2]);
    ButtonBar1->setObjectName(QStringLiteral("ButtonBar1"));
    ButtonBar1->setFont(font);
    // The bar starts with one group; LoadButtonBar gives it the caption of the first section and
    // adds groups for the others.
    ButtonBar1->addGroup(QStringLiteral("Items"));
    // Like every section not yet stored: an empty tag would match no stored row.
    ButtonBar1->setGroupTag(1, QStringLiteral("0"));
    place(ButtonBar1, 2640, 0, 1575, 4695);
    makeBarMenus();

    picNav = new QStatusBar(this);
    picNav->setSizeGripEnabled(false);
    const char* captions[4] = {"Cancel", "< &Back", "&Next >", "&Finish"};
    for (int i = 0; i < 4; ++i) {
        // The position in this array is the NavButton value, so the captions must stay in that
        // order. The buttons belong to the window and not to the strip, which is why resizeEvent
        // raises them above it.
        cmdNav[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        cmdNav[i]->resize(wizardPx(kNavButtonWidth), wizardPx(kNavButtonHeight));
        connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { navClick(NavButton(i)); });
    }

    connect(chkImportExternal, &QCheckBox::clicked, this, [this] { importClick(); });
    connect(cmdFindDb, &QPushButton::clicked, this, [this] { findDbClick(); });
    connect(tvwBrowser, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        // Changing the picture also fires itemChanged; treeNodeCheck lets that pass because the
        // tick is the same as before.
        node->setIcon(0, node->data(0, kExpandedImageRole).value<QIcon>());
        treeExpand(node);
    });
    connect(tvwBrowser, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { node->setIcon(0, node->data(0, kImageRole).value<QIcon>()); });
    connect(tvwBrowser, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { treeNodeCheck(node); });

    // A window not yet shown gets its resize event later, with show, so formLoad does the first
    // layout itself.
    resize(wizardPx(8625), wizardPx(5745));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    formLoad();
}

void frmWizard::place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(wizardPx(left), wizardPx(top), wizardPx(width), wizardPx(height));
}

// Puts all panels out of view and disables them, lays them out, then brings in step 0. An error is
// shown in a box and the window stays.
void frmWizard::formLoad() {
    try {
        chkImportExternal->move(chkImportExternal->x(), chkImportExternal->y() - wizardPx(15));
        m_nav.finishReady = false;
        for (QWidget* panel : fraStep) {
            panel->move(wizardPx(kOutOfView), 0);
            panel->setEnabled(false);
        }
        LayoutSteps();
        SetStep(0);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Form load error."), e);
    }
}

// Reuses the open window if there is one. The model is loaded before show, so a failed load has
// already disabled Finish when the window appears.
void frmWizard::ShowForm() {
    try {
        if (!theWindow())
            theWindow() = new frmWizard;
        frmWizard* w = theWindow();
        w->LoadMenuModel();
        w->resize(wizardPx(8625), wizardPx(5745));
        w->show();
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Show form error."), e);
    }
}

void frmWizard::Activate() {
    frmWizard* w = theWindow();
    // Activating without a window is the caller's mistake and is raised as an error, not ignored.
    if (!w)
        throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
    // Restored first, since a minimised window cannot usefully take the focus.
    if (w->isMinimized())
        w->showNormal();
    w->activateWindow();
    w->raise();
    w->setFocus();
}

// Fills the model in a fixed order: generators, groups, catalogs, then the button bar.
// LoadButtonBar looks at the model's groups and reads through the connection opened here, so it
// has to come after the groups and before the close.
void frmWizard::LoadMenuModel() {
    try {
        const LibrarySettings& s = Settings();
        // Without Secure both stay empty and the connection string alone decides how to log on.
        const QString user = s.Secure ? s.User : QString(), password = s.Secure ? s.Password : QString();
        conCur.Open(s.strConn, user, password);
        // Every later opening by the wizard logs on as this one did.
        RememberAppLogin(user, password);
        const std::shared_ptr<CMenu> menu = TheMenu();
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogGenerator"), conCur, ado::adOpenKeyset,
                ado::adLockReadOnly);
        while (!rs.IsEOF()) {
            menu->GeneratorAdd(modWizardDB::FieldText(rs, QStringLiteral("qzFormGenerator"), QString()),
                               modWizardDB::FieldBool(rs, QStringLiteral("qzAllowAdd")),
                               modWizardDB::FieldBool(rs, QStringLiteral("qzAllowModify")),
                               modWizardDB::FieldBool(rs, QStringLiteral("qzAllowDelete")));
            rs.MoveNext();
        }
        // The same recordset serves three queries and must be closed before it can be opened on
        // the next.
        rs.Close();
        rs.Open(QStringLiteral("SELECT * FROM qzGroup"), conCur, ado::adOpenKeyset, ado::adLockReadOnly);
        while (!rs.IsEOF()) {
            menu->GroupAdd(modWizardDB::FieldText(rs, QStringLiteral("qzGroup"), QString()));
            rs.MoveNext();
        }
        rs.Close();
        rs.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalog WHERE qzCatalogType='M'"), conCur, ado::adOpenKeyset,
                ado::adLockReadOnly);
        while (!rs.IsEOF()) {
            menu->CatalogAdd(modWizardDB::FieldText(rs, QStringLiteral("qzDisplayName"), QString()),
                             QString::number(modWizardDB::FieldLong(rs, QStringLiteral("qzCatalogId"), 0)));
            rs.MoveNext();
        }
        rs.Close();
        LoadButtonBar();
        conCur.Close();
    } catch (const vb::Error& e) {
        // The connection may still be open at this point; unload closes it.
        m_loadFailed = true;
        FailBox(QStringLiteral("Init menus error."), e);
    }
    // Outside the try, because LoadButtonBar catches its own errors and reports them through this
    // flag alone. SetNavButtons and Finish test the flag as well.
    if (m_loadFailed)
        cmdNav[int(NavButton::Finish)]->setEnabled(false);
}

void frmWizard::LoadButtonBar() {
    try {
        const std::shared_ptr<CMenu> menu = TheMenu();
        ado::Recordset rights;
        // Ordered by catalog id, so the groups with a right to one catalog stand next to each
        // other; the reading loop below depends on that.
        rights.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogGroups ") +
                        QStringLiteral("WHERE qzSelect <> 0 And qzGroup <> 'System' ") +
                        QStringLiteral("ORDER BY qzCatalogId, qzGroup"),
                    conCur, ado::adOpenKeyset, ado::adLockReadOnly);
        ado::Recordset rs;
        // Ordered by button group first, so rows of one section arrive together and a change of
        // caption can start the next.
        rs.Open(QStringLiteral("SELECT qzUserConfigButtonGroup.*, qzUserConfigCatalog.* ") +
                    QStringLiteral("FROM qzUserConfigButtonGroup, qzUserConfigCatalog ") +
                    QStringLiteral("WHERE qzUserConfigButtonGroup.qzUserConfigButtonGroup = ") +
                    QStringLiteral("qzUserConfigCatalog.qzButtonGroup And qzCatalogType='M' ") +
                    QStringLiteral("ORDER BY qzUserConfigButtonGroup.qzUserConfigButtonGroup, ") +
                    QStringLiteral("qzUserConfigCatalog.qzIconSortOrder, ") +
                    QStringLiteral("qzUserConfigCatalog.qzCatalogId;"),
                conCur, ado::adOpenKeyset, ado::adLockReadOnly);
        // Only a model with a group of its own besides the system group takes rights.
        bool groupsKnown = false;
        for (qint32 g = 0; g <= menu->GroupTop(); ++g) {
            const QString name = menu->GetGroupName(g);
            groupsKnown = groupsKnown || (!name.isEmpty() && name.toUpper() != QLatin1String("SYSTEM"));
        }
        // Finds the position of qzCatalogId once, whatever its case, because the search below
        // wants a column number; 0 stands in when the name is not found.
        const int rightsId = rights.State() == ado::adStateOpen && rights.Fields().Count() > 0
            ? [&] {
                  for (int i = 0; i < rights.Fields().Count(); ++i)
                      if (rights.Fields(i).Name().compare(QLatin1String("qzCatalogId"), Qt::CaseInsensitive) == 0)
                          return i;
                  return 0;
              }()
            : 0;
        QString lastCaption;
        bool laidOut = false;
        while (!rs.IsEOF()) {
            const QString sectionId =
                QString::number(modWizardDB::FieldLong(rs, QStringLiteral("qzUserConfigButtonGroup"), 0));
            const QString caption =
                modWizardDB::FieldText(rs, QStringLiteral("qzUserConfigButtonDesc"), QStringLiteral("Section"));
            // Sections follow the caption, not the id. Groups 3 "Sales", 4 "Sales" and 5 "Stock"
            // give two sections, tagged 3 and 5: the second row finds its caption unchanged and
            // joins the first. laidOut makes the first row open a section whatever its caption is.
            if (caption != lastCaption || !laidOut) {
                const int style = modWizardDB::FieldBool(rs, QStringLiteral("qzUseSmallIcons")) ? 1 : 0;
                int section = 1;
                if (laidOut)
                    section = ButtonBar1->addGroup(caption, QString(), false, ButtonBar1->currentGroup() + 1);
                else
                    ButtonBar1->setGroupCaption(1, caption);
                ButtonBar1->setGroupStyle(section, style);
                ButtonBar1->setGroupTag(section, sectionId);
                // AddBarItem puts its item into the current group, and the next addGroup goes
                // right after it, so this has to be set before either.
                ButtonBar1->setCurrentGroup(section);
                laidOut = true;
                lastCaption = caption;
            }
            const QString name = modWizardDB::FieldText(rs, QStringLiteral("qzDisplayName"), QString());
            const auto icon = qint16(modWizardDB::FieldLong(rs, QStringLiteral("qzIconIndex"), 1));
            const qint32 catalogId = modWizardDB::FieldLong(rs, QStringLiteral("qzCatalogId"), 0);
            QVariantList groups;
            // MoveFirst fails on an empty recordset.
            if (rights.RecordCount() > 0) {
                rights.MoveFirst();
                ado::ColumnFind find;
                find.column = rightsId;
                find.value = catalogId;
                rights.FindValue(find);
                // The search lands on the first row of this catalog; reading goes on until the id
                // changes or the rows end. Without a match one of these tests fails at once.
                while (!rights.IsEOF() &&
                       modWizardDB::FieldLong(rights, QStringLiteral("qzCatalogId"), 0) == catalogId) {
                    if (groupsKnown)
                        groups << modWizardDB::FieldText(rights, QStringLiteral("qzGroup"), QString());
                    rights.MoveNext();
                }
            }
            const QString item = AddBarItem(name, icon);
            const QString generator = modWizardDB::FieldText(rs, QStringLiteral("qzFormGenerator"), QString());
            // The count goes in as a top index: two groups pass 1, none passes -1. The result is
            // the entry's index in the model.
            const qint32 index = menu->MenuAdd(name, icon, generator, groups, qint32(groups.size()) - 1, false, true,
                                               false, QString(), QString::number(catalogId), QString());
            // AddBarItem has already shown the reason for an empty key. Throwing here ends the
            // load and marks it failed, since an entry without a bar item could not be tagged.
            if (item.isEmpty())
                throw vb::Error(91, QStringLiteral("Object variable or With block variable not set"));
            const int section = ButtonBar1->buttonGroup(item);
            // Ties the bar item to its model entry by index. Positions in the bar count from 1,
            // hence the + 1 on the list's index.
            ButtonBar1->setItemTag(section, ButtonBar1->buttonKeys(section).indexOf(item) + 1, QString::number(index));
            rs.MoveNext();
        }
        rs.Close();
        rights.Close();
    } catch (const vb::Error& e) {
        m_loadFailed = true;
        FailBox(QStringLiteral("Error initializing the button bar."), e);
    }
}

// Returns the key of the new item, or an empty string after showing the error.
QString frmWizard::AddBarItem(const QString& caption, int iconIndex) {
    try {
        const QString iconKey = addIconPictures(iconIndex);
        // Falls back to the first group when the bar has no current one.
        const int section = std::max(1, ButtonBar1->currentGroup());
        const int position = ButtonBar1->addItem(section, caption, iconKey, iconKey);
        return ButtonBar1->itemKey(section, position);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error adding item to the button bar (") + caption + QStringLiteral(").\r") +
                       e.description(),
                   ui::vbOKOnly, LibraryTitle());
        return {};
    }
}

// Passes on the ticked direct children of the node; the text of a child is the table's name.
void frmWizard::InitTableItems(QTreeWidgetItem* node, bool isTable, bool isView) {
    try {
        const std::shared_ptr<CMenu> menu = TheMenu();
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->checkState(0) == Qt::Checked)
                menu->TableAdd(node->child(i)->text(0), isTable, isView);
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error initializing table items.\r") + e.description(), ui::vbCritical,
                   LibraryTitle());
    }
}

void frmWizard::InitTableList() {
    try {
        // An empty tree means the table step was never filled, so there is nothing to import and
        // no error.
        if (tvwBrowser->topLevelItemCount() == 0)
            return;
        QTreeWidgetItemIterator it(tvwBrowser);
        for (; *it; ++it)
            if (nodeKey(*it) == QLatin1String("tables")) {
                InitTableItems(*it, true, false);
                return;
            }
        // Caught just below, so a tree without this node ends in a message and Finish carries on.
        throw widgets::keyMissing(QStringLiteral("tables"));
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error initializing table list.\r") + e.description(), ui::vbCritical,
                   LibraryTitle());
    }
}

// Hands everything to the model and closes. A failed load stops it at the top, so an incomplete
// model is never written.
void frmWizard::Finish() {
    if (m_loadFailed)
        return;
    ui::WaitCursor wait;
    const std::shared_ptr<CMenu> menu = TheMenu();
    // Emptied before the ticks are collected, so tables from an earlier collection do not stay in
    // the list.
    menu->TableClearAll();
    InitTableList();
    conCur.setConnectionString(Settings().strConn);
    // A link chosen before the import was unticked would otherwise still reach the update.
    if (!chkImportExternal->isChecked())
        conExternal.setConnectionString(QString());
    menu->WizUpdNow(ButtonBar1, conCur, conExternal);
    // Gives the normal cursor back before the window closes.
    wait.reset();
    close();
}

// The argument is ignored; the user gets a beep and a general message.
void frmWizard::IncompleteData(const QVariant&) {
    try {
        QApplication::beep();
        ui::MsgBox(QStringLiteral("Incomplete Data"), ui::vbInformation, LibraryTitle());
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Incomplete data error."), e);
    }
}

// ---- layout

void frmWizard::LayoutSteps() {
    const int innerWidth = twips(width()), innerHeight = twips(height());
    // The designed 5745 twips leave 5745 - 390 - 15 = 5340 for the panels above the strip.
    const int panelHeight = innerHeight - kStripHeight - 15;
    for (QWidget* panel : fraStep)
        panel->setGeometry(panel->x(), 0, wizardPx(innerWidth), wizardPx(panelHeight));
    // The filling controls reach down to the panel's bottom.
    txtConnectString->resize(txtConnectString->width(), std::max(0, wizardPx(panelHeight) - txtConnectString->y()));
    tvwBrowser->resize(tvwBrowser->width(), std::max(0, wizardPx(panelHeight) - tvwBrowser->y()));
    ButtonBar1->resize(ButtonBar1->width(), std::max(0, wizardPx(panelHeight) - ButtonBar1->y()));
}

void frmWizard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const NavPlacement p = navLayout(twips(width()), twips(height()), kNavButtonWidth, kStripHeight, isMinimized());
    // Without a change the strip, the buttons and the panels all stay where they were.
    if (!p.changed)
        return;
    picNav->setGeometry(0, height() - wizardPx(kStripHeight), width(), wizardPx(kStripHeight));
    picNav->setVisible(p.stripVisible);
    // In the order of cmdNav: Cancel, Back, Next, Finish.
    const int lefts[4] = {p.cancel, p.back, p.next, p.finish};
    for (int i = 0; i < 4; ++i) {
        cmdNav[i]->move(wizardPx(lefts[i]), wizardPx(p.top));
        cmdNav[i]->raise();
    }
    LayoutSteps();
}

// ---- steps and navigation

void frmWizard::SetStep(int step) {
    try {
        // Taken before SetNavButtons passes m_nav to enterStep, as the panel being left is needed
        // further down.
        const int old = m_nav.step;
        // Set before SetNavButtons reads it. Entering step 1 takes Finish away, step 2 grants it,
        // and step 0 leaves it as it was.
        if (step == 1)
            m_nav.finishReady = false;
        else if (step == 2)
            m_nav.finishReady = true;
        // A panel out of view could still take the focus by Tab, so it is disabled too.
        fraStep[old]->setEnabled(false);
        fraStep[step]->move(0, fraStep[step]->y());
        // When formLoad enters the first step, old and new can be the same panel, which must not
        // be moved out again.
        if (step != old)
            fraStep[old]->move(wizardPx(kOutOfView), fraStep[old]->y());
        fraStep[step]->setEnabled(true);
        SetStepTexts();
        SetNavButtons(step);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Set step error."), e);
    }
}

void frmWizard::SetNavButtons(int step) {
    try {
        enterStep(m_nav, step);
        cmdNav[int(NavButton::Back)]->setEnabled(backEnabled(step));
        cmdNav[int(NavButton::Next)]->setEnabled(nextEnabled(step));
        // A failed load keeps Finish disabled whatever step is entered.
        cmdNav[int(NavButton::Finish)]->setEnabled(m_nav.finishReady && !m_loadFailed);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Set nav buttons error."), e);
    }
}

void frmWizard::SetStepTexts() {
    try {
        setWindowTitle(LibraryTitle());
        // In twips, the same heights the constructor gave the labels; a change there belongs here
        // too.
        const int designHeights[3] = {3015, 1230, 1110};
        for (int i = 0; i < 3; ++i) {
            // The step texts break their lines with carriage returns, which the label needs as
            // line feeds.
            lblStep[i]->setText(StepText(i).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            // Lines the face wraps more than the designed one still show whole.
            lblStep[i]->resize(lblStep[i]->width(),
                               std::max(wizardPx(designHeights[i]), lblStep[i]->heightForWidth(lblStep[i]->width())));
        }
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Set caption error."), e);
    }
}

// Cancel and Finish act at once and return. Back and Next go through navigate, which decides from
// the tick, the connect box and the state of the tree; the rest of this method carries out its
// answer.
void frmWizard::navClick(NavButton button) {
    try {
        switch (button) {
            case NavButton::Cancel: close(); return;
            case NavButton::Finish: Finish(); return;
            case NavButton::Back:
            case NavButton::Next: break;
        }
        const NavOutcome out =
            navigate(m_nav, button, chkImportExternal->isChecked(), txtConnectString->toPlainText().isEmpty(),
                     !tablesListed());
        // The step stays as it is, so the user can fill in the box and press Next again.
        if (out.needConnection) {
            ui::MsgBox(QStringLiteral("Please specify a connect string before continuing."), ui::vbInformation,
                       LibraryTitle());
            return;
        }
        if (out.buildTree && txtConnectString->isEnabled()) {
            // A connection string typed into the box (or one typed over the data link's)
            // is the external database.
            const QString typed = txtConnectString->toPlainText().trimmed();
            // The box shows the link's string without its password. If the text is still what was
            // shown, the connection keeps its real string; copying the text back would lose the
            // password.
            if (typed != m_shownLink.trimmed() && conExternal.State() != ado::adStateOpen) {
                conExternal.setConnectionString(typed);
                // The password belonged to the link and has no place with a typed string.
                m_linkPassword.clear();
                m_shownLink = typed;
            }
        }
        // Locked once its tables were read: a connection that failed can still be mended.
        if (out.lockImport && tablesListed()) {
            chkImportExternal->setEnabled(false);
            txtConnectString->setEnabled(false);
            cmdFindDb->setEnabled(false);
        }
        // The new step comes into view before the tables are read, so a slow database or its error
        // message appears over the right page. A negative number means no change of step.
        if (out.newStep >= 0)
            SetStep(out.newStep);
        if (out.buildTree)
            FillBrowserNode();
    } catch (const vb::Error& e) {
        ui::ResetWait();
        FailBox(QStringLiteral("Nav error."), e);
    }
}

// Hides the controls but keeps the text, so ticking the box again brings the string back.
void frmWizard::importClick() {
    try {
        const bool on = chkImportExternal->isChecked();
        cmdFindDb->setVisible(on);
        txtConnectString->setVisible(on);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("External DB check box error."), e);
    }
}

void frmWizard::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does nothing with Escape, unlike a dialog, so it is mapped to Cancel here.
    if (event->key() == Qt::Key_Escape && cmdNav[0]->isEnabled()) {
        navClick(NavButton::Cancel);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- unload

void frmWizard::closeEvent(QCloseEvent* event) {
    // Done here and not in the button handlers, so Cancel, Finish and the title bar all clean up
    // the same way.
    unload();
    event->accept();
}

void frmWizard::unload() {
    // Each step goes on past a failure of the one before.
    for (ado::Connection* c : {&conExternal, &conCur}) {
        // A try for each connection, so an error in closing one does not keep the other open.
        try {
            if (c->State() == ado::adStateOpen)
                c->Close();
        } catch (const vb::Error&) {}
    }
    ButtonBar1->clearKeyedImages();
    // Lets go of the wizard's hold on the model; a progress window with its own reference can go
    // on using it.
    ReleaseMenu();
    ForgetAppLogin();
    m_linkPassword.clear();
    tvwBrowser->clear();
    // From here instance returns null and ShowForm creates a new window, although this one is not
    // yet deleted.
    theWindow().clear();
    // Sets the process's current folder to the stored application path, when there is one.
    const QString path = Settings().CurAppPath;
    if (!path.isEmpty())
        QDir::setCurrent(path);
    Settings().running = false;
}

} // namespace qzWizardDB

// ---- the external database

namespace qzWizardDB {
namespace {
constexpr int kHandledCheckRole = Qt::UserRole + 4;

// What a data link file names: the database file, or the server's connection string
// without its password; the link file itself when it names nothing readable.
QString chosenDatabase(const QString& linkFile) {
    try {
        const QString linked = ado::ReadDataLink(linkFile);
        const QString source = ado::ConnectionStringValue(linked, QStringLiteral("Data Source"));
        // A Jet link with a data source is named by its file; other links are named by their
        // masked connection string.
        if (ado::ProviderKindOf(linked) == ado::ProviderJet && !source.isEmpty())
            return source;
        return ado::MaskedConnectionString(linked);
    } catch (const vb::Error&) {
        return linkFile;
    }
}
} // namespace

QString frmWizard::nodeKey(const QTreeWidgetItem* node) { return node->data(0, kKeyRole).toString(); }
QString frmWizard::nodeTag(const QTreeWidgetItem* node) { return node->data(0, kTagRole).toString(); }

// Lets the user edit the data link, waits for that to end, then opens the connection once to prove
// it works and to read back its full string. The connection is closed again afterwards, because
// FillBrowserNode opens it when it needs it.
void frmWizard::findDbClick() {
    // One data link dialog at a time: a second click while it is open does nothing.
    if (m_waitingForDataLink)
        return;
    const QString folder = DataLinkFolder();
    PrepareDataLinkFile();
    const QString file = QDir(folder).filePath(QStringLiteral("dbother.udl"));
    // The waiting loop handles events, so this window can be closed and deleted while the method
    // is still running.
    const QPointer<frmWizard> self(this);
    // Tells the error handler how far things got: false while launching, true once a connection is
    // being opened.
    bool connecting = false;
    try {
        CShellExecute shell;
        const int result = shell.LaunchDocument(QVariant::fromValue<QObject*>(this), QStringLiteral("dbother.udl"),
                                                folder, CShellExecute::sesSW_SHOWDEFAULT);
        if (result != CShellExecute::seeNoError) {
            ui::MsgBox(QStringLiteral("Error on LaunchDocument: %1").arg(result), ui::vbOKOnly, LibraryTitle());
        } else {
            if (frmDataLink* dialog = shell.dataLinkDialog())
                connect(dialog, &frmDataLink::saved, this, [this, dialog] {
                    // Saved in the file, or a database file that logs on without one.
                    const bool nothingToKeep = dialog->chkSavePassword->isChecked() ||
                        dialog->cboProvider->currentIndex() == frmDataLink::PageSqlite;
                    m_linkPassword = nothingToKeep ? QString() : dialog->txtPassword->text();
                });
            // The window stays usable while the dialog is open.
            m_waitingForDataLink = true;
            // Runs the event loop for about 20 milliseconds at a time and then asks again. The
            // test after each round must come before any use of a member, as the window may be
            // gone.
            while (shell.StillExecuting()) {
                QEventLoop pause;
                QTimer::singleShot(20, &pause, &QEventLoop::quit);
                pause.exec();
                if (!self)
                    return;
            }
            m_waitingForDataLink = false;
        }
        QString link = QStringLiteral("File Name=") + file + QLatin1Char(';');
        // Quotes inside the password are doubled: pa"s becomes Password="pa""s"; and is read as
        // one value.
        if (!m_linkPassword.isEmpty()) // the keys after the file name win over the file's
            link += QStringLiteral("Password=\"") +
                QString(m_linkPassword).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\";");
        conExternal.setConnectionString(link);
        connecting = true;
        OpenExternal(conExternal);
        // The box shows the string without its password; the connection keeps the real one.
        m_shownLink = ado::MaskedConnectionString(conExternal.ConnectionString());
        txtConnectString->setPlainText(m_shownLink);
        conExternal.Close();
    } catch (const vb::Error& e) {
        // Nothing of the window may be touched, not even for a message, once it has been deleted.
        if (!self)
            return;
        // Without this an error during the wait would leave the button doing nothing from then on.
        m_waitingForDataLink = false;
        // The file is there and names a database that does not answer: the box names that
        // database (the file chosen, or the server's string), never the link file, so that
        // the designer does not look for the fault in the wrong place.
        const QString what = connecting && QFileInfo(file).isFile()
            ? QStringLiteral("Error connecting to the database in ") + chosenDatabase(file) + QLatin1Char('\r')
            : QStringLiteral("Error launching ") + file + QStringLiteral("\rPlease ensure this file exists.\r");
        ui::MsgBox(what + e.description(), ui::vbOKOnly, LibraryTitle());
    }
}

QTreeWidgetItem* frmWizard::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                    const QString& image, const QString& tag) {
    // Keys are unique across the whole tree, and a repeated one raises an error. Nodes without a
    // key, like the placeholder, are exempt. The tree is searched for each new node, so long lists
    // cost more per table.
    if (!key.isEmpty()) {
        QTreeWidgetItemIterator it(tvwBrowser);
        for (; *it; ++it)
            if (nodeKey(*it) == key)
                throw widgets::keyTaken(key);
    }
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, Qt::Unchecked);
    // Equals the starting tick, so treeNodeCheck sees no change until the user makes one. All data
    // is set before the node joins the tree, while it cannot fire itemChanged.
    node->setData(0, kHandledCheckRole, int(Qt::Unchecked));
    node->setData(0, kKeyRole, key);
    node->setData(0, kTagRole, tag);
    node->setData(0, kImageRole, treeImage(style(), image));
    node->setIcon(0, treeImage(style(), image));
    // Either branch gives the node to the tree, which deletes it later.
    if (parent)
        parent->addChild(node);
    else
        tvwBrowser->addTopLevelItem(node);
    return node;
}

// False for an empty tree and for a root holding just the placeholder. A root without children
// counts as listed: the database was read and had no tables to offer.
bool frmWizard::tablesListed() const {
    if (tvwBrowser->topLevelItemCount() == 0)
        return false;
    const QTreeWidgetItem* root = tvwBrowser->topLevelItem(0);
    return !(root->childCount() == 1 && root->child(0)->text(0) == kPlaceholder);
}

// Works in two passes. Without a node it rebuilds the tree as a root with a placeholder and
// expands it; that fires itemExpanded, and treeExpand calls back here with the root to read the
// tables. The first pass returns true even if that reading failed.
bool frmWizard::FillBrowserNode(QTreeWidgetItem* node) {
    try {
        if (!node) {
            tvwBrowser->clear();
            QTreeWidgetItem* root = addNode(nullptr, QStringLiteral("tables"), QStringLiteral("Tables"),
                                            QStringLiteral("folder_close"), QStringLiteral("TABLE"));
            // The open picture and the placeholder have to be in place before setExpanded, as its
            // handler uses both.
            root->setData(0, kExpandedImageRole, treeImage(style(), QStringLiteral("folder_open")));
            addNode(root, QString(), kPlaceholder, QString(), QString());
            root->setExpanded(true);
            return true;
        }
        OpenExternal(conExternal);
        ado::Recordset rs = conExternal.OpenSchema(ado::adSchemaTables);
        // The root's tag, TABLE, is compared with the TABLE_TYPE of the schema rows, so views and
        // other kinds drop out.
        const QString tag = nodeTag(node);
        while (!rs.IsEOF()) {
            const QString type = modWizardDB::FieldText(rs, QStringLiteral("TABLE_TYPE"), QString());
            if (type == tag) {
                const QString name = modWizardDB::FieldText(rs, QStringLiteral("TABLE_NAME"), QString());
                if (!IsSystemTable(name) && type == QLatin1String("TABLE")) {
                    // The "k" keeps table keys apart from the root's: a table called tables gets
                    // the key ktables and does not clash.
                    addNode(tvwBrowser->topLevelItem(0), QStringLiteral("k") + name, name, QStringLiteral("table"),
                            QStringLiteral("table"));
                }
            }
            rs.MoveNext();
        }
        rs.Close();
        conExternal.Close();
        return true;
    } catch (const vb::Error& e) {
        // Closed here so that a later attempt can open the connection again. Tables already added
        // stay in the tree.
        if (conExternal.State() == ado::adStateOpen)
            conExternal.Close();
        ui::MsgBox(e.description(), ui::vbCritical, LibraryTitle());
        return false;
    }
}

// Reads the tables the first time the root opens. New nodes go in behind the placeholder, so child
// 0 is the one to remove: a failure after three tables leaves 4 children and drops it, a failure
// before the first leaves 1 and keeps it.
void frmWizard::treeExpand(QTreeWidgetItem* node) {
    try {
        // Passes for a root whose list is still unread; table nodes and later expansions of a
        // filled root end here.
        if (node->parent() || node->childCount() != 1 || node->child(0)->text(0) != kPlaceholder)
            return;
        tvwBrowser->viewport()->update();
        // A list that could not be read at all keeps its placeholder: Next after Back reads
        // it again. One that stopped halfway keeps what it listed.
        if (FillBrowserNode(node) || node->childCount() > 1)
            delete node->takeChild(0);
    } catch (const vb::Error& e) {
        ui::MsgBox(e.description(), ui::vbCritical, LibraryTitle());
    }
}

void frmWizard::treeNodeCheck(QTreeWidgetItem* node) {
    // Only a change of the tick is a check; other changes of a node (its picture) are not.
    const int state = int(node->checkState(0));
    // Setting a child's tick fires this handler again; m_checking stops those calls while the root
    // is passing its tick down.
    if (m_checking || node->data(0, kHandledCheckRole).toInt() == state)
        return;
    node->setData(0, kHandledCheckRole, state);
    // A table's own tick is recorded and goes no further, so it does not change the root.
    if (node->parent() || node->childCount() == 0)
        return;
    m_checking = true;
    try {
        // Ticking a closed root reads the list first, so the tables it brings get the tick too.
        treeExpand(node);
        for (int i = 0; i < node->childCount(); ++i) {
            node->child(i)->setCheckState(0, node->checkState(0));
            // The nested call returned before recording the tick, so it is done here; otherwise a
            // later change of the node would look like a new check.
            node->child(i)->setData(0, kHandledCheckRole, state);
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error checking node.\r") + e.description(), ui::vbCritical, LibraryTitle());
    }
    // Reached after an error as well, or later ticks would be ignored.
    m_checking = false;
}

// Makes the node under the pointer current on a press of any mouse button. The event is then
// passed on, so the tree still handles ticks and expanding itself.
bool frmWizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwBrowser->viewport() && event->type() == QEvent::MouseButtonPress) {
        try {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (QTreeWidgetItem* node = tvwBrowser->itemAt(mouse->position().toPoint()))
                tvwBrowser->setCurrentItem(node);
        } catch (const vb::Error& e) {
            ui::MsgBox(e.description(), ui::vbCritical, LibraryTitle());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qzWizardDB

#include "moc_frmWizard.cpp"
