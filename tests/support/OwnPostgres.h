/*
 * The constructor does the whole setup: it takes the tools of an installed server, creates a
 * cluster in a temporary folder and tries ports until pg_ctl reports a running server. Failures
 * raise no exception; a test asks ok() first and reads error() for the reason. Each tool goes
 * through run(), which keeps the output of a failed one in m_error. m_port is both the port and
 * the mark of a successful setup, and stop() leaves it alone, so a later start() comes up on the
 * same port.
 */
#pragma once
// A PostgreSQL server of one test's own, on loopback, that the test may stop and start again on
// the same port (the shared server of scripts/services serves tests running beside it). Run as
// root, the server runs as the postgres system user, as scripts/services does it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

namespace qztest {

class OwnPostgres {
public:
    OwnPostgres() {
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (versions.isEmpty() || !m_dir.isValid()) {
            m_error = QStringLiteral("no PostgreSQL server installed");
            return;
        }
        // With folders 14 and 16 the list sorted by name ends in 16, so the tools come from
        // /usr/lib/postgresql/16/bin/.
        m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
        // The server tools refuse to run as root, and a QTemporaryDir is open to its owner alone,
        // so the folder goes to postgres before initdb writes into it.
        if (::geteuid() == 0) {
            const passwd* pg = ::getpwnam("postgres");
            if (!pg || ::chown(QFile::encodeName(m_dir.path()).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                m_error = QStringLiteral("no postgres user to run the server as");
                return;
            }
        }
        // The superuser made here is the User ID that connectionString() names, and trust
        // authentication lets it in without a password.
        if (!run(QStringLiteral("initdb"), {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("qztest"),
                                            QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                            QStringLiteral("--locale=C.UTF-8")}))
            return;
        // start() reads m_port, so the port is set before the call and goes back to 0 on failure,
        // which keeps the loop going. Ports run from 20000 to 49999. A failed try leaves its text
        // in m_error even if a later one succeeds, so ok() decides, not an empty error().
        for (int attempt = 0; attempt < 8 && m_port == 0; ++attempt) {
            m_port = 20000 + int(QRandomGenerator::global()->bounded(30000));
            if (!start())
                m_port = 0;
        }
        if (m_port == 0 && m_error.isEmpty())
            m_error = QStringLiteral("the server did not start");
    }
    // The body runs before the members go, so the server is down before m_dir removes its files.
    // If the test has already stopped it, this stop merely fails and the result is ignored.
    ~OwnPostgres() {
        if (m_port)
            stop(QStringLiteral("immediate"));
    }
    OwnPostgres(const OwnPostgres&) = delete;
    OwnPostgres& operator=(const OwnPostgres&) = delete;

    bool ok() const { return m_port != 0; }
    const QString& error() const { return m_error; }
    int port() const { return m_port; }
    // A connection string of the data layer for a database on this server.
    QString connectionString(const QString& database) const {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=%2;User ID=qztest")
            .arg(m_port)
            .arg(database);
    }
    // "fast" ends every session with a notice, "immediate" drops them unannounced.
    bool stop(const QString& mode = QStringLiteral("fast")) {
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data(), QStringLiteral("-m"), mode, QStringLiteral("-w"), QStringLiteral("stop")});
    }
    bool start() {
        // Waits up to 30 seconds for the server to accept connections, within the 60 that run()
        // allows. The Unix socket goes into the test's own folder, and fsync is off because the
        // data is thrown away.
        return run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), data(), QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                    QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"), QStringLiteral("-o"),
                    QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off").arg(m_port).arg(m_dir.path()),
                    QStringLiteral("start")});
    }

private:
    QString data() const { return m_dir.filePath(QStringLiteral("data")); }
    bool run(const QString& tool, QStringList arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Prepending builds the command back to front: it ends as runuser -u postgres --
        // <m_bin>pg_ctl -D and so on. The "--" keeps runuser from taking the tool's options as its
        // own.
        if (::geteuid() == 0) {
            arguments.prepend(m_bin + tool);
            arguments.prepend(QStringLiteral("--"));
            arguments.prepend(QStringLiteral("postgres"));
            arguments.prepend(QStringLiteral("-u"));
            p.start(QStringLiteral("runuser"), arguments);
        } else {
            p.start(m_bin + tool, arguments);
        }
        const bool ended = p.waitForFinished(60000);
        if (ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        m_error = tool + QStringLiteral(": ") + QString::fromUtf8(p.readAll());
        return false;
    }
    QTemporaryDir m_dir;
    QString m_bin;
    QString m_error;
    int m_port = 0;
};

} // namespace qztest
