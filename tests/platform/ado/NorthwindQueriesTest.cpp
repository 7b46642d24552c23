// Northwind queries as Access and SQL Server material writes them, on SQLite.
#include "NorthwindQueries.h"

#include "platform/vb/Error.h"

#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

TEST(NorthwindOnSqlite, QueriesGiveTheRowsTheSourceEngineDocuments) {
    sqltest::SqliteDb db;
    northwind::runQueries(db, SqlTarget::Sqlite);
}

// Every cut of every query, as a designer types it, translates or is refused; never worse.
TEST(NorthwindOnSqlite, TruncatedQueriesTranslateOrAreRefused) {
    ado::SqlNames names;
    for (const northwind::Table& t : northwind::tables())
        for (const QString& c : QString::fromLatin1(t.columns).split(u' '))
            names.add(QString::fromLatin1(t.name), c.chopped(2),
                      c.endsWith(u'D') ? QStringLiteral("DATETIME") : QStringLiteral("TEXT"));
    for (const northwind::Query& q : northwind::queries) {
        const QString full = QString::fromUtf8(q.sql);
        for (qsizetype n = 0; n <= full.size(); ++n)
            for (SqlTarget target : {SqlTarget::Sqlite, SqlTarget::Postgres}) {
                try {
                    ado::TranslateSql(full.left(n), target, &names);
                } catch (const vb::Error& e) {
                    EXPECT_FALSE(e.description().isEmpty());
                }
            }
    }
}

} // namespace
