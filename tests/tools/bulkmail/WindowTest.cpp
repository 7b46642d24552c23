// The "Bulk Mailer" window on opening: the list's letters (the newest chosen), the sender
// accounts, the subscribers split by the chosen letter, on SQLite and PostgreSQL; a list
// number that is no whole number; a list without letters; the layout when resized.
#include "BulkMailFixture.h"
#include "support/TestSupport.h"

#include "platform/widgets/richtext/RichTextEdit.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "platform/win/Twips.h"
#include "tools/bulkmail/frmEMail.h"
#include "tools/bulkmail/modEMail.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using adotest::Engine;
using bulkmailtest::keys;
using bulkmailtest::texts;

namespace {

// Two paragraphs with a bold word, so the stored markup and the plain text taken from it are
// clearly different.
const QString kSummer = QStringLiteral("<p>Hello <b>summer</b> friends.</p><p>See you.</p>");

// The rows are chosen so that each rule of the window has one that would break it: a foreign list,
// a repeated address, a delivery of another letter, and an account without a name.
class WindowTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open(GetParam(), folder.path())) << db.error().toStdString();
        db.addLetter(1, 3, QStringLiteral("Spring"), QStringLiteral("<p>Spring</p>"));
        db.addLetter(2, 3, QStringLiteral("Summer"), kSummer);
        // Has the highest number of all but belongs to list 4, so it must neither be listed nor be
        // taken as the newest letter of list 3.
        db.addLetter(9, 4, QStringLiteral("Other list"), QStringLiteral("<p>x</p>"));
        db.addSubscriber(1, 3, QStringLiteral("ann@x.test"), QStringLiteral("Ann"));
        db.addSubscriber(2, 3, QStringLiteral("bob@x.test"), QStringLiteral("Bob"));
        db.addSubscriber(3, 3, QStringLiteral(" BOB@x.test "), QStringLiteral("Bob again"));
        db.addSubscriber(4, 3, QStringLiteral("cy@x.test"));
        db.addSubscriber(5, 3, QStringLiteral("dee@x.test"));
        db.addSubscriber(6, 4, QStringLiteral("eve@x.test"));
        db.addDelivery(1, 2);
        db.addDelivery(5, 1); // the other letter: dee still waits for "Summer"
        // Eve is on list 4, so her delivery of letter 2 must not put her among those served on
        // list 3.
        db.addDelivery(6, 2);
        // Added before "amy", so the order expected in the sender box can only come from sorting.
        db.addAccount(QStringLiteral("zed@x.test"), QStringLiteral("127.0.0.1"), 25);
        db.addAccount(QString(), QStringLiteral("127.0.0.1"), 25);
        db.addAccount(QStringLiteral("amy@x.test"), QStringLiteral("127.0.0.1"), 25);
    }
    void TearDown() override { qztest::closeAllWindows(); }

    void shot(QWidget* w, const QString& name) {
        // The picture names do not contain the engine, so a second engine would overwrite the
        // first one's files.
        if (GetParam() != Engine::Sqlite)
            return;
        QDir().mkpath(QStringLiteral(QZ_SCREENSHOT_DIR));
        w->grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    }

    // Must stay above the database so that the folder is removed after it.
    QTemporaryDir folder;
    bulkmailtest::MailingDb db;
};

TEST_P(WindowTest, OpensOnTheNewestLetterWithTheSubscribersSplit) {
    frmEMail* form = bulkmailtest::OpenMailer(db.connectionString(), QStringLiteral("3"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();

    ASSERT_EQ(form->cboLetter->count(), 2);
    EXPECT_EQ(form->cboLetter->itemText(0), QStringLiteral("Spring"));
    EXPECT_EQ(form->cboLetter->currentText(), QStringLiteral("Summer"));
    EXPECT_EQ(form->txtSubject->text(), QStringLiteral("Summer"));
    // The window keeps the letter's markup exactly as stored, next to the plain text made from it.
    EXPECT_EQ(form->letterHtml(), kSummer);
    EXPECT_EQ(form->letterPlain(), QStringLiteral("Hello summer friends.\nSee you."));
    EXPECT_EQ(form->txText->toPlainText(), QStringLiteral("Hello summer friends.\nSee you."));
    EXPECT_TRUE(form->txText->isReadOnly());

    // Sorted, the nameless account left out, the first chosen.
    ASSERT_EQ(form->cboFrom->count(), 2);
    EXPECT_EQ(form->cboFrom->itemText(0), QStringLiteral("amy@x.test"));
    EXPECT_EQ(form->cboFrom->itemText(1), QStringLiteral("zed@x.test"));
    EXPECT_EQ(form->cboFrom->currentIndex(), 0);

    // " BOB@x.test " after "bob@x.test" is the same address: listed once.
    EXPECT_EQ(keys(form->lvwSent), QStringList{QStringLiteral("K1")});
    EXPECT_EQ(texts(form->lvwSent), QStringList{QStringLiteral("ann@x.test")});
    // Subscriber 3 repeats Bob's address and is dropped in favour of K2. Subscriber 5 stays
    // because her delivery was of letter 1, and subscriber 1 is in the other list.
    EXPECT_EQ(keys(form->lvwRemaining),
              (QStringList{QStringLiteral("K2"), QStringLiteral("K4"), QStringLiteral("K5")}));
    EXPECT_EQ(texts(form->lvwRemaining),
              (QStringList{QStringLiteral("bob@x.test"), QStringLiteral("cy@x.test"), QStringLiteral("dee@x.test")}));
    EXPECT_TRUE(form->cmdSend->isEnabled());
    EXPECT_EQ(form->cmdCancel->text(), QStringLiteral("&Close"));

    // Tabs count from 1 but the pages from 0: tab 1 shows picPage[0] and tab 2 shows picPage[1].
    EXPECT_EQ(form->TabStrip1->caption(1), QStringLiteral("Subscribers"));
    EXPECT_EQ(form->TabStrip1->caption(2), QStringLiteral("View Letter"));
    EXPECT_TRUE(form->picPage[0]->isVisible());
    EXPECT_FALSE(form->picPage[1]->isVisible());
    shot(form, QStringLiteral("bulk_mailer_subscribers"));
    form->TabStrip1->setSelected(2);
    EXPECT_FALSE(form->picPage[0]->isVisible());
    EXPECT_TRUE(form->picPage[1]->isVisible());
    shot(form, QStringLiteral("bulk_mailer_view_letter"));

    // The other letter: everyone but dee is still to be served.
    form->cboLetter->setCurrentIndex(0);
    // The handler is called directly after the index is set; it is what refills the subject and
    // both lists.
    form->cboLetter_Click();
    EXPECT_EQ(form->txtSubject->text(), QStringLiteral("Spring"));
    EXPECT_EQ(keys(form->lvwSent), QStringList{QStringLiteral("K5")});
    EXPECT_EQ(keys(form->lvwRemaining),
              (QStringList{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K4")}));

    // Every subscriber served: Send is off.
    db.addDelivery(2, 1);
    db.addDelivery(4, 1);
    db.addDelivery(1, 1);
    form->cboLetter_Click();
    EXPECT_TRUE(form->lvwRemaining->count() == 0);
    EXPECT_FALSE(form->cmdSend->isEnabled());
}

TEST_P(WindowTest, AListNumberThatIsNoWholeNumberLoadsNoLetter) {
    // The first and third begin with a valid 3, so reading only the leading digits would load that
    // list's letters. The whole text has to be a number, and an empty one is refused too.
    for (const QString& list : {QStringLiteral("3 OR 1=1"), QString(), QStringLiteral("3;DROP TABLE x")}) {
        // The record of boxes is emptied on each pass, so that the count of exactly one holds for
        // every text.
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        frmEMail* form = bulkmailtest::OpenMailer(db.connectionString(), list);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(qztest::dialogs().calls().size(), 1) << list.toStdString();
        const ui::DialogCall& box = qztest::dialogs().calls().first();
        EXPECT_EQ(box.text, QStringLiteral("Error loading letters.\rType mismatch"));
        EXPECT_EQ(box.title, QStringLiteral("qzEMail"));
        EXPECT_EQ(box.flags, 0);
        EXPECT_EQ(form->cboLetter->count(), 0);
        EXPECT_EQ(form->lvwRemaining->count() + form->lvwSent->count(), 0);
        EXPECT_TRUE(form->txtSubject->text().isEmpty());
        form->close();
        // The closed window is really deleted here, so the next pass opens a new one and does not
        // meet the old.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(WindowTest, AListWithoutLettersRefusesToSend) {
    // No letter belongs to list 77, but the accounts are there, so the refusal below is due to the
    // missing letter and not to a missing sender.
    frmEMail* form = bulkmailtest::OpenMailer(db.connectionString(), QStringLiteral("77"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cboLetter->count(), 0);
    EXPECT_TRUE(form->cmdSend->isEnabled()); // as drawn: no letter chose otherwise
    qztest::dialogs().expectMsgBox();
    form->cmdSend_Click();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Error, Letter Or 'From' not selected.")});
    EXPECT_EQ(form->cmdCancel->text(), QStringLiteral("&Close"));
}

TEST_P(WindowTest, ResizingFollowsTheWindowButNeverMovesTheButtonsLeft) {
    // Both engines would lay out the same window, so one run is enough.
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "layout does not depend on the engine";
    frmEMail* form = bulkmailtest::OpenMailer(db.connectionString(), QStringLiteral("3"));
    ASSERT_NE(form, nullptr);
    const int sendLeft = form->cmdSend->x();
    form->resize(form->width() + 200, form->height() + 100);
    EXPECT_EQ(form->cmdSend->x(), sendLeft + 200);
    EXPECT_EQ(form->cmdCancel->x(), sendLeft + 200);
    EXPECT_GT(form->lvwRemaining->height(), 0);
    const QRect strip = form->TabStrip1->geometry();
    // The strip leaves 200 twips of the width free. At 96 dots per inch that is 200 / 15, about
    // 13.3 pixels, hence the tolerance of one for rounding.
    EXPECT_NEAR(strip.width(), form->width() - win::TwipsToPixels(200), 1);
    // The window is now 200 pixels narrower than it was on opening (+200, then -400), yet the
    // button only goes back to its first position: that is its leftmost place.
    form->resize(form->width() - 400, form->height());
    EXPECT_EQ(form->cmdSend->x(), sendLeft);
}

// Gives each variant its engine's name, so the two runs can be told apart in the results.
INSTANTIATE_TEST_SUITE_P(Engines, WindowTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return adotest::engineName(info.param).toStdString();
                         });

} // namespace
