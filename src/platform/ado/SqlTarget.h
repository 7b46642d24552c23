#pragma once
// The engine a text is sent to, apart from the translator (SqlDialect.h), so that the
// layer's own headers need no more than this.

namespace ado {

// The engine a text is sent to (an ODBC connection names the engine behind its driver).
enum class SqlTarget { Sqlite, Postgres };

} // namespace ado
