#pragma once
// The mail-account table of the application database, for tests of the mail senders.

#include "catalog/ConfigSchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqlDialect.h"

namespace qztest {

inline void createMailAccountsTable(ado::Connection& conn) {
    if (conn.Target() == ado::SqlTarget::Postgres)
        conn.Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    const auto* t = catalog::ConfigSchema::find(QStringLiteral("qzZSystemWebAccounts"));
    for (const QString& sql : catalog::ConfigSchema::createTableStatements(*t, t->name, conn.Target()))
        conn.Execute(sql);
}

} // namespace qztest
