// Schema rowsets (tables, columns, primary keys, foreign keys, views, indexes, checks) with the ADO column
// names. Each engine reads its rows from its own catalog (Backend::schema); the columns,
// their types and the restrictions are the same for all.

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/sqlite/DatabasePassword.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace ado {
namespace detail {

namespace {
using Rows = SchemaRows;

// One column of a schema rowset as the tables in OpenSchema list it: its ADO name and an ADO type
// constant. The type only picks one of the declarations in describe(), which then gives the field
// its real attributes.
struct Col {
    const char* name;
    int type;
};

// Feeds rows made here to a recordset as if an engine had returned them.
class RowsStatement final : public Statement {
public:
    // Takes both lists by value and moves them in, so the statement owns its rows and needs
    // nothing from the engine while it is read.
    RowsStatement(std::vector<ColumnInfo> cols, Rows rows) : m_cols(std::move(cols)), m_rows(std::move(rows)) {}
    const std::vector<ColumnInfo>& columns() override { return m_cols; }
    void execute(const QVariantList&) override {}
    // Adds the values to the builder by position, so each row must hold as many values as there
    // are columns, in the same order. The builder is not cleared here: it has to come in empty, or
    // the values would follow those of the row before.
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
        // Stops at the shorter of the two lists: a restriction left off the end matches every row,
        // and one beyond the positions listed in columns is ignored.
        for (size_t i = 0; i < columns.size() && qsizetype(i) < restrictions.size(); ++i) {
            const QVariant& want = restrictions[qsizetype(i)];
            // A column of -1 marks a restriction that holds a place in the argument list but is
            // not tested against the rows. Null matches everything, just as Empty does.
            if (columns[i] < 0 || vb::IsEmpty(want) || vb::IsNull(want))
                continue;
            // Both sides are compared as text, so an ordinal of 3 equals a restriction of "3"; the
            // comparison is case-sensitive. value() gives an invalid QVariant for a row too short
            // to have the column, where indexing would run past its end.
            if (r.value(columns[i]).toString() != want.toString())
                keep = false;
        }
        if (keep)
            out << r;
    }
    return out;
}

// The table a restriction names, read alone by the engine; empty when it names none.
QString restrictedName(const QVariantList& restrictions, qsizetype i) {
    // value() rather than indexing, since callers may pass fewer restrictions than this position;
    // a missing one also ends up as an empty name.
    const QVariant v = restrictions.value(i);
    return vb::IsEmpty(v) || vb::IsNull(v) ? QString() : v.toString();
}

std::vector<ColumnInfo> describe(const std::vector<Col>& cols) {
    std::vector<ColumnInfo> out;
    for (const Col& c : cols) {
        ColumnInfo ci;
        ci.name = QString::fromLatin1(c.name);
        // Goes through the declared-type parser so that size and type are filled in the same way
        // as for a declared table column. Any type not named here becomes VARCHAR(128), so a
        // rowset column of a further type needs its own case.
        applyDeclaredType(QString::fromLatin1(c.type == adInteger            ? "INTEGER"
                                                  : c.type == adBoolean      ? "BOOLEAN"
                                                  : c.type == adLongVarWChar ? "TEXT"
                                                                             : "VARCHAR(128)"),
                          ci);
        out.push_back(ci);
    }
    return out;
}

} // namespace

// Builds one row of the adSchemaColumns rowset from what an engine knows of a column. The values
// are matched to names by position alone, so their order must stay that of the 15 columns listed
// for adSchemaColumns in OpenSchema.
QVariantList schemaColumnRow(const QVariant& schema, const QVariant& table, const QVariant& column, int ordinal,
                             const QVariant& defaultValue, bool nullable, const QString& declared,
                             const QVariant& collation, const QVariant& generation, bool stored) {
    ColumnInfo ci;
    applyDeclaredType(declared, ci);
    const QVariant N = vb::Null();
    // Decides which details apply: a text column gets a maximum length and may show a collation, a
    // numeric one gets precision and scale, and the rest stay Null.
    const bool text = ci.type == adVarWChar || ci.type == adWChar || ci.type == adLongVarWChar;
    // The has-default flag is false only for a Null default, so a column without one must be
    // passed as vb Null. Collation and generation may also be left invalid, which turns into Null.
    return {N,
            schema,
            table,
            column,
            ordinal,
            !vb::IsNull(defaultValue),
            defaultValue,
            nullable,
            ci.type,
            text ? QVariant(ci.definedSize) : N,
            ci.type == adNumeric ? QVariant(ci.precision) : N,
            ci.type == adNumeric ? QVariant(ci.numericScale) : N,
            collation.isValid() && text ? collation : N,
            generation.isValid() && !vb::IsNull(generation) ? generation : N,
            stored};
}
} // namespace detail

using namespace detail;

// Each case sets three things that must agree: the column list, the engine's rows in that column
// order, and `restricted`, where entry i is the column that restriction i is tested against. The
// common tail then filters the rows and loads them into a recordset.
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
                rows = engine.schema().tables(engine);
                restricted = {0, 1, 2, 3};
                break;
            case adSchemaColumns:
                cols = {{"TABLE_CATALOG", adVarWChar},      {"TABLE_SCHEMA", adVarWChar},
                        {"TABLE_NAME", adVarWChar},         {"COLUMN_NAME", adVarWChar},
                        {"ORDINAL_POSITION", adInteger},    {"COLUMN_HASDEFAULT", adBoolean},
                        {"COLUMN_DEFAULT", adLongVarWChar}, {"IS_NULLABLE", adBoolean},
                        {"DATA_TYPE", adInteger},           {"CHARACTER_MAXIMUM_LENGTH", adInteger},
                        {"NUMERIC_PRECISION", adInteger},   {"NUMERIC_SCALE", adInteger},
                        {"COLLATION_NAME", adVarWChar},     {"GENERATION_EXPRESSION", adLongVarWChar},
                        {"GENERATION_STORED", adBoolean}};
                // Restriction 2 is the table name, handed to the engine so that it need not read
                // the other tables' columns. restrict() still tests every restriction on what
                // comes back.
                rows = engine.schema().columns(engine, restrictedName(restrictions, 2));
                restricted = {0, 1, 2, 3};
                break;
            case adSchemaPrimaryKeys:
                cols = {{"TABLE_CATALOG", adVarWChar}, {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
                        {"COLUMN_NAME", adVarWChar},   {"ORDINAL", adInteger},       {"PK_NAME", adVarWChar}};
                rows = engine.schema().primaryKeys(engine);
                restricted = {0, 1, 2};
                break;
            case adSchemaForeignKeys:
                cols = {
                    {"PK_TABLE_CATALOG", adVarWChar}, {"PK_TABLE_SCHEMA", adVarWChar},  {"PK_TABLE_NAME", adVarWChar},
                    {"PK_COLUMN_NAME", adVarWChar},   {"FK_TABLE_CATALOG", adVarWChar}, {"FK_TABLE_SCHEMA", adVarWChar},
                    {"FK_TABLE_NAME", adVarWChar},    {"FK_COLUMN_NAME", adVarWChar},   {"ORDINAL", adInteger},
                    {"UPDATE_RULE", adVarWChar},      {"DELETE_RULE", adVarWChar},      {"PK_NAME", adVarWChar},
                    {"FK_NAME", adVarWChar},          {"DEFERRABILITY", adInteger}};
                rows = engine.schema().foreignKeys(engine, restrictedName(restrictions, 5));
                // The column names are not restrictable, so positions shift: restriction 3 is
                // tested on column 4 (FK_TABLE_CATALOG) and restriction 5 on column 6
                // (FK_TABLE_NAME), which is why the engine is given restriction 5 above.
                restricted = {0, 1, 2, 4, 5, 6};
                break;
            case adSchemaViews:
                cols = {{"TABLE_CATALOG", adVarWChar},       {"TABLE_SCHEMA", adVarWChar}, {"TABLE_NAME", adVarWChar},
                        {"VIEW_DEFINITION", adLongVarWChar}, {"CHECK_OPTION", adBoolean},  {"IS_UPDATABLE", adBoolean},
                        {"DESCRIPTION", adVarWChar}};
                rows = engine.schema().views(engine);
                restricted = {0, 1, 2};
                break;
            case adSchemaIndexes:
                cols = {{"TABLE_CATALOG", adVarWChar},
                        {"TABLE_SCHEMA", adVarWChar},
                        {"TABLE_NAME", adVarWChar},
                        {"INDEX_CATALOG", adVarWChar},
                        {"INDEX_SCHEMA", adVarWChar},
                        {"INDEX_NAME", adVarWChar},
                        {"PRIMARY_KEY", adBoolean},
                        {"UNIQUE", adBoolean},
                        {"CLUSTERED", adBoolean},
                        {"NULLS", adInteger},
                        {"ORDINAL_POSITION", adInteger},
                        {"COLUMN_NAME", adVarWChar},
                        {"FILTER_CONDITION", adLongVarWChar},
                        {"EXPRESSION", adLongVarWChar},
                        {"DESCENDING", adBoolean}};
                rows = engine.schema().indexes(engine);
                restricted = {0, 1, 5, -1, 2}; // catalog, schema, index name, type, table name
                break;
            case adSchemaCheckConstraints:
                // With the table each belongs to, which the engines' catalogs give alongside.
                cols = {{"CONSTRAINT_CATALOG", adVarWChar}, {"CONSTRAINT_SCHEMA", adVarWChar},
                        {"CONSTRAINT_NAME", adVarWChar},    {"CHECK_CLAUSE", adLongVarWChar},
                        {"DESCRIPTION", adVarWChar},        {"TABLE_NAME", adVarWChar}};
                rows = engine.schema().checks(engine, restrictedName(restrictions, 5));
                // Restrictions 3 and 4 are accepted but not tested, which puts the table name at
                // restriction 5, the position handed to the engine above.
                restricted = {0, 1, 2, -1, -1, 5};
                break;
            default:
                // Must not return: past the switch the empty column list would be made into a
                // recordset without fields.
                raise(3251, QStringLiteral("Operation requested by the application is not supported by the provider."));
        }
        // The statement lives only in this block, so the recordset has to take all its rows before
        // the return.
        RowsStatement st(describe(cols), restrict(rows, restrictions, restricted));
        auto data = newRecordsetData();
        data->conn = d;
        data->cursorType = adOpenStatic;
        data->lockType = adLockReadOnly;
        fillFromStatement(*data, st);
        // Reached only when everything above succeeded, so errors of earlier calls are dropped
        // only by a successful one.
        d->errors.clear();
        return Recordset(data);
    } catch (const vb::Error& e) {
        // Has to leave by throwing, as there is no recordset to return after it.
        d->fail(e);
    }
}

void Connection::SetDatabasePassword(const QString& newPassword, const QString& oldPassword) {
    Backend& engine = d->engine();
    // Both conditions are needed: the engine must be SQLite and the connection must have been
    // opened under the Jet provider.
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
    // User and password fall back separately: a given user with an empty password is paired with
    // the PASSWORD of the connection string. The keys are looked up in upper case, as
    // parseConnectionString must deliver them.
    params.user = userId.isEmpty() ? keys.value(QStringLiteral("USER ID")) : userId;
    params.password = password.isEmpty() ? keys.value(QStringLiteral("PASSWORD")) : password;
    return params;
}
} // namespace

void Connection::CreateDatabase(const QString& connectionString, const QString& userId, const QString& password) {
    const QHash<QString, QString> keys = parseConnectionString(connectionString);
    switch (ProviderKindOf(connectionString)) {
        case ProviderJet: {
            const QString file = keys.value(QStringLiteral("DATA SOURCE"));
            // The file is made first without a password; one asked for is then set through an
            // ordinary connection, with an empty old password.
            createSqliteFile(file);
            const QString dbPassword = keys.value(QStringLiteral("JET OLEDB:DATABASE PASSWORD"));
            if (!dbPassword.isEmpty()) {
                try {
                    // Declared inside the try, so when a step throws, the connection is destroyed
                    // before the handler removes the file it had open.
                    Connection c;
                    // The quotes keep a path containing a semicolon in one piece when the string
                    // is parsed.
                    c.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"%1\"").arg(file));
                    c.SetDatabasePassword(dbPassword, QString());
                    c.Close();
                } catch (const vb::Error&) {
                    // A file without the password it was asked for is not kept.
                    removeSqliteFile(file);
                    // The caller gets the original error, not one about the clean-up.
                    throw;
                }
            }
            return;
        }
        case ProviderSqlServer: {
            // The SQL Server provider kind is served by a PostgreSQL server, here and in
            // DropDatabase.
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
        // A Jet database is just its file, so the user and password given play no part.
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
