// Compact and repair from the main window: the question, the re-seeded auto numbers, the
// compacted file, the restart, and what a failure leaves behind.
#include "../platform/ado/AdoTestDatabase.h"
#include "LogOnFixture.h"
#include "catalog/ConfigDatabase.h"
#include "catalog/seed/CreateDatabase.h"
#include "catalog/UserPasswords.h"
#include "core/CommandLine.h"
#include "core/SessionState.h"
#include "core/StartUp.h"
#include "mainwindow/frmMain.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "platform/ui/Dialogs.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"
#include "tools/jethelper/clsJetDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A helper that fails the way the real one does: it says so and hands back False.
class FailingJetDb : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE lets it be called by name through Qt's meta-object, for which the moc file is
    // included at the end. It shows the message itself, so the caller has just the False to go by.
    Q_INVOKABLE bool CompactDatabase(const QString&, const QString&) {
        ui::MsgBox(QStringLiteral("Error Repairing And Compacting.\rdisk full"), ui::vbExclamation);
        return false;
    }
};

// LogOnTest takes no parameter of its own, so WithParamInterface adds GetParam() to it.
class Maintenance : public qztest::LogOnTest, public ::testing::WithParamInterface<adotest::Engine> {
protected:
    void SetUp() override {
        start(GetParam(), false);
        modMain::RegisterJetHelper();
    }
    void TearDown() override {
        // Puts the usual helper back, since a test may have registered FailingJetDb under its
        // name.
        modMain::RegisterJetHelper();
        LogOnTest::TearDown();
    }

    // Goes by visibility because a closed window can exist until its deferred deletion runs; after
    // a restart this finds the new one.
    frmMain* shownWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<frmMain*>(w); m && m->isVisible())
                return m;
        return nullptr;
    }
    frmMain* logOn() {
        LogOnTest::logOn();
        return shownWindow();
    }
};

} // namespace

TEST_P(Maintenance, CompactionReseedsAutoNumbersAndRestartsTheSession) {
    if (GetParam() != adotest::Engine::Sqlite)
        GTEST_SKIP() << "an embedded file only";
    {
        // Writes 42 rows and deletes the last one: the highest id is then 41, but AUTOINCREMENT
        // remembers 42 and would give 43 next. The block closes this connection before the log-on.
        ado::Connection c;
        c.Open(m_db->connectionString());
        c.Execute(QStringLiteral("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY AUTOINCREMENT, Item VARCHAR(20))"));
        c.BeginTrans();
        for (int i = 1; i <= 42; ++i)
            c.Execute(QStringLiteral("INSERT INTO Orders (Item) VALUES ('x')"));
        c.CommitTrans();
        c.Execute(QStringLiteral("DELETE FROM Orders WHERE OrderId = 42"));
    }
    QPointer<frmMain> first = logOn();
    ASSERT_TRUE(first);
    qztest::dialogs().clear();
    // OK answers the question, and the second entry takes the message of completion.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    qztest::dialogs().expectMsgBox();
    first->CompactAndRepair();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"Compact And Repair Database Now?", "Compact Complete. Restarting."}));
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    // The new session starts as the program's loop starts it once the window has gone.
    ASSERT_TRUE(modMain::TakeNewSessionRequest());
    modMain::Main();
    frmMain* second = shownWindow();
    ASSERT_NE(second, nullptr) << "the session starts again without the log-on dialog";
    EXPECT_NE(second, first.data());

    // The new file is its owner's alone, as the database file was.
    const QString file = ado::ConnectionStringValue(m_db->connectionString(), QStringLiteral("Data Source"));
    // The mask keeps read and write for owner, group and others. A file of mode 0600 gives 0x6000
    // and passes; 0644 would give 0x6044 and fail.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x6066, QFile::ReadOwner | QFile::WriteOwner) << file.toStdString();

    ado::Connection c;
    c.Open(m_db->connectionString());
    c.Execute(QStringLiteral("INSERT INTO Orders (Item) VALUES ('y')"));
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT Max(OrderId) FROM Orders"));
    // The counter was set back to the highest id left, 41, so the new row gets 42 and not 43.
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 42);
}

TEST_P(Maintenance, CancelOrAFailedCompactionKeepsTheSessionAndClaimsNothing) {
    frmMain* w = logOn();
    ASSERT_NE(w, nullptr);
    qztest::dialogs().clear();
    // Other engines get one message and no question, so the test ends for them here.
    if (GetParam() != adotest::Engine::Sqlite) {
        qztest::dialogs().expectMsgBox();
        w->CompactAndRepair();
        EXPECT_EQ(qztest::dialogs().messages(), QStringList{"This feature is applicable to MS Access only."});
        return;
    }
    qztest::dialogs().expectMsgBox(ui::vbCancel);
    w->CompactAndRepair();
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{"Compact And Repair Database Now?"});
    EXPECT_EQ(w->connection().State(), ado::adStateOpen);

    // Takes the helper's place under the same name, so the window runs its usual path up to the
    // failure.
    com::registerClass(QStringLiteral("qzWizDAO.clsJetDb"), [] { return std::make_unique<FailingJetDb>(); });
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox(ui::vbOK);
    qztest::dialogs().expectMsgBox();
    w->CompactAndRepair();
    // The list has to match exactly: the helper's message is the last one, with no word of
    // completion or restart after it.
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({"Compact And Repair Database Now?", "Error Repairing And Compacting.\rdisk full"}));
    EXPECT_TRUE(w->isVisible());
    // An ASSERT, since the query below needs the open connection.
    ASSERT_EQ(w->connection().State(), ado::adStateOpen);
    EXPECT_EQ(w->connection().Mode(), 0) << "reopened for shared use";
    ado::Recordset rs = w->connection().Execute(QStringLiteral("SELECT COUNT(*) FROM qzGroupUsers"));
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
}

TEST(JetHelper, CompactsAFileInPlaceAndRefusesAMissingOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shop.db"));
    QFile(path).open(QIODevice::WriteOnly); // an empty file is an empty database
    {
        ado::Connection c;
        c.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        c.Execute(QStringLiteral("CREATE TABLE Big (Id INTEGER PRIMARY KEY, Text VARCHAR(200))"));
        // One transaction spares a commit for each of the 300 rows.
        c.BeginTrans();
        for (int i = 0; i < 300; ++i)
            c.Execute(QStringLiteral("INSERT INTO Big (Text) VALUES ('%1')").arg(QString(150, QLatin1Char('x'))));
        c.CommitTrans();
        // About 45,000 characters were written and three rows stay. SQLite by default keeps the
        // freed pages in the file, so it is the compaction that makes it smaller, not the delete.
        c.Execute(QStringLiteral("DELETE FROM Big WHERE Id > 3"));
    }
    // Measured after the block has closed the connection, so that the size is the one the helper
    // finds.
    const qint64 before = QFileInfo(path).size();
    clsJetDb helper;
    qztest::dialogs().clear();
    EXPECT_TRUE(helper.CompactDatabase(path, QString()));
    EXPECT_LT(QFileInfo(path).size(), before);
    ado::Connection c;
    c.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    EXPECT_EQ(c.Execute(QStringLiteral("SELECT COUNT(*) FROM Big")).Fields(0).Value().toInt(), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"shop.db"}) << "no copy is left behind";

    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(helper.CompactDatabase(dir.filePath(QStringLiteral("none.db")), QString()));
    // The messages were cleared before the successful run, so a single one also shows that success
    // reports nothing.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages().at(0).startsWith(QStringLiteral("Error Repairing And Compacting.\r")));
}

INSTANTIATE_TEST_SUITE_P(Engines, Maintenance, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

#include "MaintenanceTest.moc"
