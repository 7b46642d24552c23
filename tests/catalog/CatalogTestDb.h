#pragma once
// A throwaway database for the schema tests, straight on the engine's C API: an
// in-memory SQLite file or a fresh PostgreSQL database on the test server
// (QZ_TEST_PG_HOST/PORT/USER; opening fails when they are unset).

#include "platform/ado/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qztest {

class CatalogTestDb {
public:
    virtual ~CatalogTestDb() = default;
    static std::unique_ptr<CatalogTestDb> open(ado::SqlTarget target);
    static QString lastError();

    virtual bool exec(const QString& sql) = 0;
    // First column of the first row as text; empty when none or on error.
    virtual QString scalar(const QString& sql) = 0;
    // Column names of a table in their order.
    virtual QStringList columnNames(const QString& table) = 0;
    virtual QString error() const = 0;
};

// A database that does not exist yet, for creation tests: a file in `folder`, or a
// PostgreSQL database name on the test server (dropped again at the end).
class NewDatabaseTarget {
public:
    virtual ~NewDatabaseTarget() = default;
    static std::unique_ptr<NewDatabaseTarget> make(ado::SqlTarget target, const QString& folder);
    virtual QString connectionString() const = 0;
    virtual bool exists() const = 0;
};

} // namespace qztest
