// The bulk mailer started as a designer starts it: the letter's record form in Mailing
// List Letters, its "Send ..." tool, and the "Bulk Mailer" window from the plug-in folder
// over the letter's mailing list; closed, it is dropped at the next clean-up.
#include "WalkSupport.h"

#include "commands/ExternalObjects.h"
#include "core/SessionState.h"
#include "mainwindow/frmMain.h"
#include "platform/com/Objects.h"
#include "recordform/form/frmSingle.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

using ado::SqlTarget;

namespace {

// The class name looked up in the test below with "Extern" in front. gcolRunning is asked for this
// key both while the window is open and after the clean-up.
const QString kKey = QStringLiteral("ExternqzEMail.CEMail");

// The window comes from a plug-in, so it is found by its object name among the visible top-level
// widgets; null when none is showing.
QWidget* mailerWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmEMail") && w->isVisible())
            return w;
    return nullptr;
}

// A list that is not found gives the same empty result as an empty list, so comparing with an
// expected address fails in both cases.
QStringList items(QWidget* window, const char* list) {
    QStringList out;
    if (auto* l = window->findChild<QListWidget*>(QLatin1String(list)))
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    return out;
}

class BulkMailerWalk : public qztest::Walk {
protected:
    BulkMailerWalk() : Walk(QStringLiteral(QZ_SCREENSHOT_DIR "-bulk-mailer")) {}
};

TEST_P(BulkMailerWalk, TheSendToolOfALetterOpensTheMailerOverItsList) {
    ASSERT_EQ(com::pluginFileOf(QStringLiteral("qzEMail.CEMail")), com::pluginFolder() + QStringLiteral("/qzEMail.so"));
    // A list 5 with two letters, two subscribers of whom one has the newer letter.
    m_db.Execute(QStringLiteral("INSERT INTO qzZSystemWebMailingListLetters (qzLetterId, qzListId, qzLetterName, "
                                "qzLetter) VALUES (1, 5, 'Spring', '<p>Spring</p>')"));
    m_db.Execute(QStringLiteral("INSERT INTO qzZSystemWebMailingListLetters (qzLetterId, qzListId, qzLetterName, "
                                "qzLetter) VALUES (2, 5, 'Summer', '<p>Summer</p>')"));
    m_db.Execute(QStringLiteral("INSERT INTO qzZSystemWebMailingList (qzNameId, qzListId, qzEmail, qzFullName) "
                                "VALUES (1, 5, 'ann@x.test', 'Ann')"));
    m_db.Execute(QStringLiteral("INSERT INTO qzZSystemWebMailingList (qzNameId, qzListId, qzEmail, qzFullName) "
                                "VALUES (2, 5, 'bob@x.test', 'Bob')"));
    // The row pairs subscriber 1 with letter 2, so for "Summer" Ann counts as sent and Bob as
    // remaining. No row names letter 1, so these two lists also tell which letter they were filled
    // for.
    m_db.Execute(QStringLiteral("INSERT INTO qzZSystemWebMailingListSent (qzNameId, qzLetterId) VALUES (1, 2)"));

    frmMain* main = logOn(QStringLiteral("SYSTEM"), QStringLiteral("log-on"));
    ASSERT_NE(main, nullptr);
    widgets::GridControl* grid = qztest::openCatalog(main, 26);
    ASSERT_NE(grid, nullptr);
    // The older letter is opened on purpose: "Summer" expected in the mailer's box then cannot
    // come from the record the tool was started on.
    ASSERT_TRUE(qztest::selectRow(grid, QStringLiteral("qzLetterName"), QStringLiteral("Spring")));
    recordform::frmSingle* form = qztest::openForm(main, "ID_EDIT");
    ASSERT_NE(form, nullptr);
    shot(form, QStringLiteral("letter"));
    ASSERT_TRUE(qztest::clickFormTool(form, QStringLiteral("Send")));

    QWidget* mailer = mailerWindow();
    ASSERT_NE(mailer, nullptr) << qztest::dialogs().messages().join('|').toStdString();
    EXPECT_EQ(mailer->windowTitle(), QStringLiteral("Bulk Mailer"));
    auto* letters = mailer->findChild<QComboBox*>(QStringLiteral("cboLetter"));
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->count(), 2);
    EXPECT_EQ(letters->currentText(), QStringLiteral("Summer"));
    EXPECT_EQ(items(mailer, "lvwSent"), QStringList{QStringLiteral("ann@x.test")});
    EXPECT_EQ(items(mailer, "lvwRemaining"), QStringList{QStringLiteral("bob@x.test")});
    // Must hold before the close, or the check after the clean-up would pass for a key that was
    // never there.
    ASSERT_TRUE(Session().gcolRunning.Contains(kKey));
    shot(mailer, QStringLiteral("bulk-mailer"));

    // Closed: no longer running, and the next clean-up drops it.
    mailer->close();
    // Deletions put off with deleteLater are carried out here, as processEvents alone may leave
    // them waiting. The mailer pointer must not be used from here on.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    modMain::PruneExternalObjects(Session().gcolRunning);
    EXPECT_FALSE(Session().gcolRunning.Contains(kKey));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, BulkMailerWalk, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             // GoogleTest builds the test's name from this text, so it must be
                             // unique for each engine and hold only letters, digits or
                             // underscores.
                             return qztest::engineName(info.param).toStdString();
                         });

} // namespace
