#include "catalog/build/BuildTransaction.h"

#include "catalog/GridServices.h"

#include <utility>

namespace catalog::build {

BuildTransaction::BuildTransaction(const ado::Connection& conn) : m_conn(conn) {
    try {
        m_conn.BeginTrans();
        m_open = true;
    } catch (const std::exception&) {
        // Statements then run on their own (see the header); the next one meets the same fault and reports it.
    }
}

void BuildTransaction::Commit() {
    if (std::exchange(m_open, false))
        m_conn.CommitTrans();
}

void BuildTransaction::Rollback() {
    try {
        if (std::exchange(m_open, false))
            m_conn.RollbackTrans();
    } catch (const std::exception&) {
        // The build reports the failure that led here; an unfinished transaction ends with the connection.
    }
}

bool SaveBuildRow(ado::Recordset& rs, const QString& title) {
    BuildTransaction row(rs.ActiveConnection());
    if (!modMain::SaveRecord(rs, title))
        return false;
    row.Commit();
    return true;
}

} // namespace catalog::build
