#pragma once
// The mail-account table of the application database (and the other service tables that
// exist once), for tests of the mail senders.

#include "catalog/ConfigSchema.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqlDialect.h"

namespace qztest {

// One service table (e.g. "qzZSystemWebMailingList") as the canonical definition makes it.
inline void createServiceTable(ado::Connection& conn, const QString& name) {
    if (conn.Target() == ado::SqlTarget::Postgres)
        conn.Execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    const auto* t = catalog::ConfigSchema::find(name);
    for (const QString& sql : catalog::ConfigSchema::createTableStatements(*t, t->name, conn.Target()))
        conn.Execute(sql);
}

inline void createMailAccountsTable(ado::Connection& conn) {
    createServiceTable(conn, QStringLiteral("qzZSystemWebAccounts"));
}

} // namespace qztest
