/*
 * Runs the modal editor for one menu item. ShowForm builds the dialog, lets fill load its lists
 * from the menu model and its fields from the item, and waits in exec. Ok checks the entries
 * through firstFailingCheck; closing by either button goes through done, which captures the
 * controls, and ShowForm copies that capture to the caller's item only after Ok. The generator and
 * group buttons work on the model directly, so Cancel does not undo what they did.
 */
#include "tools/wizard/frmCatalog.h"

#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Twips.h"
#include "tools/wizard/MenuDesignerRules.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmGenerator.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace qzWizardDB {
namespace {

// Holds the dialog only while ShowForm waits in exec. The dialog lives on ShowForm's stack, and
// the QPointer turns null by itself if an exception destroys it first.
QPointer<frmCatalog>& openDialog() {
    static QPointer<frmCatalog> dialog;
    return dialog;
}

QLabel* rightLabel(const QString& caption, QWidget* parent, int left, int top, int width, int height) {
    auto* l = new QLabel(caption, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(l, left, top, width, height);
    // A caption wider than its place in this font grows to the left, where it has room,
    // rather than losing its first letters.
    const int need = std::min(l->sizeHint().width() - l->width(), l->x());
    // The label grows by the missing width but not past the parent's left edge, and its right edge
    // stays put. At x 24 and width 81 with 90 needed, it moves to x 15 and width 90, still ending
    // at 105.
    if (need > 0)
        l->setGeometry(l->x() - need, l->y(), l->width() + need, l->height());
    return l;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent, int left, int top) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Keeps Enter from pressing these buttons by default. Cancel is set the same way, which leaves
    // Ok as the button Qt picks for Enter.
    b->setAutoDefault(false);
    PlaceTwips(b, left, top, 855, 375);
    return b;
}

// A sorted list orders its entries without regard to case.
int insertSorted(QComboBox* list, const QString& text, const QVariant& data = QVariant()) {
    // Stops at the first entry that sorts after the text, so an equal one stays ahead: "beta" put
    // into "Alpha", "Beta", "gamma" lands at index 2.
    int at = 0;
    while (at < list->count() && list->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    list->insertItem(at, text, data);
    return at;
}

// Case counts here, unlike in the sorting, because "Beta" and "beta" can stand side by side. The
// -1 for no match can go straight to setCurrentIndex, where it clears the selection.
int exactIndex(const QComboBox* list, const QString& text) {
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i) == text)
            return i;
    return -1;
}

// The name is compared in capitals, so "System" and "system" are both taken as the system group.
bool catalogIsSystemGroup(const QString& name) { return name.toUpper() == QLatin1String("SYSTEM"); }

} // namespace

// Null while no dialog is open.
frmCatalog* frmCatalog::current() { return openDialog(); }

frmCatalog::frmCatalog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmCatalog"));
    setWindowTitle(QStringLiteral("Menu Item Wizard"));
    setModal(true);
    // Has to come before the labels are made: rightLabel measures each caption in the font the
    // label inherits from the dialog.
    setFont(LibraryFont());
    setFixedSize(win::TwipsToPixels(7905), win::TwipsToPixels(6180));
    m_menu = TheMenu();

    lblName = rightLabel(QStringLiteral("Display Name "), this, 360, 120, 1215, 255);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    PlaceTwips(txtName, 1560, 120, 3855, 315);
    lblIcon = rightLabel(QStringLiteral("Icon "), this, 960, 600, 615, 255);
    txtIcon = new QLineEdit(this);
    txtIcon->setObjectName(QStringLiteral("txtIcon"));
    PlaceTwips(txtIcon, 1560, 600, 735, 285);
    // Gets its place only in fill, which sets it against the right side of txtIcon.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    PlaceTwips(picIcon, 2640, 510, 420, 420);

    lblGenerator = rightLabel(QStringLiteral("Generator "), this, 600, 1080, 975, 255);
    cboGenerator = new QComboBox(this);
    cboGenerator->setObjectName(QStringLiteral("cboGenerator"));
    PlaceTwips(cboGenerator, 1560, 1080, 1935, 315);
    cmdGeneratorNew = button(QStringLiteral("&New"), QStringLiteral("cmdGeneratorNew"), this, 3600, 1080);
    cmdGeneratorEdit = button(QStringLiteral("&Edit"), QStringLiteral("cmdGeneratorEdit"), this, 4560, 1080);
    cmdGeneratorRemove = button(QStringLiteral("&Remove"), QStringLiteral("cmdGeneratorRemove"), this, 5520, 1080);

    lblGroups = rightLabel(QStringLiteral("Available to Groups "), this, 120, 1560, 1455, 255);
    lvwGroups = new QListWidget(this);
    lvwGroups->setObjectName(QStringLiteral("lvwGroups"));
    lvwGroups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    PlaceTwips(lvwGroups, 1560, 1560, 1935, 1935);
    cmdAddGrp = button(QStringLiteral("&New"), QStringLiteral("cmdAddGrp"), this, 3600, 1800);
    cmdEditGrp = button(QStringLiteral("&Edit"), QStringLiteral("cmdEditGrp"), this, 4560, 1800);
    cmdRemoveGrp = button(QStringLiteral("&Remove"), QStringLiteral("cmdRemoveGrp"), this, 5520, 1800);

    fraItem = new QGroupBox(QStringLiteral("Data Source For The Menu Item"), this);
    PlaceTwips(fraItem, 120, 3600, 7455, 2535);
    picBase = new QWidget(fraItem);
    PlaceTwips(picBase, 120, 240, 7215, 2175);
    // The three options share picBase as parent, so Qt lets at most one be checked. None is
    // checked at first, and okClick then passes ItemSource::None to the checks.
    optTableOrView = new QRadioButton(QStringLiteral("Table Or View"), picBase);
    optTableOrView->setObjectName(QStringLiteral("optTableOrView"));
    PlaceTwips(optTableOrView, 0, 120, 1695, 255);
    cboTables = new QComboBox(picBase);
    cboTables->setObjectName(QStringLiteral("cboTables"));
    PlaceTwips(cboTables, 2520, 120, 3255, 315);
    optCatalog = new QRadioButton(QStringLiteral("Existing Quillark Catalog"), picBase);
    optCatalog->setObjectName(QStringLiteral("optCatalog"));
    PlaceTwips(optCatalog, 0, 480, 2295, 255);
    cboCatalogs = new QComboBox(picBase);
    cboCatalogs->setObjectName(QStringLiteral("cboCatalogs"));
    PlaceTwips(cboCatalogs, 2520, 480, 3255, 315);
    optSQL = new QRadioButton(QStringLiteral("SQL Statement (You may use Query Builder on the tools menu)."), picBase);
    optSQL->setObjectName(QStringLiteral("optSQL"));
    PlaceTwips(optSQL, 0, 840, 6375, 255);
    txtSQL = new QPlainTextEdit(picBase);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(txtSQL, 0, 1200, 7095, 975);

    cmdClose = new QPushButton(QStringLiteral("Ok"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    PlaceTwips(cmdClose, 6600, 120, 1215, 375);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    PlaceTwips(cmdCancel, 6600, 600, 1215, 375);

    // The clicked signal comes from the user's clicks, not from setChecked, so fill has to call
    // UpdateSourceControls itself.
    for (QRadioButton* option : {optTableOrView, optCatalog, optSQL})
        connect(option, &QRadioButton::clicked, this, [this] { UpdateSourceControls(); });
    // Fires for text set by code as well, so moving the scroll bar writes the number into the box
    // and thereby draws the picture.
    connect(txtIcon, &QLineEdit::textChanged, this, [this] { iconChange(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
        try {
            // Qt does not support exceptions leaving a slot, so whatever is thrown is dropped
            // here; iconChange has already shown its own box for a vb::Error.
            txtIcon->setText(QString::number(value));
        } catch (...) {}
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { okClick(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        try {
            reject();
        } catch (const vb::Error& e) {
            FailBox(QStringLiteral("Cancel error."), e);
        }
    });
    connect(cmdGeneratorNew, &QPushButton::clicked, this, [this] { generatorNew(); });
    connect(cmdGeneratorEdit, &QPushButton::clicked, this, [this] { generatorEdit(); });
    connect(cmdGeneratorRemove, &QPushButton::clicked, this, [this] { generatorRemove(); });
    connect(cmdAddGrp, &QPushButton::clicked, this, [this] { groupNew(); });
    connect(cmdEditGrp, &QPushButton::clicked, this, [this] { groupEdit(); });
    connect(cmdRemoveGrp, &QPushButton::clicked, this, [this] { groupRemove(); });
}

void frmCatalog::keyPressEvent(QKeyEvent* event) {
    // The window has no close box: Escape does not close it either.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

// Must run before the dialog is shown. It catches nothing itself: a vb::Error raised while loading
// goes up to ShowForm, which reports it and returns false without opening the dialog. For a new
// item the name, icon and SQL fields stay empty.
void frmCatalog::fill(bool blnAdd, const MenuItemFields& item) {
    m_icons = com::CreateObject(QStringLiteral("prjIcons.clsIcons"));
    m_iconCount = vb::CInt(com::CallMethod(m_icons.get(), QStringLiteral("GetPictureMax")));
    {
        // The bar starts at 0, so the new range pulls it to 1. Without the blocker that change
        // would write "1" into the icon box before the user chose anything.
        const QSignalBlocker quiet(VScroll1);
        // The lower bound of 1 keeps the range valid when there are no icons. m_iconCount itself
        // stays 0, and the icon check before Ok then fails for every number.
        VScroll1->setRange(1, std::max<int>(1, m_iconCount));
        VScroll1->setValue(1);
    }
    VScroll1->setGeometry(txtIcon->x() + txtIcon->width() + win::TwipsToPixels(15), txtIcon->y(),
                          win::TwipsToPixels(135), txtIcon->height());
    picIcon->setScaledContents(false);

    cboGenerator->clear();
    // The top is used as the last index, not as a count, so a top of 2 reads entries 0, 1 and 2
    // and a top of -1 reads none. Entries without a name are skipped and the rest sorted, so a
    // position in the box is not an index in the model.
    for (qint32 i = 0; i <= m_menu->GeneratorTop(); ++i)
        if (const QString name = m_menu->GetGeneratorName(i); !name.isEmpty())
            insertSorted(cboGenerator, name);
    // A combo box selects its first entry when filled from empty. Clearing that makes the user
    // choose, and lets the check before Ok notice when nobody did.
    cboGenerator->setCurrentIndex(-1);
    lvwGroups->clear();
    // The system group is left out, so it can be neither checked nor renamed nor removed from this
    // list.
    for (qint32 i = 0; i <= m_menu->GroupTop(); ++i)
        if (const QString name = m_menu->GetGroupName(i); !name.isEmpty() && !catalogIsSystemGroup(name)) {
            auto* entry = new QListWidgetItem(name, lvwGroups);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
    cboTables->clear();
    for (qint32 i = 0; i <= m_menu->TableTop(); ++i)
        if (const QString name = m_menu->GetTableName(i); !name.isEmpty())
            insertSorted(cboTables, name);
    cboTables->setCurrentIndex(-1);
    cboCatalogs->clear();
    // The box shows the name but carries the id as a 32-bit number in the entry's data. The id is
    // what done saves and what an edited item is looked up by, so sorting or equal names do not
    // matter.
    for (qint32 i = 0; i <= m_menu->CatalogTop(); ++i)
        if (const QString id = m_menu->GetCatalogId(i); !id.isEmpty())
            insertSorted(cboCatalogs, m_menu->GetCatalogName(i), qint32(vb::CDbl(id)));
    cboCatalogs->setCurrentIndex(-1);

    if (!blnAdd) {
        txtName->setText(item.strDisplayName);
        // Setting the text runs iconChange at once, which draws the item's picture. This works
        // only because m_icons and m_iconCount were loaded above.
        txtIcon->setText(QString::number(item.intIcon));
        // A generator that is no longer in the list gives -1, so nothing is selected and Ok will
        // ask for one.
        cboGenerator->setCurrentIndex(exactIndex(cboGenerator, item.strGenerator));
        // Groups count only up to lngGroupTop: a top of 1 reads entries 0 and 1 even if the array
        // is longer, and the size test guards against a top beyond its end. Names must match in
        // case.
        for (int i = 0; i < lvwGroups->count(); ++i)
            for (qint32 g = 0; g <= item.lngGroupTop && g < item.vararrGroups.size(); ++g)
                if (lvwGroups->item(i)->text() == item.vararrGroups.at(g).toString())
                    lvwGroups->item(i)->setCheckState(Qt::Checked);
        if (item.blnUseTable) {
            optTableOrView->setChecked(true);
            cboTables->setCurrentIndex(exactIndex(cboTables, item.strTableName));
        }
        if (item.blnUseCatalog) {
            optCatalog->setChecked(true);
            // The saved id is text, so "12" becomes 12 to match the number kept in the entry's
            // data. Text that is no number is looked up as -1, and an id that is not found leaves
            // the box without a selection.
            const qint32 id = vb::IsNumeric(item.strCatId) ? qint32(vb::CDbl(item.strCatId)) : -1;
            cboCatalogs->setCurrentIndex(cboCatalogs->findData(id));
        }
        if (item.blnUseSQL) {
            optSQL->setChecked(true);
            txtSQL->setPlainText(item.strSQL);
        }
    }
    UpdateSourceControls();
}

// Shows only the control of the checked option, and none while no option is checked. A hidden
// control keeps its contents, so switching to another option and back loses nothing.
void frmCatalog::UpdateSourceControls() {
    cboTables->setVisible(optTableOrView->isChecked());
    cboCatalogs->setVisible(optCatalog->isChecked());
    txtSQL->setVisible(optSQL->isChecked());
}

// Runs at each change of the text. A number outside 1 to m_iconCount leaves the last picture
// standing without a message, and the check before Ok reports it later; a number too large for 16
// bits, such as 40000, shows the error box at once.
void frmCatalog::iconChange() {
    try {
        const qint16 icon = iconNumber(txtIcon->text());
        if (icon >= 1 && icon <= m_iconCount && m_icons) {
            // The index has to be set first, because GetPicture32 is called without one.
            com::SetProperty(m_icons.get(), QStringLiteral("intIndex"), icon);
            picIcon->setPixmap(com::CallMethod(m_icons.get(), QStringLiteral("GetPicture32")).value<QPixmap>());
        }
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Icon Error."), e);
    }
}

// Gathers the controls into an ItemState and closes the dialog only if no check fails. An
// overflowing icon number raises inside the checks, so it ends in the "Close error." box and the
// dialog stays open.
void frmCatalog::okClick() {
    try {
        ItemState state;
        state.displayName = txtName->text();
        state.iconText = txtIcon->text();
        state.iconCount = m_iconCount;
        state.generatorSelected = cboGenerator->currentIndex() >= 0;
        for (int i = 0; i < lvwGroups->count(); ++i)
            state.groupChecked = state.groupChecked || lvwGroups->item(i)->checkState() == Qt::Checked;
        if (optTableOrView->isChecked()) {
            state.source = ItemSource::Table;
            // No selection is passed on as an empty value, which is what makes the check ask for a
            // table; the catalog below works alike.
            state.value = cboTables->currentIndex() >= 0 ? cboTables->currentText() : QString();
        } else if (optCatalog->isChecked()) {
            state.source = ItemSource::Catalog;
            state.value = cboCatalogs->currentIndex() >= 0 ? cboCatalogs->currentText() : QString();
        } else if (optSQL->isChecked()) {
            state.source = ItemSource::Sql;
            state.value = txtSQL->toPlainText();
        }
        if (const QString message = firstFailingCheck(state); !message.isEmpty()) {
            ui::MsgBox(message, ui::vbOKOnly, LibraryTitle());
            return;
        }
        // ShowForm looks at this flag, not at the result of exec. It is set before accept, which
        // runs done and with it the capture.
        m_confirmed = true;
        accept();
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Close error."), e);
    }
}

// Both accept and reject end here, so the controls are read while the dialog still exists. On
// Cancel the icon number may not have been checked: if it overflows, the capture breaks off after
// the display name, the error is shown and the window still closes.
void frmCatalog::done(int result) {
    // Captured whichever button closes the window; only Ok hands the values back.
    try {
        MenuItemFields& c = m_captured;
        c.strDisplayName = txtName->text();
        c.intIcon = iconNumber(txtIcon->text());
        c.strGenerator = cboGenerator->currentIndex() >= 0 ? cboGenerator->currentText() : QString();
        c.vararrGroups.clear();
        for (int i = 0; i < lvwGroups->count(); ++i)
            if (lvwGroups->item(i)->checkState() == Qt::Checked)
                c.vararrGroups << lvwGroups->item(i)->text();
        // Keeps the convention that the top is the last index: two checked groups give 1, none
        // gives -1.
        c.lngGroupTop = qint32(c.vararrGroups.size()) - 1;
        // The flags and values are cleared first, so at most one source is filled in and nothing
        // remains of another.
        c.blnUseTable = c.blnUseCatalog = c.blnUseSQL = false;
        c.strTableName.clear();
        c.strCatId.clear();
        c.strSQL.clear();
        if (optTableOrView->isChecked()) {
            c.blnUseTable = true;
            if (cboTables->currentIndex() >= 0)
                c.strTableName = cboTables->currentText();
        }
        if (optCatalog->isChecked()) {
            c.blnUseCatalog = true;
            // Turns the id back into text, the form in which fill reads it: 12 becomes "12".
            if (cboCatalogs->currentIndex() >= 0)
                c.strCatId = QString::number(cboCatalogs->currentData().toInt());
        }
        if (optSQL->isChecked()) {
            c.blnUseSQL = true;
            c.strSQL = txtSQL->toPlainText();
        }
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Form unload error."), e);
    }
    // Stands outside the try, so a failed capture cannot keep the window open.
    QDialog::done(result);
}

// Returns true only after Ok. On Cancel or a vb::Error the caller's item is left as it was.
bool frmCatalog::ShowForm(bool blnAdd, MenuItemFields& item, QWidget* owner) {
    try {
        frmCatalog dialog(owner);
        dialog.fill(blnAdd, item);
        dialog.m_confirmed = false;
        openDialog() = &dialog;
        dialog.exec();
        openDialog() = nullptr;
        if (dialog.m_confirmed) {
            // The groups array keeps its old contents when none was checked.
            const QVariantList groups =
                dialog.m_captured.vararrGroups.isEmpty() ? item.vararrGroups : dialog.m_captured.vararrGroups;
            // The groups were copied out above because this assignment overwrites the item's own
            // array.
            item = dialog.m_captured;
            item.vararrGroups = groups;
        }
        return dialog.m_confirmed;
    } catch (const vb::Error& e) {
        openDialog() = nullptr;
        FailBox(QStringLiteral("Show item form error."), e);
        return false;
    }
}

// Selects the new entry by searching for its exact text, since sorting decides where it lands.
void frmCatalog::AddToList(const QString& text, QComboBox* list) {
    try {
        insertSorted(list, text);
        list->setCurrentIndex(exactIndex(list, text));
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Error adding to list (") + text + QStringLiteral(")"), e);
    }
}

// ---- generators and groups: the model changes at once

void frmCatalog::generatorNew() {
    try {
        QString name;
        // A new generator is offered with the three permissions on; the user can change them in
        // the dialog.
        bool add = true, modify = true, del = true;
        // The order matters: the model is asked only after the dialog was confirmed, and the list
        // gains the name only if the model took it.
        if (frmGenerator::ShowForm(name, add, modify, del, this) && m_menu->GeneratorAdd(name, add, modify, del))
            AddToList(name, cboGenerator);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("New generator command error."), e);
    }
}

void frmCatalog::generatorEdit() {
    try {
        const int at = cboGenerator->currentIndex();
        if (at < 0 || cboGenerator->currentText().trimmed().isEmpty())
            return;
        const QString old = cboGenerator->currentText();
        bool add = false, modify = false, del = false;
        // Loads the generator's present flags, so the dialog starts from them and not from the
        // false values above.
        m_menu->GeneratorRead(old, add, modify, del);
        QString name = old;
        if (!frmGenerator::ShowForm(name, add, modify, del, this))
            return;
        if (name != old) {
            // A live generator of the new name refuses it (the model says so) before the old
            // one is deleted, so neither is lost.
            if (!m_menu->GeneratorAdd(name, add, modify, del))
                return;
            m_menu->GeneratorDelete(old);
        } else {
            // With the name unchanged, the old generator has to go first, since the model refuses
            // a name that is still live. Adding it again brings in the new flags.
            m_menu->GeneratorDelete(old);
            if (!m_menu->GeneratorAdd(name, add, modify, del))
                return;
        }
        // Taking the entry out and adding it again moves a renamed generator to its sorted place
        // and leaves it selected.
        cboGenerator->removeItem(at);
        AddToList(name, cboGenerator);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Edit generator command error."), e);
    }
}

void frmCatalog::generatorRemove() {
    try {
        const int at = cboGenerator->currentIndex();
        if (at < 0)
            return;
        // The name is kept because currentText changes as soon as the entry is removed.
        const QString name = cboGenerator->currentText();
        if (ui::MsgBox(QStringLiteral("Remove Generator: ") + name + QStringLiteral(" ?"), ui::vbYesNo,
                       QStringLiteral("Confirmation")) != ui::vbYes)
            return;
        cboGenerator->removeItem(at);
        // Removing the current entry would make the box select a neighbour, and the item would
        // silently get another generator. With no selection, Ok asks for one.
        cboGenerator->setCurrentIndex(-1);
        m_menu->GeneratorDelete(name);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Remove generator command error."), e);
    }
}

void frmCatalog::groupNew() {
    try {
        const QString answer = ui::InputBox(QStringLiteral("New Group"), QStringLiteral("Groups"));
        if (answer.trimmed().isEmpty() || catalogIsSystemGroup(answer))
            return;
        // The model comes first, so a name it refuses never appears in the list.
        if (!m_menu->GroupAdd(answer))
            return;
        auto* entry = new QListWidgetItem(answer, lvwGroups);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        // A group made here starts checked, which already makes the item available to it.
        entry->setCheckState(Qt::Checked);
        lvwGroups->setCurrentItem(entry);
        lvwGroups->scrollToItem(entry);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("New group command error."), e);
    }
}

void frmCatalog::groupEdit() {
    try {
        QListWidgetItem* entry = lvwGroups->currentItem();
        // In a list with extended selection the current entry may be unselected, so both are
        // tested before a rename.
        if (!entry || !entry->isSelected())
            return;
        const QString old = entry->text();
        const QString answer = ui::InputBox(QStringLiteral("Group"), QStringLiteral("Groups"), old);
        // An unchanged name stops here, because the model would refuse it as the name of a live
        // group.
        if (answer.trimmed().isEmpty() || answer == old)
            return;
        // The model refuses a live group's name (and says so) before the old one goes, so the
        // entry keeps its name in the list and the model.
        if (!m_menu->GroupAdd(answer))
            return;
        m_menu->GroupDelete(old);
        entry->setText(answer);
        // A renamed group ends up checked, even if it was not before.
        entry->setCheckState(Qt::Checked);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Edit group command error."), e);
    }
}

void frmCatalog::groupRemove() {
    try {
        // Runs from the end because deleting an entry shifts those after it: with three entries,
        // removing index 2 leaves 0 and 1 where they were. Each selected group is asked about on
        // its own, and a refusal only skips that one.
        for (int i = lvwGroups->count() - 1; i >= 0; --i) {
            QListWidgetItem* entry = lvwGroups->item(i);
            if (!entry->isSelected())
                continue;
            if (ui::MsgBox(QStringLiteral("Remove Group: ") + entry->text() + QStringLiteral(" ?"), ui::vbYesNo,
                           QStringLiteral("Confirmation")) != ui::vbYes)
                continue;
            // The model goes first: it needs the entry's text, and if it raises, the entry is
            // still in the list. Deleting a QListWidgetItem also takes it out of its list.
            m_menu->GroupDelete(entry->text());
            delete entry;
        }
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Remove group command error."), e);
    }
}

} // namespace qzWizardDB

#include "moc_frmCatalog.cpp"
