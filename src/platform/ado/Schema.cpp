// Schema rowsets (tables, columns, primary keys, foreign keys, views) with the ADO column
// names, read from each engine's catalog by plain SQL so that they work through ODBC too.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/sqlite/DatabasePassword.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace ado {
namespace detail {

namespace {
using Rows = QList<QVariantList>;
const QVariant N = vb::Null();

Rows query(Backend& engine, const QString& sql, const QVariantList& params = {}) {
    return queryRows(engine, sql, params);
}

struct Col {
    const char* name;
    int type;
};

// Feeds rows made here to a recordset as if an engine had returned them.
class RowsStatement final : public Statement {
public:
    RowsStatement(std::vector<ColumnInfo> cols, Rows rows) : m_cols(std::move(cols)), m_rows(std::move(rows)) {}
    const std::vector<ColumnInfo>& columns() override { return m_cols; }
    void execute(const QVariantList&) override {}
    bool next(RowBuilder& row) override {
        if (m_next >= m_rows.size())
            return false;
        for (const QVariant& v : m_rows[m_next++])
            variantToRaw(v, row);
        return true;
    }
    qint64 rowsAffected() override { return 0; }

private:
    std::vector<ColumnInfo> m_cols;
    Rows m_rows;
    qsizetype m_next = 0;
};

// Keeps the rows whose restricted columns equal the restrictions given (Empty matches all).
Rows restrict(const Rows& rows, const QVariantList& restrictions, const std::vector<int>& columns) {
    Rows out;
    for (const QVariantList& r : rows) {
        bool keep = true;
        for (size_t i = 0; i < columns.size() && qsizetype(i) < restrictions.size(); ++i) {
            const QVariant& want = restrictions[qsizetype(i)];
            if (columns[i] < 0 || vb::IsEmpty(want) || vb::IsNull(want))
                continue;
            if (r.value(columns[i]).toString() != want.toString())
                keep = false;
        }
        if (keep)
            out << r;
    }
    return out;
}

std::vector<ColumnInfo> describe(const std::vector<Col>& cols) {
    std::vector<ColumnInfo> out;
    for (const Col& c : cols) {
        ColumnInfo ci;
        ci.name = QString::fromLatin1(c.name);
        applyDeclaredType(QString::fromLatin1(c.type == adInteger            ? "INTEGER"
                                                  : c.type == adBoolean      ? "BOOLEAN"
                                                  : c.type == adLongVarWChar ? "TEXT"
                                                                             : "VARCHAR(128)"),
                          ci);
        out.push_back(ci);
    }
    return out;
}

const QString pgSchemas = QStringLiteral("NOT IN ('pg_catalog', 'information_schema', 'pg_toast')");

Rows tables(Backend& e) {
    Rows out;
    if (e.target() == SqlTarget::Sqlite) {
        for (const QVariantList& r :
             query(e,
                   QStringLiteral(
                       "SELECT name, type FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"))) {
            const QString name = r[0].toString();
            const QString type = r[1].toString() == QLatin1String("view")        ? QStringLiteral("VIEW")
                : name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) ? QStringLiteral("SYSTEM TABLE")
                                                                                 : QStringLiteral("TABLE");
            out << QVariantList{N, N, name, type, N};
        }
    } else {
        for (const QVariantList& r :
             query(e,
                   QStringLiteral("SELECT table_schema, table_name, table_type FROM information_schema.tables "
                                  "WHERE table_schema ") +
                       pgSchemas + QStringLiteral(" ORDER BY table_name")))
            out << QVariantList{
                N, r[0], r[1],
                r[2].toString() == QLatin1String("VIEW") ? QStringLiteral("VIEW") : QStringLiteral("TABLE"), N};
    }
    return out;
}

QStringList tableNames(Backend& e) {
    QStringList out;
    for (const QVariantList& r : tables(e))
        if (r[3].toString() != QLatin1String("SYSTEM TABLE"))
            out << r[2].toString();
    return out;
}

Rows columns(Backend& e) {
    Rows out;
    if (e.target() == SqlTarget::Sqlite) {
        for (const QString& t : tableNames(e)) {
            for (const QVariantList& r :
                 query(e,
                       QStringLiteral(
                           "SELECT cid, name, type, \"notnull\", dflt_value FROM pragma_table_info(?) ORDER BY cid"),
                       {t})) {
                ColumnInfo ci;
                applyDeclaredType(r[2].toString(), ci);
                const bool text = ci.type == adVarWChar || ci.type == adWChar || ci.type == adLongVarWChar;
                out << QVariantList{N,
                                    N,
                                    t,
                                    r[1],
                                    r[0].toInt() + 1,
                                    !vb::IsNull(r[4]),
                                    r[4],
                                    r[3].toInt() == 0,
                                    ci.type,
                                    text ? QVariant(ci.definedSize) : N,
                                    ci.type == adNumeric ? QVariant(ci.precision) : N,
                                    ci.type == adNumeric ? QVariant(ci.numericScale) : N};
            }
        }
    } else {
        for (
            const QVariantList& r : query(
                e,
                QStringLiteral(
                    "SELECT table_schema, table_name, column_name, ordinal_position, column_default, is_nullable, data_type, udt_name, "
                    "character_maximum_length, numeric_precision, numeric_scale FROM information_schema.columns WHERE table_schema ") +
                    pgSchemas + QStringLiteral(" ORDER BY table_name, ordinal_position"))) {
            QString declared = r[6].toString() == QLatin1String("USER-DEFINED") ? r[7].toString() : r[6].toString();
            if (!vb::IsNull(r[8]))
                declared += QStringLiteral("(%1)").arg(r[8].toLongLong());
            else if (declared == QLatin1String("numeric") && !vb::IsNull(r[9]))
                declared += QStringLiteral("(%1,%2)").arg(r[9].toInt()).arg(r[10].toInt());
            ColumnInfo ci;
            applyDeclaredType(declared, ci);
            const bool text = ci.type == adVarWChar || ci.type == adWChar || ci.type == adLongVarWChar;
            out << QVariantList{N,
                                r[0],
                                r[1],
                                r[2],
                                r[3].toInt(),
                                !vb::IsNull(r[4]),
                                r[4],
                                r[5].toString() == QLatin1String("YES"),
                                ci.type,
                                text ? QVariant(ci.definedSize) : N,
                                ci.type == adNumeric ? QVariant(ci.precision) : N,
                                ci.type == adNumeric ? QVariant(ci.numericScale) : N};
        }
    }
    return out;
}

Rows primaryKeys(Backend& e) {
    Rows out;
    if (e.target() == SqlTarget::Sqlite) {
        for (const QString& t : tableNames(e))
            for (const QVariantList& r :
                 query(e, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {t}))
                out << QVariantList{N, N, t, r[0], r[1].toInt(), N};
    } else {
        for (
            const QVariantList& r : query(
                e,
                QStringLiteral(
                    "SELECT tc.table_schema, tc.table_name, kcu.column_name, kcu.ordinal_position, tc.constraint_name "
                    "FROM information_schema.table_constraints tc JOIN information_schema.key_column_usage kcu "
                    "ON kcu.constraint_name = tc.constraint_name AND kcu.table_schema = tc.table_schema AND kcu.table_name = tc.table_name "
                    "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema ") +
                    pgSchemas + QStringLiteral(" ORDER BY tc.table_name, kcu.ordinal_position")))
            out << QVariantList{N, r[0], r[1], r[2], r[3].toInt(), r[4]};
    }
    return out;
}

Rows foreignKeys(Backend& e) {
    Rows out;
    if (e.target() == SqlTarget::Sqlite) {
        for (const QString& t : tableNames(e)) {
            for (const QVariantList& r :
                 query(e,
                       QStringLiteral("SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete "
                                      "FROM pragma_foreign_key_list(?) ORDER BY id, seq"),
                       {t})) {
                QVariant pkColumn = r[4];
                if (vb::IsNull(pkColumn)) { // the referenced table's own key
                    const Rows pk = query(e, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = ?"),
                                          {r[2], r[1].toInt() + 1});
                    pkColumn = pk.isEmpty() ? N : pk[0][0];
                }
                out << QVariantList{N, N, r[2], pkColumn, N, N, t, r[3], r[1].toInt() + 1, r[5], r[6], N, N};
            }
        }
    } else {
        for (
            const QVariantList& r : query(
                e,
                QStringLiteral(
                    "SELECT kp.table_schema, kp.table_name, kp.column_name, kf.table_schema, kf.table_name, kf.column_name, "
                    "kf.ordinal_position, rc.update_rule, rc.delete_rule, rc.unique_constraint_name, rc.constraint_name "
                    "FROM information_schema.referential_constraints rc "
                    "JOIN information_schema.key_column_usage kf ON kf.constraint_name = rc.constraint_name AND kf.constraint_schema = rc.constraint_schema "
                    "JOIN information_schema.key_column_usage kp ON kp.constraint_name = rc.unique_constraint_name "
                    "AND kp.constraint_schema = rc.unique_constraint_schema AND kp.ordinal_position = kf.position_in_unique_constraint "
                    "ORDER BY kf.table_name, rc.constraint_name, kf.ordinal_position")))
            out << QVariantList{N, r[0], r[1], r[2], N, r[3], r[4], r[5], r[6].toInt(), r[7], r[8], r[9], r[10]};
    }
    return out;
}

Rows views(Backend& e) {
    Rows out;
    if (e.target() == SqlTarget::Sqlite) {
        for (const QVariantList& r :
             query(e, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view' ORDER BY name")))
            out << QVariantList{N, N, r[0], r[1], N, false, N};
    } else {
        for (const QVariantList& r :
             query(e,
                   QStringLiteral("SELECT table_schema, table_name, view_definition, is_updatable "
                                  "FROM information_schema.views WHERE table_schema ") +
                       pgSchemas + QStringLiteral(" ORDER BY table_name")))
            out << QVariantList{N, r[0], r[1], r[2], N, r[3].toString() == QLatin1String("YES"), N};
    }
    return out;
}
} // namespace
} // namespace detail

using namespace detail;

Recordset Connection::OpenSchema(int schema, const QVariantList& restrictions) {
    Backend& engine = d->engine();
    std::vector<Col> cols;
    Rows rows;
    std::vector<int> restricted;
    try {
        switch (schema) {
            case adSchemaTables:
                cols = {{"TABLE_CATALOG", adVarWChar},
                        {"TABLE_SCHEMA", adVarWChar},
                        {"TABLE_NAME", adVarWChar},
                        {"TABLE_TYPE", adVarWChar},
                        {"DESCRIPTION", adVarWChar}};
                rows = tables(engine);
                restricted = {0, 1, 2, 3};
                break;
            case adSchemaColumns:
                cols = {{"TABLE_CATALOG", adVarWChar},      {"TABLE_SCHEMA", adVarWChar},
                        {"TABLE_NAME", adVarWChar},         {"COLUMN_NAME", adVarWChar},
                        {"ORDINAL_POSITION", adInteger},    {"COLUMN_HASDEFAULT", adBoolean},
                        {"COLUMN_DEFAULT", adLongVarWChar}, {"IS_NULLABLE", adBoolean},
                        {"DATA_TYPE", adInteger},           {"CHARACTER_MAXIMUM_LENGTH", adInteger},
                        {"NUMERIC_PRECISION", adInteger},   {"NUMERIC_SCALE", adInteger}};
                rows = columns(engine);
                restricted = {0, 1, 2, 3};
                break;
            case adSchemaPrimaryKeys:
                cols = {{"TABLE_CATALOG", adVarWChar}, {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
                        {"COLUMN_NAME", adVarWChar},   {"ORDINAL", adInteger},       {"PK_NAME", adVarWChar}};
                rows = primaryKeys(engine);
                restricted = {0, 1, 2};
                break;
            case adSchemaForeignKeys:
                cols = {
                    {"PK_TABLE_CATALOG", adVarWChar}, {"PK_TABLE_SCHEMA", adVarWChar},  {"PK_TABLE_NAME", adVarWChar},
                    {"PK_COLUMN_NAME", adVarWChar},   {"FK_TABLE_CATALOG", adVarWChar}, {"FK_TABLE_SCHEMA", adVarWChar},
                    {"FK_TABLE_NAME", adVarWChar},    {"FK_COLUMN_NAME", adVarWChar},   {"ORDINAL", adInteger},
                    {"UPDATE_RULE", adVarWChar},      {"DELETE_RULE", adVarWChar},      {"PK_NAME", adVarWChar},
                    {"FK_NAME", adVarWChar}};
                rows = foreignKeys(engine);
                restricted = {0, 1, 2, 4, 5, 6};
                break;
            case adSchemaViews:
                cols = {{"TABLE_CATALOG", adVarWChar},       {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
                        {"VIEW_DEFINITION", adLongVarWChar}, {"CHECK_OPTION", adBoolean},  {"IS_UPDATABLE", adBoolean},
                        {"DESCRIPTION", adVarWChar}};
                rows = views(engine);
                restricted = {0, 1, 2};
                break;
            default:
                raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
        }
        RowsStatement st(describe(cols), restrict(rows, restrictions, restricted));
        auto data = std::make_shared<RecordsetData>();
        data->conn = d;
        data->cursorType = adOpenStatic;
        data->lockType = adLockReadOnly;
        fillFromStatement(*data, st);
        d->errors.clear();
        return Recordset(data);
    } catch (const vb::Error& e) {
        d->fail(e);
    }
}

void Connection::SetDatabasePassword(const QString& newPassword, const QString& oldPassword) {
    Backend& engine = d->engine();
    if (engine.target() != SqlTarget::Sqlite || Kind() != ProviderJet)
        raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
    try {
        setDatabasePassword(engine, newPassword, oldPassword);
    } catch (const vb::Error& e) {
        d->fail(e);
    }
}

namespace {
// A server's log-on: the given user and password, else those of the connection string.
ConnectionParams serverParams(const QHash<QString, QString>& keys, const QString& userId, const QString& password) {
    ConnectionParams params;
    params.keys = keys;
    params.user = userId.isEmpty() ? keys.value(QStringLiteral("USER ID")) : userId;
    params.password = password.isEmpty() ? keys.value(QStringLiteral("PASSWORD")) : password;
    return params;
}
} // namespace

void Connection::CreateDatabase(const QString& connectionString, const QString& userId, const QString& password) {
    const QHash<QString, QString> keys = parseConnectionString(connectionString);
    switch (ProviderKindOf(connectionString)) {
        case ProviderJet: {
            createSqliteFile(keys.value(QStringLiteral("DATA SOURCE")));
            const QString dbPassword = keys.value(QStringLiteral("JET OLEDB:DATABASE PASSWORD"));
            if (!dbPassword.isEmpty()) {
                Connection c;
                c.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%1\"")
                           .arg(keys.value(QStringLiteral("DATA SOURCE"))));
                c.SetDatabasePassword(dbPassword, QString());
                c.Close();
            }
            return;
        }
        case ProviderSqlServer: {
            createPostgresDatabase(serverParams(keys, userId, password));
            return;
        }
        default:
            raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
    }
}

void Connection::DropDatabase(const QString& connectionString, const QString& userId, const QString& password) {
    const QHash<QString, QString> keys = parseConnectionString(connectionString);
    switch (ProviderKindOf(connectionString)) {
        case ProviderJet: removeSqliteFile(keys.value(QStringLiteral("DATA SOURCE"))); return;
        case ProviderSqlServer: {
            dropPostgresDatabase(serverParams(keys, userId, password));
            return;
        }
        default:
            raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
    }
}

} // namespace ado
