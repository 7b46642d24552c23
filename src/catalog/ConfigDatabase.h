#pragma once
// What every application database has: its configuration and service tables (the
// creation itself is catalog/seed/CreateDatabase.h).

#include "platform/ado/Connection.h"

#include <QString>

namespace catalog {

// True when the open database holds any configuration or service table.
bool HasConfigTables(ado::Connection& conn);

// Creates each configuration or service table the open database lacks, and adds to a table it
// has the columns that came later: what came with a later version than the database.
void AddMissingTables(ado::Connection& conn);

// The name of the form generator every new database has.
QString DefaultFormGenerator();

} // namespace catalog
