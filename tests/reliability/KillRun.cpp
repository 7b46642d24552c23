/*
 * Starts child programs, ends them with SIGKILL after a seeded random delay, and keeps test
 * databases that can be put back between kills. A test takes a delay from KillPoints; runChild
 * puts the work folder in the environment and starts this same test program again through
 * runKilledAfter; the Outcome goes back to tally, which narrows later delays. The seed, that
 * variable and the folder for the children's temporary files are shared by the whole process. A
 * TestDatabase must be saved before it is restored, while dropLeftBehind needs nothing but a
 * connection string.
 */
#include "KillRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>
#include <iostream>

namespace killtest {

quint64 seed() {
    static const quint64 s = [] {
        bool ok = false;
        quint64 v = qEnvironmentVariable("QZ_KILL_SEED").toULongLong(&ok);
        // An unset or unreadable QZ_KILL_SEED leaves ok false; two 32-bit draws then fill the 64
        // bits.
        if (!ok)
            v = std::random_device{}() ^ (quint64(std::random_device{}()) << 32);
        std::cout << "Kill points from seed " << v << " (replay with QZ_KILL_SEED=" << v << ")" << std::endl;
        return v;
    }();
    return s;
}

// Mixing in the operation's name gives each operation its own sequence, which stays the same for a
// seed whichever other tests run before it.
KillPoints::KillPoints(const char* operation)
    : m_operation(QString::fromLatin1(operation)), m_random(seed() ^ qHash(QByteArray(operation))) {}

int KillPoints::delayMs(int maxMs) {
    // With maxMs 400 and a shortest whole run of 250 ms the delay is 0 to 249; a bound of 0 or
    // less gives 0, since the distribution needs a range that is not empty.
    maxMs = int(std::min<qint64>(maxMs, m_shortestEnd));
    return maxMs <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, maxMs - 1)(m_random));
}

int KillPoints::tally(const Outcome& run) {
    if (run.killed)
        return 1;
    m_shortestEnd = std::min(m_shortestEnd, run.elapsedMs);
    return 0;
}

QString KillPoints::where(int point, int delay) const {
    return QStringLiteral("%1: kill point %2 at %3 ms (QZ_KILL_SEED=%4)")
        .arg(m_operation)
        .arg(point)
        .arg(delay)
        .arg(seed());
}

void startChild(QProcess& p, const QString& program, const QStringList& arguments) {
    // Made at the first start and removed when this process ends. QDir::tempPath() in the child
    // follows TMPDIR, so its folders still lie below this process's own temporary path, as
    // dropLeftBehind requires.
    static const QTemporaryDir children;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), children.path());
    p.setProcessEnvironment(env);
    p.start(program, arguments);
}

Outcome runKilledAfter(const QString& program, const QStringList& arguments, int delayMs) {
    Outcome out;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    startChild(p, program, arguments);
    if (!p.waitForStarted(30000)) {
        out.exitCode = -1;
        out.output = p.errorString().toUtf8();
        return out;
    }
    const bool ended = p.waitForFinished(delayMs < 0 ? 120000 : qMax(delayMs, 1));
    // waitForFinished also returns false for a process that had already ended; its id is then 0,
    // and kill() with 0 would signal this process's whole group.
    if (!ended && p.processId() > 0) {
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(30000);
        // Stays false when the two-minute limit of a negative delay forced the kill, so killed
        // means a planned one.
        out.killed = delayMs >= 0;
    }
    out.elapsedMs = timer.elapsed();
    out.exitCode = p.exitCode();
    out.output = p.readAll();
    return out;
}

QVariant GoOnAnswerer::answer(const ui::DialogCall& call) {
    boxes << QString(call.text).replace(QLatin1Char('\r'), QLatin1Char('|'));
    if (!call.details.isEmpty())
        details << call.details;
    if (call.kind == QLatin1String("Reboot"))
        return int(ui::vbNo);
    // The low three bits hold the button set, the higher ones the icon and default button: vbYesNo
    // with a question icon is 4 + 32 = 36, and 36 & 7 is 4 again.
    const int buttons = call.flags & 7;
    if (buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel)
        return int(m_yes ? ui::vbYes : ui::vbNo);
    return call.kind == QLatin1String("MsgBox") ? QVariant(int(ui::vbOK)) : QVariant();
}

QString probe() { return QStringLiteral(QZ_PROBE_PATH); }

Outcome runChild(const char* name, const QString& folder, int delayMs) {
    qputenv("QZ_KILL_FOLDER", folder.toUtf8());
    return runKilledAfter(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_also_run_disabled_tests"),
                           QStringLiteral("--gtest_filter=KillChild.DISABLED_") + QLatin1String(name)},
                          delayMs);
}

QString childFolder() { return qEnvironmentVariable("QZ_KILL_FOLDER"); }

namespace {

class SqliteDatabase final : public TestDatabase {
public:
    explicit SqliteDatabase(const QString& folder)
        : m_file(QDir(folder).filePath(QStringLiteral("kill.db"))), m_saved(m_file + QStringLiteral(".saved")) {}
    QString connectionString() const override {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + m_file;
    }
    void save() override {
        // QFile::copy does not overwrite, so the earlier copy has to go first; restore clears
        // m_file for the same reason.
        QFile::remove(m_saved);
        ASSERT_TRUE(QFile::copy(m_file, m_saved));
    }
    void restore() override {
        // A killed writer leaves its journal beside the file; it belongs to the state replaced.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(m_file + QLatin1String(suffix));
        ASSERT_TRUE(QFile::copy(m_saved, m_file));
    }

private:
    QString m_file, m_saved;
};

QByteArray pgInfo(const QByteArray& dbname) {
    return "host=" + qgetenv("QZ_TEST_PG_HOST") + " port=" + qgetenv("QZ_TEST_PG_PORT") +
        " user=" + qgetenv("QZ_TEST_PG_USER") + " dbname=" + dbname;
}

// Runs one statement on the server's maintenance database.
bool pgAdmin(const QByteArray& sql, QString* error = nullptr) {
    // Connects to another database than those it handles, since PostgreSQL cannot drop the one a
    // session is in, and a template may have no other session.
    PGconn* c = PQconnectdb(pgInfo("postgres").constData());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.constData());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        PQclear(r);
    }
    if (!ok && error)
        *error = QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    return ok;
}

class PostgresDatabase final : public TestDatabase {
    // Copies the files rather than logging every page: a hundred copies stay cheap.
    static constexpr const char* kCopy = " STRATEGY FILE_COPY";

public:
    PostgresDatabase() {
        const QByteArray id = QUuid::createUuid().toString(QUuid::Id128).left(12).toLatin1();
        m_name = "qzkill_" + id;
        m_saved = "qzkill_saved_" + id;
    }
    ~PostgresDatabase() override {
        pgAdmin("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
        pgAdmin("DROP DATABASE IF EXISTS " + m_saved + " WITH (FORCE)");
    }
    QString connectionString() const override {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3;User ID=%4")
            .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), qEnvironmentVariable("QZ_TEST_PG_PORT"),
                 QString::fromLatin1(m_name), qEnvironmentVariable("QZ_TEST_PG_USER"));
    }
    void save() override {
        QString error;
        pgAdmin("DROP DATABASE IF EXISTS " + m_saved + " WITH (FORCE)");
        ASSERT_TRUE(pgAdmin("CREATE DATABASE " + m_saved + " TEMPLATE " + m_name + kCopy, &error))
            << error.toStdString();
    }
    void restore() override {
        QString error;
        // A killed program's server session may linger a moment: FORCE ends it.
        ASSERT_TRUE(pgAdmin("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)", &error)) << error.toStdString();
        ASSERT_TRUE(pgAdmin("CREATE DATABASE " + m_name + " TEMPLATE " + m_saved + kCopy, &error))
            << error.toStdString();
    }

private:
    QByteArray m_name, m_saved;
};

} // namespace

void dropLeftBehind(const QString& connectionString) {
    // Takes the text between the key and the next semicolon: "Initial Catalog=abc;User ID=u" gives
    // abc. Without the key the result is empty and the lookup of a file below follows.
    const QString catalog =
        connectionString.section(QStringLiteral("Initial Catalog="), 1).section(QLatin1Char(';'), 0, 0);
    if (!catalog.isEmpty()) {
        pgAdmin("DROP DATABASE IF EXISTS \"" + catalog.toUtf8() + "\" WITH (FORCE)");
        return;
    }
    const QString file = connectionString.section(QStringLiteral("Data Source="), 1).section(QLatin1Char(';'), 0, 0);
    const QString folder = QFileInfo(file).absolutePath();
    // The whole folder goes, so it must lie below the temporary path: with /tmp the added slash
    // rules out both /tmp itself and /tmpother.
    if (!file.isEmpty() && folder.startsWith(QDir::tempPath() + QLatin1Char('/')))
        QDir(folder).removeRecursively();
}

std::unique_ptr<TestDatabase> TestDatabase::make(ado::SqlTarget target, const QString& folder) {
    if (target == ado::SqlTarget::Sqlite)
        return std::make_unique<SqliteDatabase>(folder);
    if (qgetenv("QZ_TEST_PG_HOST").isEmpty()) {
        // ADD_FAILURE records the failure and goes on, whereas ASSERT_ returns void and cannot
        // stand in a function with a result.
        ADD_FAILURE() << "No PostgreSQL test server: start one with scripts/services start";
        return nullptr;
    }
    return std::make_unique<PostgresDatabase>();
}

} // namespace killtest
