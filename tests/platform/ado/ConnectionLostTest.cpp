// A link to the server that breaks (a restart, a session ended by an administrator, a commit
// cut short) and the file faults of the embedded engine, as the caller hears them.

#include "AdoTestDatabase.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "support/OwnPostgres.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>

using namespace ado;

namespace {

qint64 count(Connection& c, const QString& sql) {
    Recordset rs = c.Execute(sql);
    return rs.Fields(0).Value().toLongLong();
}

// The error an operation raises (number 0 when it raises none).
template <class Op>
vb::Error errorOf(Op&& op) {
    try {
        op();
    } catch (const vb::Error& e) {
        return e;
    }
    return vb::Error(0, QString(), QString());
}

class OwnServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.ok()) << server.error().toStdString();
        cs = server.connectionString(QStringLiteral("lost"));
        Connection::CreateDatabase(cs);
        conn.Open(cs);
        conn.Execute(QStringLiteral("CREATE TABLE Customer (Id SERIAL PRIMARY KEY, Name VARCHAR(40))"));
        conn.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Ada')"));
    }
    qztest::OwnPostgres server;
    QString cs;
    Connection conn;
};

TEST_F(OwnServer, AServerRestartedUnderTheConnectionIsMetWithOneMessageAndTheNextTryConnectsAgain) {
    conn.setCommandTimeout(7);
    for (const char* mode : {"fast", "immediate"}) {
        SCOPED_TRACE(mode);
        Recordset rs;
        rs.Open(QStringLiteral("SELECT Id, Name FROM Customer ORDER BY Id"), conn, adOpenKeyset, adLockOptimistic);
        ASSERT_TRUE(server.stop(QString::fromLatin1(mode))) << server.error().toStdString();
        // While the server is away every try says the same, in the user's words.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const vb::Error e = errorOf([&] { count(conn, QStringLiteral("SELECT count(*) FROM Customer")); });
            EXPECT_EQ(e.number(), detail::ErrConnectionLost);
            EXPECT_EQ(e.description(), detail::connectionLostText());
        }
        rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Grace"));
        EXPECT_EQ(errorOf([&] { rs.Update(); }).number(), detail::ErrConnectionLost);
        EXPECT_EQ(rs.EditMode(), adEditInProgress) << "what was typed stays pending";
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // Back: the same edit is written, once, on a new link with the session's settings.
        rs.Update();
        EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = 'Grace'")), 1);
        EXPECT_EQ(conn.Execute(QStringLiteral("SELECT current_setting('statement_timeout')")).Fields(0).Value(),
                  QStringLiteral("7s"));
        conn.Execute(QStringLiteral("UPDATE Customer SET Name = 'Ada'"));
    }
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

TEST_F(OwnServer, ACommitCutShortIsNotSentAgain) {
    // The commit waits in a trigger until the server is stopped under it without a word: the
    // client cannot tell whether it was done, so it must not be sent twice.
    conn.ExecuteNative(QStringLiteral(
        "CREATE FUNCTION slow() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(30); RETURN NULL; END $$ LANGUAGE plpgsql"));
    conn.ExecuteNative(QStringLiteral("CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON \"Customer\" DEFERRABLE "
                                "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow()"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Name FROM Customer"), conn, adOpenKeyset, adLockOptimistic);
    std::atomic<bool> stopped{false};
    std::thread cutter([&] {
        Connection watcher;
        watcher.Open(cs);
        for (int i = 0; i < 300; ++i) {
            if (count(watcher, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'")))
                break;
            QThread::msleep(50);
        }
        watcher.Close();
        stopped = server.stop(QStringLiteral("immediate"));
    });
    rs.AddNew();
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Grace"));
    const vb::Error e = errorOf([&] { rs.Update(); });
    cutter.join();
    ASSERT_TRUE(stopped) << server.error().toStdString();
    EXPECT_EQ(e.number(), detail::ErrConnectionLostUnsure);
    EXPECT_EQ(e.description(), detail::connectionLostUnsureText());
    EXPECT_EQ(rs.EditMode(), adEditAdd) << "the new record's values stay";
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    Connection after;
    after.Open(cs);
    EXPECT_EQ(count(after, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = 'Grace'")), 0);
}

class SharedServer : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(adotest::Engine::Postgres);
        ASSERT_TRUE(db->error().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
        admin.Open(db->connectionString());
        conn.Execute(QStringLiteral("CREATE TABLE Customer (Id SERIAL PRIMARY KEY, Name VARCHAR(40))"));
        conn.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Ada')"));
    }
    void endSession() {
        const qint64 pid = count(conn, QStringLiteral("SELECT pg_backend_pid()"));
        admin.Execute(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        // Gone once the server no longer lists it.
        for (int i = 0; i < 200 && count(admin, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                                       .arg(pid)) > 0;
             ++i)
            QThread::msleep(10);
    }
    std::unique_ptr<adotest::TestDatabase> db;
    Connection conn, admin;
};

TEST_F(SharedServer, ASessionEndedByTheAdministratorIsMadeAgainAndTheWriteGoesOnce) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Name FROM Customer"), conn, adOpenKeyset, adLockOptimistic);
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Grace"));
    endSession();
    rs.Update();
    EXPECT_EQ(count(admin, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = 'Grace'")), 1);
    // A read after the next ending as well.
    endSession();
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

TEST_F(SharedServer, ATransactionTheLinkTookWithItRunsNothingMoreUntilItsCallerEndsIt) {
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Half')"));
    endSession();
    // Nothing of it may run on a new link as if the transaction were still there.
    EXPECT_EQ(errorOf([&] { conn.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('Rest')")); }).number(),
              detail::ErrConnectionLost);
    EXPECT_EQ(errorOf([&] { conn.CommitTrans(); }).number(), detail::ErrConnectionLost);
    conn.RollbackTrans();
    EXPECT_EQ(conn.TransactionLevel(), 0);
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

// The embedded engine's file faults: the file named, the cause, the engine's text after it.
class FileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("app.db"));
        cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
        Connection::CreateDatabase(cs);
        Connection c;
        c.Open(cs);
        c.Execute(QStringLiteral("CREATE TABLE Customer (Id INTEGER PRIMARY KEY, Name VARCHAR(40))"));
        c.BeginTrans();
        for (int i = 0; i < 200; ++i)
            c.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('%1')").arg(QString(200, QChar(u'a' + i % 26))));
        c.CommitTrans();
    }
    void expectFault(const vb::Error& e, const QString& text) {
        EXPECT_EQ(vb::WithoutDetails(e.description()), text.arg(file));
        EXPECT_FALSE(vb::DetailsOf(e.description()).isEmpty()) << "the engine's own words, under the box's details";
    }
    QTemporaryDir dir;
    QString file, cs;
};

TEST_F(FileFaults, AFullDiskALockAndADamagedFileAreToldInTheUsersWords) {
    {
        // Full: the engine's page limit stands for the disk.
        Connection c;
        c.Open(cs);
        const qint64 pages = count(c, QStringLiteral("PRAGMA page_count"));
        c.Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        expectFault(errorOf([&] {
                        c.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('%1')").arg(QString(9000, u'x')));
                    }),
                    QStringLiteral("The disk holding %1 is full."));
    }
    {
        // Another connection is writing.
        Connection other, c;
        other.Open(cs);
        other.BeginTrans();
        other.Execute(QStringLiteral("UPDATE Customer SET Name = 'x' WHERE Id = 1"));
        c.setCommandTimeout(1);
        c.Open(cs);
        expectFault(errorOf([&] { c.Execute(QStringLiteral("UPDATE Customer SET Name = 'y' WHERE Id = 2")); }),
                    QStringLiteral("Another program is writing to %1; try again."));
        other.RollbackTrans();
    }
    {
        // Damaged: the pages after the first overwritten.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(4096);
        f.write(QByteArray(f.size() - 4096, '\x5a'));
        f.close();
        Connection c;
        const vb::Error e = errorOf([&] {
            c.Open(cs);
            count(c, QStringLiteral("SELECT count(*) FROM Customer WHERE Name LIKE 'b%'"));
        });
        expectFault(e, QStringLiteral("The database file %1 is damaged; put back a copy kept from before it was."));
    }
}

TEST_F(FileFaults, AFileInAFolderTheUserCannotWriteIsToldAsReadOnly) {
    // As root the folder's mode binds nobody: the check is made as an ordinary user.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        ::setfsuid(65534);
    Connection c;
    c.Open(cs);
    const vb::Error e = errorOf([&] { c.Execute(QStringLiteral("UPDATE Customer SET Name = 'y' WHERE Id = 2")); });
    c.Close();
    if (root)
        ::setfsuid(0);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    expectFault(e, QStringLiteral("The database file %1 cannot be written: it is read-only for you."));
}

} // namespace
