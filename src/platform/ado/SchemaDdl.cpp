/*
 * Selects the DDL hooks for a target.
 */
#include "platform/ado/SchemaDdl.h"

namespace ado {

const DdlHooks& DdlFor(SqlTarget target) {
    // Any target other than Postgres gets SQLite's.
    return target == SqlTarget::Postgres ? detail::postgresDdl() : detail::sqliteDdl();
}

} // namespace ado
