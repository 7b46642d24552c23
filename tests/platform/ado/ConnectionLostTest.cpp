// A link to the server that breaks (a restart, a session ended by an administrator, a commit
// cut short), a database that does not answer, and the file faults of the embedded engine,
// as the caller hears them.

#include "AdoTestDatabase.h"
#include "platform/ado/AdoTypes.h"
#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "support/OwnPostgres.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/socket.h>
#include <signal.h>
#include <netinet/in.h>
#include <QElapsedTimer>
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

TEST_F(SharedServer, AChangeWhoseCommitIsRefusedFailsAndLeavesNothing) {
    // A check the server makes only at the commit, after the statement itself succeeded.
    conn.Execute(QStringLiteral("CREATE TABLE Parent (Id INTEGER PRIMARY KEY)"));
    conn.ExecuteNative(QStringLiteral("CREATE TABLE \"Child\" (\"Id\" SERIAL PRIMARY KEY, \"ParentId\" INTEGER REFERENCES "
                                      "\"Parent\" DEFERRABLE INITIALLY DEFERRED)"));
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, ParentId FROM Child"), conn, adOpenKeyset, adLockOptimistic);
    rs.AddNew();
    rs.Fields(QStringLiteral("ParentId")).setValue(9);
    EXPECT_NE(errorOf([&] { rs.Update(); }).number(), 0);
    EXPECT_EQ(count(admin, QStringLiteral("SELECT count(*) FROM Child")), 0);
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

// A statement that waits for the database: the wait hook hears of it and can stop it, the
// connection goes on after, nothing run meanwhile gets the connection that waits, and a
// server that never answers a new link is given up in the connection's time.

struct HookFor {
    explicit HookFor(WaitHook hook) { SetWaitHook(std::move(hook)); }
    ~HookFor() { SetWaitHook({}); }
};

// A statement that waits, run under a hook that asks the connection for another statement at
// its first call and stops the wait at its third: what each met, and how often the hook was
// told of the wait and of its end.
struct StoppedWait {
    vb::Error error{0, QString(), QString()};
    vb::Error reentered{0, QString(), QString()};
    int calls = 0;
    int ended = 0;
};
StoppedWait stopAWait(Connection& conn, const QString& statement) {
    StoppedWait w;
    HookFor hook([&](int waited) {
        if (waited < 0) {
            ++w.ended;
            return true;
        }
        if (++w.calls == 1)
            w.reentered = errorOf([&] { count(conn, QStringLiteral("SELECT count(*) FROM Customer")); });
        return w.calls < 3;
    });
    w.error = errorOf([&] { count(conn, statement); });
    return w;
}

// A commit the user stopped whose cancel the server could not take (its postmaster stopped
// while the commit's check ran): the link is cut, the server is asked on a new one whether it
// did the commit, and the caller hears what the table then holds.
TEST_F(OwnServer, AStoppedCommitIsToldAsWhatTheServerDid) {
    conn.ExecuteNative(QStringLiteral(
        "CREATE FUNCTION slow_check() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(3); "
        "IF NEW.\"Name\" = 'Refused' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NULL; END $$ LANGUAGE plpgsql"));
    conn.ExecuteNative(QStringLiteral("CREATE CONSTRAINT TRIGGER slow_check AFTER INSERT ON \"Customer\" DEFERRABLE "
                                      "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_check()"));
    QFile pidFile(conn.Execute(QStringLiteral("SELECT current_setting('data_directory')")).Fields(0).Value().toString() +
                  QStringLiteral("/postmaster.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t postmaster = pid_t(pidFile.readLine().trimmed().toLongLong());
    ASSERT_GT(postmaster, 0);
    for (const bool refused : {false, true}) {
        const QString name = refused ? QStringLiteral("Refused") : QStringLiteral("Grace");
        SCOPED_TRACE(name.toStdString());
        conn.BeginTrans();
        conn.Execute(QStringLiteral("INSERT INTO Customer (Name) VALUES ('%1')").arg(name));
        const qint64 session = count(conn, QStringLiteral("SELECT pg_backend_pid()"));
        std::atomic<bool> held{false};
        // Holds the postmaster while the check sleeps, so that no cancel reaches the session,
        // and lets it go once the check is over.
        std::thread watcher([&] {
            Connection w;
            w.Open(cs);
            const QString sleeping =
                QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'PgSleep'").arg(session);
            for (int i = 0; i < 1000 && count(w, sleeping) == 0; ++i)
                QThread::msleep(10);
            held = ::kill(postmaster, SIGSTOP) == 0;
            for (int i = 0; i < 1000 && count(w, sleeping) > 0; ++i)
                QThread::msleep(10);
            ::kill(postmaster, SIGCONT);
        });
        bool stopped = false;
        vb::Error e(0, QString(), QString());
        {
            HookFor hook([&](int waited) {
                if (waited < 0 || !held || stopped)
                    return true;
                stopped = true; // once: the question that follows is waited for
                return false;
            });
            e = errorOf([&] { conn.CommitTrans(); });
        }
        watcher.join();
        ASSERT_TRUE(stopped);
        if (e.number() != 0)
            conn.RollbackTrans();
        const qint64 rows = count(conn, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = '%1'").arg(name));
        EXPECT_EQ(rows, refused ? 0 : 1);
        EXPECT_EQ(e.number(), refused ? detail::ErrWaitStopped : 0) << e.description().toStdString();
        EXPECT_EQ(e.description(), refused ? detail::waitStoppedText() : QString());
    }
}

// A commit waiting for another program's lock on the file, stopped by the user, is not done
// and says so.
TEST(StoppedCommit, OnAFileItIsNotDoneAndSaysSo) {
    adotest::TestDatabase db(adotest::Engine::Sqlite);
    Connection conn, other;
    conn.Open(db.connectionString());
    other.Open(db.connectionString());
    conn.Execute(QStringLiteral("CREATE TABLE Customer (Id INTEGER PRIMARY KEY, Name VARCHAR(40))"));
    conn.BeginTrans();
    conn.Execute(QStringLiteral("INSERT INTO Customer (Id, Name) VALUES (1, 'Ada')"));
    other.BeginTrans();
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM Customer")), 0); // it reads: the file is held
    vb::Error e(0, QString(), QString());
    {
        HookFor hook([](int waited) { return waited < 0 || waited < 200; });
        e = errorOf([&] { conn.CommitTrans(); });
    }
    EXPECT_EQ(e.number(), detail::ErrWaitStopped) << e.description().toStdString();
    EXPECT_EQ(e.description(), detail::waitStoppedText());
    conn.RollbackTrans();
    other.RollbackTrans();
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM Customer")), 0);
}

class StalledDatabase : public ::testing::TestWithParam<adotest::Engine> {
protected:
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
        conn.Execute(QStringLiteral("CREATE TABLE Customer (Id INTEGER PRIMARY KEY, Name VARCHAR(40))"));
        conn.Execute(QStringLiteral("INSERT INTO Customer (Id, Name) VALUES (1, 'Ada')"));
    }
    std::unique_ptr<adotest::TestDatabase> db;
    Connection conn;
};

// The server's process stopped (as a host that hangs), or a statement that runs long on the
// file: the hook hears of the wait, a statement asked from it meets the guard, and Cancel ends
// the wait with the user's own error. The connection serves the next statement.
TEST_P(StalledDatabase, TheHookHearsOfAWaitAndCanStopIt) {
    pid_t stopped = 0;
    QString statement = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000000) "
                                       "SELECT count(*) FROM c");
    if (db->isPostgres()) {
        stopped = pid_t(count(conn, QStringLiteral("SELECT pg_backend_pid()")));
        ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
        statement = QStringLiteral("SELECT count(*) FROM Customer");
    }
    const StoppedWait w = stopAWait(conn, statement);
    if (stopped)
        ::kill(stopped, SIGCONT);
    EXPECT_EQ(w.error.number(), detail::ErrWaitStopped) << w.error.description().toStdString();
    EXPECT_EQ(w.error.description(), detail::waitStoppedText());
    EXPECT_GE(w.calls, 3) << "asked until stopped (and, while a stopped server is given up, for the painting)";
    EXPECT_EQ(w.ended, 1) << "the end of the wait is told once";
    EXPECT_EQ(w.reentered.number(), detail::ErrStillWaiting) << w.reentered.description().toStdString();
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

// A statement that waits for another connection's lock on its table (on PostgreSQL while it
// is prepared), stopped, is the user's stop: never told as the server's time-out.
TEST_P(StalledDatabase, AWaitForAnotherConnectionsLockIsStoppedAsTheUsers) {
    Connection other;
    other.Open(db->connectionString());
    if (db->isPostgres()) {
        other.BeginTrans();
        other.ExecuteNative(QStringLiteral("LOCK TABLE \"Customer\" IN ACCESS EXCLUSIVE MODE"));
    } else {
        other.ExecuteNative(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    const StoppedWait w = stopAWait(conn, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = 'Ada'"));
    if (db->isPostgres())
        other.RollbackTrans();
    else
        other.ExecuteNative(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(w.error.number(), detail::ErrWaitStopped) << w.error.description().toStdString();
    EXPECT_EQ(w.error.description(), detail::waitStoppedText());
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer WHERE Name = 'Ada'")), 1);
}

// A write whose wait is stopped is never done, not even once the server goes on; the same
// edit, saved again, is written once.
TEST_P(StalledDatabase, AStoppedWriteIsNotDoneAndTheNextSaveWritesOnce) {
    Connection other;
    other.Open(db->connectionString());
    pid_t stopped = 0;
    if (db->isPostgres()) {
        stopped = pid_t(count(conn, QStringLiteral("SELECT pg_backend_pid()")));
    }
    Recordset rs;
    rs.Open(QStringLiteral("SELECT Id, Name FROM Customer"), conn, adOpenKeyset, adLockOptimistic);
    rs.AddNew({QStringLiteral("Id"), QStringLiteral("Name")}, {2, QStringLiteral("Grace")}); // the first goes
    // Stalled: the server's process stopped, or the file held by another writer.
    const auto holdWriteLock = [&] {
        other.BeginTrans();
        other.Execute(QStringLiteral("UPDATE Customer SET Name = Name WHERE Id = 1"));
    };
    const auto stall = [&] {
        if (stopped)
            ASSERT_EQ(::kill(stopped, SIGSTOP), 0);
        else
            holdWriteLock();
    };
    const auto resume = [&] {
        if (stopped)
            ::kill(stopped, SIGCONT);
        else
            other.RollbackTrans();
    };
    stall();
    rs.AddNew();
    rs.Fields(QStringLiteral("Id")).setValue(3);
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Linus"));
    {
        HookFor hook([](int waited) { return waited < 0 || waited < 200; });
        const vb::Error e = errorOf([&] { rs.Update(); });
        // Stopped by the user on both engines: his own words, not another program's lock.
        EXPECT_EQ(e.number(), detail::ErrWaitStopped) << e.description().toStdString();
        EXPECT_EQ(e.description(), detail::waitStoppedText());
    }
    EXPECT_EQ(rs.EditMode(), adEditAdd) << "the new record's values stay";
    resume();
    if (stopped) // the server reads the cut link after what was sent, and drops it
        for (int i = 0; i < 1000 && count(other, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                                     .arg(stopped)) > 0;
             ++i)
            QThread::msleep(10);
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM Customer WHERE Id = 3")), 0);

    // Stalled again, and going on while the save waits: it is written once.
    if (stopped)
        stopped = pid_t(count(conn, QStringLiteral("SELECT pg_backend_pid()")));
    stall();
    int calls = 0;
    {
        HookFor hook([&](int waited) {
            if (waited >= 0 && ++calls == 2)
                resume();
            return true;
        });
        rs.Update();
    }
    EXPECT_GE(calls, 2);
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM Customer WHERE Id = 3 AND Name = 'Linus'")), 1);
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM Customer")), 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, StalledDatabase, ::testing::Values(adotest::Engine::Sqlite, adotest::Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

// A server that takes the connection and never says a word: the open gives up in the
// connection's time-out, or at once when the user stops the wait.
TEST(WaitForALink, AServerThatNeverAnswersIsGivenUpInTheTimeOut) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0); // the kernel takes the link; nobody answers on it
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString cs = QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=none;User ID=nobody")
                           .arg(ntohs(address.sin_port));
    {
        Connection c;
        c.setConnectionTimeout(1);
        QElapsedTimer clock;
        clock.start();
        const vb::Error e = errorOf([&] { c.Open(cs); });
        EXPECT_EQ(e.number(), detail::ErrOpen) << e.description().toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
    }
    {
        HookFor hook([](int waited) { return waited < 0 || waited < 100; });
        Connection c;
        c.setConnectionTimeout(0); // no time-out: only the user ends it
        const vb::Error e = errorOf([&] { c.Open(cs); });
        EXPECT_EQ(e.number(), detail::ErrWaitStopped) << e.description().toStdString();
    }
    ::close(listener);
}

// The rest of a large result arrives on another thread; the walk that waits for it can be
// stopped as any wait, and the connection serves the next statement on a new link.
TEST_F(SharedServer, AWaitForTheRestOfALargeResultCanBeStopped) {
    // A thousand rows take the server a tenth of a second and more.
    const QString slow = QStringLiteral("SELECT g FROM generate_series(1, 1000000) g WHERE pg_sleep(0.0001) IS NOT NULL");
    bool stop = true;
    HookFor hook([&](int waited) { return waited < 0 || !stop; });
    // The open's own first rows: the server takes the cancel.
    EXPECT_EQ(errorOf([&] { Recordset(conn.Execute(slow)); }).number(), detail::ErrWaitStopped);
    stop = false;
    Recordset rs;
    rs.Open(slow, conn, adOpenStatic, adLockReadOnly);
    stop = true;
    const vb::Error e = errorOf([&] { rs.MoveLast(); });
    EXPECT_EQ(e.number(), detail::ErrWaitStopped) << e.description().toStdString();
    // A statement on the connection waits for the reading first, and is stopped the same.
    stop = false;
    Recordset again;
    again.Open(slow, conn, adOpenStatic, adLockReadOnly);
    stop = true;
    EXPECT_EQ(errorOf([&] { count(conn, QStringLiteral("SELECT count(*) FROM Customer")); }).number(),
              detail::ErrWaitStopped);
    stop = false;
    EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
}

// An import's rows (COPY) sent to a server that stops reading them: its process stopped, or
// a row that keeps it busy. The hook hears of the wait, Cancel ends it, nothing of the rows
// stays, and the connection serves the next statement.
TEST_F(SharedServer, AnImportTheServerStopsReadingCanBeStoppedAndLeavesNothing) {
    conn.ExecuteNative(QStringLiteral(
        "CREATE FUNCTION nap() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(30); RETURN NEW; END $$ LANGUAGE plpgsql"));
    for (const bool stopProcess : {true, false}) {
        SCOPED_TRACE(stopProcess ? "process stopped" : "busy with a row");
        const pid_t backend = pid_t(count(conn, QStringLiteral("SELECT pg_backend_pid()")));
        if (stopProcess)
            ASSERT_EQ(::kill(backend, SIGSTOP), 0);
        else
            conn.ExecuteNative(QStringLiteral(
                "CREATE TRIGGER nap BEFORE INSERT ON \"Customer\" FOR EACH ROW EXECUTE FUNCTION nap()"));
        // Far more than the socket holds.
        constexpr qint64 kRows = 4000000;
        qint64 made = 0;
        int calls = 0;
        vb::Error e(0, QString(), QString());
        {
            HookFor hook([&](int waited) { return waited < 0 || ++calls < 3; });
            e = errorOf([&] {
                conn.InsertRows(QStringLiteral("Customer"), {QStringLiteral("Name")}, [&](QVariantList& row) {
                    if (made == kRows)
                        return false;
                    row = {QStringLiteral("Row %1 of the import").arg(++made, 12, 10, QLatin1Char('0'))};
                    return true;
                });
            });
        }
        if (stopProcess) {
            ::kill(backend, SIGCONT);
            // The server reads the cut link after what was sent, and drops it.
            for (int i = 0; i < 1000 && count(admin, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                                                         .arg(backend)) > 0;
                 ++i)
                QThread::msleep(10);
        }
        EXPECT_EQ(e.number(), detail::ErrWaitStopped) << e.description().toStdString();
        EXPECT_GE(calls, 3);
        EXPECT_LT(made, kRows) << "stopped while the rows were on their way";
        EXPECT_EQ(count(admin, QStringLiteral("SELECT count(*) FROM Customer")), 1);
        EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
    }
}

// Through ODBC the statement waits on a thread of its own while the hook hears of it, and
// Cancel ends it: taken by a server that runs (a long statement), or, with its process
// stopped, by giving the connection up. A statement asked from the hook meets the guard, and
// the next one after the wait goes on (on a new link after one given up).
TEST(OdbcWait, AStatementThatWaitsCanBeStopped) {
    adotest::TestDatabase db(adotest::Engine::OdbcPostgres);
    ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
    Connection conn;
    conn.Open(db.connectionString());
    conn.Execute(QStringLiteral("CREATE TABLE Customer (Id INTEGER PRIMARY KEY, Name VARCHAR(40))"));
    conn.Execute(QStringLiteral("INSERT INTO Customer (Id, Name) VALUES (1, 'Ada')"));
    for (const bool stopProcess : {false, true}) {
        SCOPED_TRACE(stopProcess ? "process stopped" : "long statement");
        const pid_t backend = pid_t(count(conn, QStringLiteral("SELECT pg_backend_pid()")));
        QString statement = QStringLiteral("SELECT count(*) FROM Customer WHERE pg_sleep(30) IS NOT NULL");
        if (stopProcess) {
            ASSERT_EQ(::kill(backend, SIGSTOP), 0);
            statement = QStringLiteral("SELECT count(*) FROM Customer");
        }
        QElapsedTimer clock;
        clock.start();
        const StoppedWait w = stopAWait(conn, statement);
        if (stopProcess)
            ::kill(backend, SIGCONT);
        EXPECT_EQ(w.error.number(), detail::ErrWaitStopped) << w.error.description().toStdString();
        EXPECT_EQ(w.error.description(), detail::waitStoppedText());
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(w.ended, 1);
        EXPECT_EQ(w.reentered.number(), detail::ErrStillWaiting) << w.reentered.description().toStdString();
        EXPECT_EQ(count(conn, QStringLiteral("SELECT count(*) FROM Customer")), 1);
    }
}

} // namespace

// A statement the server stops at its time limit is said so; the server's words (its
// "canceling statement due to statement timeout") are the details.
TEST(EngineFaults, AStatementPastTheServersTimeLimitIsToldInTheProgramsWords) {
    adotest::TestDatabase db(adotest::Engine::Postgres);
    ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
    ado::Connection c;
    c.setCommandTimeout(1);
    c.Open(db.connectionString());
    try {
        c.ExecuteNative(QStringLiteral("SELECT pg_sleep(3)"));
        ADD_FAILURE() << "the statement ran past its time";
    } catch (const vb::Error& e) {
        EXPECT_EQ(vb::WithoutDetails(e.description()), ado::FaultText(ado::Fault::TimedOut));
        EXPECT_TRUE(vb::DetailsOf(e.description()).contains(QLatin1String("statement timeout")))
            << e.description().toStdString();
    }
}
