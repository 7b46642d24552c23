#include "catalog/ConfigDatabase.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Recordset.h"
#include "platform/crypt/PasswordHash.h"
#include "platform/vb/Error.h"

#include <QSet>

namespace catalog {

namespace {

// Application-defined error numbers of the creation.
constexpr int kErrRefused = 31001;

void addRow(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values)
{
    ado::Recordset rs;
    rs.Open(table, conn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    rs.AddNew(names, values);
    rs.Close();
}

} // namespace

QString DefaultFormGenerator() { return QStringLiteral("Default"); }

bool HasConfigTables(ado::Connection& conn)
{
    QSet<QString> ours;
    for (const QString& name : ConfigSchema::allTableNames())
        ours.insert(name.toLower());
    ado::Recordset tables = conn.OpenSchema(ado::adSchemaTables);
    for (; !tables.IsEOF(); tables.MoveNext())
        if (ours.contains(tables.Fields(QStringLiteral("TABLE_NAME")).Value().toString().toLower()))
            return true;
    return false;
}

void CreateConfigTables(ado::Connection& conn, const QString& systemPassword)
{
    if (systemPassword.isEmpty())
        throw vb::Error(kErrRefused, QStringLiteral("The password of the user SYSTEM must not be empty."));
    if (HasConfigTables(conn))
        throw vb::Error(kErrRefused,
                        QStringLiteral("The database already holds configuration tables; nothing was changed."));
    const QString hash = cipher::hashPassword(systemPassword);
    if (hash.isEmpty())
        throw vb::Error(7, QStringLiteral("Out of memory"));

    conn.BeginTrans();
    try {
        for (const QString& statement : ConfigSchema::createStatements(conn.Target()))
            conn.Execute(statement, nullptr, ado::adCmdText);

        const QString system = QStringLiteral("System");
        addRow(conn, QStringLiteral("qzGroup"), {"qzGroup", "qzDescription"}, {system, system});
        addRow(conn, QStringLiteral("qzGroupUsers"), {"qzUserId", "qzUserPassword"}, {QStringLiteral("SYSTEM"), hash});
        addRow(conn, QStringLiteral("qzGroupUsersContainer"), {"qzUserId", "qzGroup"}, {QStringLiteral("SYSTEM"), system});
        addRow(conn, QStringLiteral("qzUserConfigSiteInfo"), {"qzUserConfigName", "qzAppName"},
               {QString(), QStringLiteral("New Application")});
        // The generator a new catalog takes: the values the application wizard gives one.
        addRow(conn, QStringLiteral("qzUserConfigCatalogGenerator"),
               {"qzFormGenerator", "qzMemoRows", "qzPublicDirectoryView", "qzPublicCardView", "qzPublicHeaderView",
                "qzUserDirectoryView", "qzUserCardView", "qzUserHeaderView", "qzDirectoryViewName",
                "qzCardViewName", "qzCardHeaderViewName", "qzShowGroupByBox", "qzShowColumnHeaders",
                "qzShowAutoPreview", "qzAutoPreviewLines", "qzAllowAdd", "qzAllowDelete", "qzAllowModify"},
               {DefaultFormGenerator(), 8, 0, 0, 0, 1, 1, 1, QStringLiteral("Directory"), QStringLiteral("Card"),
                QStringLiteral("Card Header"), 1, 1, 1, 3, 1, 1, 1});
        // The key is left to the database (it takes 1), so later rows never collide with it.
        addRow(conn, QStringLiteral("qzUserConfigButtonGroup"), {"qzUserConfigButtonDesc", "qzUseSmallIcons"},
               {QStringLiteral("Catalogs"), 0});
        conn.CommitTrans();
    } catch (...) {
        try {
            conn.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
}

void CreateApplicationDatabase(const QString& connectionString, const QString& systemPassword,
                               const QString& userId, const QString& password)
{
    if (systemPassword.isEmpty())
        throw vb::Error(kErrRefused, QStringLiteral("The password of the user SYSTEM must not be empty."));
    ado::Connection::CreateDatabase(connectionString, userId, password);
    try {
        ado::Connection conn;
        conn.Open(connectionString, userId, password);
        try {
            CreateConfigTables(conn, systemPassword);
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
        }
        throw;
    }
}

} // namespace catalog
