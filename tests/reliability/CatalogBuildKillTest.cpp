// The catalog build of 50 catalogs killed at random points: the database opens, and each
// catalog's rows in every configuration table are those of its old build or of its new one.

#include "KillRun.h"

#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"
#include "platform/zip/Archive.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Proves that a catalog build replaces each catalog as one unit. A first build and a change of
// every definition give the old state, which is saved; a second undisturbed build gives the new
// state and the time a build takes. Each round then restores the saved state, runs the same build
// in a child process killed after some delay, and compares every catalog with both states. The
// states are maps from catalog id to sorted row texts, so neither the order of rows nor the time
// an archive was made counts as a difference.
constexpr int kCatalogs = 50;
// The kills wanted, not the runs: a build that ends before its kill adds none, so the loop may
// take up to 3 * 50 = 150 runs.
constexpr int kKillPoints = 50;

// A stored value as text; an archive by what it holds, not by the time it was made.
QString valueText(const QVariant& v) {
    if (vb::IsNull(v))
        return QStringLiteral("Null");
    if (v.typeId() != QMetaType::QByteArray)
        return vb::CStr(v);
    QByteArray content = v.toByteArray();
    if (zip::looksZipped(content)) {
        const zip::ReadResult archive = zip::readArchive(content);
        content.clear();
        // Name and data of each entry, in archive order: entries a with data x and b with data y
        // give a, a zero byte, x, b, a zero byte, y. The entry times are left out, since two
        // builds of the same content would differ in them.
        for (const zip::Entry& e : archive.entries)
            content += e.name.toUtf8() + '\0' + e.data;
    }
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

// Every row of every table that has a catalog id, by catalog: its rows as sorted texts.
QHash<qint64, QStringList> catalogRows(const ado::Connection& conn) {
    const ado::SqlTarget target = conn.Target();
    ado::Recordset tables;
    tables.Open(target == ado::SqlTarget::Sqlite
                    ? QStringLiteral("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                     "WHERE m.type = 'table' AND p.name = 'qzCatalogId' ORDER BY 1")
                    : QStringLiteral("SELECT table_name FROM information_schema.columns WHERE column_name = "
                                     "'qzCatalogId' AND table_schema = 'public' ORDER BY 1"),
                conn, ado::adOpenStatic, ado::adLockReadOnly);
    QStringList names;
    for (; !tables.IsEOF(); tables.MoveNext())
        names << tables.Fields(0).Value().toString();
    QHash<qint64, QStringList> out;
    for (const QString& table : names) {
        ado::Recordset rs;
        rs.Open(QStringLiteral("SELECT * FROM ") + ado::QuoteIdentifier(table, target), conn, ado::adOpenStatic,
                ado::adLockReadOnly);
        const int id = rs.Fields().IndexOf(QStringLiteral("qzCatalogId"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // The table name leads the text, so that equal rows of two tables stay distinct and a
            // failure message shows where a row belongs.
            QStringList values{table};
            for (int i = 0; i < rs.Fields().Count(); ++i)
                values << valueText(rs.Fields(i).Value());
            // The first row of a catalog creates its list. A catalog without rows gets no entry,
            // and value(id) then gives an empty list.
            out[rs.Fields(id).Value().toLongLong()] << values.join(QLatin1Char('|'));
        }
    }
    // The SELECT has no ORDER BY, so the engine may return the same rows in another order; without
    // the sort, equal builds could compare as different.
    for (QStringList& rows : out)
        rows.sort();
    return out;
}

// The rows one side has and the other not, for a failure message.
std::string difference(const QStringList& actual, const QStringList& expected) {
    // Used for the message only; the test itself compares whole lists. Actual a, b against
    // expected b, c gives "+ a" and "- c".
    QStringList out;
    for (const QString& r : actual)
        if (!expected.contains(r))
            out << QStringLiteral("+ ") + r;
    for (const QString& r : expected)
        if (!actual.contains(r))
            out << QStringLiteral("- ") + r;
    return out.join(QLatin1Char('\n')).toStdString();
}

QHash<qint64, QStringList> rowsOf(const QString& connectionString) {
    ado::Connection conn;
    conn.Open(connectionString);
    return catalogRows(conn);
}

class CatalogBuildKill : public testing::TestWithParam<ado::SqlTarget> {};

TEST_P(CatalogBuildKill, EachCatalogKeepsItsOldOrNewBuild) {
    QTemporaryDir folder;
    auto db = killtest::TestDatabase::make(GetParam(), folder.path());
    if (!db)
        return;
    const QString cs = db->connectionString();
    {
        ado::Connection::CreateDatabase(cs);
        // This connection lives only in this block, so it is gone before the child process builds
        // on the same database.
        ado::Connection conn;
        conn.Open(cs);
        catalog::CreateConfigTables(conn, QStringLiteral("Kill-Pw1"));
        conn.Execute(QStringLiteral(
            "CREATE TABLE Demo (Id INTEGER PRIMARY KEY, Name VARCHAR(50), Born DATE, Notes TEXT, Active BOOLEAN)"));
        // Ids 1 to 50 without gaps; the checking loops below count through the same range.
        for (int id = 1; id <= kCatalogs; ++id)
            conn.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                        "qzFormGenerator) VALUES (%1, 'M', 'SELECT Name, Born FROM Demo', 'Default')")
                             .arg(id));
    }
    const QStringList build{QStringLiteral("build.Run"), cs, QStringLiteral("0"), QStringLiteral("all")};
    // A delay of -1 lets the child run to its end.
    killtest::Outcome first = killtest::runKilledAfter(killtest::probe(), build, -1);
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();
    {
        // The definitions change, so that the next build differs from the last in every catalog.
        ado::Connection conn;
        conn.Open(cs);
        conn.Execute(QStringLiteral("UPDATE qzUserConfigCatalog SET qzDataSource = "
                                    "'SELECT Name, Born, Notes, Active FROM Demo'"));
    }
    // Read after the UPDATE, because the definition rows carry a catalog id too. Read before it, a
    // catalog that a killed build never reached would hold the new qzDataSource with old build
    // rows and match neither state.
    const QHash<qint64, QStringList> oldRows = rowsOf(cs); // the last build, of the definitions before
    // Saved before the second build, so that each restore brings back the new definitions together
    // with the old build.
    db->save();
    const killtest::Outcome whole = killtest::runKilledAfter(killtest::probe(), build, -1);
    ASSERT_EQ(whole.exitCode, 0) << whole.output.toStdString();
    const QHash<qint64, QStringList> newRows = rowsOf(cs);
    // If both states were equal, the check after a kill could not tell them apart. Two empty lists
    // are equal as well, so a catalog that has no rows at all stops the test here.
    for (qint64 id = 1; id <= kCatalogs; ++id)
        ASSERT_NE(oldRows.value(id), newRows.value(id)) << "catalog " << id << " builds the same twice";

    killtest::KillPoints points("catalog build");
    int killed = 0;
    for (int point = 0; killed < kKillPoints && point < 3 * kKillPoints; ++point) {
        // Without this, a run that got to its end would leave the new build as the start of the
        // next round, and that round could no longer show a mixture.
        db->restore();
        const int delay = points.delayMs(int(whole.elapsedMs));
        const killtest::Outcome run = killtest::runKilledAfter(killtest::probe(), build, delay);
        killed += points.tally(run);
        const QString where = points.where(point, delay);
        QHash<qint64, QStringList> rows;
        // Opening and reading come after the kill, so an exception here is a result of the test
        // and is reported with its kill point.
        try {
            rows = rowsOf(cs);
        } catch (const std::exception& e) {
            FAIL() << where.toStdString() << ": the database does not open: " << e.what();
        }
        // Each catalog is judged by itself: 1 to 20 new and 21 to 50 old passes, while one catalog
        // with rows of both builds fails. Runs that ended before their kill are checked too.
        for (qint64 id = 1; id <= kCatalogs; ++id)
            ASSERT_TRUE(rows.value(id) == oldRows.value(id) || rows.value(id) == newRows.value(id))
                << where.toStdString() << ": catalog " << id
                << " is neither its old nor its new build; against the new:\n"
                << difference(rows.value(id), newRows.value(id)) << "\nagainst the old:\n"
                << difference(rows.value(id), oldRows.value(id));
    }
    EXPECT_GE(killed, kKillPoints) << "the build ended before most kill points";
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogBuildKill, testing::Values(ado::SqlTarget::Sqlite, ado::SqlTarget::Postgres),
                         [](const auto& info) {
                             return info.param == ado::SqlTarget::Sqlite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
