// The bulk mailer's entry object as the program reaches it: created by identifier from the
// plug-in folder, driven by command words, kept while its window is open and dropped once
// it has closed; and the two column readers every value goes through.
#include "BulkMailFixture.h"
#include "support/TestSupport.h"

#include "commands/ExternalObjects.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/vb/Error.h"
#include "tools/bulkmail/CEMail.h"
#include "tools/bulkmail/frmEMail.h"
#include "tools/bulkmail/modEMail.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

using adotest::Engine;

namespace {

// The part before the dot is also the name of the plug-in file the first test expects,
// "qzEMail.so"; the part after it is the class the object can be cast to.
const QString kProgId = QStringLiteral("qzEMail.CEMail");
// "Extern" followed by the identifier. The same text is handed to the object as its Key and files
// it in the collection of running tools, so both uses must stay equal.
const QString kKey = QStringLiteral("ExternqzEMail.CEMail");

// Two letters on different lists make the list number visible in the window: list 3 can only show
// "Spring" and list 4 only "Autumn". Each test gets a fresh SQLite database in its own temporary
// folder.
class EntryObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so nothing runs against a
        // database that did not open.
        ASSERT_TRUE(db.open(Engine::Sqlite, keys.path())) << db.error().toStdString();
        db.addLetter(1, 3, QStringLiteral("Spring"), QStringLiteral("<p>Spring</p>"));
        db.addLetter(5, 4, QStringLiteral("Autumn"), QStringLiteral("<p>Autumn</p>"));
        db.addSubscriber(1, 3, QStringLiteral("ann@x.test"));
    }
    // Runs before the members are destroyed, so a window left open by a failed test is closed
    // while its database still exists, and the next test does not find it through Loaded().
    void TearDown() override { qztest::closeAllWindows(); }

    // A new object made as the program makes it, with the settings it hands over.
    std::unique_ptr<QObject> create(const QString& list, const QVariant& cmd) {
        std::unique_ptr<QObject> tool = com::CreateObject(kProgId);
        com::SetProperty(tool.get(), QStringLiteral("Key"), kKey);
        com::SetProperty(tool.get(), QStringLiteral("strConn"), db.connectionString());
        com::SetProperty(tool.get(), QStringLiteral("Secure"), false);
        com::SetProperty(tool.get(), QStringLiteral("ParamOne"), list);
        // An invalid variant leaves Cmd untouched, which lets a test see the object's own default
        // word.
        if (cmd.isValid())
            com::SetProperty(tool.get(), QStringLiteral("Cmd"), cmd);
        return tool;
    }

    // Declared before the database because members are destroyed in reverse order: the folder must
    // outlast the file in it.
    QTemporaryDir keys;
    bulkmailtest::MailingDb db;
};

TEST_F(EntryObjectTest, TheIdentifierMakesTheToolAndLoadShowsItsWindow) {
    ASSERT_EQ(com::pluginFileOf(kProgId), com::pluginFolder() + QStringLiteral("/qzEMail.so"));

    // Only "LOAD" (or no word) shows the window, compared with regard to case.
    for (const QString& word : {QStringLiteral("load"), QStringLiteral("Activate"), QStringLiteral("LOAD_MODAL")}) {
        std::unique_ptr<QObject> tool = create(QStringLiteral("3"), word);
        // Run gives an empty text for an ignored word as well as for a successful load, so only
        // Loaded() tells the two apart.
        EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("Run")).toString(), QString());
        EXPECT_EQ(frmEMail::Loaded(), nullptr) << word.toStdString();
    }

    std::unique_ptr<QObject> tool = create(QStringLiteral("3"), QVariant());
    // True before Run has been called, so a clean-up between creation and loading would not take
    // the object for a finished one.
    EXPECT_TRUE(com::GetProperty(tool.get(), QStringLiteral("IsRunning")).toBool());
    EXPECT_EQ(com::CallMethod(tool.get(), QStringLiteral("Run")).toString(), QString());
    frmEMail* form = frmEMail::Loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Bulk Mailer"));
    EXPECT_EQ(form->cboLetter->currentText(), QStringLiteral("Spring"));
    // No word became "LOAD"; only Key reads back.
    EXPECT_EQ(qobject_cast<CEMail*>(tool.get())->cmd(), QStringLiteral("LOAD"));
    EXPECT_EQ(com::GetProperty(tool.get(), QStringLiteral("Key")).toString(), kKey);
    for (const char* writeOnly : {"Cmd", "strConn", "ParamOne", "Secure"}) {
        try {
            com::GetProperty(tool.get(), QLatin1String(writeOnly));
            // Reached only when the read returns normally. The expected way out is error 438,
            // Visual Basic's "Object doesn't support this property or method".
            ADD_FAILURE() << writeOnly << " read back";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), 438);
        }
    }

    // Kept while the window is open; a minimised window comes back on "ACTIVATE".
    vb::Collection<QPointer<QObject>> running;
    // release() empties `tool`, and a QPointer owns nothing, so from here the object is reached
    // through the collection and no longer dies with the test's scope.
    running.Add(QPointer<QObject>(tool.release()), kKey);
    modMain::PruneExternalObjects(running);
    ASSERT_TRUE(running.Contains(kKey));
    form->showMinimized();
    // This raw pointer is good until the clean-up that follows the close; IsRunning has to be read
    // before that, and nothing may use the pointer afterwards.
    QObject* kept = running.Item(kKey).data();
    com::SetProperty(kept, QStringLiteral("Cmd"), QStringLiteral("ACTIVATE"));
    com::CallMethod(kept, QStringLiteral("Run"));
    EXPECT_FALSE(form->windowState() & Qt::WindowMinimized);

    // Closed: no longer running, and the next clean-up drops the object.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(com::GetProperty(kept, QStringLiteral("IsRunning")).toBool());
    modMain::PruneExternalObjects(running);
    EXPECT_FALSE(running.Contains(kKey));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
}

TEST_F(EntryObjectTest, ANewerObjectRedrivesTheOneWindowWithItsSettings) {
    std::unique_ptr<QObject> first = create(QStringLiteral("3"), QStringLiteral("LOAD"));
    com::CallMethod(first.get(), QStringLiteral("Run"));
    frmEMail* form = frmEMail::Loaded();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cboLetter->currentText(), QStringLiteral("Spring"));

    std::unique_ptr<QObject> second = create(QStringLiteral("4"), QStringLiteral("LOAD"));
    com::CallMethod(second.get(), QStringLiteral("Run"));
    EXPECT_EQ(frmEMail::Loaded(), form);
    EXPECT_EQ(form->cboLetter->currentText(), QStringLiteral("Autumn"));
    // The first object still counts as running although the second now drives the window: the
    // answer follows the open window, not whoever ran last.
    EXPECT_TRUE(com::GetProperty(first.get(), QStringLiteral("IsRunning")).toBool());
}

TEST_F(EntryObjectTest, AWindowThatCannotOpenIsNotKeptRunning) {
    std::unique_ptr<QObject> tool = create(QStringLiteral("3"), QStringLiteral("LOAD"));
    // Replaces the connection string that create() set. The folder "missing" does not exist, so
    // SQLite cannot create the file either, and opening must fail.
    com::SetProperty(tool.get(), QStringLiteral("strConn"),
                     QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + keys.path() +
                         QStringLiteral("/missing/none.db"));
    qztest::dialogs().expectMsgBox();
    com::CallMethod(tool.get(), QStringLiteral("Run"));
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall& box = qztest::dialogs().calls().first();
    // Only the beginning is compared, because the rest is the reason for the failed connection.
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Error showing form.\r"))) << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("qzEMail"));
    EXPECT_EQ(box.flags, 0);
    EXPECT_FALSE(com::GetProperty(tool.get(), QStringLiteral("IsRunning")).toBool());
    // Deferred deletions wait for an event loop, which the test does not run, so they are
    // delivered by hand before Loaded() is asked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmEMail::Loaded(), nullptr);
}

TEST_F(EntryObjectTest, TheReadersPutTheDefaultForWhatIsMissing) {
    ado::Recordset rs;
    // One row with a column for each case: text, number, NULL, empty text, zero, and text that
    // only ends in a digit.
    rs.Open(QStringLiteral("SELECT 'abc' AS T, 7 AS N, NULL AS Nul, '' AS E, 0 AS Z, 'x9' AS Bad"), db.conn(),
            ado::adOpenStatic, ado::adLockReadOnly);
    const struct {
        const char* column;
        QString text;
        // A negative number means "do not try the number reader": column T holds "abc", which
        // throws and is checked after the loop.
        qint32 number;
    } cases[] = {{"T", QStringLiteral("abc"), -1},
                 {"N", QStringLiteral("7"), 7},
                 {"Nul", QStringLiteral("d"), 25},
                 {"E", QStringLiteral("d"), 25},
                 {"Z", QStringLiteral("0"), 25}};
    // Zero is where the readers differ: for column Z the text reader gives "0", while the number
    // reader treats 0 as missing and gives the default 25. NULL and empty text give the default in
    // both.
    for (const auto& c : cases) {
        const QString column = QLatin1String(c.column);
        EXPECT_EQ(modEMail::ReadStringValue(&rs, column, QStringLiteral("d")), c.text) << c.column;
        if (c.number >= 0) {
            EXPECT_EQ(modEMail::ReadLongValue(&rs, column, 25), c.number) << c.column;
        }
    }
    EXPECT_THROW(modEMail::ReadLongValue(&rs, QStringLiteral("T"), 25), vb::Error);
    EXPECT_THROW(modEMail::ReadLongValue(&rs, QStringLiteral("Bad"), 25), vb::Error);
    // A column that does not exist is an error, unlike a column that is there but NULL.
    EXPECT_THROW(modEMail::ReadStringValue(&rs, QStringLiteral("Missing"), QString()), vb::Error);
    EXPECT_EQ(modEMail::ReadStringValue(nullptr, QStringLiteral("T"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(modEMail::ReadLongValue(nullptr, QStringLiteral("N"), 110), 110);
    // Steps past the only row. At the end of the set both readers give the default instead of
    // failing, as they do for a null recordset.
    rs.MoveNext();
    ASSERT_TRUE(rs.IsEOF());
    EXPECT_EQ(modEMail::ReadStringValue(&rs, QStringLiteral("T"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(modEMail::ReadLongValue(&rs, QStringLiteral("N"), 110), 110);
}

} // namespace
