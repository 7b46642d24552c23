#pragma once
// An application database for the benchmarks made as the designer makes one: the
// configuration tables in a fresh SQLite file, the catalogs compiled by the catalog build.

#include "catalog/ConfigDatabase.h"
#include "catalog/build/CompiledRecordWriter.h"
#include "catalog/seed/CreateDatabase.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>
#include <cstdio>
#include <initializer_list>

namespace bench {

// Creates the database in dir and opens conn on it.
inline void openAppDatabase(const QTemporaryDir& dir, ado::Connection& conn) {
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("bench.db");
    catalog::CreateApplicationDatabase(cs, QStringLiteral("Bench-Pw1"));
    conn.Open(cs);
}

// Compiles the catalogs; false (after a message) when one fails.
inline bool compileCatalogs(ado::Connection& conn, std::initializer_list<int> ids) {
    for (int id : ids) {
        const auto settings = catalog::ReadCatalogBuildSettings(conn, false, id);
        if (!settings || !catalog::CompiledRecordWriter(conn, false).WriteCatalogConfig(*settings, QByteArray())) {
            std::fprintf(stderr, "cannot compile catalog %d\n", id);
            return false;
        }
    }
    return true;
}

} // namespace bench
