// The memo's file, print and format words: Save As and Load in every format, printing
// page ranges and copies, and the format dialogs.
#include "core/CHtml.h"
#include "core/CommonDialogs.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "richtext/MemoCommands.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace richtext;

namespace {

// A file that can't be opened gives an empty array, so a missing file shows up as a failed
// comparison.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MemoCommands : public ::testing::Test {
protected:
    MemoCommands() { tx.resize(500, 300); }
    // Builds a path in the test's own folder without creating the file; the folder goes away with
    // the fixture.
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    RichTextEdit tx;
    CHtml html;
    QTemporaryDir dir;
};

TEST_F(MemoCommands, SavedHtmlLoadsBackWithItsLinksAsFields) {
    const QString memo =
        QStringLiteral("<a href=\"http://x.org\">Go</a> <a href=\"mailto:b@x.org\">Bob</a> "
                       "<form action=\"http://x.org/b\"><input type=\"submit\" value=\"B\" name=\"B1\"></form>"
                       "<form action=\"/f.zip\" method=\"get\" ENCTYPE=\"application/x-www-form-urlencoded\"><p><input "
                       "type=\"submit\" name=\"submit\" value=\"D\"></p></form> ««Name»» «City»");
    html.qzImportHtmlFromMemory(&tx, memo);
    const QString image = QStringLiteral("<img src=\"file://///srv/p.png\" border=\"0\">");
    // The image link has to follow «City», because the saved file is compared with the memo and
    // the image tag in that order.
    tx.moveCursor(QTextCursor::End);
    html.qzTxLinkInsertCurrent(&tx, image, QStringLiteral("Image Shows On Reload"), false);
    // Two links, two buttons, ««Name»» and «City» make six fields, and the image link is the
    // seventh.
    EXPECT_EQ(tx.FieldNumbers().size(), 7);
    SaveMemoFile(&tx, file("x.html"), MemoFileFormat(QStringLiteral("html")));
    EXPECT_EQ(QString::fromUtf8(fileBytes(file("x.html"))), memo + image);
    // Empties the editor first, so what is counted afterwards can only have come from the file.
    tx.ResetContents();
    LoadMemoFile(&tx, file("x.html"), 4);
    EXPECT_EQ(tx.FieldNumbers().size(), 6); // all but the image link, which is a picture again
    EXPECT_EQ(html.qzExtractHtmlFromTx(&tx), memo + image);
}

TEST_F(MemoCommands, FormatsFollowTheExtension) {
    // Case does not matter, and an unknown or missing extension falls back to 1, plain text. The
    // numbers are those that SaveMemoFile and LoadMemoFile take.
    const struct {
        const char* ext;
        int format;
    } cases[] = {{"txt", 1}, {"HTM", 4}, {"html", 4}, {"Rtf", 5}, {"doc", 9}, {"xyz", 1}, {"", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(MemoFileFormat(QString::fromLatin1(c.ext)), c.format) << c.ext;

    html.qzImportHtmlFromMemory(&tx, QStringLiteral("<b>Bold</b> and «Ref» ü<BR>next"));
    SaveMemoFile(&tx, file("x.xyz"), MemoFileFormat(QStringLiteral("xyz")));
    // Plain text loses the bold, turns the line break into a newline and is written as UTF-8, so ü
    // and the guillemets survive.
    EXPECT_EQ(QString::fromUtf8(fileBytes(file("x.xyz"))), QStringLiteral("Bold and «Ref» ü\nnext"));

    // Format 9 writes RTF under the doc name, as the opening bytes below show.
    SaveMemoFile(&tx, file("x.doc"), 9);
    const QByteArray rtf = fileBytes(file("x.doc"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("{\\b Bold}"));
    // RTF writes ü by its code, 252, followed by a question mark for readers that don't know
    // Unicode.
    EXPECT_TRUE(rtf.contains("\\u252?"));
    tx.ResetContents();
    LoadMemoFile(&tx, file("x.doc"), 9);
    EXPECT_EQ(tx.toPlainText(), QStringLiteral("Bold and «Ref» ü\nnext"));
    QTextCursor c(tx.document());
    // A cursor's character format is that of the character before it, so position 1 reads the
    // first letter.
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);

    // Word files themselves are refused
    for (const QByteArray& word : {QByteArray("\xD0\xCF\x11\xE0rest", 8), QByteArray("PK\x03\x04zip")}) {
        QFile f(file("w.doc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(word);
        f.close();
        qztest::dialogs().expectMsgBox();
        LoadMemoFile(&tx, file("w.doc"), 9);
        EXPECT_EQ(qztest::dialogs().calls().last().text,
                  QStringLiteral("Word documents cannot be loaded; save the file as RTF or HTML."));
        // The refusal comes before the editor is touched: the text loaded earlier is still there.
        EXPECT_EQ(tx.toPlainText(), QStringLiteral("Bold and «Ref» ü\nnext"));
    }
}

TEST_F(MemoCommands, RtfKeepsAlignmentColourAndTables) {
    tx.setHtml(QStringLiteral("<p align=\"center\"><span style=\"color:#ff0000\">Red {x}</span></p>"));
    tx.moveCursor(QTextCursor::End);
    // The cursor ends up in the first cell of the new table, where the next line types its text.
    tx.TableInsert(1, 2, -1);
    tx.textCursor().insertText(QStringLiteral("a"));
    const QByteArray rtf = tx.ExportRtf();
    EXPECT_TRUE(rtf.contains("\\qc")) << rtf.constData();
    // Braces delimit groups in RTF, so those in the text must be escaped or the file would not
    // read back.
    EXPECT_TRUE(rtf.contains("Red \\{x\\}"));
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph60"));
    RichTextEdit back;
    back.LoadRtf(rtf);
    // Plain text puts a tab between cells, so "a" and a tab show that the second cell came back
    // too.
    EXPECT_TRUE(back.toPlainText().startsWith(QStringLiteral("Red {x}\na\t")));
    EXPECT_EQ(back.document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor c(back.document());
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
}

// RTF from outside: groups nested past any writer's depth, a size beyond any editor's and
// a long colour table read and written back without running away.
TEST_F(MemoCommands, RtfFromOutsideIsBounded) {
    // The lone semicolon is entry 0, the automatic colour, so the colour made for i becomes entry
    // i + 1 and the \cf numbers below run from 1 to 20000.
    QByteArray rtf = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < 20000; ++i)
        rtf += "\\red" + QByteArray::number(i % 256) + "\\green" + QByteArray::number(i / 256) + "\\blue0;";
    rtf += "}" + QByteArray(100000, '{') + "{\\fs999999999 big}" + QByteArray(100000, '}');
    for (int i = 1; i <= 20000; ++i)
        rtf += "{\\cf" + QByteArray::number(i) + " c}";
    rtf += "}";
    QElapsedTimer timer;
    timer.start();
    RichTextEdit back;
    back.LoadRtf(rtf);
    QTextCursor c(back.document());
    c.setPosition(1);
    // The size is given in half points and is cut to 1638 points, which the export writes as 3276.
    EXPECT_EQ(c.charFormat().fontPointSize(), 1638);
    const QByteArray out = back.ExportRtf();
    EXPECT_TRUE(out.contains("\\fs3276 big"));
    // The last colour has i = 19999: 19999 % 256 is 31 and 19999 / 256 is 78. Finding it with the
    // closing brace shows that the table was kept to its end.
    EXPECT_TRUE(out.contains("\\red31\\green78\\blue0;}"));
    // Three letters of "big" and one "c" from each of the 20000 groups; the space after a control
    // word belongs to it and is not text.
    EXPECT_EQ(back.toPlainText().size(), 3 + 20000);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST_F(MemoCommands, PrintingRunsTheRangeForEveryCopy) {
    QString text;
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    tx.setPlainText(text);
    // The range printed below ends at page 3, so the text must fill at least that many.
    ASSERT_GE(MemoPageCount(&tx), 3);
    QStringList printed;
    // Takes the place of the printer and marks the page reported as last with a full stop.
    const PagePrinter recorder = [&](int page, bool last) {
        printed << QString::number(page) + (last ? QStringLiteral(".") : QString());
    };
    CComDlg32Print dlg;
    dlg.setFromPage(2);
    dlg.setToPage(3);
    dlg.setCopies(2);
    dlg.setFlags(2);
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    PrintMemo(&tx, dlg, recorder);
    // The whole range is run once for each copy, and just the final page of the final copy is
    // marked as last, so the job is not ended after the first copy.
    EXPECT_EQ(printed, (QStringList{"2", "3", "2", "3."}));
    EXPECT_EQ(tx.pageWidthTwips(), 0);

    printed.clear();
    CComDlg32Print cancelled;
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    PrintMemo(&tx, cancelled, recorder);
    EXPECT_TRUE(printed.isEmpty());
    // The page width is back at zero after a cancelled dialog as well as after printing, so the
    // editor does not keep a print layout.
    EXPECT_EQ(tx.pageWidthTwips(), 0);
}

TEST_F(MemoCommands, FormatDialogsActOnTheParagraphsAndTable) {
    tx.setPlainText(QStringLiteral("one\ntwo"));
    QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
    // Each word builds its own form of the same dialog class, and the object name keeps the
    // picture files apart.
    for (const char* word : {"LIST", "STYLE", "PARAGRAPH", "ATTR"}) {
        MemoFormatDialog dlg(QString::fromLatin1(word), &tx, nullptr);
        dlg.show();
        QApplication::processEvents();
        EXPECT_TRUE(dlg.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + dlg.objectName() + QStringLiteral(".png")));
    }
    // The dialogs are not run modally: the test sets the controls and calls apply() itself. All
    // three paragraph dialogs act on the paragraph at the cursor.
    MemoFormatDialog list(QStringLiteral("LIST"), &tx, nullptr);
    list.choice()->setCurrentIndex(2);
    list.apply();
    ASSERT_TRUE(tx.textCursor().block().textList());
    EXPECT_EQ(tx.textCursor().block().textList()->format().style(), QTextListFormat::ListDecimal);

    MemoFormatDialog para(QStringLiteral("PARAGRAPH"), &tx, nullptr);
    // The choice sets the alignment, with index 2 for right, and the number sets the line spacing;
    // one apply() has to carry out both.
    para.choice()->setCurrentIndex(2);
    para.number()->setValue(200);
    para.apply();
    EXPECT_EQ(tx.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(tx.LineSpacing(), 200);

    MemoFormatDialog style(QStringLiteral("STYLE"), &tx, nullptr);
    style.choice()->setCurrentIndex(1);
    style.apply();
    EXPECT_EQ(tx.textCursor().blockFormat().headingLevel(), 1);

    // The cursor must be inside a table for the ATTR dialog to have something to change, and
    // inserting one leaves it there.
    tx.TableInsert(2, 2, -1);
    MemoFormatDialog attr(QStringLiteral("ATTR"), &tx, nullptr);
    // Here the choice goes to the border, index 0 giving none, while the number becomes the cell
    // padding.
    attr.choice()->setCurrentIndex(0);
    attr.number()->setValue(7);
    attr.apply();
    ASSERT_TRUE(tx.currentTable());
    EXPECT_EQ(tx.currentTable()->format().border(), 0);
    EXPECT_EQ(tx.currentTable()->format().cellPadding(), 7);
}

} // namespace
