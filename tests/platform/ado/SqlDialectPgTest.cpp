// The translated statements against a real PostgreSQL server: the same rows as on SQLite.
// Needs the server scripts/test starts; every test fails when it is not there.
#include "platform/ado/SqlDialect.h"
#include "NorthwindQueries.h"
#include "SqlTestDatabases.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

class SqlDialectPostgres : public ::testing::Test {
protected:
    void SetUp() override {
        const QString why = db.unavailable();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    }
    sqltest::PgDb db;
};

TEST_F(SqlDialectPostgres, TranslatedStatementsGiveTheSameRowsAsOnSqlite) {
    for (const sqltest::RunCase& c : sqltest::runCases) {
        ASSERT_TRUE(db.run(QStringLiteral("BEGIN")).ok);
        const auto setup = db.run(sqltest::fixture(SqlTarget::Postgres));
        ASSERT_TRUE(setup.ok) << setup.error.toStdString();
        const QString sql = ado::TranslateSql(QString::fromUtf8(c.sql), SqlTarget::Postgres);
        const auto r = db.run(sql, !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));
        EXPECT_TRUE(r.ok) << c.sql << "\n" << sql.toStdString() << "\n" << r.error.toStdString();
        EXPECT_EQ(r.rows, QString::fromUtf8(c.rows)) << c.sql;
        ASSERT_TRUE(db.run(QStringLiteral("ROLLBACK")).ok);
    }
}

TEST_F(SqlDialectPostgres, LiteralsStayValues) {
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --\n'' \\' \u00e9\u4e2d $$");
    const QByteArray bytes("\x00\x01'\xff", 4);
    ASSERT_TRUE(
        db.run(QStringLiteral("CREATE TABLE t (s text, b bytea, d double precision, f boolean, w timestamp)")).ok);
    const auto r = db.run(
        QStringLiteral("INSERT INTO t VALUES (%1, %2, %3, %4, %5); SELECT s = %1, encode(b, 'hex'), d, f, w FROM t")
            .arg(ado::SqlLiteral(hostile, SqlTarget::Postgres), ado::SqlLiteral(bytes, SqlTarget::Postgres),
                 ado::SqlLiteral(0.1 + 0.2, SqlTarget::Postgres), ado::SqlLiteral(true, SqlTarget::Postgres),
                 ado::SqlLiteral(QDateTime(QDate(1899, 12, 30), QTime(13, 30)), SqlTarget::Postgres)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows, QStringLiteral("1|000127ff|0.30000000000000004|1|1899-12-30 13:30:00"));
}

TEST_F(SqlDialectPostgres, NorthwindQueriesGiveTheSameRowsAsOnSqlite) {
    northwind::runQueries(db, SqlTarget::Postgres);
}

} // namespace
