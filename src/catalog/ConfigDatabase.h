#pragma once
// Creation of a new application database: every configuration and service table of
// the schema, the group "System", the user SYSTEM in it with a hashed password, one
// site-settings row, a default form generator and a default button group.

#include "platform/ado/Connection.h"

#include <QString>

namespace catalog {

// Creates the database the connection string names and fills it. Refuses (vb::Error)
// when the database already exists or the password is empty; on any failure nothing
// of the new tables stays. userId/password log on to the server (PostgreSQL).
void CreateApplicationDatabase(const QString& connectionString, const QString& systemPassword,
                               const QString& userId = QString(), const QString& password = QString());

// The tables and first rows inside an open database, in one transaction. Refuses
// when any of the tables exists already.
void CreateConfigTables(ado::Connection& conn, const QString& systemPassword);

// True when the open database holds any configuration or service table.
bool HasConfigTables(ado::Connection& conn);

// The name of the form generator every new database has.
QString DefaultFormGenerator();

} // namespace catalog
