#pragma once
// The build's transactions: one around each catalog's writes (committed together, far
// fewer disk syncs than a commit per row, or rolled back together when the catalog's
// build fails), and a savepoint around each row it saves, so that a row that cannot be
// written is undone alone and the rest of the catalog still builds (PostgreSQL refuses
// every later statement of a transaction after a failed one).

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QString>

namespace catalog::build {

// Begins at construction (a savepoint inside another transaction); rolls back at the end
// of its scope unless committed. Never throws: a transaction that cannot begin leaves the
// statements on their own, and the next one meets the same fault.
class BuildTransaction {
public:
    explicit BuildTransaction(const ado::Connection& conn);
    ~BuildTransaction() { Rollback(); }
    BuildTransaction(const BuildTransaction&) = delete;
    BuildTransaction& operator=(const BuildTransaction&) = delete;
    void Commit(); // throws when the commit fails
    void Rollback();

private:
    ado::Connection m_conn;
    bool m_open = false;
};

// modMain::SaveRecord (its message and cancel on failure) inside a savepoint of its own.
bool SaveBuildRow(ado::Recordset& rs, const QString& title);

} // namespace catalog::build
