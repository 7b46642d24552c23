// The compaction of an embedded database killed at random points: the file left is the
// database as it was (compacted or not), whole and with every row.

#include "KillRun.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Convert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int kCompactKillKillPoints = 50;

QString scalar(const ado::Connection& conn, const QString& sql) {
    ado::Recordset rs;
    rs.Open(sql, conn, ado::adOpenStatic, ado::adLockReadOnly);
    return rs.IsEOF() ? QString() : vb::CStr(rs.Fields(0).Value());
}

// What the file holds: its check result and a digest of every row.
QString contents(const QString& connectionString) {
    ado::Connection conn;
    conn.Open(connectionString);
    return scalar(conn, QStringLiteral("PRAGMA integrity_check")) + QLatin1Char('|') +
        scalar(conn, QStringLiteral("SELECT COUNT(*) || ':' || SUM(Id) || ':' || SUM(LENGTH(Body)) FROM Notes"));
}

TEST(CompactKill, TheFileStaysWholeWithEveryRow) {
    QTemporaryDir folder, notes;
    qputenv("XDG_DATA_HOME", notes.path().toLocal8Bit()); // the children's notes of unfinished copies
    auto db = killtest::TestDatabase::make(ado::SqlTarget::Sqlite, folder.path());
    const QString cs = db->connectionString();
    const QString file = folder.filePath(QStringLiteral("kill.db"));
    {
        ado::Connection::CreateDatabase(cs);
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)"));
        conn.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                    "INSERT INTO Notes SELECT i, printf('%0400d', i) FROM n"));
        // Free pages, so that the compacted file differs from the first.
        conn.Execute(QStringLiteral("DELETE FROM Notes WHERE Id % 3 = 0"));
    }
    const QString before = contents(cs);
    ASSERT_TRUE(before.startsWith(QLatin1String("ok|"))) << before.toStdString();
    db->save();
    const killtest::Outcome whole =
        killtest::runKilledAfter(killtest::probe(), {QStringLiteral("clsJetDb.CompactDatabase"), file}, -1);
    ASSERT_TRUE(whole.output.trimmed().endsWith("True")) << whole.output.toStdString();
    ASSERT_EQ(contents(cs), before);

    killtest::KillPoints points("compaction");
    int killed = 0;
    for (int point = 0; killed < kCompactKillKillPoints && point < 3 * kCompactKillKillPoints; ++point) {
        db->restore();
        const int delay = points.delayMs(int(whole.elapsedMs));
        const killtest::Outcome run =
            killtest::runKilledAfter(killtest::probe(), {QStringLiteral("clsJetDb.CompactDatabase"), file}, delay);
        killed += points.tally(run);
        QString after;
        try {
            after = contents(cs);
        } catch (const std::exception& e) {
            FAIL() << points.where(point, delay).toStdString() << ": the database does not open: " << e.what();
        }
        ASSERT_EQ(after, before) << points.where(point, delay).toStdString();
    }
    EXPECT_GE(killed, kCompactKillKillPoints) << "the compaction ended before most kill points";
    // The program's next start takes away the copies the killed ones left.
    ASSERT_FALSE(
        killtest::runKilledAfter(killtest::probe(), {QStringLiteral("Start.RemoveKilledCopies")}, -1).killed);
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.TMP*")}, QDir::Files), QStringList());
    // So does the next compaction, of copies (and their journals) left by a run that noted none.
    db->restore();
    for (const char* left : {"kill.db.a1B2c3.TMP", "kill.db.a1B2c3.TMP-journal"})
        ASSERT_TRUE(QFile(folder.filePath(QLatin1String(left))).open(QIODevice::WriteOnly));
    const killtest::Outcome next =
        killtest::runKilledAfter(killtest::probe(), {QStringLiteral("clsJetDb.CompactDatabase"), file}, -1);
    ASSERT_TRUE(next.output.trimmed().endsWith("True")) << next.output.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.TMP*")}, QDir::Files), QStringList());
    EXPECT_EQ(contents(cs), before);
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
