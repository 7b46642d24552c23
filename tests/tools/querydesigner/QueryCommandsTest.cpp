// The designer window's commands as a user reaches them: running the query into the result
// grid, Select Top, the alias, query files with the close question, the menus and their rules,
// the schema browser, the keys marked on added tables, the pop-up menu, and the workbook export.
#include "tools/querydesigner/DesignerSupport.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/grid/GridControl.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/widgets/toolbar/ButtonStrip.h"
#include "platform/win/Shell.h"
#include "platform/zip/Archive.h"
#include "tools/querydesigner/frmSelectTop.h"
#include "tools/querydesigner/modQBDemo.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using qdtest::Engine;
using qdtest::QueryFixture;
using qdtest::settle;
using qdtest::shot;

namespace {

using QueryCommands = qdtest::DesignerTest;

// Reads one panel of the window's status bar by its key. The default panel carries the progress
// text, which the tests expect back at "Ready" after failures as well as successes; "sql_syntax"
// is the other key used here.
QString status(frmSQL* w, const char* panel = "status") { return w->sbrMain->text(QLatin1String(panel)); }

// The texts of a node's children.
QStringList children(QTreeWidgetItem* node) {
    QStringList out;
    for (int i = 0; i < node->childCount(); ++i)
        out << node->child(i)->text(0);
    return out;
}

// Finds a direct child by its exact text and returns the first match, or nullptr when there is
// none, so a caller must assert the result before using it. Grandchildren are not searched.
QTreeWidgetItem* child(QTreeWidgetItem* node, const QString& text) {
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// The rows of the object properties list, "label=value".
QStringList propertyRows(frmSQL* w) {
    QStringList rows;
    // Walks the top-level rows in display order. A blank separator row comes out as "=", and a
    // field with no value as "Id=", so expected lists must include those forms.
    for (int i = 0; i < w->lvwProp->topLevelItemCount(); ++i)
        rows << w->lvwProp->topLevelItem(i)->text(0) + QLatin1Char('=') + w->lvwProp->topLevelItem(i)->text(1);
    return rows;
}

// Counts the Ctrl+E presses that reach a control.
class KeyCounter : public QObject {
public:
    int keys = 0;
    // Looks at the key code and not at the modifiers. Qt also sends a ShortcutOverride event for a
    // key; testing for KeyPress leaves that one out, so one press counts once. Returning false
    // lets the event go on to the control, so watching does not change what the control does with
    // the key.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_E)
            ++keys;
        return false;
    }
};

// Runs a good statement, a faulty one and then the Ctrl+E key in the same window. The order
// matters: the six rows of the first run are what the faulty run must leave in the grid, and the
// three customers of the last run show that the key really ran the new text.
TEST_F(QueryCommands, ExecuteQueryShowsTheResultsAndAFaultyTextOneBox) {
    QueryFixture db(Engine::Sqlite);
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    w->qbSQLPane1->setText(QStringLiteral("SELECT Id, Amount FROM Orders ORDER BY Id"));
    w->ExecuteQuery();
    EXPECT_EQ(w->tabQuery->selected(), 2);
    EXPECT_EQ(w->grdQuery->rowCount(), 6);
    EXPECT_EQ(status(w), QStringLiteral("Ready"));
    EXPECT_FALSE(modQBDemo::StatusBusy());
    w->tbrQuery->setValue(QStringLiteral("cardview"), 0);
    shot(w, QStringLiteral("results"));

    // The first run left page 2 in front. Going back to the builder gives the later check of page
    // 1 its meaning: a failed statement must not bring the results page forward.
    w->ViewQueryBuilder();
    w->qbSQLPane1->setText(QStringLiteral("SELEC x"));
    // The answer has to be queued before the call that opens the box, because the box is answered
    // while ExecuteQuery is still running. The same order holds for the scripted dialogs
    // throughout these tests.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->ExecuteQuery();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    // The mask 0x70 keeps the icon bits of the message box flags and drops the button bits, so the
    // comparison is about the icon alone, whatever buttons the box has.
    EXPECT_EQ(qztest::dialogs().calls()[0].flags & 0x70, int(ui::vbInformation));
    EXPECT_FALSE(qztest::dialogs().calls()[0].text.isEmpty());
    EXPECT_EQ(w->tabQuery->selected(), 1);
    EXPECT_EQ(w->grdQuery->rowCount(), 6);
    EXPECT_EQ(status(w), QStringLiteral("Ready"));

    // Ctrl+E runs the query and still reaches the SQL pane.
    w->qbSQLPane1->setText(QStringLiteral("SELECT Id FROM Customers"));
    // Keyboard focus needs an active window, and both changes arrive through the event loop. The
    // settle() lets them take effect before the key is sent.
    w->activateWindow();
    w->qbSQLPane1->setFocus();
    settle();
    KeyCounter counter;
    w->qbSQLPane1->installEventFilter(&counter);
    QTest::keyClick(w->qbSQLPane1, Qt::Key_E, Qt::ControlModifier);
    settle();
    w->qbSQLPane1->removeEventFilter(&counter);
    // One press must arrive exactly once: 0 would mean the shortcut swallowed the key, 2 that it
    // was delivered again after the query ran.
    EXPECT_EQ(counter.keys, 1);
    EXPECT_EQ(w->grdQuery->rowCount(), 3);
    EXPECT_EQ(w->tabQuery->selected(), 2);
    // Tests for an empty shortcut instead of naming a key, so giving mnuSave a shortcut of its own
    // fails here whichever key it is.
    EXPECT_TRUE(w->menus().mnuSave->shortcut().isEmpty());

    // Copy with the grid focused puts the rows' text on the clipboard.
    w->grdQuery->tableView()->setFocus();
    settle();
    w->EditSelectAll();
    w->EditCopy();
    // Looks for one Id within the text, which leaves the separators and a possible header line
    // open. The count of selected rows below is what shows that all three rows were taken.
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("2")))
        << QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(w->grdQuery->selectedRows().size(), 3u);
}

// Drives the prompt through a table of inputs. The driver stands in for the user: it notes what
// the dialog opened with, types, and then accepts or closes. PromptSelectTop returns the new text,
// or the current one when the dialog was not accepted.
TEST_F(QueryCommands, SelectTopPromptsFromTheCurrentText) {
    // A row gives the text passed in, what is typed, the state of the percent box and whether the
    // accept button is pressed. Then come the value the dialog must open with, the text returned,
    // the message expected (nullptr for none) and the percent state on opening.
    struct Case {
        const char *current, *typed;
        bool percent, accept;
        const char *openedWith, *result, *box;
        bool openedPercent;
    };
    // "150" is refused with percent on, since it is above 100, and the result stays "25%"; with
    // percent off the same "150" is taken. An empty text with percent on gives plain "0" without a
    // sign, " 7 " loses its blanks, and "-2.5" passes because the range check concerns
    // percentages.
    const Case cases[] = {
        {"25%", "25", true, false, "25", "25%", nullptr, true},
        {"25%", "150", true, true, "25", "25%", "Please enter a value between 0 and 100", true},
        {"25%", "150", false, true, "25", "150", nullptr, true},
        {"25%", "abc", false, true, "25", "25%", "Please enter a valid number.", true},
        {"25%", "", true, true, "25", "0", nullptr, true},
        {"10", " 7 ", false, true, "10", "7", nullptr, false},
        {"0", "-2.5", false, true, "0", "-2.5", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " / " + c.typed);
        QString opened;
        bool openedPercent = false;
        if (c.box)
            qztest::dialogs().expectMsgBox(ui::vbOK);
        // The driver captures locals of this loop pass by reference, so it must be taken out again
        // before the pass ends. That is why it is reset directly after the prompt returns.
        modQBDemo::setSelectTopDriver([&](frmSelectTop& d) {
            opened = d.txtValue->text();
            openedPercent = d.chkPercent->isChecked();
            d.txtValue->setText(QString::fromLatin1(c.typed));
            d.chkPercent->setChecked(c.percent);
            if (c.accept)
                d.cmdAccept_Click();
            // A refused value leaves result() short of Accepted, so this close serves the
            // cancelled row and the rows with a message alike. Both must then return the current
            // text unchanged.
            if (d.result() != QDialog::Accepted)
                d.close(); // the window frame: Cancel
        });
        EXPECT_EQ(modQBDemo::PromptSelectTop(QString::fromLatin1(c.current)), QString::fromLatin1(c.result));
        modQBDemo::setSelectTopDriver(nullptr);
        EXPECT_EQ(opened, QString::fromLatin1(c.openedWith));
        EXPECT_EQ(openedPercent, c.openedPercent);
        if (c.box) {
            ASSERT_EQ(qztest::dialogs().calls().size(), 1);
            EXPECT_EQ(qztest::dialogs().calls()[0].text, QString::fromLatin1(c.box));
            EXPECT_EQ(qztest::dialogs().calls()[0].flags & 0x70, int(ui::vbExclamation));
        }
        // Drops the recorded calls so that the next row with a message finds exactly one call at
        // index 0.
        qztest::dialogs().clear();
    }
}

// Checks that the commands reach the query model and, for the alias, the SQL text too. The dialog
// calls are not cleared in between, so indexes into calls() run on through the whole test.
TEST_F(QueryCommands, SelectTopAliasAndDistinctChangeTheQuery) {
    QueryFixture db(Engine::Sqlite);
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    // The statement gives the model its single table, Orders, on which the alias and clear checks
    // below depend. It is set after open(), through the entry and not through the SQL pane.
    m_entry->setSqlStatement(QStringLiteral("SELECT Id, Amount FROM Orders"));
    modQBDemo::setSelectTopDriver([&](frmSelectTop& d) {
        d.txtValue->setText(QStringLiteral("25"));
        d.chkPercent->setChecked(true);
        shot(&d, QStringLiteral("select-top"));
        d.cmdAccept_Click();
    });
    w->SelectTopRecords();
    modQBDemo::setSelectTopDriver(nullptr);
    // The dialog's number and its percent box come back joined as one text: "25" with the box
    // checked becomes "25%".
    EXPECT_EQ(w->qbQueryBuilder1->top(), QStringLiteral("25%"));
    w->DistinctRecords();
    EXPECT_TRUE(w->qbQueryBuilder1->distinct());

    // SetAlias works on the table selected in the diagram, so the selection has to come first.
    w->qbDiagramPane1->selectTable(0);
    // An empty answer from the input box leaves the caption as it was. The second prompt therefore
    // still names Orders and proposes it as the default, which is what extra.value(0) holds.
    qztest::dialogs().expect(QStringLiteral("InputBox"), QString());
    w->SetAlias();
    EXPECT_EQ(w->qbQueryBuilder1->model().tables[0].caption, QStringLiteral("Orders"));
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("o"));
    w->SetAlias();
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_EQ(qztest::dialogs().calls()[1].text, QStringLiteral("Enter an alias for the selected table (Orders):"));
    EXPECT_EQ(qztest::dialogs().calls()[1].extra.value(0), QStringLiteral("Orders"));
    EXPECT_EQ(w->qbQueryBuilder1->model().tables[0].caption, QStringLiteral("o"));
    // The alias must also be written back into the SQL pane, so that the text and the diagram
    // describe the same query.
    EXPECT_TRUE(w->qbSQLPane1->text().contains(QStringLiteral("Orders AS o"))) << w->qbSQLPane1->text().toStdString();

    // Clear all asks first.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    w->ClearTable();
    // The answer was "No", so the one table must still be there.
    EXPECT_EQ(w->qbQueryBuilder1->model().tables.size(), 1u);
    // Zoom without a cell says so.
    w->qbGridPane1->setCurrentCell(-1, -1);
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->ZoomExpression();
    // Takes the last call, since the two input boxes and the clear question are still recorded
    // before it.
    EXPECT_EQ(qztest::dialogs().calls().last().text,
              QStringLiteral("You have to select a cell in the grid before you can zoom an expression."));
}

// Follows one query through its life as a file: saved, saved again, loaded into a second window,
// and questioned on closing. Each stage builds on the file name and the changed state left by the
// one before, so the steps cannot be reordered freely.
TEST_F(QueryCommands, QueryFilesExportImportAndTheCloseQuestion) {
    QueryFixture db(Engine::Sqlite);
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    m_entry->setSqlStatement(QStringLiteral("SELECT Id, Amount FROM Orders"));
    const QString path = QDir(db.folder()).filePath(QStringLiteral("orders.qzq"));
    qztest::dialogs().expect(QStringLiteral("Save"), path);
    w->mnuSave_Click();
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    // Taken as a copy, so it stays valid when further dialogs are recorded or the list is cleared.
    const ui::DialogCall save = qztest::dialogs().calls()[0];
    EXPECT_EQ(save.title, QStringLiteral("Brackenfold Query"));
    EXPECT_EQ(save.extra.value(0), QStringLiteral("Query File (*.qzq)|*.qzq"));
    EXPECT_EQ(w->windowTitle(), path);
    EXPECT_TRUE(QFile::exists(path));
    // The first save gave the window a file name, so this one writes without a dialog and the call
    // count stays at 1.
    w->mnuSave_Click(); // asks nothing
    EXPECT_EQ(qztest::dialogs().calls().size(), 1);

    // Import opens a second window captioned with the path; the first keeps its query.
    qztest::dialogs().expect(QStringLiteral("Open"), path);
    w->mnuLoad_Click();
    settle();
    frmSQL* second = nullptr;
    // Searches the application's windows for another visible designer. Testing isVisible() keeps
    // out a window that was closed but not yet deleted.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSQL*>(top); f && f != w && f->isVisible())
            second = f;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), path);
    EXPECT_EQ(second->qbQueryBuilder1->model().tables.size(), 1u);
    ASSERT_EQ(second->tvwBrowser->topLevelItemCount(), 2);
    // The second window has a browser tree of its own that nobody has expanded yet, so its folder
    // still holds the placeholder.
    EXPECT_EQ(children(second->tvwBrowser->topLevelItem(0)), QStringList{QStringLiteral("Please wait...")});
    // The loaded query is unchanged, so no answer is queued for a close question. The window must
    // be gone before the visible designers are counted further down.
    second->close();
    settle();

    // A file that is no query file closes the new window after a box naming it and why.
    const QString junk = QDir(db.folder()).filePath(QStringLiteral("junk.qzq"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a query");
    f.close();
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Open"), junk);
    qztest::dialogs().expectMsgBox();
    w->mnuLoad_Click();
    settle();
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    // Compares the beginning up to the opening bracket, because the detailed reason that follows
    // is not fixed by this test.
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith(
        QStringLiteral("The query file ") + junk + QStringLiteral(" cannot be loaded: it is not a query file (")))
        << qztest::dialogs().messages().value(0).toStdString();
    // Adds a bool for each top-level window, which counts the visible designers. One means that
    // the window opened for the junk file has closed itself and the first is still there.
    int visible = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        visible += qobject_cast<frmSQL*>(top) && top->isVisible();
    EXPECT_EQ(visible, 1);

    // Closing after the export asks nothing until the SQL changes; then "Yes" and an
    // export into a folder that cannot be written keeps the window after the error box.
    w->qbSQLPane1->setFocus();
    // A single typed space is enough to mark the query as changed.
    QTest::keyClicks(w->qbSQLPane1, QStringLiteral(" "));
    EXPECT_TRUE(w->queryChanged());
    // With a file name set, the export would go to orders.qzq without asking, as the second save
    // above did. Clearing it makes the "Yes" lead to the Save dialog.
    w->setFileName(QString());
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    // On Linux, /proc belongs to the kernel and takes no new folders even from an administrator,
    // so writing there fails whatever rights the test runs with.
    qztest::dialogs().expect(QStringLiteral("Save"), QStringLiteral("/proc/no-such-folder/q.qzq"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->close();
    settle();
    // Three calls in this order: the question, the Save dialog and the error box. A failed export
    // must cancel the close, or the user's changes would be lost.
    EXPECT_EQ(qztest::dialogs().calls().size(), 3);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Do you want to export the query to a file?"));
    EXPECT_EQ(window(), w);
    EXPECT_TRUE(w->isVisible());

    // "Yes", then a cancelled dialog, closes without a file.
    qztest::dialogs().expectMsgBox(ui::vbYes);
    // An empty answer stands for the cancelled dialog. Unlike the failed write above, it does not
    // hold the window open, although nothing has been saved.
    qztest::dialogs().expect(QStringLiteral("Save"), QString());
    w->close();
    settle();
    // Asks the fixture for the window and does not touch w, which may no longer point to a living
    // object after the close.
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}

// Moves one window through its states and reads menus, toolbar and status bar at each stop. Menu
// entries and toolbar buttons are checked separately because they can differ for the same command.
TEST_F(QueryCommands, MenusFollowThePageTheFocusAndTheActivation) {
    QueryFixture db(Engine::Sqlite);
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    // The statement has two tables and a join, so that both selectJoin(0) and selectTable(0) have
    // something to select later. Each of the six orders meets one customer, hence the six rows
    // expected from the run.
    m_entry->setSqlStatement(
        QStringLiteral("SELECT o.Id, c.Name FROM Orders AS o INNER JOIN Customers AS c ON o.CustomerId = c.Id"));
    w->UpdateMenus(true);
    EXPECT_TRUE(w->menus().mnuExecute->isEnabled());
    EXPECT_TRUE(w->menus().mnuSave->isEnabled());
    EXPECT_EQ(status(w, "sql_syntax"), QStringLiteral("SQL Syntax: Generic"));

    // Results in front: F5 and F6 do nothing until the "&Query" menu opened, then F5 runs.
    w->ViewQueryResults();
    EXPECT_FALSE(w->menus().mnuExecute->isEnabled());
    EXPECT_FALSE(w->menus().mnuParseSQL->isEnabled());
    EXPECT_FALSE(w->tbrQuery->isButtonEnabled(QStringLiteral("execute_query")));
    // popup() returns at once, while exec() would block until the menu closed. Opening the menu is
    // what enables the run entry; it stays enabled after hide(), while the parse entry and the
    // toolbar button remain off.
    w->menus().mnuPopup->popup(w->mapToGlobal(QPoint(40, 20)));
    settle();
    shot(w->menus().mnuPopup, QStringLiteral("query-menu"));
    w->menus().mnuPopup->hide();
    EXPECT_TRUE(w->menus().mnuExecute->isEnabled());
    EXPECT_FALSE(w->menus().mnuParseSQL->isEnabled());
    EXPECT_FALSE(w->tbrQuery->isButtonEnabled(QStringLiteral("execute_query")));
    w->menus().mnuExecute->trigger();
    EXPECT_EQ(w->grdQuery->rowCount(), 6);

    // "Oracle" shows in the status bar and is checked next time.
    w->menus().mnuSyntax[2]->trigger();
    EXPECT_EQ(status(w, "sql_syntax"), QStringLiteral("SQL Syntax: Oracle"));
    // Sending the signal by hand does the work of opening the submenu without showing it. The
    // check marks are read after it because that is when they are brought up to date.
    emit w->menus().mnuSyntaxMain->aboutToShow();
    EXPECT_TRUE(w->menus().mnuSyntax[2]->isChecked());
    EXPECT_FALSE(w->menus().mnuSyntax[0]->isChecked());

    // Deactivated: export entries off, syntax panel empty.
    w->UpdateMenus(false);
    EXPECT_FALSE(w->menus().mnuSave->isEnabled());
    EXPECT_FALSE(w->menus().mnuSaveAs->isEnabled());
    EXPECT_FALSE(w->tbrQuery->isButtonEnabled(QStringLiteral("save")));
    EXPECT_EQ(status(w, "sql_syntax"), QString());
    // Activating the window again must bring the export entries back, so the switch to the
    // inactive state is not a one-way change.
    w->UpdateMenus(true);
    EXPECT_TRUE(w->menus().mnuSave->isEnabled());

    // Right-clicking a join offers "Remove Relationship", a table "Remove Table" and the alias.
    w->ViewQueryBuilder();
    settle();
    QString removeText;
    bool aliasOn = false;
    // The entries are read inside the driver, while the pop-up is open. The lambda refers to
    // locals of this test, so the driver is taken out once both clicks are done.
    frmSQL::setPopupDriver([&](QMenu& m) {
        removeText = w->menus().mnuRemove->text();
        aliasOn = w->menus().mnuTableAlias->isEnabled();
        shot(&m, QStringLiteral("popup-menu"));
    });
    w->qbDiagramPane1->selectJoin(0);
    // Both calls pass the same point 0, 0 and yet get different menus: the selection in the
    // diagram decides what is offered, not the mouse position.
    w->qbDiagramPane1_MouseButton(Qt::RightButton, 0, 0);
    EXPECT_EQ(removeText, QStringLiteral("Remove Relationship"));
    EXPECT_FALSE(aliasOn);
    EXPECT_TRUE(w->tbrQuery->isButtonEnabled(QStringLiteral("join_prop")));
    w->qbDiagramPane1->selectTable(0);
    w->qbDiagramPane1_MouseButton(Qt::RightButton, 0, 0);
    frmSQL::setPopupDriver(nullptr);
    EXPECT_EQ(removeText, QStringLiteral("Remove Table"));
    EXPECT_TRUE(aliasOn);

    // The edit entries follow the focused control.
    w->activateWindow();
    w->qbSQLPane1->setFocus();
    settle();
    w->UpdateEditMenu(true);
    // The SQL pane has the focus but no selected text, so there is nothing to copy while pasting
    // and selecting all are possible. This is the "00101" case of EditMenuStates, seen here on the
    // real window.
    EXPECT_FALSE(w->menus().mnuEditCopy->isEnabled());
    EXPECT_TRUE(w->menus().mnuEditPaste->isEnabled());
    EXPECT_TRUE(w->menus().mnuEditSelAll->isEnabled());
}

// Tests the rule behind the edit menu without opening a window: a static function maps the focus
// number, the selected text, the lock and the active state to five flags.
TEST(QueryDesignerRules, EditMenuStates) {
    struct Case {
        int focus;
        const char* selected;
        bool locked, active;
        const char* states; // copy cut paste delete select-all
    };
    // With focus 1, selected text turns on copy, cut and delete, and a lock takes away what would
    // change the text: "abc" gives "11111", locked "10001". Focus 2 allows copy and select-all
    // even with no selected text. Focus 3 and 0 allow nothing, and neither does an inactive
    // window.
    const Case cases[] = {
        {1, "", false, true, "00101"},     {1, "abc", false, true, "11111"}, {1, "abc", true, true, "10001"},
        {2, "", false, true, "10001"},     {3, "abc", false, true, "00000"}, {0, "", false, true, "00000"},
        {1, "abc", false, false, "00000"},
    };
    for (const Case& c : cases) {
        const EditMenuStates s = frmSQL::EditMenu(c.focus, QString::fromLatin1(c.selected), c.locked, c.active);
        // Writes the flags as one string of digits in the order of the states column, so a failure
        // shows the whole combination at once. A new flag has to be added in the same place in
        // both.
        const QString got = QStringLiteral("%1%2%3%4%5")
                                .arg(int(s.copy))
                                .arg(int(s.cut))
                                .arg(int(s.paste))
                                .arg(int(s.del))
                                .arg(int(s.selectAll));
        EXPECT_EQ(got, QString::fromLatin1(c.states)) << c.focus << " " << c.selected << " " << c.locked;
    }
}

TEST(QueryDesignerRules, BrowserNodesByNameAndType) {
    // Names are compared without regard to case, and a name beginning with qzzsystem is hidden
    // whether it is a table or a view; qzGroupUsers shows that "qz" alone does not hide. Types are
    // compared exactly: "table" in small letters is not "TABLE" and comes out as a link.
    const char* const cases[][3] = {
        {"Orders", "TABLE", "Tables table"},       {"BigOrders", "VIEW", "Views view"},
        {"Remote", "LINK", "Tables link"},         {"MSysObjects", "SYSTEM TABLE", "hidden"},
        {"Old", "ACCESS TABLE", "hidden"},         {"qzUserConfigCatalog", "TABLE", "hidden"},
        {"QZZSYSTEMLANGUAGE", "TABLE", "hidden"},  {"qzzsystemX", "VIEW", "hidden"},
        {"qzGroupUsers", "TABLE", "Tables table"}, {"Orders", "table", "Tables link"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmSQL::BrowserNodeKind(QString::fromLatin1(c[0]), QString::fromLatin1(c[1])), QLatin1String(c[2]))
            << c[0] << " " << c[1];
    EXPECT_EQ(frmSQL::ColumnNodeText(QStringLiteral("Id"), 3), QStringLiteral("Id (Integer)"));
    // A type number without a known name still gives a readable node instead of an empty bracket
    // or an error.
    EXPECT_EQ(frmSQL::ColumnNodeText(QStringLiteral("Amount"), 9999), QStringLiteral("Amount (unknown data type)"));
}

// Adds the engine parameter to the ordinary fixture. Tests written with TEST_P run once per engine
// listed at the end of the file, while those with TEST_F choose their engine themselves.
class QueryCommandsEngines : public QueryCommands, public ::testing::WithParamInterface<Engine> {};

// Goes from the schema browser to the diagram and on to the property list and pop-up menu. The
// table dropped in the middle is the subject of everything after it, so its checks must stay ahead
// of the step that adds Customers.
TEST_P(QueryCommandsEngines, BrowserKeysPropertiesAndParentTable) {
    QueryFixture db(GetParam());
    // An empty connection string means that the engine has no server to work with. The test then
    // fails with this text; it is not skipped.
    ASSERT_FALSE(db.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->tvwBrowser->topLevelItemCount(), 2);
    QTreeWidgetItem* tables = w->tvwBrowser->topLevelItem(0);
    QTreeWidgetItem* views = w->tvwBrowser->topLevelItem(1);
    EXPECT_EQ(tables->text(0), QStringLiteral("Tables"));
    EXPECT_EQ(children(tables), QStringList{QStringLiteral("Please wait...")});
    // The folder is filled when it is expanded: the placeholder gives way to the real names. The
    // qzGroupUsers table is listed, in line with the name rules tested above.
    tables->setExpanded(true);
    EXPECT_EQ(children(tables), QStringList({"Customers", "Orders", "qzGroupUsers"}));
    QTreeWidgetItem* orders = child(tables, QStringLiteral("Orders"));
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->childCount(), 4);
    EXPECT_EQ(orders->child(0)->text(0), QStringLiteral("Id (Integer)"));
    EXPECT_EQ(orders->child(1)->data(0, Qt::UserRole + 1).toString(), QStringLiteral("2"));
    // Collapsing and expanding again must not append the tables a second time, so the count stays
    // at 3.
    tables->setExpanded(false);
    tables->setExpanded(true);
    EXPECT_EQ(tables->childCount(), 3);
    views->setExpanded(true);
    EXPECT_EQ(children(views), QStringList{QStringLiteral("BigOrders")});

    // A column dropped on the diagram is refused; a table node is added with its keys.
    w->tvwBrowser->setCurrentItem(orders->child(0));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    // The drop handler receives the source tree and goes by its current item, so setCurrentItem
    // has to come before each drop.
    w->qbDiagramPane1_DragDrop(w->tvwBrowser);
    EXPECT_EQ(qztest::dialogs().calls().last().text,
              QStringLiteral("Only tables and views can be dragged onto the diagram pane."));
    w->tvwBrowser->setCurrentItem(orders);
    w->qbDiagramPane1_DragDrop(w->tvwBrowser);
    ASSERT_EQ(w->qbQueryBuilder1->model().tables.size(), 1u);
    // A reference into the model's table list. It is last used for the click position below,
    // before the menu adds a second table; the list may move its elements then, so do not use it
    // after that.
    const widgets::qbTable& t = w->qbQueryBuilder1->model().tables[0];
    // indexOf counts from 1 while the fields are indexed from 0. Field 0 is the "*" row and field
    // 1 is Id, so CustomerId has position 3 and index 2. The name has to exist in the table for
    // the subtraction to make sense.
    const widgets::qbField& customerId = t.fields[size_t(t.indexOf(QStringLiteral("CustomerId")) - 1)];
    EXPECT_EQ(customerId.properties.value(QStringLiteral("FK")).toString(), QStringLiteral("Customers.Id"));
    // The colour has blue in its high byte, the reverse of the usual web order: 0xFF0000 here is
    // the same blue as the QColor(0, 0, 255) checked in the property list.
    EXPECT_EQ(customerId.textColor, 0xFF0000);
    EXPECT_EQ(t.fields[0].pictureKey, QStringLiteral("allfields"));
    EXPECT_EQ(t.fields[1].pictureKey, QStringLiteral("keyfield"));
    EXPECT_EQ(customerId.pictureKey, QStringLiteral("field"));

    // Its properties list CustomerId with the foreign key under it, in blue.
    w->qbDiagramPane1->selectTable(0);
    EXPECT_EQ(propertyRows(w),
              QStringList({"Caption=Orders", "Table Name=Orders", "=",
                           "Fields:=", "Id=", "CustomerId=", "  Foreign Key=Customers.Id", "Amount=", "OrderDate="}));
    // Counted from 0, row 6 is the foreign key line: caption, table name, blank, "Fields:", Id and
    // CustomerId come before it. Column 1 is the value, "Customers.Id".
    EXPECT_EQ(w->lvwProp->topLevelItem(6)->foreground(1).color(), QColor(0, 0, 255));
    EXPECT_EQ(w->lblProp->text().trimmed(), QStringLiteral("Object Properties (Entity)"));
    w->tvwBrowser->setCurrentItem(orders);
    if (GetParam() == Engine::Sqlite)
        shot(w, QStringLiteral("browser"));

    // A right click with CustomerId selected offers "Add &Parent Table" as default; it adds Customers.
    settle();
    // Takes the middle of the field's row, so that the click lands on CustomerId itself. fieldRect
    // gets the position from indexOf as it is, without the subtraction needed for the fields list.
    const QPoint at = w->qbDiagramPane1->fieldRect(0, t.indexOf(QStringLiteral("CustomerId"))).center();
    bool shown = false, isDefault = false;
    frmSQL::setPopupDriver([&](QMenu& m) {
        // Visibility and default action have to be read while the menu is open, because the entry
        // is hidden again afterwards, as the check below confirms. Triggering it here plays the
        // user's choice.
        shown = w->menus().mnuAddParentTable->isVisible();
        isDefault = m.defaultAction() == w->menus().mnuAddParentTable;
        if (shown)
            w->menus().mnuAddParentTable->trigger();
    });
    QTest::mouseClick(w->qbDiagramPane1, Qt::RightButton, {}, at);
    frmSQL::setPopupDriver(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(isDefault);
    EXPECT_FALSE(w->menus().mnuAddParentTable->isVisible());
    ASSERT_EQ(w->qbQueryBuilder1->model().tables.size(), 2u);
    EXPECT_EQ(w->qbQueryBuilder1->model().tables[1].name, QStringLiteral("Customers"));

    // A join from "*" vanishes; one between fields stays.
    const size_t joins = w->qbQueryBuilder1->model().joins.size();
    // The joins were counted after Customers came in, so the checks compare against that number
    // and do not depend on whether adding the parent table made a join.
    w->qbQueryBuilder1->addJoin(
        {QStringLiteral("Orders"), QStringLiteral("*"), QStringLiteral("Customers"), QStringLiteral("Id")});
    EXPECT_EQ(w->qbQueryBuilder1->model().joins.size(), joins);
    w->qbQueryBuilder1->addJoin(
        {QStringLiteral("Orders"), QStringLiteral("CustomerId"), QStringLiteral("Customers"), QStringLiteral("Id")});
    EXPECT_EQ(w->qbQueryBuilder1->model().joins.size(), joins + 1);
    EXPECT_EQ(status(w), QStringLiteral("Ready"));
}

// The properties show the selected table as it now is: renamed by Parse SQL or by an alias,
// and gone with it.
TEST_P(QueryCommandsEngines, PropertiesFollowTheSelectedTableThroughParseAndAlias) {
    QueryFixture db(GetParam());
    ASSERT_FALSE(db.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    // Puts a text into the SQL pane, parses it as the user's command would, and lets pending
    // events run so that the diagram and the property list have caught up before they are read.
    const auto parse = [w](const char* sql) {
        w->qbSQLPane1->setText(QString::fromLatin1(sql));
        w->ParseSQL();
        settle();
    };
    // Keeps the caption and table name rows. With an empty list mid() gives an empty list, so a
    // missing heading fails the comparison instead of reading out of range.
    const auto heading = [w](const QStringList& rows) { return rows.mid(0, 2); };
    parse("SELECT Orders.Id FROM Orders");
    w->qbDiagramPane1->selectTable(0);
    EXPECT_EQ(heading(propertyRows(w)), QStringList({"Caption=Orders", "Table Name=Orders"}));

    parse("SELECT o.Id FROM Orders AS o");
    // The table was selected before the parse and is not selected again here. The selection must
    // carry over although the caption changed from "Orders" to "o"; the table name stays the same.
    EXPECT_EQ(w->qbDiagramPane1->selectedObject().kind, widgets::qbSelection::Table);
    EXPECT_EQ(heading(propertyRows(w)), QStringList({"Caption=o", "Table Name=Orders"}));
    // The list shows all the table's fields, not just those in the query: Amount is there although
    // the statement names Id alone.
    EXPECT_TRUE(propertyRows(w).contains(QStringLiteral("Amount=")));
    EXPECT_EQ(w->lblProp->text().trimmed(), QStringLiteral("Object Properties (Entity)"));

    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("ord"));
    w->SetAlias();
    EXPECT_EQ(heading(propertyRows(w)), QStringList({"Caption=ord", "Table Name=Orders"}));

    // An empty statement removes the table, and the selection, the rows and the "(Entity)" in the
    // heading must go with it.
    parse("");
    EXPECT_EQ(w->qbDiagramPane1->selectedObject().kind, widgets::qbSelection::None);
    EXPECT_TRUE(propertyRows(w).isEmpty());
    EXPECT_EQ(w->lblProp->text().trimmed(), QStringLiteral("Object Properties"));
}

TEST_F(QueryCommands, AFieldInTwoForeignKeysKeepsTheFirstAndATableWithoutKeysIsPlain) {
    QueryFixture db(Engine::Sqlite);
    ado::Connection c;
    c.Open(db.connection());
    // Ref refers to Customers and to Orders at once, so there are two foreign keys competing for
    // the one FK property of the field.
    c.ExecuteNative(QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Ref INTEGER REFERENCES Customers(Id), "
                                   "FOREIGN KEY (Ref) REFERENCES Orders(Id))"));
    const QVariant E;
    // The restrictions are given by position. The first five are left empty and the sixth is the
    // table that holds the foreign key, so the rowset lists the keys of Notes alone.
    ado::Recordset keys = c.OpenSchema(ado::adSchemaForeignKeys, {E, E, E, E, E, QStringLiteral("Notes")});
    ASSERT_EQ(keys.RecordCount(), 2);
    // The expected parent is read from the first row of the rowset and not written out, so the
    // test does not depend on the order in which SQLite reports the two keys. Both parents use the
    // column Id.
    const QString first = keys.Fields(QStringLiteral("PK_TABLE_NAME")).Value().toString() + QStringLiteral(".Id");
    widgets::qbQueryBuilder engine;
    engine.connect(db.connection());
    widgets::qbTable notes = engine.addTable(QStringLiteral("Notes"));
    frmSQL::MarkKeys(engine.connection(), notes, true);
    // Index 2 is Ref: the "*" row is 0 and Id is 1.
    EXPECT_EQ(notes.fields[2].properties.value(QStringLiteral("FK")).toString(), first);
    widgets::qbTable groups = engine.addTable(QStringLiteral("qzGroupUsers"));
    frmSQL::MarkKeys(engine.connection(), groups, true);
    // Goes through every field, the "*" row included, since a table without foreign keys must come
    // out with no FK property and no blue text at all.
    for (const widgets::qbField& f : groups.fields) {
        EXPECT_FALSE(f.properties.contains(QStringLiteral("FK"))) << f.name.toStdString();
        EXPECT_NE(f.textColor, 0xFF0000) << f.name.toStdString();
    }
}

// Needs an engine with schemas, hence PostgreSQL alone. The tree goes by table name without the
// schema, so two tables of one name collide while the folder is being filled.
TEST_F(QueryCommands, ASecondTableOfOneNameStopsTheFolderWithTheTreesMessage) {
    QueryFixture db(Engine::Postgres);
    ASSERT_FALSE(db.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    {
        ado::Connection c;
        c.Open(db.connection());
        c.ExecuteNative(QStringLiteral("CREATE SCHEMA other"));
        // The quotes keep the capital letters; PostgreSQL would turn an unquoted name into orders,
        // which does not collide with "Orders".
        c.ExecuteNative(QStringLiteral("CREATE TABLE other.\"Orders\" (\"Id\" integer)"));
    }
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem* tables = w->tvwBrowser->topLevelItem(0);
    qztest::dialogs().expectMsgBox(ui::vbOK);
    tables->setExpanded(true);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Key is not unique in collection"));
    // Filling stops at the collision and keeps what was added before it. The qzGroupUsers table,
    // third in the folder in the browser test, is therefore missing here, and the placeholder is
    // gone.
    EXPECT_EQ(children(tables), QStringList({"Customers", "Orders"}));
    EXPECT_EQ(status(w), QStringLiteral("Ready"));
}

// Opens the written workbook as the zip archive it is and checks its parts as text. This shows the
// data, the pivot table on top of it and the absence of anything that leads back to the database.
TEST_P(QueryCommandsEngines, TheWorkbookHoldsTheDataAndAPivotTableAndNoConnection) {
    QueryFixture db(GetParam());
    ASSERT_FALSE(db.connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
    ado::Connection c;
    c.Open(db.connection());
    const QString file = QDir(db.folder()).filePath(QStringLiteral("out.xlsx"));
    frmSQL::WriteWorkbook(c, QStringLiteral("SELECT Id, Amount FROM Orders WHERE Id <= 3 ORDER BY Id"), file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const zip::ReadResult book = zip::readArchive(f.readAll(), QByteArray());
    ASSERT_TRUE(book.ok) << book.error.toStdString();
    // Maps part names to their text. A part that is missing gives an empty string from value(), so
    // the checks on it fail plainly instead of crashing.
    QHash<QString, QString> parts;
    for (const zip::Entry& e : book.entries)
        parts.insert(e.name, QString::fromUtf8(e.data));
    const QString workbook = parts.value(QStringLiteral("xl/workbook.xml"));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Query Data\"")));
    EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"Pivot Report\"")));
    // The blank after "<sheet" keeps the enclosing "<sheets>" element out of the count.
    EXPECT_EQ(workbook.count(QStringLiteral("<sheet ")), 2);
    // Tabs are counted from 0, so 1 means that the workbook opens on the second sheet, "Pivot
    // Report".
    EXPECT_TRUE(workbook.contains(QStringLiteral("activeTab=\"1\"")));
    const QString data = parts.value(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(data.contains(QStringLiteral("<c r=\"A1\"")));
    EXPECT_TRUE(data.contains(QStringLiteral("<c r=\"A2\"><v>1</v></c>"))) << data.toStdString();
    // Row 1 holds the column names, so the order with Id 3 is in row 4 and its Amount in column B.
    EXPECT_TRUE(data.contains(QStringLiteral("<c r=\"B4\"><v>30</v></c>"))) << data.toStdString();
    // Column names may be stored in the shared string table or directly in the sheet. Joining both
    // texts lets either way pass.
    const QString strings = parts.value(QStringLiteral("xl/sharedStrings.xml")) + data;
    EXPECT_TRUE(strings.contains(QStringLiteral(">Id<")));
    EXPECT_TRUE(strings.contains(QStringLiteral(">Amount<")));
    const QString cache = parts.value(QStringLiteral("xl/pivotCache/pivotCacheDefinition1.xml"));
    // Two columns and one heading row plus three data rows make A1:B4. The pivot table's source is
    // that range in the workbook, and refreshOnLoad has it worked out again from there when the
    // file is opened.
    EXPECT_TRUE(cache.contains(QStringLiteral("ref=\"A1:B4\" sheet=\"Query Data\""))) << cache.toStdString();
    EXPECT_TRUE(cache.contains(QStringLiteral("refreshOnLoad=\"1\"")));
    EXPECT_EQ(cache.count(QStringLiteral("<cacheField ")), 2);
    EXPECT_TRUE(
        parts.value(QStringLiteral("xl/pivotTables/pivotTable1.xml")).contains(QStringLiteral("name=\"Query Data\"")));
    // The relationship part of the second sheet is what ties the pivot table to it; the pivot part
    // alone would belong to no sheet.
    EXPECT_TRUE(
        parts.value(QStringLiteral("xl/worksheets/_rels/sheet2.xml.rels")).contains(QStringLiteral("pivotTable1.xml")));
    // Searches every part, not just the likely ones, for a provider name, the database folder or a
    // password, since the workbook may be passed on to others.
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        EXPECT_FALSE(it.value().contains(QStringLiteral("OLEDB"), Qt::CaseInsensitive)) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(db.folder())) << it.key().toStdString();
        EXPECT_FALSE(it.value().contains(QStringLiteral("Password"), Qt::CaseInsensitive)) << it.key().toStdString();
    }
    // A name the query repeats is numbered in the cache, as the spreadsheet program numbers
    // it, keeping the name another column already has.
    const QString twice = QDir(db.folder()).filePath(QStringLiteral("twice.xlsx"));
    frmSQL::WriteWorkbook(c, QStringLiteral("SELECT Id, Amount, Id, Amount AS Id2 FROM Orders WHERE Id <= 3"), twice);
    QFile t(twice);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    QStringList cacheNames;
    for (const zip::Entry& e : zip::readArchive(t.readAll(), QByteArray()).entries)
        if (e.name == QLatin1String("xl/pivotCache/pivotCacheDefinition1.xml")) {
            static const QRegularExpression field(QStringLiteral("<cacheField name=\"([^\"]*)\""));
            // Lower case makes the comparison independent of how the engine spells the column
            // names it returns.
            for (const auto& m : field.globalMatch(QString::fromUtf8(e.data)))
                cacheNames << m.captured(1).toLower();
        }
    // The second Id would become Id2, but the fourth column already has that name, so it moves on
    // to Id3. The order of the columns stays that of the query.
    EXPECT_EQ(cacheNames, QStringList({"id", "amount", "id3", "id2"}));

    // A failing statement leaves no file.
    const QString bad = QDir(db.folder()).filePath(QStringLiteral("bad.xlsx"));
    EXPECT_THROW(frmSQL::WriteWorkbook(c, QStringLiteral("SELEC x"), bad), vb::Error);
    EXPECT_FALSE(QFile::exists(bad));
    // A failed export must not leave its working file behind either; names beginning with "~qz"
    // are looked for in the target folder.
    EXPECT_EQ(QDir(db.folder()).entryList({QStringLiteral("~qz*")}, QDir::Files), QStringList());
}

// The query files' and the workbook's dialogs start in the documents, or beside the query
// file once there is one; a name given without an extension gets the file's own.
TEST_F(QueryCommands, FileDialogsStartInTheDocumentsOrBesideTheQueryAndAddTheExtension) {
    QueryFixture db(Engine::Sqlite);
    frmSQL* w = open(db.connection());
    ASSERT_NE(w, nullptr);
    m_entry->setSqlStatement(QStringLiteral("SELECT Id, Amount FROM Orders"));
    const QDir dir(db.folder());
    const QString documents = ui::defaultFileFolder();
    ASSERT_FALSE(documents.isEmpty());
    QStringList opened;
    // Catches requests to open something with the desktop and records them, reporting success. It
    // refers to a local list, so it is removed after the loop.
    win::setDesktopOpener([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });

    // The rows depend on their order. The first save gives the query the name orders.qzq, so the
    // later dialogs start beside it and the workbook is proposed as orders.xlsx. "orders" and
    // "data" get the file's extension, while "data.v2.xlsx" and "copy.query" are kept as typed.
    const struct {
        const char* step; // "save", "excel" or "load"
        QString answer, startSeen, file; // the file written ("" none)
        QString message; // the box after it ("" none)
    } cases[] = {
        {"save", dir.filePath("orders"), documents, dir.filePath("orders.qzq"), {}},
        {"load", QString(), dir.path(), {}, {}},
        {"excel", dir.filePath("data"), dir.filePath("orders.xlsx"), dir.filePath("data.xlsx"),
         QStringLiteral("Saved as ") + QDir::toNativeSeparators(dir.filePath("data.xlsx"))},
        {"excel", dir.filePath("data.v2.xlsx"), dir.filePath("orders.xlsx"), dir.filePath("data.v2.xlsx"),
         QStringLiteral("Saved as ") + QDir::toNativeSeparators(dir.filePath("data.v2.xlsx"))},
        {"excel", QString(), dir.filePath("orders.xlsx"), {}, {}},
        {"saveas", dir.filePath("copy.query"), dir.filePath("orders.qzq"), dir.filePath("copy.query"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + c.answer.toStdString());
        qztest::dialogs().clear();
        const QString step = QLatin1String(c.step);
        // The file dialog's answer is queued before that of the message box, in the order in which
        // the two appear.
        qztest::dialogs().expect(step == QLatin1String("load") ? QStringLiteral("Open") : QStringLiteral("Save"),
                                 c.answer);
        if (!c.message.isEmpty())
            qztest::dialogs().expectMsgBox(ui::vbOK);
        if (step == QLatin1String("save"))
            w->mnuSave_Click();
        else if (step == QLatin1String("saveas"))
            w->mnuSaveAs_Click();
        else if (step == QLatin1String("load"))
            w->mnuLoad_Click();
        else
            w->tbrQuery_ButtonClick(QStringLiteral("excel"));
        settle();
        ASSERT_GE(qztest::dialogs().calls().size(), 1);
        // Position 1 of the extras is where the dialog starts: a folder, or a full path when a
        // name is proposed. Position 0 is the file filter.
        EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(1), c.startSeen);
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(QFile::exists(c.file));
            // Exporting a workbook does not rename the query, so the window's file name is
            // compared for the query files alone.
            if (step != QLatin1String("excel")) {
                EXPECT_EQ(w->FileName(), c.file);
            }
        }
        // Compares the complete list of messages, so an unexpected extra box fails the row as well
        // as a missing one.
        EXPECT_EQ(qztest::dialogs().messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_TRUE(qztest::dialogs().allAnswered());
        EXPECT_EQ(status(w), QStringLiteral("Ready"));
    }
    win::setDesktopOpener(nullptr);
    // Nothing is handed to another program, and the designer stays one window.
    EXPECT_EQ(opened, QStringList());
    // The Open dialog was cancelled in its row, so no second designer may have been left open by
    // it.
    int designers = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        designers += qobject_cast<frmSQL*>(top) && top->isVisible();
    EXPECT_EQ(designers, 1);
    EXPECT_EQ(dir.entryList({QStringLiteral("~qz*")}, QDir::Files), QStringList());

    // A workbook that cannot be written says so and leaves the status at "Ready".
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Save"), QStringLiteral("/proc/no-such-folder/data.xlsx"));
    qztest::dialogs().expectMsgBox(ui::vbOK);
    w->tbrQuery_ButtonClick(QStringLiteral("excel"));
    // Proves that the error box really appeared. Without this, the next check would also pass with
    // no message at all, as value(0) of an empty list is an empty string.
    EXPECT_TRUE(qztest::dialogs().allAnswered());
    EXPECT_FALSE(qztest::dialogs().messages().value(0).startsWith(QStringLiteral("Saved as")));
    EXPECT_EQ(status(w), QStringLiteral("Ready"));
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryCommandsEngines, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // The engine's name becomes the suffix of the test name. GoogleTest
                             // needs it to be unique and made of letters, digits or underscores.
                             return qdtest::engineName(info.param).toStdString();
                         });

} // namespace
