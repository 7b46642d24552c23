// The wizard's import of four related tables shaped like a distribution's package list
// (sections, maintainers, packages naming their maintainer, dependencies naming their
// package by its text key; the child columns without indexes, one maintainer with
// thousands of packages), from one SQLite file into an application file: the whole import
// phase as the update run calls it (tables, rows, then the field properties), against a
// plain copy of the same rows through the sqlite3 C API (the tables made from the source's
// own statements, every row read and inserted with prepared statements in one
// transaction), in the same run. Every round starts from a new target file (untimed).
// Goal: at most 1.5 times, judged on the median of interleaved rounds.
//   bench_wizardrelated [rounds] [packages]   (default and least 7 rounds, 63712 packages)

#include "BenchStart.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"

#include <QFile>
#include <QTemporaryDir>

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
                                auto menu = std::make_shared<qzWizardDB::CMenu>();
                                for (const char* table : kTables)
                                    menu->TableAdd(QLatin1String(table), true, false);
                                menu->setProviderKinds(1, 1);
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
                                importRows = menu->ErrTop() < 0 ? rowsIn(target) : -1;
                                return ms;
                            }});
    std::printf("%d packages, %ld rows in four tables: the import copied %ld, the plain copy %ld\n", packages,
                sourceRows, importRows, plainRows);
    bench::printRounds(rounds, load);
    bench::printRatio("Import of four related tables", runs[1], "plain copy through sqlite3", runs[0], 1.5);
    const double ratio = runs[1].median() / runs[0].median();
    return importRows == sourceRows && plainRows == sourceRows && start.answerer.messages == 0 && ratio <= 1.5 ? 0 : 1;
}
