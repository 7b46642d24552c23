// The wizard window's menu designer: the button bar's pop-up menus and their commands on
// sections and items, and the table list the item editor offers.
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/win/Twips.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/MenuDesignerRules.h"
#include "tools/wizard/WizardSettings.h"
#include "tools/wizard/frmCatalog.h"
#include "tools/wizard/frmWizard.h"
#include "tools/wizard/modWizardDB.h"

#include <QMenu>

namespace qzWizardDB {
namespace {

// The menu owns the returned action, so nobody deletes it separately. The object name lets the
// entry be looked up by name through Qt.
QAction* entry(QMenu* menu, const QString& name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// The position of bar item `key` in its section.
int positionOf(const widgets::ButtonBar* bar, const QString& key) {
    // Positions count from one while indexOf counts from zero: a key found at index 2 is position
    // 3. A key that is not in its section gives -1 + 1 = 0.
    return int(bar->buttonKeys(bar->buttonGroup(key)).indexOf(key)) + 1;
}

} // namespace

// Builds both pop-up menus as children of the window and wires their entries; nothing shows until
// barMouseDown opens one. ButtonBar1 must exist by then, and a second call would connect the bar's
// mouse event twice.
void frmWizard::makeBarMenus() {
    mnuGroup = new QMenu(QStringLiteral("Group"), this);
    mnuGroup->setObjectName(QStringLiteral("mnuGroup"));
    mnuGroupAddTab = entry(mnuGroup, QStringLiteral("mnuGroupAddTab"), QStringLiteral("Add Section"));
    mnuGroupRemoveTab = entry(mnuGroup, QStringLiteral("mnuGroupRemoveTab"), QStringLiteral("Delete Section"));
    mnuGroupRenameTab = entry(mnuGroup, QStringLiteral("mnuGroupRenameTab"), QStringLiteral("Rename Section"));
    mnuItem = new QMenu(QStringLiteral("Item"), this);
    mnuItem->setObjectName(QStringLiteral("mnuItem"));
    mnuItemAddTab = entry(mnuItem, QStringLiteral("mnuItemAddTab"), QStringLiteral("Add Section"));
    mnuItem->addSeparator()->setObjectName(QStringLiteral("mnuItemSep0"));
    mnuItemAddItem = entry(mnuItem, QStringLiteral("mnuItemAddItem"), QStringLiteral("Add Item"));
    mnuItemDelete = entry(mnuItem, QStringLiteral("mnuItemDelete"), QStringLiteral("Delete Item"));
    mnuItemRename = entry(mnuItem, QStringLiteral("mnuItemRename"), QStringLiteral("Edit Item"));
    mnuItem->addSeparator()->setObjectName(QStringLiteral("mnuItemSep"));
    mnuStyleLargeIcons = entry(mnuItem, QStringLiteral("mnuStyleLargeIcons"), QStringLiteral("Large Icons"));
    // Being checkable, the entry flips its own mark when clicked. The mark set here is only a
    // starting value, since barMouseDown sets it again before each opening.
    mnuStyleLargeIcons->setCheckable(true);
    mnuStyleLargeIcons->setChecked(true);

    connect(ButtonBar1, &widgets::ButtonBar::mouseDown, this, &frmWizard::barMouseDown);
    connect(mnuGroupAddTab, &QAction::triggered, this, [this] { groupAddTab(); });
    connect(mnuGroupRemoveTab, &QAction::triggered, this, [this] { groupRemoveTab(); });
    connect(mnuGroupRenameTab, &QAction::triggered, this, [this] { groupRenameTab(); });
    connect(mnuItemAddTab, &QAction::triggered, this, [this] { itemAddTab(); });
    connect(mnuItemAddItem, &QAction::triggered, this, [this] { itemAddItem(); });
    connect(mnuItemDelete, &QAction::triggered, this, [this] { itemDelete(); });
    connect(mnuItemRename, &QAction::triggered, this, [this] { itemRename(); });
    // Qt emits triggered for a user's choice but not for setChecked, so barMouseDown can set the
    // mark without changing the section's style.
    connect(mnuStyleLargeIcons, &QAction::triggered, this, [this] { styleLargeIcons(); });
}

// Index 12 gives the key "K12". Creating the library object and setting its index happen outside
// the try, so those errors reach the caller. The key is returned even when no picture was added.
QString frmWizard::addIconPictures(int iconIndex) {
    const QString iconKey = QStringLiteral("K%1").arg(iconIndex);
    std::unique_ptr<QObject> icons = com::CreateObject(QStringLiteral("prjIcons.clsIcons"));
    com::SetProperty(icons.get(), QStringLiteral("intIndex"), iconIndex);
    try {
        ButtonBar1->addKeyedLargeImage(iconKey,
                                       com::CallMethod(icons.get(), QStringLiteral("GetPicture32")).value<QPixmap>());
        ButtonBar1->addKeyedSmallImage(iconKey,
                                       com::CallMethod(icons.get(), QStringLiteral("GetPicture16")).value<QPixmap>());
    } catch (const vb::Error&) {
        // A key already in the collections keeps its pictures.
    }
    return iconKey;
}

// Decides from the button, what was hit and the current section's style which menu to open, if
// any. With no current section the style is passed as 0.
void frmWizard::barMouseDown(int button, int shift, double x, double y) {
    try {
        const int hit = ButtonBar1->hitTest(x, y);
        const int current = ButtonBar1->currentGroup();
        const BarMenu m = barMenuFor(button, hit, current >= 1 ? ButtonBar1->groupStyle(current) : 0);
        if (m.kind == BarMenuKind::None)
            return;
        // popup returns at once and the chosen command runs later, so the point is kept for the
        // commands that must find the clicked section or item again.
        BarClickX = float(x);
        BarClickY = float(y);
        // The bar reports twips in its own coordinates, while popup wants screen pixels.
        const QPoint at = ButtonBar1->mapToGlobal(QPoint(win::TwipsToPixels(x), win::TwipsToPixels(y)));
        if (m.kind == BarMenuKind::Group) {
            mnuGroup->popup(at);
            return;
        }
        // The marks and enabled states are set on every opening, because the one menu serves every
        // item and section.
        mnuStyleLargeIcons->setChecked(m.largeIconsChecked);
        mnuItemDelete->setEnabled(m.deleteEnabled);
        mnuItemRename->setEnabled(m.editEnabled);
        mnuItem->popup(at);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Button bar error."), e);
    }
}

// An empty answer adds nothing. The new section goes last: with three sections present it is added
// at position 4.
void frmWizard::groupAddTab() {
    try {
        const QString answer = ui::InputBox(QStringLiteral("New Section Name"), QStringLiteral("Menu Maintenance"),
                                            QStringLiteral("New Section"));
        if (answer.isEmpty())
            return;
        const int section = ButtonBar1->addGroup(answer, QString(), false, ButtonBar1->groupCount() + 1);
        // Not stored yet: the write-back gives it its row.
        ButtonBar1->setGroupTag(section, QStringLiteral("0"));
        // AddBarItem adds to the current section, so the next new item lands in the section just
        // made.
        ButtonBar1->setCurrentGroup(section);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Add section error."), e);
    }
}

void frmWizard::itemAddTab() {
    try {
        // groupAddTab reports its own errors, so a failed addition shows its box under that
        // command's title.
        groupAddTab();
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Item add tab error."), e);
    }
}

// Works on the section under the stored click point, which need not be the current one; 0 means
// the click hit none.
void frmWizard::groupRemoveTab() {
    try {
        const int section = ButtonBar1->groupAtPoint(BarClickX, BarClickY);
        if (!section)
            return;
        // Each item's tag points to a model entry. Removing a filled section would take the items
        // off the bar but leave their entries in the model, whereas itemDelete removes both.
        if (ButtonBar1->itemCount(section) > 0) {
            ui::MsgBox(QStringLiteral("You may only delete empty sections."), ui::vbInformation, LibraryTitle());
            return;
        }
        ButtonBar1->removeGroup(section);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Remove section error."), e);
    }
}

// The box starts with the present caption, and an empty answer leaves it unchanged.
void frmWizard::groupRenameTab() {
    try {
        const int section = ButtonBar1->groupAtPoint(BarClickX, BarClickY);
        if (!section)
            return;
        const QString answer = ui::InputBox(QStringLiteral("New Section Name"), QStringLiteral("Menu Maintenance"),
                                            ButtonBar1->groupCaption(section));
        if (!answer.isEmpty())
            ButtonBar1->setGroupCaption(section, answer);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Rename section error."), e);
    }
}

// Both fillers only add, so the list is cleared first; otherwise a table unticked since the last
// opening would still be offered. If the application's tables cannot be read,
// PopulateExistingTables reports it and the editor still opens.
void frmWizard::refillTableList() {
    TheMenu()->TableClearAll();
    InitTableList();
    PopulateExistingTables();
}

void frmWizard::itemAddItem() {
    try {
        refillTableList();
        MenuItemFields fields;
        if (!frmCatalog::ShowForm(true, fields, this))
            return;
        // Without a bar item (the icon library missing, which AddBarItem reported) the model
        // gets no entry either: Finish would store an item no section shows.
        const QString key = AddBarItem(fields.strDisplayName, fields.intIcon);
        if (key.isEmpty())
            return;
        const qint32 index = TheMenu()->MenuAdd(fields);
        // The model's index becomes the item's tag, the only link between the two: itemDelete and
        // itemRename read it back to find the entry.
        ButtonBar1->setItemTag(ButtonBar1->buttonGroup(key), positionOf(ButtonBar1, key), QString::number(index));
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Add item error."), e);
    }
}

void frmWizard::itemDelete() {
    try {
        const int position = ButtonBar1->itemAtPoint(BarClickX, BarClickY);
        if (!position)
            return;
        const int section = ButtonBar1->currentGroup();
        const QString tag = ButtonBar1->itemTag(section, position);
        // An item without a numeric tag has no model entry to delete, so it is left alone; CLng
        // would raise on such a tag.
        if (!vb::IsNumeric(tag))
            return;
        // The model goes first: if it raises, the item stays on the bar.
        TheMenu()->MenuDelete(vb::CLng(tag));
        ButtonBar1->removeItem(section, position);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Delete item error."), e);
    }
}

void frmWizard::itemRename() {
    try {
        const int position = ButtonBar1->itemAtPoint(BarClickX, BarClickY);
        if (!position)
            return;
        const int section = ButtonBar1->currentGroup();
        refillTableList();
        const qint32 index = vb::CLng(ButtonBar1->itemTag(section, position));
        const std::shared_ptr<CMenu> menu = TheMenu();
        MenuItemFields fields;
        // Loads the stored values so that the editor opens with them; cancelling it changes
        // neither the bar nor the model.
        menu->MenuRead(index, fields);
        if (!frmCatalog::ShowForm(false, fields, this))
            return;
        // This comes before any change, so a missing icon library raises while bar and model still
        // agree.
        const QString iconKey = addIconPictures(fields.intIcon);
        ButtonBar1->setItemCaption(section, position, fields.strDisplayName);
        // One key serves twice because the large and small pictures are stored under the same name
        // in separate collections.
        ButtonBar1->setItemIconKeys(section, position, iconKey, iconKey);
        menu->MenuEdit(index, fields);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Edit item error."), e);
    }
}

void frmWizard::styleLargeIcons() {
    try {
        // The entry is checkable: the click has already toggled its mark.
        const int current = ButtonBar1->currentGroup();
        // The style belongs to the current section alone: 0 shows large icons, 1 does not. Without
        // a section there is nothing to set.
        if (current >= 1)
            ButtonBar1->setGroupStyle(current, mnuStyleLargeIcons->isChecked() ? 0 : 1);
    } catch (const vb::Error& e) {
        FailBox(QStringLiteral("Large icons checkbox error."), e);
    }
}

// Tables added before a failure stay in the list.
void frmWizard::PopulateExistingTables() {
    const std::shared_ptr<CMenu> menu = TheMenu();
    try {
        OpenApp(conCur);
        ado::Recordset rs = conCur.OpenSchema(ado::adSchemaTables);
        while (!rs.IsEOF()) {
            const QString name = modWizardDB::FieldText(rs, QStringLiteral("TABLE_NAME"), QString());
            // The type is compared in upper case and must match whole, so "Table" passes while
            // "VIEW" and "SYSTEM TABLE" do not.
            if (modWizardDB::FieldText(rs, QStringLiteral("TABLE_TYPE"), QString()).toUpper() ==
                    QLatin1String("TABLE") &&
                !IsSystemTable(name))
                menu->TableAdd(name, true, false);
            // Stands outside the if, because skipped rows must advance too or the loop would never
            // end.
            rs.MoveNext();
        }
        rs.Close();
        conCur.Close();
    } catch (const vb::Error& e) {
        // The error may come before or after the connection opened. Closing it only when open
        // leaves conCur ready for the next refill, and ADO raises on closing a closed connection.
        if (conCur.State() == ado::adStateOpen)
            conCur.Close();
        FailBox(QStringLiteral("Error populating from existing tables."), e);
    }
}

} // namespace qzWizardDB
