// The common dialog wrappers over the scripted dialog seam.
#include "core/CommonDialogs.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QFont>
#include <gtest/gtest.h>
#include <functional>

namespace {

// These tests script the answers a user would give to the font, colour, print and file dialogs,
// then compare what each wrapper sent out and what it holds afterwards. Answers are queued with
// expect() or expectMsgBox() before Show() runs, and each dialog or message box raised is then
// read from calls(), in the order it appeared. That log is shared between Show() calls, so indexes
// such as calls()[1] count from the last clear(). The fixture RealDialogs takes the scripted
// answerer away, and its tests drive real Qt dialogs from a timer that fires while the dialog
// blocks.
QFont answerFont(int pixelSize, int weight) {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setItalic(true);
    return f;
}

// The point size is turned into a pixel height on the way out and back into points on the way in.
// At 96 dots per inch 10.5 points give 10.5 * 96 / 72 = 14 pixels, and 14 pixels give 10.5 again,
// of which the wrapper keeps 10.
TEST(CComDlg32Font, SizesGoOutAsHeightsAndComeBackInWholePoints) {
    const struct {
        // Weights around the bold limit: 600 must stay not bold while 700 is bold, and the exact
        // weight has to survive in both cases.
        int weight;
        bool bold;
    } cases[] = {{600, false}, {700, true}, {400, false}};
    for (const auto& c : cases) {
        CComDlg32Font dlg;
        EXPECT_EQ(dlg.Flags(), 67);
        dlg.Font()->Name = QStringLiteral("Liberation Sans");
        dlg.Font()->Size = 10.5;
        dlg.setColor(0x0000FF);
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("Font"), answerFont(14, c.weight));
        ASSERT_TRUE(dlg.Show());
        QFont asked;
        // The first extra value is the font offered to the dialog, written as QFont text, so it is
        // parsed back before its parts are compared.
        asked.fromString(qztest::dialogs().calls()[0].extra.value(0));
        EXPECT_EQ(asked.pixelSize(), 14);
        EXPECT_EQ(asked.family(), QStringLiteral("Liberation Sans"));
        // The size set above was 10.5, so a result of 10 shows that it was replaced by the answer
        // even though both stand for the same 14 pixels.
        EXPECT_EQ(dlg.Font()->Size, 10);
        EXPECT_EQ(dlg.Font()->Name, QStringLiteral("Liberation Serif"));
        EXPECT_EQ(dlg.Font()->Bold, c.bold) << c.weight;
        EXPECT_EQ(dlg.Font()->Weight, c.weight);
        EXPECT_TRUE(dlg.Font()->Italic);
        // With flags 67 the colour is not part of the exchange, and the value set before Show()
        // must still be there.
        EXPECT_EQ(dlg.Color(), 0x0000FF);
    }
}

TEST(CComDlg32Font, TheEffectsFlagOffersTheColour) {
    CComDlg32Font dlg;
    // 321 has the bit 256 set, which the default 67 lacks. With it the colour goes out as a second
    // extra value and is read back from the answer.
    dlg.setFlags(321);
    dlg.setColor(0x0000FF);
    qztest::dialogs().clear();
    // The answer is now a list, the font first and the colour second. A bare font, as in the test
    // above, answers a dialog that offers no colour.
    qztest::dialogs().expect(QStringLiteral("Font"), QVariantList{answerFont(14, 400), 0x00FF00});
    ASSERT_TRUE(dlg.Show());
    // Extra values are text in decimal, so 0x0000FF is expected as "255".
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(1), QString::number(0x0000FF));
    EXPECT_EQ(dlg.Color(), 0x00FF00);
    // Cancelled: the colour stays.
    qztest::dialogs().expect(QStringLiteral("Font"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Color(), 0x00FF00);
}

TEST(CComDlg32Font, CancelChangesNothingAndALongNameIsReported) {
    CComDlg32Font dlg;
    dlg.Font()->Name = QStringLiteral("Short");
    // An invalid QVariant is the scripted form of Cancel. The same form is used for the colour
    // dialog.
    qztest::dialogs().expect(QStringLiteral("Font"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Font()->Name, QStringLiteral("Short"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());

    // 32 characters are already too many for the name. Show() must report this before it opens the
    // font dialog, so only a message box is queued; a font answer would be left over.
    dlg.Font()->Name = QString(32, QLatin1Char('n'));
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(dlg.Show());
    // The log still holds the cancelled dialog from the first half. Two entries therefore mean one
    // font dialog and one message box, with no second font dialog between them.
    ASSERT_EQ(qztest::dialogs().calls().size(), 2);
    EXPECT_EQ(qztest::dialogs().calls()[1].text, QStringLiteral("Error: 9. Subscript out of range"));
    EXPECT_EQ(qztest::dialogs().calls()[1].title, QStringLiteral("Show"));
}

// Both conversions return a 32-bit number, and a result outside its range gives 0 and a message
// box titled with the function's own name. 1e12 points at 96 come to about 1.33e12, and 2147483647
// * 72 / 1 to about 1.5e11, both far above 2147483647.
TEST(CComDlg32Font, AHeightBeyondAWholeNumberIsAnOverflow) {
    const struct {
        // The call is held as a function so that it runs inside the loop, after its message box
        // has been queued, and not while the table is built.
        std::function<qint32()> convert;
        const char* title;
    } cases[] = {
        {[] { return comdlg::PointsToHeight(1e12, 96); }, "PointsToHeight"},
        {[] { return comdlg::HeightToPoints(2147483647, 1); }, "HeightToPoints"},
    };
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_EQ(c.convert(), 0) << c.title;
        ASSERT_EQ(qztest::dialogs().calls().size(), 1) << c.title;
        EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Error: 6. Overflow"));
        EXPECT_EQ(qztest::dialogs().calls()[0].title, QString::fromLatin1(c.title));
    }
}

TEST(CComDlg32Color, ChosenColourAndBlackCustomColours) {
    // Qt keeps the custom colours for the whole process. Red is put in first so that the black
    // found after Show() can only come from the wrapper.
    QColorDialog::setCustomColor(0, Qt::red);
    CComDlg32Color dlg;
    EXPECT_EQ(dlg.Flags(), 3);
    dlg.setColor(0x00FF00);
    qztest::dialogs().expect(QStringLiteral("Color"), 0x123456);
    EXPECT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(0), QString::number(0x00FF00));
    EXPECT_EQ(dlg.Color(), 0x123456);
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::black));
    // The second Show() starts from the colour chosen in the first, and a cancel has to leave that
    // one in place, not the green set at the start.
    qztest::dialogs().expect(QStringLiteral("Color"), QVariant());
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.Color(), 0x123456);
}

TEST(CComDlg32Print, AllowsPagesOneTo9999UntilNarrowed) {
    CComDlg32Print dlg;
    EXPECT_EQ(dlg.Min(), 1);
    EXPECT_EQ(dlg.Max(), 9999);
    dlg.setFlags(2);
    qztest::dialogs().clear();
    // A plain true or false answers only whether the user accepted. The list form in the next test
    // also carries the values chosen.
    qztest::dialogs().expect(QStringLiteral("Print"), true);
    EXPECT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, 2);
    // The order of the extra values is first page, last page, lowest page, highest page, copies.
    // Values that were not set go out as 0, except the limits, which start at 1 and 9999.
    EXPECT_EQ(qztest::dialogs().calls()[0].extra, (QStringList{"0", "0", "1", "9999", "0"}));
    qztest::dialogs().expect(QStringLiteral("Print"), false);
    EXPECT_FALSE(dlg.Show());
}

// The answer list holds accepted, from, to, copies and flags. Those come back into the wrapper,
// while the limits 1 and 12 are input only and must be the same afterwards.
TEST(CComDlg32Print, TheRangeAndCopiesGoInAndComeBack) {
    CComDlg32Print dlg;
    dlg.setFlags(ui::pdPageNums);
    dlg.setFromPage(2);
    dlg.setToPage(5);
    dlg.setMin(1);
    dlg.setMax(12);
    dlg.setCopies(3);
    qztest::dialogs().clear();
    // The user prints pages 4 to 7 twice, then picks all pages once and cancels.
    qztest::dialogs().expect(QStringLiteral("Print"), QVariantList{true, 4, 7, 2, ui::pdPageNums});
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(qztest::dialogs().calls()[0].extra, (QStringList{"2", "5", "1", "12", "3"}));
    EXPECT_EQ(dlg.FromPage(), 4);
    EXPECT_EQ(dlg.ToPage(), 7);
    EXPECT_EQ(dlg.Copies(), 2);
    EXPECT_EQ(dlg.Flags(), ui::pdPageNums);
    EXPECT_EQ(dlg.Min(), 1);
    EXPECT_EQ(dlg.Max(), 12);
    // The refused answer carries values that differ from the current ones, so a wrapper that read
    // them before looking at the first item would fail here.
    qztest::dialogs().expect(QStringLiteral("Print"), QVariantList{false, 1, 1, 1, 0});
    EXPECT_FALSE(dlg.Show());
    EXPECT_EQ(dlg.FromPage(), 4) << "a cancelled dialog changes nothing";
    EXPECT_EQ(dlg.Copies(), 2);
    // The second dialog was offered the result of the first: 4 to 7 in 2 copies, no longer the 2
    // to 5 in 3 copies set at the start.
    EXPECT_EQ(qztest::dialogs().calls()[1].extra, (QStringList{"4", "7", "1", "12", "2"}));
}

TEST(CComDlg32Font, LimitedSizesRefuseAChoiceOutsideThem) {
    CComDlg32Font dlg;
    // The limits are applied only when this flag is added. Setting Min and Max alone changes
    // nothing, as the last part of the test shows.
    dlg.setFlags(67 | ui::cfLimitSize);
    dlg.setMin(8);
    dlg.setMax(24);
    dlg.Font()->Name = QStringLiteral("Liberation Sans");
    dlg.Font()->Size = 10;
    qztest::dialogs().clear();
    QFont tooLarge(QStringLiteral("Liberation Serif"), 30);
    QFont fits(QStringLiteral("Liberation Serif"), 20);
    // Three answers for a single Show(): 30 points is above the limit of 24, the message box says
    // so, and the dialog opens again and gets 20. The queue must follow this order.
    qztest::dialogs().expect(QStringLiteral("Font"), tooLarge);
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expect(QStringLiteral("Font"), fits);
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(dlg.Font()->Size, 20);
    const QList<ui::DialogCall>& calls = qztest::dialogs().calls();
    ASSERT_EQ(calls.size(), 3);
    // The limits come after the places for the font and the colour, so they are the third and
    // fourth extra values. Without the flag the list ends after the font.
    EXPECT_EQ(calls[0].extra.mid(2), (QStringList{"8", "24"}));
    EXPECT_EQ(calls[1].text, QStringLiteral("Size must be between 8 and 24 points."));
    QFont again;
    again.fromString(calls[2].extra.value(0));
    EXPECT_EQ(again.pointSize(), 30) << "asked again from the refused choice";

    // Without the flag the same sizes pass unchecked.
    dlg.setFlags(67);
    qztest::dialogs().clear();
    qztest::dialogs().expect(QStringLiteral("Font"), tooLarge);
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(dlg.Font()->Size, 30);
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.size(), 1);
}

TEST(CComDlg32File, TheFilterIndexGoesInAndComesBack) {
    // The filter is a row of description and pattern pairs, and the index counts pairs from 1.
    // Index 2 is therefore the csv pair and 1 the txt pair.
    const QString filter = QStringLiteral("Text (*.txt)|*.txt|Comma separated (*.csv)|*.csv|All Files (*.*)|*.*");
    CComDlg32File dlg;
    dlg.setFilter(filter);
    dlg.setFilterIndex(2);
    qztest::dialogs().clear();
    // A list answer gives the path and the index of the type chosen. The answer 1 differs from the
    // 2 that was set, so the test can tell a returned index from a kept one.
    qztest::dialogs().expect(QStringLiteral("Save"), QVariantList{QStringLiteral("/data/out.txt"), 1});
    ASSERT_TRUE(dlg.Show(false));
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(2), QStringLiteral("2"));
    EXPECT_EQ(dlg.FilterIndex(), 1);
    // Cancelled: the index stays; a plain answer keeps the one it started from.
    qztest::dialogs().expect(QStringLiteral("Open"), QVariantList{QString(), 3});
    EXPECT_FALSE(dlg.Show(true));
    EXPECT_EQ(dlg.FilterIndex(), 1);
    qztest::dialogs().expect(QStringLiteral("Open"), QStringLiteral("/data/in.csv"));
    ASSERT_TRUE(dlg.Show(true));
    // The third call in the log, after the save and the cancelled open. It must offer index 1 from
    // the save, not the 3 that came with the cancel.
    EXPECT_EQ(qztest::dialogs().calls()[2].extra.value(2), QStringLiteral("1"));
    EXPECT_EQ(dlg.FilterIndex(), 1);
}

TEST(CComDlg32File, ConfirmedNamesCancelsAndBufferLimits) {
    const QString filter = QStringLiteral("All Files (*.*)|*.*");
    // The rows cover a plain name, a default extension that turns "out" into "out.csv", a name cut
    // at its first null character, a cancel that keeps the preset name, a preset of 261 characters
    // that is refused before any dialog opens, and an answer of 1 + 259 = 260 characters that is
    // refused after it.
    const struct {
        bool open;
        QString preset, defaultExt, answer;
        // shown tells whether the dialog is expected to open at all; when it is false the only
        // thing queued is a message box. result is what Show() returns.
        bool shown, result;
        QString name, title;
    } cases[] = {
        {true, QString(), QString(), QStringLiteral("/data/a.txt"), true, true, QStringLiteral("/data/a.txt"),
         QStringLiteral("a.txt")},
        {false, QString(), QStringLiteral("csv"), QStringLiteral("/data/out"), true, true,
         QStringLiteral("/data/out.csv"), QStringLiteral("out.csv")},
        {true, QString(), QString(), QStringLiteral("/data/dir") + QChar(0) + QStringLiteral("a.txt"), true, true,
         QStringLiteral("/data/dir"), QStringLiteral("dir")},
        {true, QStringLiteral("kept"), QString(), QString(), true, false, QStringLiteral("kept"), QString()},
        {true, QString(261, QLatin1Char('x')), QString(), QString(), false, false, QString(261, QLatin1Char('x')),
         QString()},
        {true, QString(), QString(), QLatin1Char('/') + QString(259, QLatin1Char('y')), true, false, QString(),
         QString()},
    };
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        CComDlg32File dlg;
        EXPECT_EQ(dlg.MaxFileSize(), 260);
        dlg.setFilter(filter);
        dlg.setDialogTitle(QStringLiteral("Pick"));
        dlg.setFileName(c.preset);
        dlg.setDefaultExt(c.defaultExt);
        if (c.shown)
            qztest::dialogs().expect(c.open ? QStringLiteral("Open") : QStringLiteral("Save"), c.answer);
        else
            qztest::dialogs().expectMsgBox();
        EXPECT_EQ(dlg.Show(c.open), c.result) << c.answer.toStdString();
        EXPECT_EQ(dlg.FileName(), c.name);
        EXPECT_EQ(dlg.FileTitle(), c.title);
        // value(0) gives an empty call if nothing was logged, so a dialog that did not open fails
        // the comparisons below instead of reading past the end.
        const ui::DialogCall call = qztest::dialogs().calls().value(0);
        if (c.shown) {
            EXPECT_EQ(call.extra.value(0), filter);
            EXPECT_EQ(call.extra.value(1), c.preset);
            EXPECT_EQ(call.title, QStringLiteral("Pick"));
        } else {
            EXPECT_EQ(call.text, QStringLiteral("Error: 5. Invalid procedure call or argument"));
            EXPECT_EQ(call.title, QStringLiteral("Show"));
        }
    }
}

// The real dialogs, answered by a timer as a user would.
class RealDialogs : public ::testing::Test {
protected:
    // Without an answerer the wrappers open real Qt dialogs. The previous one is kept and put back
    // in TearDown(), because it is shared by the whole process and the scripted tests depend on
    // it.
    void SetUp() override {
        m_previous = ui::answerer();
        ui::setAnswerer(nullptr);
    }
    void TearDown() override { ui::setAnswerer(m_previous); }
    // Call this before the code that opens the dialog, since that code blocks until the dialog
    // closes. The timer then fires inside the dialog's own event loop and hands the dialog to act,
    // which has to close it. Locals captured by reference are still alive then, because the
    // opening call has not returned.
    template <typename Dialog, typename Act> static void whenShown(Act act) {
        QTimer::singleShot(50, [act] {
            // act runs only if the active modal window is of the expected type. Any other window
            // is left alone.
            if (auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
                act(d);
        });
    }

private:
    ui::Answerer* m_previous = nullptr;
};

TEST_F(RealDialogs, TheFileDialogStartsOnTheIndexAndReportsTheChosenOne) {
    QTemporaryDir dir;
    CComDlg32File dlg;
    dlg.setFilter(QStringLiteral("Text (*.txt)|*.txt|Comma separated (*.csv)|*.csv|All Files (*.*)|*.*"));
    dlg.setFilterIndex(1);
    dlg.setInitialDir(dir.path());
    dlg.setFileName(QStringLiteral("out.txt"));
    QString started;
    whenShown<QFileDialog>([&started](QFileDialog* d) {
        started = d->selectedNameFilter();
        // The user picks the second type and names the file for it.
        d->selectNameFilter(d->nameFilters().value(1));
        // Lets the dialog finish its reaction to the new type before the name is set, so that the
        // name chosen next is the last word.
        QCoreApplication::processEvents();
        d->selectFile(QStringLiteral("out.csv"));
        // accept() is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(dlg.Show(false));
    EXPECT_EQ(started, QStringLiteral("Text (*.txt)"));
    // The list of name filters counts from 0 and the wrapper from 1, so entry 1 picked above is
    // reported as 2.
    EXPECT_EQ(dlg.FilterIndex(), 2);
    EXPECT_EQ(dlg.FileName(), QDir(dir.path()).filePath(QStringLiteral("out.csv")));
}

// Without a folder a file dialog starts in the documents, not in the folder the program was
// started from; a name without a folder is a name there.
TEST_F(RealDialogs, AFileDialogWithoutAFolderStartsInTheDocuments) {
    QTemporaryDir program, other;
    const QString before = QDir::currentPath();
    // The current folder is moved to an empty temporary one so that it cannot be the documents
    // folder by chance. The next assertion holds the test to that; otherwise a dialog that started
    // in the wrong place could pass.
    QDir::setCurrent(program.path());
    const QString documents = QDir(ui::defaultFileFolder()).absolutePath();
    ASSERT_NE(documents, QDir(program.path()).absolutePath());
    const struct {
        bool open;
        // start is what the caller passes: nothing, a bare name, a folder, or a folder with a
        // name. folder and name are what the dialog must show for it; an empty name means that the
        // selection is not compared.
        QString start, folder, name;
    } cases[] = {
        {true, QString(), documents, QString()},
        {false, QString(), documents, QString()},
        {false, QStringLiteral("query.qzq"), documents, QStringLiteral("query.qzq")},
        {true, other.path(), QDir(other.path()).absolutePath(), QString()},
        {false, QDir(other.path()).filePath(QStringLiteral("out.txt")), QDir(other.path()).absolutePath(),
         QStringLiteral("out.txt")},
    };
    for (const auto& c : cases) {
        QString folder, name;
        whenShown<QFileDialog>([&](QFileDialog* d) {
            // The dialog is only looked at and then rejected, so the chosen name is empty in every
            // case and the state seen here is what counts.
            folder = d->directory().absolutePath();
            name = d->selectedFiles().value(0);
            QMetaObject::invokeMethod(d, "reject");
        });
        const QString chosen = c.open ? ui::GetOpenFileName(QStringLiteral("Pick"), QStringLiteral("All|*"), c.start)
                                      : ui::GetSaveFileName(QStringLiteral("Pick"), QStringLiteral("All|*"), c.start);
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_EQ(folder, c.folder) << c.start.toStdString();
        if (!c.name.isEmpty()) {
            EXPECT_EQ(QFileInfo(name).fileName(), c.name) << c.start.toStdString();
        }
    }
    QString folder;
    QTimer::singleShot(50, [&folder] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            folder = d->directory().absolutePath();
            QMetaObject::invokeMethod(d, "reject");
        }
    });
    ui::BrowseForFolder(QStringLiteral("Pick"));
    EXPECT_EQ(folder, documents);
    // The current folder belongs to the whole process, and the temporary one is deleted when the
    // test ends, so it is put back here.
    QDir::setCurrent(before);
}

TEST_F(RealDialogs, ThePrintDialogStartsOnTheRangeAndReportsTheChoice) {
    CComDlg32Print dlg;
    dlg.setFlags(ui::pdPageNums);
    dlg.setFromPage(2);
    dlg.setToPage(3);
    dlg.setMax(12);
    dlg.setCopies(2);
    // None of these starting values is one the test expects, so a callback that never ran cannot
    // pass for a dialog that opened with the right range.
    int minPage = 0, maxPage = 0, from = 0, to = 0, copies = 0;
    QAbstractPrintDialog::PrintRange range = QAbstractPrintDialog::AllPages;
    whenShown<QPrintDialog>([&](QPrintDialog* d) {
        minPage = d->minPage();
        maxPage = d->maxPage();
        from = d->fromPage();
        to = d->toPage();
        range = d->printRange();
        copies = d->printer()->copyCount();
        // As the user does it: pages 4 to 6 typed into the dialog's own boxes.
        if (auto* fromBox = d->findChild<QSpinBox*>(QStringLiteral("from")))
            fromBox->setValue(4);
        // The boxes are found by their object names inside Qt's dialog. Typing there, instead of
        // calling setFromTo(), takes the path by which a user's input reaches the result.
        if (auto* toBox = d->findChild<QSpinBox*>(QStringLiteral("to")))
            toBox->setValue(6);
        QMetaObject::invokeMethod(d, "accept");
    });
    ASSERT_TRUE(dlg.Show());
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 12);
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_EQ(range, QAbstractPrintDialog::PageRange);
    EXPECT_EQ(copies, 2);
    // Only the page range bit is compared, as the dialog may report other flags beside it.
    EXPECT_EQ(dlg.Flags() & ui::pdPageNums, ui::pdPageNums);
    EXPECT_EQ(dlg.FromPage(), 4);
    EXPECT_EQ(dlg.ToPage(), 6);
}

} // namespace
