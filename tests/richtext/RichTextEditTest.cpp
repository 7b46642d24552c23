// The rich-text editor: what undo and redo would take back, fields, tables, keys, the
// caret, and stored HTML that names files and addresses.
#include "grid/CellDisplay.h"
#include "platform/vb/Error.h"
#include "platform/widgets/richtext/RichTextButtonBar.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/richtext/RichTextFindDialog.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Each test gets its own editor, so its undo steps and fields begin empty. Input goes in as key
// events, through the same handlers that a user's keys reach.
class RichText : public ::testing::Test {
protected:
    RichText() { tx.resize(400, 200); }
    void type(const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&tx, &press);
        }
    }
    // The text is passed apart from the key code because keys such as the arrows produce no
    // character; for those it stays empty.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, k, m, text);
        QApplication::sendEvent(&tx, &press);
    }
    RichTextEdit tx;
};

// Undo states name the kind of the step that would be taken back, with 0 for none. Redo states are
// numbers of their own: 10 for typing, 11 for a deletion and 12 for formatting.
TEST_F(RichText, UndoAndRedoStatesFollowWhatEachStepDid) {
    EXPECT_EQ(tx.UndoState(), 0);
    EXPECT_EQ(tx.RedoState(), 0);
    // Five key presses make one step: the third Undo below takes back the whole word and leaves
    // nothing to undo.
    type(QStringLiteral("hello"));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
    key(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoDeletion);
    tx.selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    tx.ApplyCharFormat(bold);
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoFormatting);

    tx.Undo();
    EXPECT_EQ(tx.RedoState(), 12);
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoDeletion);
    // The first fragment of the first paragraph carries the format, so this shows that the bold
    // itself is gone and not just the reported state.
    EXPECT_LT(tx.document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    tx.Undo();
    EXPECT_EQ(tx.RedoState(), 11);
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
    tx.Undo();
    EXPECT_EQ(tx.RedoState(), 10);
    EXPECT_EQ(tx.UndoState(), 0);
    tx.Redo();
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
    EXPECT_EQ(tx.RedoState(), 11);
    tx.Redo();
    // Typing and deletion are back, so the text is hell again and only the formatting is left to
    // redo.
    EXPECT_EQ(tx.RedoState(), 12);
    tx.Redo(); // the formatting comes back
    EXPECT_EQ(tx.Text(), QStringLiteral("hell"));
    EXPECT_EQ(tx.document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoFormatting);
    EXPECT_EQ(tx.RedoState(), 0);
    tx.Undo();
    EXPECT_EQ(tx.RedoState(), 12);
    // A new step drops what could be redone.
    type(QStringLiteral("x"));
    EXPECT_EQ(tx.RedoState(), 0);
    // Resetting the contents also drops the undo steps, so the old text cannot be brought back.
    tx.ResetContents();
    EXPECT_EQ(tx.UndoState(), 0);
}

TEST_F(RichText, CutPasteAndMenuDeletionAreClassified) {
    type(QStringLiteral("abc def"));
    tx.setSelStart(0);
    tx.setSelLength(3);
    // Clip(1) cuts to the clipboard and Clip(3) pastes from it. The cut leaves the caret at 0, so
    // the paste restores the text.
    tx.Clip(1);
    EXPECT_EQ(tx.Text(), QStringLiteral(" def"));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoDeletion);
    tx.Clip(3);
    EXPECT_EQ(tx.Text(), QStringLiteral("abc def"));
    // A paste counts as typing, while a cut counts as a deletion like the menu's delete.
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
    tx.setSelStart(4);
    // -1 selects from the start position to the end of the text, here the last three characters.
    tx.setSelLength(-1);
    EXPECT_EQ(tx.SelText(), QStringLiteral("def"));
    tx.DeleteSelection();
    EXPECT_EQ(tx.Text(), QStringLiteral("abc "));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoDeletion);
}

TEST_F(RichText, KeysAreReportedAsWindowsCodes) {
    QList<std::pair<int, int>> downs;
    QList<int> presses;
    QObject::connect(&tx, &RichTextEdit::keyDown, [&](int k, int s) { downs.append({k, s}); });
    QObject::connect(&tx, &RichTextEdit::keyPress, [&](int c) { presses.append(c); });
    key(Qt::Key_Insert, Qt::ShiftModifier);
    key(Qt::Key_Left);
    key(Qt::Key_Percent, Qt::ShiftModifier, QStringLiteral("%"));
    ASSERT_EQ(downs.size(), 3);
    // 45 and 37 are the Windows virtual key codes of Insert and Left; the second number is the
    // modifier state, 1 for Shift.
    EXPECT_EQ(downs[0], (std::pair<int, int>{45, 1}));
    EXPECT_EQ(downs[1], (std::pair<int, int>{37, 0}));
    // The character % also has the code 37, the same as the Left key. Only the real character may
    // arrive as a key press; Insert and Left report just a key down.
    EXPECT_EQ(presses, QList<int>{'%'});
}

TEST_F(RichText, CaretLineAndColumn) {
    type(QStringLiteral("first"));
    key(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    type(QStringLiteral("abcd"));
    EXPECT_EQ(tx.CaretLine(), 2);
    EXPECT_EQ(tx.CaretColumn(), 4);
    tx.setSelStart(0);
    EXPECT_EQ(tx.CaretLine(), 1);
    EXPECT_EQ(tx.CaretColumn(), 0);
}

TEST_F(RichText, FieldsAreRunsThatTypingNextToThemDoesNotJoin) {
    type(QStringLiteral("Dear "));
    // The field has 8 characters and follows the 5 of the text before it, so it covers positions 5
    // to 13.
    const int f = tx.FieldInsert(QStringLiteral("««Name»»"), RichTextEdit::FieldWord, QStringLiteral("««Name»»"));
    EXPECT_GT(f, 0);
    EXPECT_EQ(tx.FieldAtInputPos(), f); // at the field's end the caret is in it
    type(QStringLiteral("!"));
    EXPECT_EQ(tx.Text(), QStringLiteral("Dear ««Name»»!"));
    // The ! typed at position 13 stays outside the field, although the caret counted as in it
    // before. The caret is now at 14.
    EXPECT_EQ(tx.FieldAtInputPos(), 0);
    EXPECT_EQ(tx.FieldText(f), QStringLiteral("««Name»»"));
    EXPECT_EQ(tx.FieldTag(f), QStringLiteral("««Name»»"));
    EXPECT_EQ(tx.FieldKindOf(f), int(RichTextEdit::FieldWord));
    tx.setSelStart(5);
    EXPECT_EQ(tx.FieldAtInputPos(), 0); // before its first character
    QList<int> entered;
    QObject::connect(&tx, &RichTextEdit::fieldEntered, [&](int n) { entered << n; });
    // From 5 to 6 the caret passes the field's first character, and that is when it enters the
    // field. Position 5 is outside and 13 is inside.
    key(Qt::Key_Right);
    QApplication::processEvents();
    EXPECT_EQ(entered, QList<int>{f});
    EXPECT_EQ(tx.FieldCurrent(), f);
    EXPECT_EQ(tx.FieldEnd(), 13);
}

TEST_F(RichText, NothingNamedInLoadedHtmlIsRead) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    // One arg call fills both places of %1, so the same file is named once as a file address and
    // once as a bare path.
    tx.setHtml(QStringLiteral("<p>see <a href=\"http://example.test/x\">here</a><img src=\"file://%1\">"
                              "<img src=\"%1\"></p>")
                   .arg(picture));
    tx.show();
    QApplication::processEvents(); // laid out and painted
    for (const QUrl& url : {QUrl::fromLocalFile(picture), QUrl(picture)}) {
        const QImage shown = tx.document()->resource(QTextDocument::ImageResource, url).value<QImage>();
        // The picture on disk is 4 by 4, so any other size shows that its content did not get into
        // the document.
        EXPECT_NE(shown.size(), QSize(4, 4)) << url.toString().toStdString(); // a stand-in, not the file
    }
}

TEST_F(RichText, TableInsertBuildsOnlySensibleTables) {
    // The caret must end up inside the new table, since the calls below work on the table at the
    // caret.
    tx.TableInsert(2, 2, -1);
    ASSERT_NE(tx.currentTable(), nullptr);
    EXPECT_EQ(tx.currentTable()->rows(), 2);
    EXPECT_EQ(tx.currentTable()->columns(), 2);
    EXPECT_EQ(tx.TableAtInputPos(), 1);
    EXPECT_TRUE(tx.TableColumnCanInsert());
    tx.TableInsertColumn(true);
    tx.TableInsertRow(false);
    EXPECT_EQ(tx.currentTable()->columns(), 3);
    EXPECT_EQ(tx.currentTable()->rows(), 3);
    tx.TableDeleteRow();
    EXPECT_EQ(tx.currentTable()->rows(), 2);

    RichTextEdit other;
    // The whole HTML is kept for comparison, so that even an empty frame left by a refused table
    // would show.
    const QString before = other.toHtml();
    // A count of zero or below is ignored without an error.
    other.TableInsert(0, 3, -1);
    other.TableInsert(3, -1, -1);
    EXPECT_EQ(other.toHtml(), before);
    // Counts that are too large raise an error instead, and they must do so before the document is
    // touched, as the comparison after them shows.
    EXPECT_THROW(other.TableInsert(5000, 2, -1), vb::Error);
    EXPECT_THROW(other.TableInsert(999999999, 2, -1), vb::Error);
    EXPECT_THROW(other.TableInsert(2, 64, -1), vb::Error);
    EXPECT_EQ(other.toHtml(), before);
    // The largest allowed number of rows can still be built, but then no further row can be added.
    other.TableInsert(RichTextEdit::MaxTableRows, 1, -1);
    ASSERT_NE(other.currentTable(), nullptr);
    EXPECT_FALSE(other.TableRowCanInsert());
}

TEST_F(RichText, ErrorsCanBeCancelledByTheirHandler) {
    int seen = 0;
    // The handler gets the error by reference and runs before the signal call returns, so
    // RaiseError can see what it changed.
    QObject::connect(&tx, &RichTextEdit::error, [&](RichTextError& e) {
        ++seen;
        e.description.clear();
        e.cancelDisplay = true;
    });
    tx.RaiseError(5, QStringLiteral("broken"));
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST(HtmlToPlainText, GivesTheTextWithoutAnyBox) {
    EXPECT_EQ(modMain::HtmlToPlainText(QStringLiteral("<p>a<b>b</b></p>")), QStringLiteral("ab"));
    // A tag cut off at the end of the text is dropped, and the text before it is still returned.
    EXPECT_EQ(modMain::HtmlToPlainText(QStringLiteral("<p><b>x</i")), QStringLiteral("x"));
    // An image leaves the object replacement character in the plain text, so callers can find it
    // there; the file it names is not needed.
    EXPECT_EQ(modMain::HtmlToPlainText(QStringLiteral("<img src=\"/etc/hostname\">a")),
              QString(QChar::ObjectReplacementCharacter) + QStringLiteral("a"));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

} // namespace

namespace {

TEST(SearchDialog, FindsOnFromTheCaretAndReplacesAllAsOneStep) {
    RichTextEdit tx;
    tx.setPlainText(QStringLiteral("cat dog Cat"));
    RichTextFindDialog find(&tx, true);
    find.findWhat()->setText(QStringLiteral("cat"));
    EXPECT_TRUE(find.findNext());
    EXPECT_EQ(tx.SelStart(), 0);
    // The search goes on behind the match just found, so it reaches the second word at 8 and not
    // the first one again.
    EXPECT_TRUE(find.findNext());
    EXPECT_EQ(tx.SelStart(), 8); // case ignored
    find.replaceWith()->setText(QStringLiteral("bird"));
    // Both words are replaced although the caret already stands at the last one, so the
    // replacement does not start from the caret.
    EXPECT_EQ(find.replaceAll(), 2);
    EXPECT_EQ(tx.Text(), QStringLiteral("bird dog bird"));
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoTyping);
    // One Undo must bring back both words together.
    tx.Undo();
    EXPECT_EQ(tx.Text(), QStringLiteral("cat dog Cat"));
    find.findWhat()->setText(QStringLiteral("zebra"));
    EXPECT_FALSE(find.findNext());
}

TEST(ButtonBar, ActsOnItsEditorAsFormattingSteps) {
    RichTextEdit tx;
    RichTextButtonBar bar;
    EXPECT_FALSE(bar.isEnabled()); // no editor yet
    bar.setEditor(&tx);
    EXPECT_TRUE(bar.isEnabled());
    tx.setPlainText(QStringLiteral("word"));
    tx.selectAll();
    // The buttons are found by object name, so renaming an action breaks these lookups.
    QAction* bold = bar.findChild<QAction*>(QStringLiteral("Bold"));
    ASSERT_NE(bold, nullptr);
    bold->trigger();
    EXPECT_EQ(tx.UndoState(), RichTextEdit::UndoFormatting);
    EXPECT_GE(tx.currentCharFormat().fontWeight(), QFont::Bold);
    bar.findChild<QAction*>(QStringLiteral("AlignCenter"))->trigger();
    EXPECT_TRUE(tx.alignment() & Qt::AlignHCenter);
    // Passing null detaches the editor and disables the bar again, so its buttons cannot act
    // without one.
    bar.setEditor(nullptr);
    EXPECT_FALSE(bar.isEnabled());
}

} // namespace
