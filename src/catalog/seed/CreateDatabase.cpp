#include "catalog/seed/CreateDatabase.h"

#include "catalog/ConfigDatabase.h"
#include "catalog/ConfigSchema.h"
#include "catalog/build/StartupRecord.h"
#include "catalog/seed/DemoApplication.h"
#include "catalog/seed/SeedFiles.h"
#include "catalog/seed/SystemSet.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/vb/Error.h"

#include <functional>

namespace catalog {

namespace {

// Application-defined error numbers of the creation and the upgrade.
constexpr int kErrRefused = 31001;

void refuseEmptyPassword(const QString& systemPassword) {
    // On SQLite nothing but this password guards the database.
    if (systemPassword.isEmpty())
        throw vb::Error(kErrRefused, QStringLiteral("The password of the user SYSTEM must not be empty."));
}

// Runs `work` in one transaction: all of it or nothing.
template <typename Work> void inTransaction(ado::Connection& conn, Work&& work) {
    conn.BeginTrans();
    try {
        work();
        conn.CommitTrans();
    } catch (...) {
        try {
            conn.RollbackTrans();
        } catch (...) {
            // The failure that matters is rethrown below; nothing was committed either way.
        }
        throw;
    }
}

// Every table and trigger, then the shared rows.
void createTablesAndSharedRows(ado::Connection& conn, const QString& systemPassword, const QString& title) {
    refuseEmptyPassword(systemPassword);
    if (HasConfigTables(conn))
        throw vb::Error(kErrRefused,
                        QStringLiteral("The database already holds configuration tables; nothing was changed."));
    const QString hash = cipher::hashPassword(systemPassword);
    if (hash.isEmpty())
        throw vb::Error(7, QStringLiteral("Out of memory"));
    // Made for the engine: a translation would respell a name like qzToolId after the
    // qzToolID of an earlier table on PostgreSQL.
    for (const QString& statement :
         ConfigSchema::createStatements(conn.Target()) + ConfigSchema::protectionStatements(conn.Target()))
        conn.ExecuteNative(statement);
    seed::LoadRows(
        conn, QStringLiteral("00-shared.sql"),
        {{QStringLiteral("system_password_hash"), hash},
         {QStringLiteral("application_title"), title.isEmpty() ? QStringLiteral("New Application") : title}});
}

void loadApplicationRows(ado::Connection& conn) {
    seed::LoadRows(conn, QStringLiteral("50-application.sql"));
    seed::ResyncSequences(conn);
}

} // namespace

void CreateConfigTables(ado::Connection& conn, const QString& systemPassword) {
    inTransaction(conn, [&] {
        createTablesAndSharedRows(conn, systemPassword, QString());
        loadApplicationRows(conn);
    });
}

namespace {

// The creation; `more` adds to the new database inside the same transaction.
void createDatabase(const QString& connectionString, const QString& systemPassword, const QString& userId,
                    const QString& password, const QString& title, const std::function<void(ado::Connection&)>& more) {
    refuseEmptyPassword(systemPassword);
    const int version = seed::SeedVersion();
    ado::Connection::CreateDatabase(connectionString, userId, password);
    try {
        ado::Connection conn;
        conn.Open(connectionString, userId, password);
        try {
            inTransaction(conn, [&] {
                createTablesAndSharedRows(conn, systemPassword, title);
                seed::LoadSystemRows(conn);
                seed::BuildSystemSet(conn);
                loadApplicationRows(conn);
                WriteStartupConfig(false, conn);
                seed::WriteSeedVersion(conn, version);
                seed::CheckSystemSet(conn);
                if (more)
                    more(conn);
            });
        } catch (...) {
            conn.Close();
            throw;
        }
        conn.Close();
    } catch (...) {
        // The new database holds nothing of ours: it goes, so that a second try can make it.
        try {
            ado::Connection::DropDatabase(connectionString, userId, password);
        } catch (const vb::Error&) {
            // The creation's own failure is rethrown below; a database that cannot be dropped is empty.
        }
        throw;
    }
}

} // namespace

void CreateApplicationDatabase(const QString& connectionString, const QString& systemPassword, const QString& userId,
                               const QString& password, const QString& title) {
    createDatabase(connectionString, systemPassword, userId, password, title, {});
}

void CreateDemoDatabase(const QString& connectionString, const QString& systemPassword, const QString& userId,
                        const QString& password, const QDate& today) {
    createDatabase(connectionString, systemPassword, userId, password, QString::fromLatin1(seed::kDemoTitle),
                   [&](ado::Connection& conn) { seed::LoadDemo(conn, today, systemPassword); });
}

UpgradeOutcome UpgradeSystemSet(const QString& connectionString, const QString& userId, const QString& password) {
    UpgradeOutcome outcome;
    outcome.to = seed::SeedVersion();
    ado::Connection conn;
    conn.Open(connectionString, userId, password);
    if (!HasConfigTables(conn))
        throw vb::Error(kErrRefused, QStringLiteral("The database holds no application tables."));
    inTransaction(conn, [&] {
        // Tables that came after the database was made; one made before the seed version
        // existed counts as version 0.
        AddMissingTables(conn);
        // Older databases get the protection and the functions translated statements call.
        for (const QString& s : ConfigSchema::dropProtectionStatements(conn.Target()) +
                 ConfigSchema::protectionStatements(conn.Target()) + ado::SchemaFunctionStatements(conn.Target()))
            conn.ExecuteNative(s);
        ado::Recordset stored = conn.Execute(QStringLiteral("SELECT MAX(qzSeedVersion) FROM qzZSystemSeedInfo"));
        outcome.from = stored.IsEOF() ? 0 : stored.Fields(0).Value().toInt();
        if (outcome.from > outcome.to)
            throw vb::Error(kErrRefused,
                            QStringLiteral("The system set of this database is newer than this program (version %1).")
                                .arg(outcome.from));
        if (outcome.from == outcome.to) {
            outcome.message = QStringLiteral("The system set is up to date.");
            return;
        }
        for (const QString& table : ConfigSchema::allTableNames())
            if (table.startsWith(ConfigSchema::prefix(true)))
                conn.Execute(QStringLiteral("DELETE FROM ") + table, nullptr, ado::adCmdText);
        // The designer's group and SYSTEM's membership; the user row is never touched.
        conn.Execute(QStringLiteral("INSERT INTO qzGroup (qzGroup, qzDescription) SELECT 'System', "
                                    "'Designer group (system set) - reserved' WHERE NOT EXISTS "
                                    "(SELECT 1 FROM qzGroup WHERE qzGroup = 'System')"),
                     nullptr, ado::adCmdText);
        conn.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) SELECT 'SYSTEM', 'System' "
                                    "WHERE NOT EXISTS (SELECT 1 FROM qzGroupUsersContainer WHERE qzUserId = 'SYSTEM' "
                                    "AND qzGroup = 'System')"),
                     nullptr, ado::adCmdText);
        seed::LoadSystemRows(conn);
        seed::BuildSystemSet(conn);
        seed::WriteSeedVersion(conn, outcome.to);
        seed::CheckSystemSet(conn);
        outcome.upgraded = true;
        outcome.message =
            QStringLiteral("System set upgraded from version %1 to %2.").arg(outcome.from).arg(outcome.to);
    });
    conn.Close();
    return outcome;
}

} // namespace catalog
