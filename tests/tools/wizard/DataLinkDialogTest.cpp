// The data link dialog: it opens on the string its file holds, saves what its fields say
// (a password only when allowed), and tests a connection through ODBC.
#include "WizardFixture.h"

#include "tools/wizard/frmDataLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace wizardtest;
using qzWizardDB::frmDataLink;

namespace {

// The tests share one path, dbother.udl in the fixture's library folder, which serves both as the
// dialog's input and as its output. A test usually puts a string there with WriteDataLink, builds
// the dialog on the path, works its widgets, and compares the fields, the message boxes or the
// file with literal text. The provider list picks the page, so a test that starts from an empty
// string chooses the page before it types into that page's fields.
class DataLinkDialogTest : public WizardTest {
protected:
    QString udl() const { return QDir(m_libFolder).filePath(QStringLiteral("dbother.udl")); }
};

// What OK saves is composed from the fields, not copied from the file. In the second case UID=bob
// comes back as User ID=bob and Persist Security Info=False is appended, while the Jet case gains
// no such entry. The password p;w stays in quotes, since its semicolon would otherwise end the
// value.
TEST_F(DataLinkDialogTest, OpensOnTheFilesStringAndSavesItBack) {
    const struct {
        const char* stored;
        int page;
        const char* field; // the page's main field as shown
        const char* saved;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=db.example,5433;Initial Catalog=shop;User ID=ann;Password=\"p;w\";"
         "Persist Security Info=True",
         frmDataLink::PagePostgres, "db.example",
         "Provider=SQLOLEDB;Data Source=db.example,5433;Initial Catalog=shop;User ID=ann;Password=\"p;w\";"
         "Persist Security Info=True"},
        {"Provider=MSDASQL;DSN=Sales;UID=bob", frmDataLink::PageOdbc, "Sales",
         "Provider=MSDASQL;DSN=Sales;User ID=bob;Persist Security Info=False"},
        {"Provider=MSDASQL;Driver={SQLite3};Database=/data/x.db", frmDataLink::PageOdbc,
         "Driver={SQLite3};Database=/data/x.db",
         "Provider=MSDASQL;Driver={SQLite3};Database=/data/x.db;Persist Security Info=False"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.db\"", frmDataLink::PageSqlite, "/data/a;b.db",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b.db\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Rewritten for each case, so that what the previous OK saved cannot pass for this one's
        // result.
        ado::WriteDataLink(udl(), QString::fromUtf8(c.stored));
        auto* dialog = new frmDataLink(udl());
        dialog->show();
        EXPECT_EQ(dialog->cboProvider->currentIndex(), c.page);
        // The ODBC page has two main fields and its radio button tells which one is in use:
        // DSN=Sales lands in txtDsn, Driver={SQLite3};... in txtDriver.
        const QLineEdit* main = c.page == frmDataLink::PageSqlite ? dialog->txtFile
            : c.page == frmDataLink::PagePostgres                 ? dialog->txtServer
            : dialog->optDsn->isChecked()                         ? dialog->txtDsn
                                                                  : dialog->txtDriver;
        EXPECT_EQ(main->text(), QString::fromUtf8(c.field));
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
        EXPECT_EQ(ado::ReadDataLink(udl()), QString::fromUtf8(c.saved));
    }
}

// The port takes a number only: letters typed there never reach the connection.
TEST_F(DataLinkDialogTest, ThePortTakesDigitsOnly) {
    auto* dialog = new frmDataLink(udl());
    dialog->show();
    dialog->cboProvider->setCurrentIndex(frmDataLink::PagePostgres);
    // Typed key by key, so that each character passes the field's input check: a, b and - are
    // dropped and 5432 is left.
    QTest::keyClicks(dialog->txtPort, QStringLiteral("5a4b3-2"));
    EXPECT_EQ(dialog->txtPort->text(), QStringLiteral("5432"));
    delete dialog;
}

// A label with a shortcut shows it underlined only with a field to go to; without one the
// '&' itself shows ("&Database file:").
TEST_F(DataLinkDialogTest, EveryShortcutLabelLeadsToItsField) {
    ado::WriteDataLink(udl(), QString());
    auto* dialog = new frmDataLink(udl());
    dialog->show();
    const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    // QLabel::text() returns the text with its '&' even where the label draws an underline, so
    // this finds each label that has a shortcut.
    for (const QLabel* label : labels)
        if (label->text().contains(QLatin1Char('&')))
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    dialog->activateWindow();
    // Qt delivers a shortcut only in the active window; without this wait Alt+D could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QTest::keyClick(dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(dialog->txtFile->hasFocus());
    dialog->close();
}

TEST_F(DataLinkDialogTest, APasswordIsSavedOnlyWhenAllowed) {
    ado::WriteDataLink(udl(), QString());
    auto* dialog = new frmDataLink(udl());
    dialog->show();
    EXPECT_FALSE(dialog->chkSavePassword->isChecked());
    dialog->cboProvider->setCurrentIndex(frmDataLink::PagePostgres);
    QTest::keyClicks(dialog->txtServer, QStringLiteral("db.example"));
    QTest::keyClicks(dialog->txtDatabase, QStringLiteral("shop"));
    QTest::keyClicks(dialog->txtUser, QStringLiteral("ann"));
    QTest::keyClicks(dialog->txtPassword, QStringLiteral("secret"));
    // The typed password is in the string asked for with true although the box is clear, so its
    // absence from the file below comes from saving, not from an unread field.
    EXPECT_TRUE(dialog->connectionString(true).contains(QStringLiteral("Password=secret")));
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    // With no port typed, Data Source is the bare server, without the ",5433" part of the first
    // test.
    EXPECT_EQ(ado::ReadDataLink(udl()),
              QStringLiteral("Provider=SQLOLEDB;Data Source=db.example;Initial Catalog=shop;User ID=ann;"
                             "Persist Security Info=False"));
}

TEST_F(DataLinkDialogTest, AnOdbcDriverStringIsTestedThroughTheDriver) {
    ado::WriteDataLink(udl(), QString());
    auto* dialog = new frmDataLink(udl());
    dialog->show();
    dialog->cboProvider->setCurrentIndex(frmDataLink::PageOdbc);
    dialog->optDriver->click();
    QTest::keyClicks(dialog->txtDriver, QStringLiteral("Driver=SQLite3;Database=") + m_appDb);
    // Queued before the click, because the box comes up while the click is still being handled.
    qztest::dialogs().expectMsgBox();
    QTest::mouseClick(dialog->cmdTest, Qt::LeftButton);
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("Test connection succeeded.")});

    // A driver that is not there fails with the driver manager's reason.
    dialog->txtDriver->setText(QStringLiteral("Driver=NoSuchDriverQz"));
    qztest::dialogs().expectMsgBox();
    QTest::mouseClick(dialog->cmdTest, Qt::LeftButton);
    // The list still holds the success message from above, so the failure is entry 1.
    ASSERT_EQ(qztest::dialogs().messages().size(), 2);
    EXPECT_TRUE(qztest::dialogs().messages()[1].startsWith(QStringLiteral("Test connection failed.\r")));
    dialog->close();
}

} // namespace
