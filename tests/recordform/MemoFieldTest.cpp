// The record form's memo and HTML editors: their context menu by field and state, the
// template field submenus of this and the calling form, and what the form does on keys,
// the caret, fields, errors and edit commands. Screenshot build/screenshots/frmSingle-html.png.
#include "OverlayShot.h"

#include "catalog/CompiledValues.h"
#include "catalog/cCodeEnv.h"
#include "core/CLang.h"
#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/statusbar/PanelStatusBar.h"
#include "recordform/form/MemoFieldEvents.h"
#include "recordform/form/frmSingle.h"
#include "richtext/HtmlCommands.h"
#include "richtext/SpellHighlighter.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace recordform;

namespace {

// One XD line: column -> value, columns as the compiled record numbers them.
QStringList catalogRow(const QString& name, const QString& type, int y, int h, const QString& format = QString()) {
    // Columns are numbered as in the compiled record. A row of type "F" makes a tab page, so its
    // name may be left empty.
    const QList<std::pair<int, QString>> values = {{3, name},    {4, name},
                                                   {14, type},   {11, "1"},
                                                   {23, "True"}, {28, "True"},
                                                   {24, "1500"}, {25, QString::number(y)},
                                                   {27, "8000"}, {26, QString::number(h)},
                                                   {29, "100"},  {30, QString::number(y)},
                                                   {32, "1300"}, {31, "285"},
                                                   {21, format}};
    QStringList cols(68);
    // Each value goes one place behind its column number, so column 3 lands in element 4, and it
    // is encoded as compiled text. Elements without a value stay empty strings.
    for (const auto& [col, v] : values)
        cols[col + 1] = catalog::compiled::encodeText(v);
    return cols;
}

// Gives each test a database of its own with one customer, and builds the compiled rows in memory
// instead of compiling a catalog. Each form a test opens works on the same recordset.
class MemoFields : public ::testing::Test {
protected:
    void SetUp() override {
        Session().gbInteractive = true;
        const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("m.db");
        ado::Connection::CreateDatabase(cs);
        conn.Open(cs);
        conn.Execute("CREATE TABLE Customer (Name TEXT PRIMARY KEY, Notes TEXT, Remarks TEXT)");
        conn.Execute("INSERT INTO Customer VALUES ('Ann', '<p>Hello</p>', 'plain')");
        rs.Open("SELECT * FROM Customer", conn, ado::adOpenKeyset, ado::adLockOptimistic);
    }
    // Forms left open, for example by a failed assertion, are closed before the recordset and the
    // connection they use are destroyed.
    void TearDown() override { qztest::closeAllWindows(); }

    frmSingle* open(frmSingle* calling = nullptr) {
        auto env = std::make_shared<cCodeEnv>();
        // Name is a plain field, so the editors are numbered without it: Notes, the HTML field, is
        // editor 0 and Remarks, the plain memo, is editor 1. The tests rely on this order.
        const QList<QStringList> rows = {catalogRow("Name", "A", 300, 315), catalogRow(QString(), "F", 0, 3000),
                                         catalogRow("Notes", "H", 700, 1800, "cast template x"),
                                         catalogRow("Remarks", "E", 2700, 900)};
        for (const QStringList& r : rows)
            env->CatDet.DbAddCatDetRow(r, long(rows.size()));
        auto* form = new frmSingle;
        form->setOGlobalEnv(env);
        RecordFormOpen req;
        req.rs = rs;
        req.frmCallingScreen = calling;
        form->EditRecord(req);
        return form;
    }
    static RichTextEdit* editor(frmSingle* f, int i) { return f->memoEvents()->editor(i); }
    static QAction* entry(frmSingle* f, const char* name) {
        return f->memoEvents()->menu().action(QString::fromLatin1(name));
    }
    // Sends a single key press at once, without a release. The text decides what is typed: key 0
    // with "x" types an x, while an arrow or Delete needs no text.
    static void key(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(w, &press);
    }
    // The right button at the editor's top left: context index and menu, without the popup.
    static void rightClick(frmSingle* f, int i) {
        // Button 2 is the right one in Visual Basic's numbering. Opening the menu sets the state
        // of its entries and makes this editor the target of later edit commands. Both remain
        // after the popup is hidden.
        f->memoEvents()->OpenContextMenu(i, 2, 0, 0);
        f->memoEvents()->menu().menu()->hide();
    }

    // Members are destroyed in reverse order, so the recordset and the connection are closed
    // before the directory with the database file is removed. Keep the directory first.
    QTemporaryDir dir;
    ado::Connection conn;
    ado::Recordset rs;
};

TEST_F(MemoFields, MenuEntriesFollowTheFieldAndItsState) {
    QPointer<frmSingle> f = open();
    ASSERT_TRUE(f && f->memoEvents());
    // The list begins with a comma, so each name has one in front of it, and the tab page is left
    // out.
    EXPECT_EQ(f->InitEditMemoFieldsGet(), QStringLiteral(",Name,Notes,Remarks"));
    RichTextEdit* html = editor(f, 0);
    RichTextEdit* memo = editor(f, 1);
    ASSERT_TRUE(html && memo);
    // The stored value is "<p>Hello</p>"; the editor shows it as formatted text, without tags.
    EXPECT_EQ(html->Text(), QStringLiteral("Hello"));

    // A plain memo cannot hold formatting, pictures or tables, so those menus are hidden.
    // Searching, replacing and spelling still apply to it.
    rightClick(f, 1); // the plain memo
    for (const char* name : {"mnuFile", "mnuFormat", "mnuInsert", "mnuTable", "sep6"})
        EXPECT_FALSE(entry(f, name)->isVisible()) << name;
    EXPECT_TRUE(entry(f, "mnuReplace")->isVisible());
    EXPECT_TRUE(entry(f, "mnuFind")->isVisible());
    EXPECT_TRUE(entry(f, "mnuEdit_Spell")->isEnabled());

    rightClick(f, 0); // the editable HTML field
    for (const char* name : {"mnuFile", "mnuFormat", "mnuInsert", "mnuTable", "mnuReplace", "mnuInsFieldCurrent"})
        EXPECT_TRUE(entry(f, name)->isVisible()) << name;
    EXPECT_FALSE(entry(f, "mnuInsFieldParent")->isVisible()); // no calling form
    // The entries of the submenu are numbered from 0 in the order of the form's field list.
    EXPECT_EQ(entry(f, "mnuInsFieldsCur0")->text(), QStringLiteral("Name"));
    EXPECT_EQ(entry(f, "mnuInsFieldsCur1")->text(), QStringLiteral("Notes"));
    EXPECT_EQ(entry(f, "mnuInsTable")->text(), QStringLiteral("Insert Table ..."));

    html->setEditMode(1); // read-only
    // The menu is opened again because the entries take their state when it opens, not when the
    // edit mode changes. In read-only text the changing commands disappear, while the spelling
    // commands stay visible but disabled.
    rightClick(f, 0);
    for (const char* name : {"mnuReplace", "mnuFile", "mnuFormat", "mnuInsert", "mnuTable"})
        EXPECT_FALSE(entry(f, name)->isVisible()) << name;
    EXPECT_FALSE(entry(f, "mnuEdit_Spell")->isEnabled());
    EXPECT_FALSE(entry(f, "mnuEdit_Thesaurus")->isEnabled());
    f->close();
}

TEST_F(MemoFields, UndoCaptionsNameTheLastStep) {
    QPointer<frmSingle> f = open();
    RichTextEdit* tx = editor(f, 1);
    tx->setFocus();
    tx->setSelStart(0);
    rightClick(f, 1);
    // With nothing to undo, the caption carries no step name and the entry is disabled.
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(entry(f, "mnuEditUndo")->isEnabled());
    // Three steps of different kinds are made in turn, typing, deleting and formatting. After each
    // one the menu is opened again, as its caption is brought up to date then.
    key(tx, 0, Qt::NoModifier, QStringLiteral("x"));
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo Input"));
    key(tx, Qt::Key_Delete);
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo Delete"));
    tx->selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    tx->ApplyCharFormat(bold);
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo Formatting"));
    // Undo now walks back through the three steps. After the first, Redo names Formatting and Undo
    // names Delete; after the second, Redo names Delete; after the third, Redo names Input and
    // Undo has no name left.
    f->memoEvents()->RunEditCommand(QStringLiteral("UNDO"));
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditRedo")->text(), QStringLiteral("Redo Formatting"));
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo Delete"));
    f->memoEvents()->RunEditCommand(QStringLiteral("UNDO"));
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditRedo")->text(), QStringLiteral("Redo Delete"));
    EXPECT_TRUE(entry(f, "mnuEditRedo")->isEnabled());
    f->memoEvents()->RunEditCommand(QStringLiteral("UNDO"));
    rightClick(f, 1);
    EXPECT_EQ(entry(f, "mnuEditRedo")->text(), QStringLiteral("Redo Input"));
    EXPECT_EQ(entry(f, "mnuEditUndo")->text(), QStringLiteral("Undo"));
    // With all three steps undone the text is as stored, so closing asks nothing and no answer is
    // queued.
    f->close();
}

TEST_F(MemoFields, TemplateFieldsOfThisAndTheCallingForm) {
    QPointer<frmSingle> parent = open();
    // The first form is passed as the calling form, which is what makes the parent submenu appear.
    QPointer<frmSingle> f = open(parent);
    RichTextEdit* tx = editor(f, 0);
    tx->setSelStart(0);
    rightClick(f, 0);
    ASSERT_TRUE(entry(f, "mnuInsFieldParent")->isVisible());
    EXPECT_EQ(entry(f, "mnuInsFieldsPar0")->text(), QStringLiteral("Name"));
    // A field of this form goes in with double marks, one of the calling form with single marks.
    // The second lands behind the first because inserting moves the caret past the new field.
    entry(f, "mnuInsFieldsCur0")->trigger();
    EXPECT_TRUE(tx->Text().startsWith(QStringLiteral("««Name»»")));
    entry(f, "mnuInsFieldsPar0")->trigger();
    EXPECT_TRUE(tx->Text().startsWith(QStringLiteral("««Name»»«Name»")));
    // Both insertions must be real fields of the editor, not just text that looks like one.
    EXPECT_EQ(tx->FieldNumbers().size(), 2);

    // Once the calling form is gone its submenu is hidden.
    QPointer<frmSingle> orphan = open(parent);
    // The caller is deleted outright while a form opened from it still exists, so the menu must
    // notice that its caller is gone before it asks it for field names.
    delete parent.data();
    rightClick(orphan, 0);
    EXPECT_FALSE(entry(orphan, "mnuInsFieldParent")->isVisible());
    // The fields went into the text: closing asks whether to save it.
    qztest::dialogs().expectMsgBox(ui::vbNo);
    f->close();
    // Nothing was inserted in this form, so the single answer queued above serves the other one.
    orphan->close();
}

TEST_F(MemoFields, EditCommandsActOnTheEditorOfTheLastContextMenu) {
    QPointer<frmSingle> f = open();
    RichTextEdit* memo = editor(f, 1);
    // No editor has been chosen by a context menu, so the command must leave both alone and not
    // fall back on the first one.
    f->memoEvents()->RunEditCommand(QStringLiteral("SELECT")); // no context menu yet
    EXPECT_FALSE(memo->textCursor().hasSelection());
    EXPECT_FALSE(editor(f, 0)->textCursor().hasSelection());
    rightClick(f, 1);
    f->memoEvents()->RunEditCommand(QStringLiteral("SELECT"));
    EXPECT_EQ(memo->SelText(), QStringLiteral("plain"));
    f->close();
}

TEST_F(MemoFields, KeysCaretAndErrors) {
    QPointer<frmSingle> f = open();
    RichTextEdit* tx = editor(f, 1);
    tx->setFocus();
    EXPECT_TRUE(tx->InsertionMode());
    // Shift+Insert is the paste shortcut and must not switch between inserting and overwriting;
    // Insert alone does.
    key(tx, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_TRUE(tx->InsertionMode());
    key(tx, Qt::Key_Insert);
    EXPECT_FALSE(tx->InsertionMode());
    key(tx, Qt::Key_Insert);
    EXPECT_TRUE(tx->InsertionMode());

    tx->setPlainText(QStringLiteral("abcdef"));
    tx->setSelStart(4);
    // The status bar counts line and column from 1, so position 4 in the first line is shown as
    // column 5.
    EXPECT_EQ(f->statusBar()->text(QStringLiteral("HelpMessage")), QStringLiteral("(1, 5)"));

    // A typed "%" is no Left arrow.
    key(tx, Qt::Key_Percent, Qt::ShiftModifier, QStringLiteral("%"));
    // Qt's code for "%" is 37, which is also the Windows code for the Left arrow. What is kept is
    // 39, the code for Right, so typing the sign does not count as moving left.
    EXPECT_EQ(f->memoEvents()->nMemoLastKey(), 39);

    qztest::dialogs().expectMsgBox();
    tx->RaiseError(7, QStringLiteral("Out of memory"));
    // The test stops here without a call, because the checks below index the first one.
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("txMemo: Out of memory"));
    EXPECT_EQ(qztest::dialogs().calls()[0].title, f->windowTitle());
    qztest::dialogs().expectMsgBox(ui::vbNo); // the text was changed: close without saving
    f->close();
}

TEST_F(MemoFields, TheCaretLeavesAFieldInTheDirectionOfTheLastKey) {
    QPointer<frmSingle> f = open();
    RichTextEdit* tx = editor(f, 1);
    tx->setFocus();
    tx->setPlainText(QStringLiteral("ab "));
    tx->setSelStart(3);
    // The six characters of "[link]" take positions 3 to 9 and the text becomes "ab [link] cd".
    // Position 3 is just before the field, 9 just behind it and 10 behind the blank.
    const int field = tx->FieldInsert(QStringLiteral("[link]"), RichTextEdit::FieldLink, QStringLiteral("x"));
    tx->insertPlainText(QStringLiteral(" cd"));
    tx->setSelStart(3);
    key(tx, Qt::Key_Right); // into the field, Right pending
    // The form pushes the caret on through queued events, so the result can be seen only after
    // they have run.
    QApplication::processEvents();
    EXPECT_EQ(tx->SelStart(), 10); // after "[link]" and the blank: out on the right
    EXPECT_EQ(tx->FieldAtInputPos(), 0);
    // Once the caret is out, the remembered key is cleared, so that the next entry into a field
    // does not follow an old direction.
    EXPECT_EQ(f->memoEvents()->nMemoLastKey(), 0);
    // Left from behind the field stops at its end and is pushed out on the left.
    key(tx, Qt::Key_Left);
    QApplication::processEvents();
    // Left takes the caret from 10 to 9, which still touches the field, and the form carries it on
    // to 3 in the same direction.
    EXPECT_EQ(tx->SelStart(), 3);
    EXPECT_EQ(tx->FieldAtInputPos(), 0);

    // A field at the very end cannot be left to the right: 199 keystrokes, then stop.
    tx->setPlainText(QStringLiteral("x"));
    tx->setSelStart(1);
    tx->FieldInsert(QStringLiteral("[end]"), RichTextEdit::FieldLink, QStringLiteral("y"));
    tx->setSelStart(1);
    int sent = 0;
    // The editor's signal reports the test's own key press as well as those the form sends, hence
    // 1 + 199. The limit keeps the form from sending keys forever when no text follows the field.
    auto counter = QObject::connect(tx, &RichTextEdit::keyDown, [&](int, int) { ++sent; });
    key(tx, Qt::Key_Right);
    QApplication::processEvents();
    QObject::disconnect(counter);
    EXPECT_EQ(sent, 1 + 199);
    // The flag must be down again after giving up, or later keys would still count as part of the
    // automatic move.
    EXPECT_FALSE(f->memoEvents()->bMemoAutoMove());

    // Entering a field with text selected deletes that text.
    tx->setPlainText(QStringLiteral("keep drop "));
    tx->setSelStart(10);
    const int g = tx->FieldInsert(QStringLiteral("[f]"), RichTextEdit::FieldWord, QStringLiteral("f"));
    tx->setSelStart(5);
    tx->setSelLength(4);
    // The handler is called directly with the editor's index and the field's number. Removing
    // "drop" leaves the blanks on both sides of it, so two stand before "[f]".
    f->memoEvents()->OnFieldEntered(1, g);
    EXPECT_EQ(tx->Text(), QStringLiteral("keep  [f]"));
    Q_UNUSED(field);
    qztest::dialogs().expectMsgBox(ui::vbNo); // the text was changed: close without saving
    f->close();
}

TEST_F(MemoFields, FocusBindsTheSpellCheckerOnlyWithTheEnglishCut) {
    conn.Execute("CREATE TABLE qzZSystemLanguage (qzKey INTEGER, qzCaptionOverride TEXT)");
    // Entry 108 is the caption for Cut. Giving it a German word makes the program's language count
    // as other than English, and the spelling commands are tied to that.
    conn.Execute("INSERT INTO qzZSystemLanguage VALUES (108, 'Ausschneiden')");
    modMain::Lang().InitLangFromTable(conn);
    QPointer<frmSingle> g = open();
    RichTextEdit* other = editor(g, 1);
    g->memoEvents()->OnFocusIn(1);
    // No highlighter may hang on the document after the editor gets the focus.
    EXPECT_TRUE(other->document()->findChildren<richtext::SpellHighlighter*>().isEmpty());
    rightClick(g, 1);
    EXPECT_FALSE(entry(g, "mnuEdit_Spell")->isEnabled());
    EXPECT_FALSE(entry(g, "mnuEdit_Thesaurus")->isEnabled());
    // The captions belong to the whole process, not to this test. The table is emptied and read
    // again so that later tests find English; the expectations above do not end the test when they
    // fail, so this is still reached.
    conn.Execute("DELETE FROM qzZSystemLanguage");
    modMain::Lang().InitLangFromTable(conn);
    g->close();
}

TEST_F(MemoFields, LinksImagesTablesAndLineSpacing) {
    QPointer<frmSingle> f = open();
    RichTextEdit* tx = editor(f, 0);
    f->memoEvents()->ResetParagraph(); // no context menu yet: no memo, no hint
    QStringList opened;
    // Recorders take the place of the real dialogs and note which one was asked for and with what
    // number. They refer to a local list, so they are removed again before the test ends.
    richtext::SetLinkDialogs([&](RichTextEdit*, int n) { opened << QStringLiteral("link %1").arg(n); },
                             [&](RichTextEdit*, int n) { opened << QStringLiteral("image %1").arg(n); });
    f->memoEvents()->OnLinkClicked(0, 3);
    f->memoEvents()->OnImageClicked(0, 1);
    tx->setEditMode(1);
    f->memoEvents()->OnLinkClicked(0, 4); // not while the text cannot be edited
    f->memoEvents()->OnImageClicked(0, 2);
    richtext::SetLinkDialogs({}, {});
    // Read-only text blocks the link dialog but not the image dialog: link 4 is missing, while
    // image 2 is there.
    EXPECT_EQ(opened, (QStringList{"link 3", "image 1", "image 2"}));
    tx->setEditMode(0);

    // The caret is inside the new table afterwards, which is why the entries for the current cell,
    // row and table must be enabled.
    tx->TableInsert(2, 2, -1);
    rightClick(f, 0);
    for (const char* name : {"mnuSelCurCell", "mnuSelCurRow", "mnuSelCurTable", "mnuInsRowAftCurRow", "mnuDelCurCol",
                             "mnuTableAttributes"})
        EXPECT_TRUE(entry(f, name)->isEnabled()) << name;
    entry(f, "mnuInsRowAftCurRow")->trigger();
    // The table began with two rows, and one was added behind the current one.
    EXPECT_EQ(tx->currentTable()->rows(), 3);

    // The word is searched for because the table has shifted the text, so its position is no
    // longer known in advance.
    tx->setSelStart(tx->document()->find(QStringLiteral("Hello")).selectionStart());
    tx->setSelLength(1); // one character is not enough
    qztest::dialogs().expectMsgBox();
    entry(f, "mnuResetParagraph")->trigger();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Please Select Text To Reset.")});
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbInformation);
    tx->selectAll();
    tx->setLineSpacing(150);
    EXPECT_EQ(tx->LineSpacing(), 150);
    entry(f, "mnuResetParagraph")->trigger();
    // Resetting takes the spacing from 150 to 0, the value of a paragraph without a spacing of its
    // own, and not to 100.
    EXPECT_EQ(tx->LineSpacing(), 0);
    qztest::dialogs().expectMsgBox(ui::vbNo); // the text was changed: close without saving
    f->close();
}

// An HTML field reads as the HTML it stores, as RTF and as plain text; a memo field is
// plain text in every form.
TEST_F(MemoFields, AnHtmlFieldReadsAsHtmlRtfOrPlainText) {
    QPointer<frmSingle> f = open();
    const int notes = f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(QStringLiteral("Notes"));
    const int remarks = f->oGlobalEnv()->IXGetArrayIndexByRealFieldName(QStringLiteral("Remarks"));
    // The indexes are used to read values below, so the test stops if a field was not found.
    ASSERT_GE(notes, 0);
    ASSERT_GE(remarks, 0);
    // The last argument chooses the form of the value: 0 for HTML, 1 for RTF and 2 for plain text.
    const QString html = f->ReadFieldValue(notes, true, 0).toString();
    EXPECT_TRUE(html.contains(QStringLiteral("Hello"))) << html.toStdString();
    EXPECT_FALSE(html.startsWith(QStringLiteral("{\\rtf"))) << html.toStdString();
    const QString rtf = f->ReadFieldValue(notes, true, 1).toString();
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QStringLiteral("Hello"))) << rtf.toStdString();
    // Trimmed because the words matter here, not blanks or line ends around them.
    EXPECT_EQ(f->ReadFieldValue(notes, true, 2).toString().trimmed(), QStringLiteral("Hello"));
    for (int format : {0, 1, 2})
        EXPECT_EQ(f->ReadFieldValue(remarks, true, format).toString(), QStringLiteral("plain")) << format;
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
}

TEST_F(MemoFields, ScreenshotOfAnHtmlFieldWithItsBarAndMenu) {
    QPointer<frmSingle> f = open();
    RichTextEdit* tx = editor(f, 0);
    tx->setFocus();
    // The menu is opened directly and not through rightClick, which would hide it before it could
    // be captured.
    f->memoEvents()->OpenContextMenu(0, 2, 600, 300);
    QApplication::processEvents();
    // Saving an image does not create its directory, so it is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(f->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-html.png")));
    // The popup is a window of its own and is missing from the grab of the form. It is therefore
    // saved separately and then once more laid over the form.
    QMenu* menu = f->memoEvents()->menu().menu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(menu->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmSingle-html-menu.png")));
    EXPECT_TRUE(formtest::saveWithOverlay(f, menu, QStringLiteral("frmSingle-memo-menu")));
    menu->hide();
    f->close();
}

} // namespace
