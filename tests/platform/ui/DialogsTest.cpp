#include "platform/ui/Dialogs.h"
#include "platform/ui/SaveNames.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QTimer>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>

TEST(Dialogs, QueuedAnswersAreReturnedAndCallsRecorded) {
    ui::setApplicationTitle(QStringLiteral("Demo App"));
    qztest::dialogs().expectMsgBox(ui::vbNo);
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral("typed"));
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Delete it?"), ui::vbYesNo | ui::vbQuestion), ui::vbNo);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Name?")), QStringLiteral("typed"));
    const auto& calls = qztest::dialogs().calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].title, QStringLiteral("Demo App")); // empty title = application title
    EXPECT_EQ(calls[0].flags, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Delete it?")});
}

TEST(Dialogs, CancelledInputIsNullButEmptyAnswerIsNot) {
    qztest::dialogs().expect(QStringLiteral("InputBox"), QVariant());
    qztest::dialogs().expect(QStringLiteral("InputBox"), QStringLiteral(""));
    EXPECT_TRUE(ui::InputBox(QStringLiteral("a")).isNull());
    const QString empty = ui::InputBox(QStringLiteral("b"));
    EXPECT_TRUE(empty.isEmpty());
}

// The dialog reads the patterns in a label's brackets; "*.*" takes names without a dot too.
TEST(Dialogs, NameFiltersShowTheirPatternsAndAllFilesMeansEveryFile) {
    const struct {
        const char* filter;
        QStringList filters;
    } cases[] = {
        {"All Files (*.*)|*.*", {"All Files (*)"}},
        {"Text (*.txt)|*.txt|All|*.*", {"Text (*.txt)", "All (*)"}},
        {"Hypertext Markup Language (*.htm,*.html)|*.htm;*.html", {"Hypertext Markup Language (*.htm *.html)"}},
        {"Pictures|*.png; *.jpg", {"Pictures (*.png *.jpg)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::NameFilters(QString::fromLatin1(c.filter)), c.filters) << c.filter;
}

// Saving, the name follows the type picked: an extension of one of the dialog's types
// gives way to the new type's; a name of no such extension is the user's and stays.
TEST(Dialogs, ASavedNameTakesTheExtensionOfTheTypePicked) {
    const QStringList filters = ui::NameFilters(QStringLiteral(
        "Portable Document Format (*.pdf)|*.pdf|Rich Text Format (*.rtf)|*.rtf|Excel Workbook (*.xlsx)|*.xlsx|All|*.*"));
    const struct {
        const char* name;
        int picked; // 0-based among the filters
        const char* shown;
    } cases[] = {
        {"Sales Orders 2026-12-15.pdf", 2, "Sales Orders 2026-12-15.xlsx"},
        {"report.XLSX", 0, "report.pdf"},
        {"report.rtf", 1, "report.rtf"},
        {"report", 2, "report"},
        {"notes.txt", 0, "notes.txt"},
        {"Orders v1.2", 1, "Orders v1.2"},
        {"report.pdf", 3, "report.pdf"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::NameForFilter(QString::fromLatin1(c.name), filters, filters[c.picked]), QLatin1String(c.shown))
            << c.name << " / " << filters[c.picked].toStdString();
}

TEST(Dialogs, UnexpectedDialogFailsWithItsTextInsteadOfBlocking) {
    EXPECT_NONFATAL_FAILURE(ui::MsgBox(QStringLiteral("Nobody expects this box")), "Nobody expects this box");
}

TEST(Dialogs, HourglassNests) {
    const auto waiting = [] {
        const QCursor* c = QApplication::overrideCursor();
        return c && c->shape() == Qt::WaitCursor;
    };
    ASSERT_FALSE(waiting());
    ui::BeginWait();
    ui::BeginWait();
    EXPECT_TRUE(waiting());
    ui::EndWait();
    EXPECT_TRUE(waiting()); // the outer wait still runs
    ui::EndWait();
    EXPECT_FALSE(waiting());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // pushed once, restored once
    ui::EndWait(); // an extra end is harmless: the next wait still shows
    ui::BeginWait();
    EXPECT_TRUE(waiting());
    ui::EndWait();
    EXPECT_FALSE(waiting());
}

TEST(Dialogs, TheFontDialogWithEffectsChoosesAColourToo) {
    ui::Answerer* scripted = ui::answerer();
    ui::setAnswerer(nullptr); // the real dialogs, driven below
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QPushButton* colour = nullptr;
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text().contains(QStringLiteral("Colour")))
                colour = b;
        ASSERT_NE(colour, nullptr);
        QTimer::singleShot(0, [] {
            auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(colours, nullptr);
            colours->setCurrentColor(QColor(0x10, 0x20, 0x30));
            colours->accept();
        });
        colour->click();
        dialog->accept();
    });
    int ole = 0x0000FF;
    const QVariant chosen =
        ui::ChooseFont(QVariant(QFont(QStringLiteral("Sans Serif"), 9)), ui::cfEffects | 0x41, &ole);
    ui::setAnswerer(scripted);
    EXPECT_TRUE(chosen.isValid());
    EXPECT_EQ(ole, 0x302010);
}

// A fault that makes the rest of an action its echo is shown alone and once; the boxes with OK
// alone after it in the action are not shown, questions still are; the next action tells it again.
TEST(Dialogs, ASoleFaultIsToldOnceAnActionAndSilencesItsEchoes) {
    const QString lost = QStringLiteral("The link was lost.");
    ui::setSoleFaults({lost});
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox(ui::vbYes);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Error opening catalog 3\r") + lost, ui::vbCritical), ui::vbOK);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Unable to initialize catalog 3\r") + lost, ui::vbYesNo), ui::vbNo);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Customer 48 is not in the list.")), ui::vbOK);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Close anyway?"), ui::vbYesNo), ui::vbYes);
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{lost, QStringLiteral("Close anyway?")}));
    EXPECT_EQ(qztest::dialogs().calls().first().flags, ui::vbExclamation);

    // The program waits for the user: the next action is a new one.
    QTimer::singleShot(1, [] {});
    QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    ui::MsgBox(QStringLiteral("Unable to update.\r") + lost);
    ui::setSoleFaults({});
    QTimer::singleShot(1, [] {});
    QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
    ui::MsgBox(QStringLiteral("Customer 48 is not in the list."));
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{lost, QStringLiteral("Customer 48 is not in the list.")}));

    // An action ended without a wait (one test, then the next) leaves no echo behind.
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    ui::setSoleFaults({lost});
    ui::MsgBox(lost);
    ui::endAction();
    ui::setSoleFaults({});
    ui::MsgBox(QStringLiteral("The disk is full."));
    EXPECT_EQ(qztest::dialogs().messages(), (QStringList{lost, QStringLiteral("The disk is full.")}));
}

// After every box the keys go back where they were: the window that had them is active again
// with the same control focused, so its shortcut (Alt+O) runs and types nothing. Also after
// the wait for the database and a box shown at once behind it (a time-out), before the
// window has heard that it is active again.
TEST(Dialogs, AfterEveryBoxTheKeysGoBackToTheWindowAndControlThatHadThem) {
    ui::Answerer* scripted = ui::answerer();
    ui::setAnswerer(nullptr); // the real dialogs, closed below as a user closes them
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit(&window);
    auto* memo = new QLineEdit(QStringLiteral("note"), &window);
    auto* ok = new QPushButton(QStringLiteral("&Ok"), &window);
    layout->addWidget(name);
    layout->addWidget(memo);
    layout->addWidget(ok);
    int oks = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Each box is closed once it is up, as its Cancel or close button closes it.
    const auto closed = [](const std::function<void()>& show) {
        return [show] {
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    box->reject();
            });
            show();
        };
    };
    const struct {
        const char* box;
        std::function<void()> show;
    } cases[] = {
        {"a message box", closed([] { ui::MsgBox(QStringLiteral("Name: \"x\" is not a date."), ui::vbExclamation); })},
        {"an input box", closed([] { ui::InputBox(QStringLiteral("Name?")); })},
        {"an open dialog", closed([] { ui::GetOpenFileName(QStringLiteral("Open"), QStringLiteral("All|*.*")); })},
        {"a folder dialog", closed([] { ui::BrowseForFolder(QStringLiteral("Folder")); })},
        {"a colour dialog", closed([] { ui::ChooseColor(0xFF); })},
        {"a font dialog", closed([] { ui::ChooseFont(QVariant(QFont(QStringLiteral("Sans Serif"), 9))); })},
        {"a wait, then a box at once",
         [closed] {
             ui::WaitForDatabase(600);
             EXPECT_NE(QApplication::activeModalWidget(), nullptr) << "the wait's box shows";
             ui::WaitForDatabase(-1);
             closed([] { ui::MsgBox(QStringLiteral("The database server stopped the work."), ui::vbExclamation); })();
         }},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QLineEdit* had = i % 2 ? name : memo;
        had->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), had);
        const int oksBefore = oks;
        cases[i].show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << cases[i].box;
        EXPECT_EQ(QApplication::focusWidget(), had) << cases[i].box;
        QTest::keyClick(window.windowHandle(), Qt::Key_O, Qt::AltModifier);
        // A shortcut presses the button at once and lets go of it a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return oks == oksBefore + 1; }, 1000)) << cases[i].box;
        EXPECT_EQ(memo->text(), QStringLiteral("note")) << cases[i].box;
        EXPECT_TRUE(name->text().isEmpty()) << cases[i].box;
    }
    ui::setAnswerer(scripted);
}

// One piece of work waiting statement after statement shows one box: a wait that begins
// just after the last ended keeps it (not closed and opened again under a Cancel on its way);
// the box goes a moment after the last wait, or at once when another box shows.
TEST(Dialogs, WaitsOneAfterAnotherKeepOneBoxThatGoesOnceTheyEnd) {
    ui::Answerer* scripted = ui::answerer();
    ui::setAnswerer(nullptr);
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPointer<QWidget> box = [] {
        ui::WaitForDatabase(600);
        return QPointer<QWidget>(QApplication::activeModalWidget());
    }();
    ASSERT_NE(box, nullptr) << "the wait's box shows";
    for (int statement = 0; statement < 3; ++statement) {
        ui::WaitForDatabase(-1);
        QTest::qWait(50);
        EXPECT_TRUE(ui::WaitForDatabase(100)) << statement; // the next statement's wait, at once
        EXPECT_EQ(QApplication::activeModalWidget(), box.data()) << "the box closed between waits " << statement;
        EXPECT_TRUE(box && box->isVisible()) << statement;
    }
    ui::WaitForDatabase(-1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 2000)) << "the box stayed";

    // A box right after the wait: the wait's box has gone before it shows.
    ui::WaitForDatabase(600);
    const QPointer<QWidget> second = QApplication::activeModalWidget();
    ASSERT_NE(second, nullptr);
    ui::WaitForDatabase(-1);
    bool waitBoxShown = true;
    QTimer::singleShot(0, [&] {
        waitBoxShown = second && second->isVisible();
        if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            shown->accept();
    });
    ui::MsgBox(QStringLiteral("Not done."), ui::vbExclamation);
    EXPECT_FALSE(waitBoxShown) << "the wait's box stood under the next box";
    ui::setAnswerer(scripted);
}
