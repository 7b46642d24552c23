#pragma once
// A connection to the application database, opened by an ADO connection string:
//   Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>      the embedded SQLite file (kind 1)
//   Provider=SQLOLEDB;Data Source=<host[,port]>;Initial Catalog=<db>   PostgreSQL (kind 2)
//   Provider=MSDASQL;DSN=<dsn> or Driver=<driver>;...          unixODBC (kind 3)
//   File Name=<file.udl>                                       a data link file holding one of these;
//                                                               once open, the connection reports that string
// Connection is a handle: copies refer to the same connection, as object references do.
// Failures throw vb::Error with the engine's own message; Errors() keeps the last ones.

#include "platform/ado/AdoTypes.h"
#include "platform/ado/SqlTarget.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace ado {

namespace detail {
struct ConnectionData;
class InsertRowSource;
}
class Recordset;

// Called while a statement waits for the database, about every 50 ms, with the time waited
// so far; once more with -1 when the wait is over. False stops the wait: the statement
// fails with "stopped" (or, when its change may already stand, as a lost connection).
// Called only on the thread that set it; empty: waits are not told.
using WaitHook = std::function<bool(int waitedMs)>;
void SetWaitHook(WaitHook hook);
// On the calling thread, a wait that no hook hears ends after `ms` as if stopped, saying
// the database did not answer in that time: with no one to stop it, a server that never
// answers would hold the thread for good. 0 (the default) waits as long as the engine does.
void SetThreadWaitLimit(int ms);

struct ErrorItem {
    int number = 0;
    QString description;
    QString source;
};

class Connection {
public:
    Connection(); // a new, closed connection

    QString ConnectionString() const;
    void setConnectionString(const QString& text); // error 3705 while open
    int ConnectionTimeout() const; // seconds, default 15
    void setConnectionTimeout(int seconds);
    int CommandTimeout() const; // seconds, default 30; 0 waits for ever
    void setCommandTimeout(int seconds);
    int CursorLocation() const; // adUseServer (default) or adUseClient
    void setCursorLocation(int location);
    // adModeShareExclusive: an embedded file is locked for this connection alone from the
    // open on (the open fails while another connection reads or writes it). Error 3705
    // while open.
    int Mode() const;
    void setMode(int mode);
    int State() const; // adStateClosed or adStateOpen
    ProviderKind Kind() const; // of the connection string
    SqlTarget Target() const; // the engine texts are translated for; open only
    // True when the server itself asked for the password given to Open and accepted it
    // (PostgreSQL with password authentication); false for a file, a server that trusted
    // the client, or a closed connection.
    bool ServerCheckedPassword() const;

    // Opens with the string given (or ConnectionString); user and password given here
    // win over "User ID" and "Password" in the string. Throws when already open.
    void Open(const QString& connectionString = QString(), const QString& userId = QString(),
              const QString& password = QString());
    void Close();

    // Runs one statement after translating it for the engine; the rows it changed go to
    // *recordsAffected. A statement that returns rows gives an open, read-only recordset.
    Recordset Execute(const QString& commandText, qint64* recordsAffected = nullptr, int options = adCmdUnspecified);
    // A text that differs whenever what this connection reads may have changed since it last
    // gave it: a commit by another connection or program, a change of rows or tables made on
    // this one; what was read under one text may be kept until the text changes. Empty when
    // the engine cannot tell (ODBC) and inside a transaction, whose changes may still be
    // undone. One small statement.
    QByteArray DataVersion() const;
    // Runs one statement written in the engine's own language, untranslated: for schema
    // code made for the engine (names quoted as they must be stored, functions, triggers).
    void ExecuteNative(const QString& engineText);

    // Adds `rows` (one value per name of `columns`) to `table`, named as stored: all of them
    // or, when the engine refuses one, none (throws), in a transaction or savepoint of its
    // own. PostgreSQL takes them in one COPY, the others by one prepared INSERT.
    void InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows);
    // The same for the rows `next` gives as they are asked for (false after the last): the
    // server works on the first while the next are made.
    void InsertRows(const QString& table, const QStringList& columns, const std::function<bool(QVariantList&)>& next);
    // The same for at most `most` rows of `source` from its current row on: its fields
    // `fields` (by index) to the columns of the same place in `columns`, a Null of column i
    // as nullAs[i] where that is given. The source then stands after the rows it gave (after
    // a refusal, anywhere). An engine that can takes the values as the source holds them,
    // without making field values of them. The rows given.
    qint64 InsertRows(const QString& table, const QStringList& columns, Recordset& source, const QList<int>& fields,
                      qint64 most, const QVariantList& nullAs = {});

    // The result columns of a statement, found by preparing it (translated) without running
    // it: names, types, sizes, base table and column, key and auto-increment flags. An
    // expression whose type only its values would show is reported as text of 255.
    // The text the engine receives for a statement written in the configuration dialect,
    // its names resolved against this database.
    QString TranslateStatement(const QString& commandText);
    QList<ColumnInfo> DescribeColumns(const QString& commandText);

    // Nested levels are savepoints. BeginTrans returns the new level (1 for the outermost).
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    int TransactionLevel() const;

    // The errors of the last failed operation (empty after one that succeeded).
    QList<ErrorItem> Errors() const;

    // Schema rowsets: adSchemaTables (20), adSchemaColumns (4), adSchemaPrimaryKeys (28),
    // adSchemaForeignKeys (27), adSchemaViews (23), adSchemaIndexes (12),
    // adSchemaCheckConstraints (5), with the ADO column names (indexes: one row per index
    // column; columns with COLLATION_NAME "NOCASE" for a text that ignores case; foreign keys
    // with DEFERRABILITY 1 initially deferred, 2 deferrable, 3 not; checks with their
    // TABLE_NAME, restricted by it as the sixth).
    // restrictions: as ADO orders them (catalog, schema, table, ...); Empty ones match all.
    Recordset OpenSchema(int schema, const QVariantList& restrictions = {});

    // The database password of an embedded file (kind 1): stored as an Argon2id hash in
    // the file; oldPassword must match the present one. An empty new password removes it.
    void SetDatabasePassword(const QString& newPassword, const QString& oldPassword);

    // Creates an empty database: a new SQLite file (kind 1, error when it exists) or a new
    // PostgreSQL database (kind 2; needs the right to create databases).
    static void CreateDatabase(const QString& connectionString, const QString& userId = QString(),
                               const QString& password = QString());
    // Removes a database: the SQLite file with its journal files, or the PostgreSQL
    // database (nobody may be connected to it). For undoing a creation that failed halfway.
    static void DropDatabase(const QString& connectionString, const QString& userId = QString(),
                             const QString& password = QString());

    bool operator==(const Connection& other) const { return d == other.d; }
    bool operator!=(const Connection& other) const { return d != other.d; }

    std::shared_ptr<detail::ConnectionData> data() const { return d; }

private:
    friend class Recordset;
    class RecordsetRows;
    explicit Connection(std::shared_ptr<detail::ConnectionData> data) : d(std::move(data)) {}
    void insertRows(const QString& table, const QStringList& columns, detail::InsertRowSource& rows);
    std::shared_ptr<detail::ConnectionData> d;
};

// The provider kind of a connection string: 1 when it names ".JET.", 2 "SQLOLEDB",
// 3 "MSDASQL" (or a DSN or Driver without a provider), else 0.
ProviderKind ProviderKindOf(const QString& connectionString);

// The value of one key of a connection string ("Data Source"), as the layer reads it:
// keys without regard to case, quoted values unquoted; "" when the key is missing.
QString ConnectionStringValue(const QString& connectionString, const QString& key);

// The connection string a data link file holds: the first line (of UTF-16 with its
// byte-order mark, or UTF-8) that is neither a section nor a comment. Raises when the
// file cannot be read or holds none.
QString ReadDataLink(const QString& path);
// Writes a data link file: UTF-16LE with a byte-order mark, the lines "[oledb]",
// "; Everything after this line is an OLE DB initstring" and the string, each ended by
// CR LF; owner-only (0600). A file that cannot be written raises error 75 and keeps
// its former content.
void WriteDataLink(const QString& path, const QString& connectionString);

// The connection string as it may be shown: the values of "Password" and "PWD" as "****".
QString MaskedConnectionString(const QString& connectionString);

} // namespace ado
