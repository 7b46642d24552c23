// A memo edited in a grid cell: its lines show in the cell's editor, keys end the edit as in
// every cell or stay within the lines, and what the user did not touch is stored as it was,
// byte for byte, on both engines. A NUL pasted into the cell is refused in the data layer's
// words, the field named, and nothing is stored.
#include "GridFixture.h"

#include "platform/ado/Recordset.h"
#include "platform/widgets/inputs/MemoTextEdit.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

class MemoCells : public ::testing::TestWithParam<Engine> {};

// Item 2's note set to `note` through the data layer; the grid on its Notes cell.
bool openWithNote(Catalog& cat, Engine engine, const QString& note) {
    if (!cat.open(engine, 3))
        return false;
    cat.rs.MoveFirst();
    cat.rs.MoveNext();
    cat.rs.Fields("Notes").setValue(note);
    cat.rs.Update();
    cat.grid->refetch();
    cat.grid->moveToRowIndex(2);
    cat.grid->setCol(cat.grid->column("Notes")->index());
    return true;
}

QString stored(Catalog& cat) { return cat.scalar("SELECT Notes FROM Items WHERE Id = 2"); }

// The editor of the grid's current cell, put into edit mode.
QWidget* editor(Catalog& cat) {
    if (!cat.grid->editCurrentCell())
        return nullptr;
    QAbstractItemView* view = cat.grid->tableView();
    QApplication::processEvents(); // shown and laid out, as the user meets it
    return view->indexWidget(view->currentIndex());
}

// Enter ends the edit; the row is written as it is left.
void enterAndLeave(Catalog& cat, QWidget* memo) {
    QTest::keyClick(memo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(cat.grid->cellEditing());
    EXPECT_TRUE(cat.grid->updatePendingEdit());
}

TEST_P(MemoCells, TypingIntoAMemoKeepsTheLinesNotTouchedAsStored) {
    for (const QString& lineBreak : {QStringLiteral("\n"), QStringLiteral("\r\n")}) {
        SCOPED_TRACE(lineBreak == QLatin1String("\n") ? "LF" : "CR LF");
        Catalog cat;
        const QString note = QStringLiteral("Deliver Monday%1Call first%1Gate code 1234 \u00a0").arg(lineBreak);
        ASSERT_TRUE(openWithNote(cat, GetParam(), note)) << cat.db->error().toStdString();
        ASSERT_EQ(stored(cat), note);
        auto* memo = qobject_cast<widgets::MemoTextEdit*>(editor(cat));
        ASSERT_NE(memo, nullptr) << "the memo's cell opens no editor of several lines";
        EXPECT_EQ(memo->blockCount(), 3) << "its lines show";
        EXPECT_GT(memo->height(), cat.grid->tableView()->visualRect(cat.grid->tableView()->currentIndex()).height());

        // Up and Down stay the editor's while it has lines to move to: the edit goes on.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Up);
        QApplication::processEvents();
        EXPECT_TRUE(cat.grid->cellEditing());
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral(" X"));
        // Shift+Enter starts a line, with the break the note was stored with.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, QStringLiteral("Y"));
        enterAndLeave(cat, memo);
        const QString expected = note + QStringLiteral(" X") + lineBreak + QStringLiteral("Y");
        EXPECT_EQ(stored(cat), expected);
        EXPECT_EQ(cat.scalar("SELECT Len(Notes) FROM Items WHERE Id = 2").toInt(), expected.size());

        // Opened and left untouched, it writes nothing: a change made elsewhere meanwhile stays.
        cat.exec(QStringLiteral("UPDATE Items SET Notes = 'elsewhere' WHERE Id = 2"));
        QWidget* again = editor(cat);
        ASSERT_NE(again, nullptr);
        enterAndLeave(cat, again);
        EXPECT_EQ(stored(cat), QStringLiteral("elsewhere"));
        dialogs().clear();
    }
}

// A text of several lines in a column of another kind opens where its lines show too; a
// text of one line keeps the line edit.
TEST_P(MemoCells, AnyTextOfSeveralLinesOpensWhereItsLinesShow) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the editor's choice is the grid's, whatever the engine";
    Catalog cat;
    ASSERT_TRUE(cat.open(GetParam(), 3));
    cat.rs.MoveFirst();
    cat.rs.Fields("Name").setValue(QStringLiteral("two\rlines"));
    cat.rs.Update();
    cat.grid->refetch();
    const auto editorAt = [&](int row) -> QWidget* {
        cat.grid->moveToRowIndex(row);
        cat.grid->setCol(cat.grid->column("Name")->index());
        QWidget* e = editor(cat);
        if (e)
            QTest::keyClick(e, Qt::Key_Escape);
        return e;
    };
    EXPECT_TRUE(qobject_cast<widgets::MemoTextEdit*>(editorAt(1)));
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editorAt(2)));
}

// The keys that move within a line move within the cell's editor, a memo's of one line as a
// text's: the edit goes on in the same row, the caret where the key put it.
TEST_P(MemoCells, HomeAndEndKeysMoveWithinTheCellsEditor) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the keys are the grid's, whatever the engine";
    Catalog cat;
    ASSERT_TRUE(openWithNote(cat, GetParam(), QStringLiteral("one line"))) << cat.db->error().toStdString();
    const struct {
        const char* key;
        Qt::Key code;
        Qt::KeyboardModifiers modifiers;
        bool atEnd; // where the caret stands afterwards
    } keys[] = {
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, true},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, false},
        {"End", Qt::Key_End, Qt::NoModifier, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, false},
        {"Ctrl+Shift+End", Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, true},
        {"Ctrl+Shift+Home", Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const char* column : {"Notes", "Name"}) {
        for (const auto& k : keys) {
            for (const bool fromEnd : {false, true}) { // a key that moves nothing stays the editor's too
                SCOPED_TRACE(std::string(column) + " / " + k.key + (fromEnd ? " from the end" : " from the start"));
                cat.grid->moveToRowIndex(2);
                cat.grid->setCol(cat.grid->column(column)->index());
                const QPointer<QWidget> e = editor(cat);
                ASSERT_NE(e, nullptr);
                auto* memo = qobject_cast<widgets::MemoTextEdit*>(e);
                auto* line = qobject_cast<QLineEdit*>(e);
                ASSERT_TRUE(memo || line);
                const int length = memo ? memo->document()->characterCount() - 1 : int(line->text().size());
                if (memo)
                    memo->moveCursor(fromEnd ? QTextCursor::End : QTextCursor::Start);
                else
                    line->setCursorPosition(fromEnd ? length : 0);
                QTest::keyClick(e, k.code, k.modifiers);
                QApplication::processEvents();
                ASSERT_TRUE(e && cat.grid->cellEditing());
                EXPECT_EQ(cat.grid->rowIndex(cat.grid->row()), 2);
                EXPECT_EQ(memo ? memo->textCursor().position() : line->cursorPosition(), k.atEnd ? length : 0);
                if (e)
                    QTest::keyClick(e, Qt::Key_Escape);
                QApplication::processEvents();
            }
        }
    }
    EXPECT_EQ(stored(cat), QStringLiteral("one line"));
}

// Lines pasted into a cell of one line are joined, and Ctrl+Z takes the paste back whole: the
// cell holds what it held before, and nothing of the paste is written.
TEST_P(MemoCells, LinesPastedIntoAOneLineCellAreJoinedAndCtrlZTakesThemBack) {
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "the editor's work, whatever the engine";
    Catalog cat;
    ASSERT_TRUE(cat.open(GetParam(), 3)) << cat.db->error().toStdString();
    // As a memo copies them, and as a spreadsheet does (CR LF, a break at the end).
    for (const QString& pasted : {QStringLiteral(" North\nSouth\nEast"), QStringLiteral(" North\r\nSouth\r\nEast\r\n")}) {
        SCOPED_TRACE(pasted.endsWith(QLatin1Char('\n')) ? "CR LF" : "LF");
        cat.grid->moveToRowIndex(2);
        cat.grid->setCol(cat.grid->column("Name")->index());
        auto* line = qobject_cast<QLineEdit*>(editor(cat));
        ASSERT_NE(line, nullptr);
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral(" to"));
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(line->text(), QStringLiteral("Item 002 to North South East"));
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(line->text(), QStringLiteral("Item 002 to"));
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(line->text(), QStringLiteral("Item 002 to North South East")) << "redone, joined again";
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(line->text(), QStringLiteral("Item 002"));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(cat.grid->updatePendingEdit());
        EXPECT_EQ(cat.scalar("SELECT Name FROM Items WHERE Id = 2"), QStringLiteral("Item 002"));
    }
}

// A NUL pasted into a cell is refused with the field named, and the cell shows what is stored
// again (no editor shows a NUL to correct it); a change the row holds besides it stays, to be
// written or taken back.
TEST_P(MemoCells, ANulPastedIsRefusedWithItsFieldNamedAndTheCellShowsTheStoredValue) {
    Catalog cat;
    ASSERT_TRUE(openWithNote(cat, GetParam(), QStringLiteral("first\nsecond"))) << cat.db->error().toStdString();
    QAbstractItemView* view = cat.grid->tableView();
    const auto cell = [&](const char* column) {
        return view->model()->index(view->currentIndex().row(), cat.grid->column(column)->index() - 1).data(Qt::EditRole);
    };
    const QString said = QStringLiteral(
        "The record was not saved: Notes holds the character NUL (code 0), which the database cannot store.");
    for (const bool withName : {false, true}) {
        SCOPED_TRACE(withName ? "the row's Name changed too" : "the Notes alone");
        dialogs().clear();
        if (withName)
            ASSERT_TRUE(view->model()->setData(view->model()->index(view->currentIndex().row(),
                                                                    cat.grid->column("Name")->index() - 1),
                                               QStringLiteral("Renamed")));
        cat.grid->setCol(cat.grid->column("Notes")->index());
        auto* memo = qobject_cast<widgets::MemoTextEdit*>(editor(cat));
        ASSERT_NE(memo, nullptr);
        QApplication::clipboard()->setText(QStringLiteral("ab") + QChar(0) + QString(500, QLatin1Char('A')));
        memo->paste();
        // Enter writes the row: the data layer refuses it.
        dialogs().expectMsgBox();
        QTest::keyClick(memo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(dialogs().messages(), QStringList{said});
        EXPECT_EQ(cell("Notes").toString(), QStringLiteral("first\nsecond"));
        EXPECT_EQ(stored(cat), QStringLiteral("first\nsecond"));
        EXPECT_EQ(cat.grid->rowChangePending(), withName);
        if (withName) {
            EXPECT_EQ(cell("Name").toString(), QStringLiteral("Renamed"));
            QTest::keyClick(view, Qt::Key_Return);
            EXPECT_FALSE(cat.grid->rowChangePending());
            EXPECT_EQ(cat.scalar("SELECT Name FROM Items WHERE Id = 2"), QStringLiteral("Renamed"));
        }
    }
    EXPECT_EQ(stored(cat), QStringLiteral("first\nsecond"));
}

INSTANTIATE_TEST_SUITE_P(Engines, MemoCells, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
