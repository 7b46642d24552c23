// Northwind queries as Access and SQL Server material writes them, on SQLite.
#include "NorthwindQueries.h"

#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

TEST(NorthwindOnSqlite, QueriesGiveTheRowsTheSourceEngineDocuments) {
    sqltest::SqliteDb db;
    northwind::runQueries(db, SqlTarget::Sqlite);
}

} // namespace
