// The tip of the day on a SQLite application database made by the test.
#include "Screenshots.h"
#include "core/SessionState.h"
#include "core/frmTipOfTheDay.h"
#include "platform/widgets/richtext/RichTextEdit.h"
#include "AppDatabase.h"
#include "platform/win/Shell.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// Gives each test a new application database in a temporary folder and puts the session's tip
// fields back to a known state. The tip table is not made here, so that a test can also run
// without it.
class TipOfTheDay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        conn = qztest::newAppDatabase(dir);
        SessionState& s = Session();
        s.glngTipNextUser = 0;
        s.glngTipNextDeve = 0;
        s.gbTipsOff = false;
        s.gbTipsExist = false;
        s.gbInteractive = true;
        s.gbSystemMode = false;
    }
    // The opener set in a test refers to that test's local list, so it must not outlast the test.
    void TearDown() override { win::setDesktopOpener(nullptr); }
    // The values go into the SQL as written, so callers pass complete literals with their quotes,
    // such as "'one'". Ids count from 1 in list order.
    void tips(const QStringList& values) {
        conn.Execute(
            QStringLiteral("CREATE TABLE qzUserConfigTipOfTheDay (qzTipId INTEGER PRIMARY KEY, qzTipOfTheDay TEXT)"));
        int id = 0;
        for (const QString& v : values)
            conn.Execute(QStringLiteral("INSERT INTO qzUserConfigTipOfTheDay VALUES (%1, %2)").arg(++id).arg(v));
    }
    // Declared before conn and so destroyed after it: the connection goes first, then the folder
    // with its database.
    QTemporaryDir dir;
    ado::Connection conn;
};

TEST_F(TipOfTheDay, TipsComeRoundInTheTablesOrder) {
    tips({"'one'", "'two'", "'three'"});
    // The stored number is the position of the tip shown last. With three tips, 2 leads to "three"
    // and stores 3; from 3, past the end, or below zero it starts again with "one" and stores 1.
    const struct {
        int stored;
        const char* tip;
        int next;
    } cases[] = {
        {0, "one", 1}, {1, "two", 2}, {2, "three", 3}, {3, "one", 1}, {7, "one", 1}, {-2, "one", 1},
    };
    for (const auto& c : cases) {
        Session().glngTipNextUser = c.stored;
        EXPECT_EQ(frmTipOfTheDay::GetNextTip(conn, false), QString::fromLatin1(c.tip)) << c.stored;
        EXPECT_EQ(Session().glngTipNextUser, c.next) << c.stored;
    }
    frmTipOfTheDay::CheckIfTipsExist(conn, false);
    EXPECT_TRUE(Session().gbTipsExist);
}

TEST_F(TipOfTheDay, EmptyTipsShowNoWindow) {
    // No table at all: nothing shown, the flag kept.
    Session().gbTipsExist = true;
    frmTipOfTheDay::CheckIfTipsExist(conn, false);
    EXPECT_TRUE(Session().gbTipsExist);
    EXPECT_EQ(frmTipOfTheDay::ShowForm(nullptr, conn, false), nullptr);

    tips({});
    // Now the table exists but has no rows: this time the flag is cleared, and the stored position
    // stays at 2.
    frmTipOfTheDay::CheckIfTipsExist(conn, false);
    EXPECT_FALSE(Session().gbTipsExist);
    Session().glngTipNextUser = 2;
    EXPECT_EQ(frmTipOfTheDay::ShowForm(nullptr, conn, false), nullptr);
    EXPECT_EQ(Session().glngTipNextUser, 2);

    // A row without text opens no window but moves the position on to 1, so the next call reaches
    // the second tip instead of stopping at the empty one for good.
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigTipOfTheDay VALUES (1, NULL)"));
    conn.Execute(QStringLiteral("INSERT INTO qzUserConfigTipOfTheDay VALUES (2, 'second')"));
    Session().glngTipNextUser = 0;
    EXPECT_EQ(frmTipOfTheDay::ShowForm(nullptr, conn, false), nullptr);
    EXPECT_EQ(Session().glngTipNextUser, 1); // the empty row still counts
    EXPECT_EQ(frmTipOfTheDay::GetNextTip(conn, false), QStringLiteral("second"));
    // Covers the whole test: not even the missing table may bring up a message.
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_F(TipOfTheDay, WindowHasItsSizesTextsAndLinks) {
    // The first tip carries both notations for a link, an HTML anchor and a pair of guillemets,
    // the latter holding only blanks.
    tips({"'Press <b>F5</b> to refresh. See <a href=\"https://example.org/help\">the help</a> or «  ».'",
          "'Second tip'"});
    // Held in a QPointer so that the end of the test can see the form being deleted.
    QPointer<frmTipOfTheDay> form = frmTipOfTheDay::ShowForm(nullptr, conn, false);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(win::PixelsToTwips(QRect(QPoint(), form->size())).size(), QSize(6420, 3945));
    const struct {
        const char* name;
        QRect twips;
    } controls[] = {
        {"picTip", {120, 120, 495, 495}},    {"txTitle", {600, 120, 5415, 615}},   {"txTip", {600, 600, 5415, 2655}},
        {"chkTips", {600, 3480, 2055, 255}}, {"cmdNext", {3600, 3480, 1095, 375}}, {"cmdOk", {4920, 3480, 1095, 375}},
    };
    // The controls are looked up by object name, so renaming one in the form breaks this list.
    for (const auto& c : controls) {
        const QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(win::PixelsToTwips(w->geometry()), c.twips) << c.name;
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tip Of The Day"));
    EXPECT_EQ(form->nextButton()->text(), QStringLiteral("Next >>"));
    EXPECT_EQ(form->okButton()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(form->tipsCheck()->text(), QStringLiteral("&Show tips at startup"));
    EXPECT_TRUE(form->tipsCheck()->isChecked());
    EXPECT_EQ(form->findChild<QTextBrowser*>(QStringLiteral("txTitle"))->toPlainText(),
              QStringLiteral("Did You Know ..."));
    EXPECT_TRUE(form->tipView()->toPlainText().contains(QStringLiteral("Press F5 to refresh.")));
    EXPECT_TRUE(form->tipView()->isReadOnly());
    qztest::saveScreenshot(form, QStringLiteral("tip_of_the_day"));

    QList<QUrl> opened;
    // Records what would be opened; the four attempts below must leave exactly one address.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    const QVector<int> fields = form->tipView()->FieldNumbers();
    // The blank pair gets a field number as well, so it can be clicked even though it leads
    // nowhere.
    ASSERT_EQ(fields, (QVector<int>{1, 2}));
    EXPECT_EQ(form->tipView()->FieldTag(1), QStringLiteral("<a href=\"https://example.org/help\">the help</a>"));
    // Emitting the view's signal stands in for a click on field 1 and also tests its connection to
    // the form.
    emit form->tipView()->linkClicked(1);
    emit form->tipView()->linkClicked(2); // only blanks: nothing
    form->OpenLink(QStringLiteral("«javascript:alert(1)»")); // scheme not allowed
    // The same scheme inside an anchor, so the check has to apply to the address taken out of the
    // tag too.
    form->OpenLink(QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/help")));

    // The box starts checked, so one click clears it; that sets gbTipsOff at once and leaves the
    // window open.
    form->tipsCheck()->click();
    EXPECT_TRUE(Session().gbTipsOff);
    EXPECT_TRUE(form->isVisible());
    // Opening the form used up the first tip, so Next brings the second row.
    form->nextButton()->click();
    EXPECT_EQ(form->tipView()->toPlainText().trimmed(), QStringLiteral("Second tip"));
    form->okButton()->click();
    // No event loop runs here, so the deferred deletion that OK leads to has to be delivered by
    // hand before the pointer can be seen to turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
}

} // namespace
