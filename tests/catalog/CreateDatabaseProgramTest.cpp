// The qzcreatedb program: the SYSTEM password from the environment or standard input,
// a second creation refused, usage errors.
#include "platform/crypt/PasswordHash.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct ProgramRun {
    int exitCode;
    QString err;
};

ProgramRun createDb(const QStringList& args, const QString& envPassword, const QByteArray& stdinText = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QZ_SYSTEM_PASSWORD");
    if (!envPassword.isNull())
        env.insert("QZ_SYSTEM_PASSWORD", envPassword);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QZ_CREATEDB_PATH), args);
    p.write(stdinText);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

QString storedPassword(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, "SELECT qzUserPassword FROM qzGroupUsers WHERE qzUserId = 'SYSTEM'", -1, &st,
                           nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(CreateDatabaseProgram, TakesThePasswordFromEnvironmentOrInputAndRefusesASecondTime)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.db"), b = dir.filePath("b.db");
    const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

    ProgramRun r = createDb({jet + a}, "from-env");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(cipher::verifyPassword("FROM-ENV", storedPassword(a)));

    r = createDb({jet + b}, QString(), "from-stdin\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(cipher::verifyPassword("from-stdin", storedPassword(b)));

    const QString before = storedPassword(a);
    r = createDb({jet + a}, "again");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(storedPassword(a), before);

    r = createDb({jet + dir.filePath("c.db")}, QString(), "");
    EXPECT_EQ(r.exitCode, 1) << "an empty password is refused";
    EXPECT_FALSE(QFile::exists(dir.filePath("c.db")));

    EXPECT_EQ(createDb({}, "x").exitCode, 2);
    EXPECT_EQ(createDb({"-P", "secret"}, "x").exitCode, 2);
}
