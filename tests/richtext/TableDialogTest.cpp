// The table dialog: its lists and start values, the counts it hands on, refused tables,
// and the command words of the memo menus that reach the editor.
#include "core/CHtml.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/HtmlCommands.h"
#include "richtext/frmTxTableDlg.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTextTable>
#include <gtest/gtest.h>

using richtext::frmTxTableDlg;

namespace {

// The dialog is driven without a modal loop: it gets its editor through txControl, and OK is
// clicked with both lists untouched, so the inserted table's size comes from the start values
// alone.
TEST(TableDialog, OpensAtTwoByTwoAndInsertsAtTheCaret) {
    RichTextEdit tx;
    tx.setPlainText(QStringLiteral("before"));
    frmTxTableDlg dlg;
    dlg.txControl = &tx;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Table Attributes"));
    EXPECT_EQ(dlg.cboRows()->count(), 100);
    EXPECT_EQ(dlg.cboColumns()->count(), 12);
    // Combo indexes start at 0, so entry 99 is the hundredth and the row list ends at 100.
    EXPECT_EQ(dlg.cboRows()->itemText(99), QStringLiteral("100"));
    EXPECT_EQ(dlg.cboRows()->currentText(), QStringLiteral("2"));
    EXPECT_EQ(dlg.cboColumns()->currentText(), QStringLiteral("2"));
    dlg.show();
    QApplication::processEvents();
    // Saving a pixmap does not create missing folders, so the path is made first.
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    EXPECT_TRUE(dlg.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/frmTxTableDlg.png")));
    dlg.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Stops the test here, as the next two lines dereference the pointer.
    ASSERT_NE(tx.currentTable(), nullptr);
    EXPECT_EQ(tx.currentTable()->rows(), 2);
    EXPECT_EQ(tx.currentTable()->columns(), 2);
}

TEST(TableDialog, LettersInsertNothingAndHugeTablesAreRefused) {
    RichTextEdit tx;
    // The HTML is the baseline rather than the plain text, because an empty table would add markup
    // without adding words.
    const QString empty = tx.toHtml();
    frmTxTableDlg dlg;
    dlg.txControl = &tx;
    dlg.cboRows()->setEditText(QStringLiteral("abc"));
    dlg.cmdOk_Click();
    EXPECT_EQ(tx.toHtml(), empty);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // A fresh dialog is needed: the first already holds Accepted, which would defeat the last
    // check.
    frmTxTableDlg big;
    big.txControl = &tx;
    big.cboRows()->setEditText(QStringLiteral("5000"));
    // The expected box is announced before the click, since the message comes up inside
    // cmdOk_Click.
    qztest::dialogs().expectMsgBox();
    big.cmdOk_Click();
    EXPECT_EQ(tx.toHtml(), empty);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].title, QStringLiteral("Table Attributes"));
    EXPECT_TRUE(qztest::dialogs().calls()[0].text.contains(QStringLiteral("1,000 rows")));
    EXPECT_NE(big.result(), QDialog::Accepted); // open for another try
}

// The steps share one editor and depend on their order: SELECT leaves "abc" selected, DELETE does
// nothing in edit mode 1 but removes that selection in mode 0, and the final REDO leaves the text
// empty for the field that follows.
TEST(HtmlCommandWords, ActOnTheEditor) {
    RichTextEdit tx;
    CHtml html;
    tx.setPlainText(QStringLiteral("abc"));
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("SELECT"));
    EXPECT_EQ(tx.SelText(), QStringLiteral("abc"));
    tx.setEditMode(1);
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("DELETE"));
    EXPECT_EQ(tx.Text(), QStringLiteral("abc"));
    tx.setEditMode(0);
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("DELETE"));
    EXPECT_EQ(tx.Text(), QString());
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("UNDO"));
    EXPECT_EQ(tx.Text(), QStringLiteral("abc"));
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("REDO"));
    EXPECT_EQ(tx.Text(), QString());

    // Any other word goes in as a field of its own text and tag.
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("««Name»»"));
    ASSERT_EQ(tx.FieldNumbers().size(), 1);
    EXPECT_EQ(tx.FieldTag(tx.FieldNumbers()[0]), QStringLiteral("««Name»»"));
    EXPECT_EQ(tx.Text(), QStringLiteral("««Name»»"));

    // The words others complete run their handler, and only that.
    QString ran;
    // The handler holds a reference to the local ran and is registered outside this test's
    // objects, so it is replaced by an empty one before ran goes out of scope.
    richtext::SetHtmlCommand(QStringLiteral("SAVEAS"), [&](RichTextEdit*, QWidget*) { ran = QStringLiteral("saved"); });
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("SAVEAS"));
    // PRINT has no handler set here; it must neither change ran nor go in as a field, which the
    // unchanged text shows.
    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("PRINT"));
    richtext::SetHtmlCommand(QStringLiteral("SAVEAS"), {});
    EXPECT_EQ(ran, QStringLiteral("saved"));
    EXPECT_EQ(tx.Text(), QStringLiteral("««Name»»"));

    html.qztlbHtmlWasClicked(&tx, nullptr, QStringLiteral("INSROWA")); // outside a table: nothing
    EXPECT_EQ(tx.Text(), QStringLiteral("««Name»»"));
}

} // namespace
