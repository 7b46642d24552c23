/*
 * Drives the login dialogs as a user would and checks what ShowFormLogin hands back. That call
 * does not return until the dialog closes, so runDialog queues the user's actions first and they
 * run while the dialog is open. User name and password go in and out through the same references,
 * and a cancelled dialog leaves them as they were. The system-login and logged-off flags live in
 * the global session, which is therefore reset before each dialog is made.
 */
#include "core/SessionState.h"
#include "core/frmLogin.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Shows the dialog and, once it is up, lets `drive` work on it as a user would.
bool runDialog(LoginDialog& dialog, QString& user, QString& pass, const std::function<void(LoginDialog&)>& drive,
               const QString& help = QString()) {
    // Queued before the dialog opens and run once its event loop turns. The captures by reference
    // rely on ShowFormLogin not returning before this has run.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isVisible());
        dialog.activateWindow();
        // Focus and key handling need an active window, so the actions wait for it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        drive(dialog);
        // A dialog still open here would keep ShowFormLogin from returning and hang the test run,
        // so the failure is recorded and the dialog closed.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.reject();
        }
    });
    return dialog.ShowFormLogin(nullptr, user, pass, help);
}

// Converts at 96 dpi: a dialog 250 pixels wide gives 3750.
int twips(int pixels) { return pixels * 15; }

} // namespace

TEST(LoginDialog, KeysAndStrippedCharacters) {
    // Each dialog starts with "anna" and "old"; user and pass are the values expected afterwards,
    // and ok is the expected return value.
    struct Case {
        const char* name;
        std::function<void(LoginDialog&)> drive;
        bool ok;
        QString user, pass;
    } cases[] = {
        {"Enter accepts",
         [](LoginDialog& d) {
             d.txtUser->clear();
             // Both quote characters and the blank are dropped from what is typed, leaving
             // "obrien"; the password field does the same with "my pass'".
             QTest::keyClicks(d.txtUser, QStringLiteral("o'bri en\""));
             d.txtPass->setFocus();
             d.txtPass->clear();
             QTest::keyClicks(d.txtPass, QStringLiteral("my pass'"));
             QTest::keyClick(d.txtPass, Qt::Key_Return);
         },
         true, "obrien", "mypass"},
        {"Esc cancels",
         [](LoginDialog& d) {
             // The field has been changed by the time Escape comes, yet the caller must still get
             // "old".
             QTest::keyClicks(d.txtPass, QStringLiteral("x"));
             QTest::keyClick(d.txtPass, Qt::Key_Escape);
         },
         false, "anna", "old"},
        {"a character typed to the dialog joins the user name",
         [](LoginDialog& d) {
             // The key goes to the dialog, not to a field. The name opens selected, but the letter
             // is added to it instead of replacing it: position 5 is the end of "annax".
             QTest::keyClick(&d, Qt::Key_X);
             EXPECT_TRUE(d.txtUser->hasFocus());
             EXPECT_EQ(d.txtUser->cursorPosition(), 5);
             QTest::keyClick(d.txtUser, Qt::Key_Return);
         },
         true, "annax", "old"},
        {"Enter on Cancel cancels",
         [](LoginDialog& d) {
             d.cmdCancel->setFocus();
             // Enter follows the focused button here, although OK is the default one.
             QTest::keyClick(d.cmdCancel, Qt::Key_Return);
         },
         false, "anna", "old"},
    };
    for (const Case& c : cases) {
        Session() = SessionState{};
        frmLogin dialog;
        QString user = QStringLiteral("anna"), pass = QStringLiteral("old");
        EXPECT_EQ(runDialog(dialog, user, pass, c.drive), c.ok) << c.name;
        EXPECT_EQ(user, c.user) << c.name;
        EXPECT_EQ(pass, c.pass) << c.name;
    }
}

TEST(LoginDialog, OpensWithThePreviousUserSelected) {
    Session() = SessionState{};
    frmLogin dialog;
    QString user = QStringLiteral("anna"), pass = QStringLiteral("old");
    runDialog(dialog, user, pass, [](LoginDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Login"));
        EXPECT_EQ(twips(d.width()), 3750);
        EXPECT_EQ(twips(d.height()), 1635);
        EXPECT_EQ(d.txtUser->selectedText(), QStringLiteral("anna"));
        EXPECT_EQ(d.txtPass->text(), QStringLiteral("old"));
        EXPECT_EQ(d.txtPass->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.cmdOK->isDefault());
        // Closes the dialog from inside the actions; otherwise runDialog would report that it
        // stayed open.
        d.reject();
    });
}

TEST(LoginDialog, SystemModeLocksTheUserAndLogOffEmptiesThePassword) {
    Session() = SessionState{};
    Session().gbSystemLogin = true;
    // The logged-off flag is what keeps "previous" from being offered again: the password field
    // must open empty.
    Session().gbLoggedOff = true;
    frmLogin dialog;
    QString user = QStringLiteral("System"), pass = QStringLiteral("previous");
    EXPECT_TRUE(runDialog(dialog, user, pass, [](LoginDialog& d) {
        EXPECT_FALSE(d.txtUser->isEnabled());
        EXPECT_TRUE(d.txtUser->isReadOnly());
        EXPECT_TRUE(d.txtUser->font().bold());
        // With the user name locked, typing has to start in the password field.
        EXPECT_TRUE(d.txtPass->hasFocus());
        EXPECT_EQ(d.txtPass->text(), QString());
        QTest::keyClicks(d.txtPass, QStringLiteral("new"));
        // Key_Enter is the keypad key, where the other tests send Key_Return; both must accept.
        QTest::keyClick(d.txtPass, Qt::Key_Enter);
    }));
    EXPECT_EQ(user, QStringLiteral("System"));
    EXPECT_EQ(pass, QStringLiteral("new"));
}

TEST(LoginDialog, SpecialShowsItsHelpOnlyWhenThereIsSome) {
    // The second pass has no help text: the box is hidden, but the dialog keeps its size of 352 by
    // 152 pixels.
    for (const QString& help : {QStringLiteral("Ask the office for your password."), QString()}) {
        Session() = SessionState{};
        frmLoginSpecial dialog;
        QString user, pass;
        runDialog(
            dialog, user, pass,
            [&](LoginDialog& d) {
                // The cast holds because runDialog passes on the very dialog it was given, a
                // frmLoginSpecial.
                auto& special = static_cast<frmLoginSpecial&>(d);
                EXPECT_EQ(twips(d.width()), 5280);
                EXPECT_EQ(twips(d.height()), 2280);
                EXPECT_EQ(special.txtSpecial->isVisible(), !help.isEmpty());
                EXPECT_EQ(special.txtSpecial->toPlainText(), help);
                EXPECT_TRUE(special.txtSpecial->isReadOnly());
                EXPECT_TRUE(d.txtUser->hasFocus());
                QTest::keyClick(d.txtUser, Qt::Key_Escape);
            },
            help);
    }
}
