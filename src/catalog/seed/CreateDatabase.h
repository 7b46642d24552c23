#pragma once
// A new application database and the upgrade of an existing one's system set.
//
// The creation makes every table of the schema with the protection of SYSTEM and System,
// loads the seed (shared rows, the system set, the application's base rows) and compiles
// the system set with the catalog build run twice without a window: the second pass sees
// the field overrides the seed applies after the first.
//
//   catalog::CreateApplicationDatabase("Provider=...;Data Source=new.db", password, {}, {}, "Farm Shop");
//   catalog::UpgradeSystemSet("Provider=...;Data Source=old.db").message;

#include "platform/ado/Connection.h"

#include <QString>

namespace catalog {

// Creates the database the connection string names and fills it. Refuses (vb::Error)
// when the database already exists or the password is empty; on any failure the new
// database is removed again. The error's description holds the reasons, one per line.
// userId/password log on to the server (PostgreSQL); an empty title is "New Application".
void CreateApplicationDatabase(const QString& connectionString, const QString& systemPassword,
                               const QString& userId = QString(), const QString& password = QString(),
                               const QString& title = QString());

// The tables with the shared rows and the application's base rows, no system set, in one
// transaction, inside an open database: for tests that need tables only. Refuses when
// any table of ours exists already or the password is empty.
void CreateConfigTables(ado::Connection& conn, const QString& systemPassword);

struct UpgradeOutcome {
    int from = 0;
    int to = 0;
    bool upgraded = false; // false: the system set was up to date
    QString message; // what to tell the user
};

// Rebuilds the system set of an existing database from the seed, in one transaction,
// keeping every application and shared row. Refuses (vb::Error) a database without our
// tables and one whose system set is newer than this program.
UpgradeOutcome UpgradeSystemSet(const QString& connectionString, const QString& userId = QString(),
                                const QString& password = QString());

} // namespace catalog
