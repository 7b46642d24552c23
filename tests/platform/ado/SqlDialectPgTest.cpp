// The translated statements against a real PostgreSQL server: the same rows as on SQLite.
// Needs the server scripts/test starts; every test fails when it is not there.
#include "platform/ado/SqlDialect.h"
#include "NorthwindQueries.h"
#include "SqlTestDatabases.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

// GoogleTest builds a fresh fixture object for each TEST_F, so no test works with another test's
// db member.
class SqlDialectPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty text means the server can be used. A fatal failure in SetUp keeps the test body
        // from running, so the text given here is the one failure reported.
        const QString why = db.unavailable();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    }
    sqltest::PgDb db;
};

TEST_F(SqlDialectPostgres, TranslatedStatementsGiveTheSameRowsAsOnSqlite) {
    for (const sqltest::RunCase& c : sqltest::runCases) {
        // PostgreSQL rolls back table definitions too, so the fixture's tables vanish with
        // ROLLBACK and the next case can create them again on the same connection.
        ASSERT_TRUE(db.run(QStringLiteral("BEGIN")).ok);
        const auto setup = db.run(sqltest::fixture(SqlTarget::Postgres));
        ASSERT_TRUE(setup.ok) << setup.error.toStdString();
        const QString sql = ado::TranslateSql(QString::fromUtf8(c.sql), SqlTarget::Postgres);
        // Without ORDER BY the server may return rows in any sequence, so the flag tells run()
        // when the sequence carries no meaning.
        const auto r = db.run(sql, !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));
        // A failed statement must not end the test here: the open transaction still has to reach
        // ROLLBACK before the next case begins.
        EXPECT_TRUE(r.ok) << c.sql << "\n" << sql.toStdString() << "\n" << r.error.toStdString();
        EXPECT_EQ(r.rows, QString::fromUtf8(c.rows)) << c.sql;
        ASSERT_TRUE(db.run(QStringLiteral("ROLLBACK")).ok);
    }
}

TEST_F(SqlDialectPostgres, LiteralsStayValues) {
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --\n'' \\' \u00e9\u4e2d $$");
    // The length is given because the first byte is zero, where a constructor without it would
    // stop.
    const QByteArray bytes("\x00\x01'\xff", 4);
    ASSERT_TRUE(
        db.run(QStringLiteral("CREATE TABLE t (s text, b bytea, d double precision, f boolean, w timestamp)")).ok);
    // This arg() overload fills all markers in one pass, so a percent sign in a value could not be
    // taken for a marker. The server compares s with the same literal, which proves the text
    // arrived whole.
    const auto r = db.run(
        QStringLiteral("INSERT INTO t VALUES (%1, %2, %3, %4, %5); SELECT s = %1, encode(b, 'hex'), d, f, w FROM t")
            .arg(ado::SqlLiteral(hostile, SqlTarget::Postgres), ado::SqlLiteral(bytes, SqlTarget::Postgres),
                 ado::SqlLiteral(0.1 + 0.2, SqlTarget::Postgres), ado::SqlLiteral(true, SqlTarget::Postgres),
                 ado::SqlLiteral(QDateTime(QDate(1899, 12, 30), QTime(13, 30)), SqlTarget::Postgres)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, QStringLiteral("1|000127ff|0.30000000000000004|1|1899-12-30 13:30:00"));
}

// The names a connection reads are what information_schema.columns lists: tables, views and
// partitioned tables of the schemas searched, a domain's column by its base type, arrays by
// their element type's array, no dropped column and no materialized view.
TEST_F(SqlDialectPostgres, NamesReadAsTheInformationSchemaListsThem) {
    ASSERT_TRUE(db.run(QStringLiteral("SELECT set_config('search_path', current_schema(), false)")).ok);
    const auto setup = db.run(QStringLiteral(
        "CREATE DOMAIN amount AS numeric(10,2); "
        "CREATE TABLE \"Things\" (\"Id\" serial PRIMARY KEY, \"Price\" amount, \"Tags\" text[], gone int, \"Code\" varchar(5)); "
        "ALTER TABLE \"Things\" DROP COLUMN gone; CREATE VIEW cheap AS SELECT \"Id\", \"Price\" FROM \"Things\"; "
        "CREATE MATERIALIZED VIEW kept AS SELECT 1 AS x; CREATE TABLE parts (a int, b date) PARTITION BY RANGE (b); "
        "CREATE TABLE parts1 PARTITION OF parts FOR VALUES FROM ('2000-01-01') TO ('2001-01-01'); "
        "CREATE TABLE sums (s amount[])"));
    ASSERT_TRUE(setup.ok) << setup.error.toStdString();
    const auto names = db.run(ado::SqlNamesQuery(SqlTarget::Postgres));
    // Both results are compared as one text, so SqlNamesQuery must give the same three columns in
    // this order.
    const auto listed =
        db.run(QStringLiteral("SELECT table_name, column_name, udt_name FROM information_schema.columns WHERE "
                              "table_schema = ANY (current_schemas(false)) ORDER BY table_name, ordinal_position"));
    ASSERT_TRUE(names.ok) << names.error.toStdString();
    ASSERT_TRUE(listed.ok) << listed.error.toStdString();
    EXPECT_EQ(names.rows, listed.rows);
    // Equality alone would also hold for two empty lists.
    EXPECT_TRUE(names.rows.contains(QLatin1String("Things|Price|numeric"))) << names.rows.toStdString();
}

TEST_F(SqlDialectPostgres, NorthwindQueriesGiveTheSameRowsAsOnSqlite) {
    northwind::runQueries(db, SqlTarget::Postgres);
}

} // namespace
