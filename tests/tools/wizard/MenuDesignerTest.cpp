// The menu designer on the wizard's button bar: its pop-up menus and their commands on
// sections and items, the menu item editor with its checks, generators and groups, and the
// import information window.
#include "WizardFixture.h"

#include "platform/com/Objects.h"
#include "platform/widgets/buttonbar/ButtonBar.h"
#include "platform/win/Twips.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/frmCatalog.h"
#include "tools/wizard/frmGenerator.h"
#include "tools/wizard/frmInfo.h"
#include "tools/wizard/frmViewDetails.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/grid/GridPrintPreview.h"
#include "platform/widgets/grid/GridPrinter.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "reports/frmPrintPreview.h"

#include <QStatusBar>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>

#include <functional>

using namespace wizardtest;
using qzWizardDB::frmCatalog;
using qzWizardDB::frmWizard;

namespace {

// The tests issue commands through the wizard's menus and then look at two places: the button bar,
// which holds sections and items, and the model from TheMenu(), which holds menu entries,
// generators, groups and catalogs. An item's tag on the bar is the index of its model entry, as
// text. Bar positions count from 1, model indexes from 0, and menuTop() is -1 while there is no
// entry. Answers to boxes and the work for the item editor are set up before the command that
// opens them, since that command does not return until they are closed.
class MenuDesignerTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ado::Connection c;
        c.Open(jet(m_appDb));
        c.Execute(QStringLiteral("CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Total REAL)"));
        // The lower-case name tells a sort that ignores case from one by character code, which
        // would put Orders before customers.
        c.Execute(QStringLiteral("CREATE TABLE customers (Id INTEGER PRIMARY KEY)"));
        c.Close();
    }

    // The wizard on its menu step, its model holding a generator, two groups and a catalog.
    frmWizard* menuStep() {
        // Null when the wizard did not open; most callers assert on the result before they use it.
        frmWizard* w = openWizard();
        if (!w)
            return nullptr;
        w->chkImportExternal->setChecked(false);
        QTest::mouseClick(w->cmdNav[2], Qt::LeftButton);
        const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
        // These entries fill the editor's lists: Standard is the generator and Users the group
        // that fillValid chooses. System is there to show that the editor leaves it out, and the
        // catalog's id 7 is what an item over it must store.
        m->GeneratorAdd(QStringLiteral("Standard"), true, true, true);
        m->GroupAdd(QStringLiteral("Users"));
        m->GroupAdd(QStringLiteral("System"));
        m->CatalogAdd(QStringLiteral("Customer List"), QStringLiteral("7"));
        return w;
    }

    // The section headers are direct children of the tool box, while the item buttons lie deeper,
    // inside the pages, and are not found. The sort by y makes index 0 the topmost section,
    // whatever order the children were created in.
    QList<QAbstractButton*> headers(frmWizard* w) {
        QList<QAbstractButton*> h =
            w->ButtonBar1->findChild<QToolBox*>()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
        std::sort(h.begin(), h.end(), [](auto* l, auto* r) { return l->y() < r->y(); });
        return h;
    }
    // currentGroup() counts from 1 and QToolBox::widget() from 0, hence the minus one.
    QWidget* freeArea(frmWizard* w) {
        return w->ButtonBar1->findChild<QToolBox*>()->widget(w->ButtonBar1->currentGroup() - 1);
    }
    void rightClick(QWidget* on, QPoint at = QPoint(4, 4)) { QTest::mouseClick(on, Qt::RightButton, {}, at); }
    // The free area's lowest point, below every item.
    void rightClickFree(frmWizard* w) {
        QWidget* page = freeArea(w);
        rightClick(page, QPoint(page->width() / 2, page->height() - 3));
    }
    // Hiding a menu keeps the place that was right-clicked: the tests close the menu first and
    // then trigger one of its actions, which still applies to the header or item that was hit.
    void closeMenus(frmWizard* w) {
        w->mnuGroup->hide();
        w->mnuItem->hide();
    }

    // Call it before the command that opens the editor. The work has to close the editor itself,
    // or that command would not return.
    static void onEditor(std::function<void(frmCatalog*)> work) { onItemEditor(std::move(work)); }
    // Fills the editor with a valid item over table Orders.
    static void fillValid(frmCatalog* d, const QString& name, const QString& icon) {
        // List entries are looked up by text, so the sort order does not matter. An entry that is
        // missing gives -1, which clears the choice, and Ok then refuses the item. Row 0 of the
        // groups is Users, as System is not listed.
        d->txtName->setText(name);
        d->txtIcon->setText(icon);
        d->cboGenerator->setCurrentIndex(d->cboGenerator->findText(QStringLiteral("Standard")));
        d->lvwGroups->item(0)->setCheckState(Qt::Checked);
        d->optTableOrView->click();
        d->cboTables->setCurrentIndex(d->cboTables->findText(QStringLiteral("Orders")));
    }
    // The texts in list order, so a comparison checks the sorting as well as the contents.
    static QStringList entries(const QComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }
};

TEST_F(MenuDesignerTest, RightClicksOpenTheMenuForWhatTheyHit) {
    frmWizard* w = menuStep();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->CurrentStep(), 2);
    w->AddBarItem(QStringLiteral("Orders"), 3);
    widgets::ButtonBar* bar = w->ButtonBar1;
    QToolButton* item = bar->button(bar->itemKey(1, 1));

    // Left clicks on an item and on a header come first, to show that neither opens a menu.
    QTest::mouseClick(item, Qt::LeftButton);
    QTest::mouseClick(headers(w)[0], Qt::LeftButton);
    EXPECT_FALSE(w->mnuGroup->isVisible());
    EXPECT_FALSE(w->mnuItem->isVisible());

    rightClick(headers(w)[0]);
    EXPECT_TRUE(w->mnuGroup->isVisible());
    EXPECT_FALSE(w->mnuItem->isVisible());
    QStringList captions;
    for (QAction* a : w->mnuGroup->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Add Section", "Delete Section", "Rename Section"}));
    shot(w->mnuGroup, QStringLiteral("wizard-menu-group"));
    closeMenus(w);

    rightClick(item);
    ASSERT_TRUE(w->mnuItem->isVisible());
    EXPECT_TRUE(w->mnuItemDelete->isEnabled());
    EXPECT_TRUE(w->mnuItemRename->isEnabled());
    // A new section has style 0, which the menu shows as Large Icons checked; style 1, set below,
    // shows it unchecked.
    EXPECT_TRUE(w->mnuStyleLargeIcons->isChecked());
    shot(w->mnuItem, QStringLiteral("wizard-menu-item"));
    closeMenus(w);

    bar->setGroupStyle(1, 1);
    // Free space opens the same item menu, but with no item under the pointer Delete and Rename
    // are disabled.
    rightClickFree(w);
    ASSERT_TRUE(w->mnuItem->isVisible());
    EXPECT_FALSE(w->mnuItemDelete->isEnabled());
    EXPECT_FALSE(w->mnuItemRename->isEnabled());
    EXPECT_FALSE(w->mnuStyleLargeIcons->isChecked());
    closeMenus(w);
    // Large Icons toggles the current section's style.
    w->mnuStyleLargeIcons->trigger();
    EXPECT_EQ(bar->groupStyle(1), 0);
    // A box that came up without being expected would be listed here; its text is printed on
    // failure.
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_F(MenuDesignerTest, SectionsAreAddedDeletedAndRenamedOnTheBarOnly) {
    frmWizard* w = menuStep();
    ASSERT_NE(w, nullptr);
    widgets::ButtonBar* bar = w->ButtonBar1;
    auto& boxes = qztest::dialogs();

    // The answer is queued first, because trigger() runs the whole command, input box included,
    // before it returns.
    boxes.expect(QStringLiteral("InputBox"), QStringLiteral("Reports"));
    w->mnuGroupAddTab->trigger();
    ASSERT_EQ(bar->groupCount(), 2);
    EXPECT_EQ(bar->groupCaption(2), QStringLiteral("Reports"));
    EXPECT_EQ(bar->groupTag(2), QStringLiteral("0"));
    EXPECT_EQ(bar->currentGroup(), 2);
    const ui::DialogCall asked = boxes.calls().last();
    EXPECT_EQ(asked.text, QStringLiteral("New Section Name"));
    EXPECT_EQ(asked.title, QStringLiteral("Menu Maintenance"));
    // The first extra value is the text the input box starts with: "New Section" when adding, the
    // present caption when renaming.
    EXPECT_EQ(asked.extra.value(0), QStringLiteral("New Section"));
    // Cancel, or an empty answer, adds nothing; the item menu's entry runs the same command.
    boxes.expect(QStringLiteral("InputBox"), QString());
    w->mnuItemAddTab->trigger();
    EXPECT_EQ(bar->groupCount(), 2);

    // Rename at the menu point: an empty answer keeps the caption.
    rightClick(headers(w)[1]);
    closeMenus(w);
    boxes.expect(QStringLiteral("InputBox"), QString());
    w->mnuGroupRenameTab->trigger();
    EXPECT_EQ(bar->groupCaption(2), QStringLiteral("Reports"));
    EXPECT_EQ(boxes.calls().last().extra.value(0), QStringLiteral("Reports"));
    // No second right click is needed: the menu point set above still lies on the second header.
    boxes.expect(QStringLiteral("InputBox"), QStringLiteral("Monthly Reports"));
    w->mnuGroupRenameTab->trigger();
    EXPECT_EQ(bar->groupCaption(2), QStringLiteral("Monthly Reports"));

    // A section holding an item stays, with the message; an empty one goes without a question.
    bar->setCurrentGroup(1);
    // The item goes into the current section, which is section 1 again; adding Reports had made
    // section 2 current.
    w->AddBarItem(QStringLiteral("Orders"), 3);
    rightClick(headers(w)[0]);
    closeMenus(w);
    boxes.expectMsgBox();
    w->mnuGroupRemoveTab->trigger();
    EXPECT_EQ(bar->groupCount(), 2);
    EXPECT_EQ(boxes.calls().last().text, QStringLiteral("You may only delete empty sections."));
    EXPECT_EQ(boxes.calls().last().flags, ui::vbInformation);
    rightClick(headers(w)[1]);
    closeMenus(w);
    // The number of calls is taken before the command, so that a question as well as a message
    // would show as an increase.
    const int callsBefore = int(boxes.calls().size());
    w->mnuGroupRemoveTab->trigger();
    EXPECT_EQ(bar->groupCount(), 1);
    EXPECT_EQ(boxes.calls().size(), callsBefore);
}

// One item is taken through cancel, add, edit and delete, and after each command both the bar and
// the model are checked. The steps build on each other: the edit needs the item added before it,
// and the last add needs the deleted entry to still occupy index 0.
TEST_F(MenuDesignerTest, ItemsAreAddedEditedAndDeletedOnTheBarAndInTheModel) {
    frmWizard* w = menuStep();
    ASSERT_NE(w, nullptr);
    widgets::ButtonBar* bar = w->ButtonBar1;
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    QStringList offered;

    // Cancel changes neither the bar nor the model.
    onEditor([&](frmCatalog* d) {
        // Copied out while the dialog exists and compared after the command, when the dialog is
        // gone.
        offered = entries(d->cboTables);
        d->cmdCancel->click();
    });
    w->mnuItemAddItem->trigger();
    EXPECT_EQ(bar->itemCount(1), 0);
    EXPECT_EQ(m->menuTop(), -1);
    // The application's own tables, sorted without regard to case; not the system's.
    EXPECT_EQ(offered, (QStringList{"customers", "Orders"}));

    onEditor([&](frmCatalog* d) {
        fillValid(d, QStringLiteral(" Orders "), QStringLiteral("12"));
        shot(d, QStringLiteral("wizard-item-editor"));
        for (const QLabel* l : d->findChildren<QLabel*>()) {
            // A label that does not wrap cuts its text off when it is narrower than its size hint.
            if (!l->text().isEmpty() && !l->wordWrap()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
        }
        // cmdClose is the editor's Ok: it runs the checks and hands the item back.
        d->cmdClose->click();
    });
    w->mnuItemAddItem->trigger();
    ASSERT_EQ(bar->itemCount(1), 1);
    // Blanks around the name are kept, on the bar as in the fields.
    EXPECT_EQ(bar->itemCaption(1, 1), QStringLiteral(" Orders "));
    EXPECT_EQ(bar->itemTag(1, 1), QStringLiteral("0"));
    // The icon key is K followed by the icon number, so icon 12 gives K12.
    EXPECT_EQ(bar->itemLargeIconKey(1, 1), QStringLiteral("K12"));
    qzWizardDB::MenuItemFields f;
    m->MenuRead(0, f);
    EXPECT_EQ(f.intIcon, 12);
    EXPECT_EQ(f.strGenerator, QStringLiteral("Standard"));
    EXPECT_EQ(f.vararrGroups, (QVariantList{QStringLiteral("Users")}));
    EXPECT_TRUE(f.blnUseTable);
    EXPECT_EQ(f.strTableName, QStringLiteral("Orders"));

    // Edit at the menu point: caption, icon keys and model entry change, the index stays.
    rightClick(bar->button(bar->itemKey(1, 1)));
    closeMenus(w);
    onEditor([&](frmCatalog* d) {
        EXPECT_EQ(d->txtName->text(), QStringLiteral(" Orders "));
        EXPECT_EQ(d->cboGenerator->currentText(), QStringLiteral("Standard"));
        EXPECT_EQ(d->VScroll1->value(), 1);
        d->txtName->setText(QStringLiteral("All Orders"));
        d->txtIcon->setText(QStringLiteral("14"));
        d->cmdClose->click();
    });
    // Unlike a section's rename, which asks through an input box, this command opens the full item
    // editor on the entry.
    w->mnuItemRename->trigger();
    EXPECT_EQ(bar->itemCaption(1, 1), QStringLiteral("All Orders"));
    EXPECT_EQ(bar->itemLargeIconKey(1, 1), QStringLiteral("K14"));
    // A new key alone would leave nothing to draw: the bar must also hold an image under K14.
    EXPECT_TRUE(bar->hasKeyedLargeImage(QStringLiteral("K14")));
    EXPECT_EQ(bar->itemTag(1, 1), QStringLiteral("0"));
    m->MenuRead(0, f);
    EXPECT_EQ(f.strDisplayName, QStringLiteral("All Orders"));
    EXPECT_EQ(f.intIcon, 14);

    // Delete marks the entry deleted; the next item gets the next index.
    w->mnuItemDelete->trigger();
    EXPECT_EQ(bar->itemCount(1), 0);
    // The entry is marked, not taken out, so indexes already used as tags keep their meaning. That
    // is why the next item gets tag 1 although the bar is empty.
    EXPECT_TRUE(m->menuDeleted(0));
    onEditor([&](frmCatalog* d) {
        fillValid(d, QStringLiteral("Again"), QStringLiteral("1"));
        d->cmdClose->click();
    });
    w->mnuItemAddItem->trigger();
    ASSERT_EQ(bar->itemCount(1), 1);
    EXPECT_EQ(bar->itemTag(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_F(MenuDesignerTest, WithoutTheIconLibraryAnAddedItemEntersNeitherBarNorModel) {
    frmWizard* w = menuStep();
    ASSERT_NE(w, nullptr);
    // The editor needs the library to open: it is taken away once the editor has read it.
    onEditor([&](frmCatalog* d) {
        fillValid(d, QStringLiteral("Orders"), QStringLiteral("3"));
        // At this point the editor is filled and valid, so its Ok succeeds and the failure falls
        // on the step after it, adding the item to the bar.
        com::unregisterClass(QStringLiteral("prjIcons.clsIcons"));
        d->cmdClose->click();
    });
    qztest::dialogs().expectMsgBox();
    w->mnuItemAddItem->trigger();
    EXPECT_EQ(w->ButtonBar1->itemCount(1), 0);
    // The model must stay empty too; otherwise it would hold an entry that has no item on the bar.
    EXPECT_EQ(qzWizardDB::TheMenu()->menuTop(), -1);
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(
        qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error adding item to the button bar (Orders).\r")));
    // Puts the registration back, so that tests run after this one find the library.
    modMain::RegisterIconLibrary();
}

// The dialog states before Ok, each failing one check; the checks run in this order.
TEST_F(MenuDesignerTest, TheEditorsChecksInOrder) {
    frmWizard* w = menuStep();
    ASSERT_NE(w, nullptr);
    // Each state starts from a valid item and spoils one thing, so the message shown can come from
    // one check only. Icon numbers 0 and 601 are both refused, while the last part of the test
    // shows that 1 passes.
    struct State {
        std::function<void(frmCatalog*)> spoil;
        const char* message;
    };
    const State states[] = {
        {[](frmCatalog* d) { d->txtName->setText(QStringLiteral("   ")); }, "Please enter a display name."},
        {[](frmCatalog* d) { d->txtIcon->setText(QStringLiteral("0")); }, "Please select a valid icon."},
        {[](frmCatalog* d) { d->txtIcon->setText(QStringLiteral("601")); }, "Please select a valid icon."},
        {[](frmCatalog* d) { d->cboGenerator->setCurrentIndex(-1); }, "Please select a generator."},
        {[](frmCatalog* d) { d->lvwGroups->item(0)->setCheckState(Qt::Unchecked); },
         "Please make this item available to at least one group."},
        {[](frmCatalog* d) {
             // Qt does not let the checked button of an exclusive group be unchecked by itself, so
             // the exclusiveness is switched off first. That gives the state in which no source is
             // chosen.
             d->optTableOrView->setAutoExclusive(false);
             d->optTableOrView->setChecked(false);
         },
         "Please select a data source for the menu item."},
        {[](frmCatalog* d) { d->cboTables->setCurrentIndex(-1); }, "Please select a table or view."},
        {[](frmCatalog* d) { d->optCatalog->click(); }, "Please select a catalog."},
        {[](frmCatalog* d) {
             d->optSQL->click();
             // Blanks and line breaks alone count as no statement.
             d->txtSQL->setPlainText(QStringLiteral("  \n "));
         },
         "Please specify an SQL statement."},
    };
    for (const State& s : states) {
        SCOPED_TRACE(s.message);
        // Drops the previous state's messages, so that the comparison below sees this state's
        // single one.
        qztest::dialogs().clear();
        onEditor([&](frmCatalog* d) {
            fillValid(d, QStringLiteral("Orders"), QStringLiteral("5"));
            s.spoil(d);
            qztest::dialogs().expectMsgBox();
            d->cmdClose->click();
            // A refused Ok leaves the editor open; Cancel then has to end it, or the command would
            // not return.
            EXPECT_TRUE(d->isVisible());
            d->cmdCancel->click();
        });
        w->mnuItemAddItem->trigger();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{QString::fromLatin1(s.message)});
        EXPECT_EQ(w->ButtonBar1->itemCount(1), 0);
    }

    // "abc" is icon 1; 601 leaves the preview; 40000 fails the preview and Ok.
    qztest::dialogs().clear();
    onEditor([&](frmCatalog* d) {
        fillValid(d, QStringLiteral("Orders"), QStringLiteral("abc"));
        // The picture for icon 1, which "abc" stands for; the next step compares against it.
        const QImage one = d->picIcon->pixmap().toImage();
        d->txtIcon->setText(QStringLiteral("601"));
        EXPECT_EQ(d->picIcon->pixmap().toImage(), one);
        // Two answers are needed, each queued just before its step: setting the text raises one
        // box through the preview, and Ok raises the other.
        qztest::dialogs().expectMsgBox();
        d->txtIcon->setText(QStringLiteral("40000"));
        qztest::dialogs().expectMsgBox();
        d->cmdClose->click();
        EXPECT_TRUE(d->isVisible());
        // Ok needs a usable icon again before it can close the editor; the entry then stores 1.
        d->txtIcon->setText(QStringLiteral("abc"));
        d->cmdClose->click();
    });
    w->mnuItemAddItem->trigger();
    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 2);
    // Only the beginning is compared, since the reason for the error follows after the \r.
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Icon Error.\r")));
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Close error.\r")));
    qzWizardDB::MenuItemFields f;
    qzWizardDB::TheMenu()->MenuRead(0, f);
    EXPECT_EQ(f.intIcon, 1);
}

// Calls ShowForm directly, without a menu command, so that what it does to its argument can be
// seen: Ok rewrites the item, Cancel leaves it as it was. The same item is passed through three
// calls, each starting from the result of the one before.
TEST_F(MenuDesignerTest, ArgumentsGroupsAndSourcesComingBack) {
    menuStep();
    // An item granted to System comes back without it; only the chosen source's value,
    // blanks kept.
    qzWizardDB::MenuItemFields item;
    item.strDisplayName = QStringLiteral("Orders");
    item.intIcon = 9;
    item.strGenerator = QStringLiteral("Standard");
    item.vararrGroups = {QStringLiteral("System"), QStringLiteral("Users")};
    // The highest index in vararrGroups, not the count: 1 for two groups, and 0 once System has
    // been dropped.
    item.lngGroupTop = 1;
    item.blnUseTable = true;
    item.strTableName = QStringLiteral("Orders");
    // The editor is opened without a menu command here, so the table is put into the model by
    // hand; cboTables is expected to show it.
    qzWizardDB::TheMenu()->TableAdd(QStringLiteral("Orders"), true, false);
    onEditor([&](frmCatalog* d) {
        EXPECT_EQ(d->lvwGroups->count(), 1);
        EXPECT_EQ(d->cboCatalogs->currentIndex(), -1);
        EXPECT_EQ(d->cboTables->currentText(), QStringLiteral("Orders"));
        // The item came in with a table as its source. Switching to SQL must clear the table's
        // name and flag, so that one source is left in the result.
        d->optSQL->click();
        d->txtSQL->setPlainText(QStringLiteral(" SELECT 1 "));
        d->cmdClose->click();
    });
    ASSERT_TRUE(frmCatalog::ShowForm(false, item, nullptr));
    EXPECT_EQ(item.vararrGroups, (QVariantList{QStringLiteral("Users")}));
    EXPECT_EQ(item.lngGroupTop, 0);
    EXPECT_FALSE(item.blnUseTable);
    EXPECT_TRUE(item.blnUseSQL);
    EXPECT_EQ(item.strTableName, QString());
    EXPECT_EQ(item.strSQL, QStringLiteral(" SELECT 1 "));
    EXPECT_EQ(item.intIcon, 9);

    // Cancel: False, arguments untouched; the catalog's id comes back as chosen.
    const qzWizardDB::MenuItemFields before = item;
    // Only the name is changed before Cancel, so a write to the item would show as "Other".
    onEditor([&](frmCatalog* d) {
        d->txtName->setText(QStringLiteral("Other"));
        d->cmdCancel->click();
    });
    EXPECT_FALSE(frmCatalog::ShowForm(false, item, nullptr));
    EXPECT_EQ(item.strDisplayName, before.strDisplayName);
    EXPECT_EQ(item.strSQL, before.strSQL);
    onEditor([&](frmCatalog* d) {
        d->optCatalog->click();
        // Row 0 is Customer List, the one catalog in the model; what comes back is its id, 7, and
        // not its name.
        d->cboCatalogs->setCurrentIndex(0);
        d->cmdClose->click();
    });
    ASSERT_TRUE(frmCatalog::ShowForm(false, item, nullptr));
    EXPECT_TRUE(item.blnUseCatalog);
    EXPECT_EQ(item.strCatId, QStringLiteral("7"));
    EXPECT_EQ(item.strSQL, QString());
}

// Generator and group commands write to the model as they run, not on Ok. The editor is therefore
// left by Cancel at the end, and the model is read afterwards to show that the changes stayed.
TEST_F(MenuDesignerTest, GeneratorsAndGroupsChangeTheModelAtOnce) {
    menuStep();
    const std::shared_ptr<qzWizardDB::CMenu> m = qzWizardDB::TheMenu();
    m->GeneratorAdd(QStringLiteral("Admin"), true, false, false);
    auto& boxes = qztest::dialogs();
    const auto liveGenerators = [&] {
        QStringList out;
        // A removed generator leaves an empty name at its index, so the loop runs to the top index
        // and skips those.
        for (qint32 i = 0; i <= m->GeneratorTop(); ++i)
            if (!m->GetGeneratorName(i).isEmpty())
                out << m->GetGeneratorName(i);
        return out;
    };
    // The generator editor, answered as its user would.
    const auto generatorEditor = [](const QString& name) {
        // The generator editor opens inside the click on its button, while the item editor is
        // already up. The timer ticks in that nested event loop, every 20 ms, until it finds the
        // window visible. It has to be started before the click.
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, name] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* g = qobject_cast<qzWizardDB::frmGenerator*>(top); g && g->isVisible()) {
                    // Stopped before the click on Ok, so that no later tick can answer another
                    // generator editor. deleteLater() is used because the timer is still inside
                    // its own signal here.
                    timer->stop();
                    timer->deleteLater();
                    g->txtName->setText(name);
                    g->cmdClose->click();
                    return;
                }
        });
        timer->start();
    };
    qzWizardDB::MenuItemFields item;
    onEditor([&](frmCatalog* d) {
        generatorEditor(QStringLiteral("basic"));
        d->cmdGeneratorNew->click();
        // Sorted without regard to case: by character code "basic" would come after "Standard".
        EXPECT_EQ(entries(d->cboGenerator), (QStringList{"Admin", "basic", "Standard"}));
        EXPECT_EQ(d->cboGenerator->currentText(), QStringLiteral("basic"));

        // Renaming Standard to the live Admin keeps both.
        d->cboGenerator->setCurrentIndex(d->cboGenerator->findText(QStringLiteral("Standard")));
        generatorEditor(QStringLiteral("Admin"));
        boxes.expectMsgBox();
        d->cmdGeneratorEdit->click();
        // The refused rename changes nothing: Standard is still listed and can be chosen again
        // below.
        EXPECT_EQ(entries(d->cboGenerator), (QStringList{"Admin", "basic", "Standard"}));

        d->cboGenerator->setCurrentIndex(d->cboGenerator->findText(QStringLiteral("Standard")));
        // The removal asks first; Yes is what lets it go on.
        boxes.expectMsgBox(ui::vbYes);
        d->cmdGeneratorRemove->click();
        EXPECT_EQ(entries(d->cboGenerator), (QStringList{"Admin", "basic"}));

        // Groups: "system" is refused without a word; a new one is listed checked.
        boxes.expect(QStringLiteral("InputBox"), QStringLiteral("system"));
        d->cmdAddGrp->click();
        // Still one row: the name is refused whatever its case, as the model's group is spelled
        // "System".
        EXPECT_EQ(d->lvwGroups->count(), 1);
        boxes.expect(QStringLiteral("InputBox"), QStringLiteral("Sales"));
        d->cmdAddGrp->click();
        ASSERT_EQ(d->lvwGroups->count(), 2);
        EXPECT_EQ(d->lvwGroups->item(1)->checkState(), Qt::Checked);
        // Renaming Sales to the live Users keeps Sales in the list and the model.
        d->lvwGroups->setCurrentRow(1);
        boxes.expect(QStringLiteral("InputBox"), QStringLiteral("Users"));
        boxes.expectMsgBox();
        d->cmdEditGrp->click();
        EXPECT_EQ(d->lvwGroups->item(1)->text(), QStringLiteral("Sales"));
        d->cmdCancel->click();
    });
    EXPECT_FALSE(frmCatalog::ShowForm(true, item, nullptr));
    // Cancel keeps what was done to the model.
    EXPECT_EQ(liveGenerators(), (QStringList{"Admin", "basic"}));
    QStringList groups;
    for (qint32 i = 0; i <= m->GroupTop(); ++i)
        if (!m->GetGroupName(i).isEmpty())
            groups << m->GetGroupName(i);
    // The model's own order, which is the order of adding. System is here although the editor's
    // list leaves it out.
    EXPECT_EQ(groups, (QStringList{"Users", "System", "Sales"}));
    const QStringList shown = boxes.messages();
    // Two duplicates and one question. The input boxes are not counted as messages, and the
    // refused "system" gave none.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Error - Duplicate."));
    EXPECT_EQ(shown[1], QStringLiteral("Remove Generator: Standard ?"));
    EXPECT_EQ(shown[2], QStringLiteral("Error - Duplicate."));
}

TEST_F(MenuDesignerTest, InformationWindowFromTheFirstStep) {
    frmWizard* w = openWizard();
    ASSERT_NE(w, nullptr);
    QString text;
    // The click below returns only when the window is closed, so the timer is set first; it reads
    // the text and closes the window from inside that call.
    QTimer::singleShot(100, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* info = qobject_cast<qzWizardDB::frmInfo*>(top); info && info->isVisible()) {
                text = info->txtInfo->toPlainText();
                shot(info, QStringLiteral("wizard-information"));
                info->cmdClose->click();
            }
    });
    QTest::mouseClick(w->cmdDetails, Qt::LeftButton);
    EXPECT_TRUE(text.startsWith(QStringLiteral("This wizard uses a technology called ADOX")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("specified in the table schema.")));
}

// Runs without the wizard: a model of its own gets three messages, given as message, table and
// column. The list and its print preview are then built from that model alone.
TEST_F(MenuDesignerTest, MessagesListedByTableAndPrintedThroughThePreview) {
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    menu->ErrAdd(QStringLiteral("Type not mapped"), QStringLiteral("Orders"), QStringLiteral("Total"));
    menu->ErrAdd(QStringLiteral("Default dropped"), QStringLiteral("Customers"), QStringLiteral("Region"));
    menu->ErrAdd(QStringLiteral("Index skipped"), QStringLiteral("Orders"), QStringLiteral("Id"));
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    // Held in a QPointer, which turns null when the window is deleted; the wait after close()
    // relies on that.
    QPointer<qzWizardDB::frmViewDetails> list = qzWizardDB::frmViewDetails::ShowForm(&owner, menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    EXPECT_EQ(list->windowTitle(), QStringLiteral("View Details"));
    QStringList shown;
    // Grid rows count from 1, and group rows are among them. A row of type 1 is a group and
    // carries the table's name.
    for (int r = 1; r <= list->grDetails->rowCount(); ++r) {
        const widgets::GridRowData row = list->grDetails->rowData(r);
        shown << (row.rowType == 1 ? QStringLiteral("group ") + row.groupValue.toString()
                                   : row.cellText(2) + QStringLiteral(": ") + row.value(3).toString());
    }
    // Tables are sorted, so Customers comes first although Orders was added first. Within a table
    // the messages keep the order of adding: Total before Id.
    EXPECT_EQ(shown,
              (QStringList{"group Customers", "Region: Default dropped", "group Orders", "Total: Type not mapped",
                           "Id: Index skipped"}));
    // One-line messages take one line under their row, not six.
    const int line = QFontMetrics(list->grDetails->layout().options.font).height();
    // Two text lines, the row itself and its one-line message, plus 8 pixels for spacing.
    EXPECT_LE(win::TwipsToPixels(list->grDetails->rowHeightTwips()), 2 * line + 8);
    shot(list, QStringLiteral("wizard-message-list"));

    // Sends the toolbar's own signal instead of clicking, so the button's place on the strip does
    // not matter.
    const auto printButton = [&] { emit list->tlbMain->buttonClick(QStringLiteral("Print")); };
    printButton();
    QPointer<reports::frmPrintPreview> preview = list->preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(waitFor([&] { return preview->isVisible(); }));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
    EXPECT_TRUE(preview->fixedTexts());
    QStringList buttons;
    for (QAbstractButton* b : preview->findChildren<QAbstractButton*>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Page Set&up..."))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Print...")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Close")));
    // Asserted, because the header is read through this pointer next.
    ASSERT_NE(preview->GEXPreview1->printer(), nullptr);
    EXPECT_TRUE(
        preview->GEXPreview1->printer()->settings().header[0].startsWith(QStringLiteral("Application Wizard Details")));
    // The page count may arrive after the window is up, so the status text is waited for instead
    // of being read once.
    EXPECT_TRUE(waitFor([&] { return preview->stbPreview->currentMessage() == QStringLiteral("Page 1 of 1"); }))
        << preview->stbPreview->currentMessage().toStdString();
    shot(preview, QStringLiteral("wizard-message-preview"));
    // Printing again reuses the one preview; closing the list closes it.
    printButton();
    EXPECT_EQ(list->preview(), preview.data());
    list->close();
    // Both windows must be deleted, not merely hidden, for the two pointers to turn null.
    EXPECT_TRUE(waitFor([&] { return !list && !preview; }));

    // A long message shows six lines at most.
    menu->ErrAdd(QString(2000, QLatin1Char('x')).replace(QStringLiteral("xxxxxxx"), QStringLiteral("xxxxxx ")),
                 QStringLiteral("Orders"), QStringLiteral("Notes"));
    // The long text has every seventh x turned into a blank, which gives 285 words of six letters
    // and so places to wrap. Unlimited, it would take far more than six lines.
    list = qzWizardDB::frmViewDetails::ShowForm(&owner, menu);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    // Seven lines in all, with 8 pixels allowed either way for spacing.
    EXPECT_NEAR(win::TwipsToPixels(list->grDetails->rowHeightTwips()), 7 * line, 8) << "its row and six lines";
    list->close();
}

} // namespace
