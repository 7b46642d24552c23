// The qzcreatedb program: the SYSTEM password from the environment or standard input,
// a second creation refused, usage errors.
#include "platform/crypt/PasswordHash.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Filled by position in createDb's return, error text before output. Both are QString, so swapping
// the two members would compile and mix them up.
struct ProgramRun {
    // The tests expect 0 for success, 1 for a refused or failed run and 2 for wrong usage.
    int exitCode;
    QString err;
    QString out;
};

// A null envPassword leaves the variable unset, which is how a test makes the program turn to its
// standard input.
ProgramRun createDb(const QStringList& args, const QString& envPassword, const QByteArray& stdinText = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops a value inherited from the tester's own shell, which would otherwise decide the
    // outcome.
    env.remove("QZ_SYSTEM_PASSWORD");
    if (!envPassword.isNull())
        env.insert("QZ_SYSTEM_PASSWORD", envPassword);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QZ_CREATEDB_PATH), args);
    p.write(stdinText);
    // Ends the input even when nothing was written, so a program reading its password sees the end
    // instead of waiting.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(p.readAllStandardOutput())};
}

// The first value of a query, or of a statement run for its change, straight on the file.
QString sqlite(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    // Opened without the create flag, so a query on a missing file doesn't leave an empty database
    // behind.
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    QString out;
    // One step is enough: an UPDATE or DELETE is complete after it and returns no row, so the
    // result stays empty.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    // The statement goes first; sqlite3_close refuses a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QString storedPassword(const QString& file) {
    return sqlite(file, "SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId = 'SYSTEM'");
}

} // namespace

TEST(CreateDatabaseProgram, TakesThePasswordFromEnvironmentOrInputAndRefusesASecondTime) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

    ProgramRun r = createDb({jet + a}, "from-env");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Set as from-env and verified as FROM-ENV: case doesn't count in a password.
    EXPECT_TRUE(cipher::verifyPassword("FROM-ENV", storedPassword(a)));
    // It holds the password hashes: its owner alone reads it, whatever the umask.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The line break that ends the input isn't part of the password.
    r = createDb({jet + b}, QString(), "from-stdin\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(cipher::verifyPassword("from-stdin", storedPassword(b)));

    // The refused run must leave the first password's hash as it was.
    const QString before = storedPassword(a);
    r = createDb({jet + a}, "again");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(storedPassword(a), before);

    r = createDb({jet + dir.filePath("c.db")}, QString(), "");
    EXPECT_EQ(r.exitCode, 1) << "an empty password is refused";
    EXPECT_FALSE(QFile::exists(dir.filePath("c.db")));

    // Five usage errors: no connection string, an unknown option, --title without its value,
    // --title together with --upgrade, and two connection strings.
    EXPECT_EQ(createDb({}, "x").exitCode, 2);
    EXPECT_EQ(createDb({"-P", "secret"}, "x").exitCode, 2);
    EXPECT_EQ(createDb({"--title"}, "x").exitCode, 2);
    EXPECT_EQ(createDb({"--upgrade", "--title", "t", jet + a}, "x").exitCode, 2);
    EXPECT_EQ(createDb({jet + a, jet + b}, "x").exitCode, 2);
}

TEST(CreateDatabaseProgram, TitlesDumpsAndUpgradesTheSystemSet) {
    QTemporaryDir dir;
    const QString file = dir.filePath("shop.db"), dump = dir.filePath("dump.txt");
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;

    ProgramRun r = createDb({"--title", "Farm Shop", "--dump", dump, jet}, "pw");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(sqlite(file, "SELECT qzAppName FROM qzUserConfigSiteInfo"), "Farm Shop");
    QFile written(dump), golden(QStringLiteral(QZ_SEED_GOLDEN));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && golden.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == golden.readAll()) << "the dump equals data/seed/golden/system-set.txt";

    const QString password = storedPassword(file);
    // Version 0 makes the set look old, and the row deleted next shows that the upgrade restores
    // what is missing: the count is 58 again.
    sqlite(file, "UPDATE qzZSystemSeedInfo SET qzSeedVersion = 0");
    sqlite(file, "DELETE FROM qzZSystemConfigCatalog WHERE qzCatalogId = 20");
    // No password is given, as an upgrade keeps the stored one.
    r = createDb({"--upgrade", jet}, QString());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("System set upgraded from version 0 to ")) << r.out.toStdString();
    EXPECT_EQ(sqlite(file, "SELECT COUNT(*) FROM qzZSystemConfigCatalog"), "58");
    EXPECT_EQ(storedPassword(file), password);
    // Run again at once, it finds nothing to do and still succeeds.
    r = createDb({"--upgrade", jet}, QString());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "The system set is up to date.\n");

    r = createDb(
        {"--upgrade", QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("none.db")},
        QString());
    // An upgrade needs an existing database; a missing one is a failure, not a usage error.
    EXPECT_EQ(r.exitCode, 1);
}
