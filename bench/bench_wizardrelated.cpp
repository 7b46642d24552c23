// The wizard's import of four related tables shaped like a distribution's package list
// (sections, maintainers, packages naming their maintainer, dependencies naming their
// package by its text key; the child columns without indexes, one maintainer with
// thousands of packages), from one SQLite file into an application file: the whole import
// phase as the update run calls it (tables, rows, then the field properties), against a
// plain copy of the same rows through the sqlite3 C API (the tables made from the source's
// own statements, every row read and inserted with prepared statements in one
// transaction), in the same run. Then the same import into a PostgreSQL database, against
// a plain COPY through libpq of the same rows, read through the sqlite3 C API, into the
// same tables with the same keys (primary keys with the tables, foreign keys after the
// rows, as a dump loads them) on the same server, in one transaction. Every round starts
// from a new target file or database (untimed).
// Goal: at most 1.5 times on each engine, judged on the median of interleaved rounds.
//   bench_wizardrelated [rounds] [packages]   (default and least 7 rounds, 63712 packages)
// PostgreSQL is measured when a server is named (source <(scripts/services start)).

#include "BenchPostgres.h"
#include "BenchStart.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"

#include <QFile>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

const char* const kTables[] = {"Sections", "Maintainers", "Packages", "Depends"};

QString jet(const QString& file) { return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file; }

// The source: 58 sections, packages / 28 maintainers (the first with 3,969 packages, or
// all of them in a small run), packages, 4.5 dependencies per package.
void makeSource(const QString& cs, int packages) {
    const int maintainers = std::max(1, packages / 28);
    const int first = std::min(3969, packages);
    ado::Connection c;
    c.Open(cs);
    const QString statements[] = {
        QStringLiteral("CREATE TABLE Sections (name TEXT PRIMARY KEY, description TEXT)"),
        QStringLiteral("CREATE TABLE Maintainers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email TEXT)"),
        QStringLiteral("CREATE TABLE Packages (name TEXT PRIMARY KEY, version TEXT, section TEXT, maintainer_id "
                       "INTEGER REFERENCES Maintainers(id), installed_size INTEGER, summary TEXT)"),
        QStringLiteral("CREATE TABLE Depends (package TEXT REFERENCES Packages(name), depends_on TEXT, relation "
                       "TEXT, version TEXT)"),
        QStringLiteral("BEGIN"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 58) "
                       "INSERT INTO Sections SELECT 'section' || i, 'Section number ' || i FROM n"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Maintainers SELECT i, 'Maintainer ' || i, 'm' || i || '@example.org' FROM n")
            .arg(maintainers),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO Packages SELECT 'pkg-' || i, '1.' || (i % 17) || '-' || (i % 5), 'section' || "
                       "(1 + i % 58), CASE WHEN i <= %2 THEN 1 ELSE 1 + i % %3 END, i * 13 % 9000, "
                       "'Package ' || i || ': 100% of the tools_' || (i % 9) || ' one needs' FROM n")
            .arg(packages)
            .arg(first)
            .arg(maintainers),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * 9 / 2 - 1) "
                       "INSERT INTO Depends SELECT 'pkg-' || (1 + i * 2 / 9), 'pkg-' || (1 + (i * 7919) % %1), "
                       "CASE i % 3 WHEN 0 THEN '>=' WHEN 1 THEN '=' ELSE NULL END, '1.' || (i % 11) FROM n")
            .arg(packages),
        QStringLiteral("COMMIT")};
    for (const QString& sql : statements)
        c.ExecuteNative(sql);
    c.Close();
}

long rowsIn(const QString& cs) {
    ado::Connection c;
    c.Open(cs);
    long n = 0;
    for (const char* table : kTables)
        n += c.Execute(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).Fields(0).Value().toInt();
    c.Close();
    return n;
}

bool ok(int rc, sqlite3* db) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW)
        return true;
    std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(db));
    return false;
}

// The plain copy: the tables made from the source's statements, each one's rows read and
// inserted through prepared statements in one transaction. The rows copied, or -1.
long plainCopy(const QByteArray& source, const QByteArray& target) {
    sqlite3 *from = nullptr, *to = nullptr;
    if (sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_open_v2(target.constData(), &to, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    long copied = 0;
    bool good = ok(sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr), to);
    for (const char* table : kTables) {
        sqlite3_stmt* ddl = nullptr;
        good = good &&
            ok(sqlite3_prepare_v2(from, "SELECT sql FROM sqlite_master WHERE name = ?", -1, &ddl, nullptr), from);
        good = good && ok(sqlite3_bind_text(ddl, 1, table, -1, SQLITE_STATIC), from) &&
            sqlite3_step(ddl) == SQLITE_ROW &&
            ok(sqlite3_exec(to, reinterpret_cast<const char*>(sqlite3_column_text(ddl, 0)), nullptr, nullptr, nullptr),
               to);
        sqlite3_finalize(ddl);
        sqlite3_stmt *in = nullptr, *out = nullptr;
        const QByteArray select = QByteArray("SELECT * FROM ") + table;
        good = good && ok(sqlite3_prepare_v2(from, select.constData(), -1, &in, nullptr), from);
        if (good) {
            const int columns = sqlite3_column_count(in);
            QByteArray insert = QByteArray("INSERT INTO ") + table + " VALUES (?";
            for (int c = 1; c < columns; ++c)
                insert += ", ?";
            insert += ")";
            good = ok(sqlite3_prepare_v2(to, insert.constData(), -1, &out, nullptr), to);
            while (good && sqlite3_step(in) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c)
                    sqlite3_bind_value(out, c + 1, sqlite3_column_value(in, c));
                good = ok(sqlite3_step(out), to) && ok(sqlite3_reset(out), to);
                ++copied;
            }
        }
        sqlite3_finalize(in);
        sqlite3_finalize(out);
    }
    good = good && ok(sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr), to);
    sqlite3_close(from);
    sqlite3_close(to);
    return good ? copied : -1;
}

// The plain load into PostgreSQL: the four tables with their primary keys, each one's rows
// read through sqlite3 and sent in one COPY, then the foreign keys, in one transaction.
// The rows copied, or -1.
long plainPostgresCopy(const QByteArray& source, const QByteArray& conninfo) {
    sqlite3* from = nullptr;
    if (sqlite3_open_v2(source.constData(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    PGconn* pg = PQconnectdb(conninfo.constData());
    bool good = PQstatus(pg) == CONNECTION_OK;
    const auto run = [&](const QByteArray& sql) {
        PGresult* r = PQexec(pg, sql.constData());
        good = good && (PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK);
        PQclear(r);
    };
    run("BEGIN");
    run("CREATE TABLE \"Sections\" (\"name\" TEXT NOT NULL PRIMARY KEY, \"description\" TEXT)");
    run("CREATE TABLE \"Maintainers\" (\"id\" INTEGER NOT NULL PRIMARY KEY, \"name\" TEXT NOT NULL, \"email\" "
        "TEXT)");
    run("CREATE TABLE \"Packages\" (\"name\" TEXT NOT NULL PRIMARY KEY, \"version\" TEXT, \"section\" TEXT, "
        "\"maintainer_id\" INTEGER, \"installed_size\" INTEGER, \"summary\" TEXT)");
    run("CREATE TABLE \"Depends\" (\"package\" TEXT, \"depends_on\" TEXT, \"relation\" TEXT, \"version\" TEXT)");
    long copied = 0;
    for (const char* table : kTables) {
        sqlite3_stmt* in = nullptr;
        const QByteArray select = QByteArray("SELECT * FROM ") + table;
        good = good && ok(sqlite3_prepare_v2(from, select.constData(), -1, &in, nullptr), from);
        PGresult* start = good ? PQexec(pg, QByteArray("COPY \"") + table + "\" FROM STDIN") : nullptr;
        good = good && PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        QByteArray buffer;
        const int columns = good ? sqlite3_column_count(in) : 0;
        while (good && sqlite3_step(in) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (c > 0)
                    buffer += '\t';
                const unsigned char* text = sqlite3_column_text(in, c);
                if (!text) {
                    buffer += "\\N";
                    continue;
                }
                for (const unsigned char* t = text; *t; ++t) {
                    switch (*t) {
                        case '\\': buffer += "\\\\"; break;
                        case '\t': buffer += "\\t"; break;
                        case '\n': buffer += "\\n"; break;
                        case '\r': buffer += "\\r"; break;
                        default: buffer += char(*t);
                    }
                }
            }
            buffer += '\n';
            ++copied;
            if (buffer.size() >= (1 << 20)) {
                good = PQputCopyData(pg, buffer.constData(), int(buffer.size())) == 1;
                buffer.clear();
            }
        }
        sqlite3_finalize(in);
        if (good && !buffer.isEmpty())
            good = PQputCopyData(pg, buffer.constData(), int(buffer.size())) == 1;
        good = good && PQputCopyEnd(pg, nullptr) == 1;
        PGresult* end = PQgetResult(pg);
        good = good && PQresultStatus(end) == PGRES_COMMAND_OK;
        PQclear(end);
        while (PGresult* more = PQgetResult(pg))
            PQclear(more);
    }
    run("ALTER TABLE \"Packages\" ADD FOREIGN KEY (\"maintainer_id\") REFERENCES \"Maintainers\" (\"id\")");
    run("ALTER TABLE \"Depends\" ADD FOREIGN KEY (\"package\") REFERENCES \"Packages\" (\"name\")");
    run("COMMIT");
    if (!good)
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pg));
    PQfinish(pg);
    sqlite3_close(from);
    return good ? copied : -1;
}

// libpq's conninfo of a database named by the program's connection string.
QByteArray conninfoOf(const QString& connection) {
    const QString port = qEnvironmentVariable("QZ_TEST_PG_PORT");
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
        .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), port.isEmpty() ? QStringLiteral("5432") : port,
             qEnvironmentVariable("QZ_TEST_PG_USER"), ado::ConnectionStringValue(connection, QStringLiteral("Initial Catalog")))
        .toUtf8();
}

// The wizard's import phase from the source into a new application database.
double timedImport(const QString& source, const QString& target, int targetKind, long& rows,
                   const std::function<long()>& count) {
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    for (const char* table : kTables)
        menu->TableAdd(QLatin1String(table), true, false);
    menu->setProviderKinds(targetKind, 1);
    ado::Connection conCur, conExternal;
    conCur.setConnectionString(target);
    const double ms = bench::timeMs([&] {
        qzWizardDB::OpenApp(conCur);
        conExternal.Open(source);
        menu->ImportTablesAndViews(conCur, conExternal);
        menu->SyncDaoProperties(conCur, conExternal);
        conCur.Close();
        conExternal.Close();
    });
    // Notes that a server's counters need a look are no failure; any other note is.
    bool failed = false;
    for (qint32 i = 0; i <= menu->ErrTop(); ++i) {
        QString message, table, column;
        menu->GetErrDetails(i, message, table, column);
        if (!message.startsWith(QLatin1String("Please ensure the column"))) {
            failed = true;
            std::fprintf(stderr, "import: %s (%s)\n", qPrintable(message), qPrintable(table));
        }
    }
    rows = failed ? -1 : count();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    bench::OffscreenStart start(argc, argv);
    modMain::RegisterJetHelper();
    const int rounds = start.rounds;
    const int packages = argc > 2 ? std::max(28, atoi(argv[2])) : 63712;
    QTemporaryDir dir;
    const QString sourceFile = dir.filePath(QStringLiteral("packages.db"));
    const QString targetFile = dir.filePath(QStringLiteral("application.db"));
    const QString source = jet(sourceFile), target = jet(targetFile);
    ado::Connection::CreateDatabase(source);
    makeSource(source, packages);
    const long sourceRows = rowsIn(source);

    const auto freshTarget = [&] {
        QFile::remove(targetFile);
        ado::Connection::CreateDatabase(target);
    };
    long importRows = 0, plainRows = 0;
    const QString load = bench::loadText();
    const auto runs =
        bench::interleaved(rounds,
                           {[&] {
                                freshTarget();
                                long copied = -1;
                                const double ms = bench::timeMs([&] {
                                    copied = plainCopy(QFile::encodeName(sourceFile), QFile::encodeName(targetFile));
                                });
                                plainRows = copied;
                                return ms;
                            },
                            [&] {
                                freshTarget();
                                return timedImport(source, target, 1, importRows, [&] { return rowsIn(target); });
                            }});
    std::printf("%d packages, %ld rows in four tables: the import copied %ld, the plain copy %ld\n", packages,
                sourceRows, importRows, plainRows);
    bench::printRounds(rounds, load);
    bench::printRatio("Import of four related tables", runs[1], "plain copy through sqlite3", runs[0], 1.5);
    const double ratio = runs[1].median() / runs[0].median();
    bool good = importRows == sourceRows && plainRows == sourceRows && start.answerer.messages == 0 && ratio <= 1.5;

    const QString pg = bench::postgresDatabase();
    if (pg.isEmpty())
        return good ? 0 : 1;
    const auto freshDatabase = [&] {
        try {
            ado::Connection::DropDatabase(pg);
        } catch (const vb::Error&) {
        }
        ado::Connection::CreateDatabase(pg);
    };
    long pgImportRows = 0, pgPlainRows = 0;
    const auto pgRuns = bench::interleaved(
        rounds, {[&] {
                     freshDatabase();
                     long copied = -1;
                     const double ms = bench::timeMs(
                         [&] { copied = plainPostgresCopy(QFile::encodeName(sourceFile), conninfoOf(pg)); });
                     pgPlainRows = copied;
                     return ms;
                 },
                 [&] {
                     freshDatabase();
                     return timedImport(source, pg, 2, pgImportRows, [&] {
                         ado::Connection c;
                         c.Open(pg);
                         long n = 0;
                         for (const char* table : kTables)
                             n += c.Execute(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1String(table)))
                                      .Fields(0)
                                      .Value()
                                      .toInt();
                         c.Close();
                         return n;
                     });
                 }});
    ado::Connection::DropDatabase(pg);
    std::printf("PostgreSQL: the import copied %ld rows, the plain COPY %ld\n", pgImportRows, pgPlainRows);
    bench::printRatio("Import into PostgreSQL", pgRuns[1], "plain COPY through libpq", pgRuns[0], 1.5);
    const double pgRatio = pgRuns[1].median() / pgRuns[0].median();
    good = good && pgImportRows == sourceRows && pgPlainRows == sourceRows && start.answerer.messages == 0 &&
        pgRatio <= 1.5;
    return good ? 0 : 1;
}
