#pragma once
// The hooks one engine implements (sqlite/, postgres/, odbc/); everything else of the data
// layer is written once over them. Every failure is thrown as vb::Error carrying the
// engine's own message.

#include "platform/ado/AdoTypes.h"
#include "platform/ado/RowSet.h"
#include "platform/ado/SqlTarget.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace ado::detail {

// Error numbers the layer raises (as ADO programs see them).
constexpr int ErrCommand = -2147217900; // the engine refused a statement
constexpr int ErrOpen = -2147467259; // the connection could not be made
constexpr int ErrRowChanged = -2147217864; // optimistic check failed
constexpr int ErrPassword = -2147217843; // wrong database password
constexpr int ErrRelatedRow = -2147217873; // a foreign key refused the change
// The link to the database server broke: nothing of the failed operation was done, and the
// next one connects again.
constexpr int ErrConnectionLost = -2147220991;
// The link broke while a change was on its way: the server may have done it or not.
constexpr int ErrConnectionLostUnsure = -2147220990;

// The user stopped a wait for the database: nothing of the statement was done.
constexpr int ErrWaitStopped = -2147220989;
// A statement asked of a connection that still waits for the answer to another one.
constexpr int ErrStillWaiting = -2147220988;
// The server asks for a password and none was given.
constexpr int ErrPasswordNeeded = -2147220987;

// The texts of the four.
QString connectionLostText();
QString connectionLostUnsureText();
QString waitStoppedText();
QString stillWaitingText();

// A text bound as a value must not hold the character NUL (code 0): a server refuses it,
// and SQLite would keep it while its own text functions (length() among them) stop there,
// so no column rule could see past it. Throws ErrCommand with nulText() for such a text.
void RefuseNulText(const QString& text);
// The refusal's words; with `field`, those of a record's write naming the field.
QString nulText(const QString& field = QString());

// The engine's refusal of a change a foreign key forbids, as the user reads it: a row other
// rows still use (`deleting`), or a value naming a row that does not exist. `table` names
// the other table when the engine tells it.
QString relatedRowText(bool deleting, const QString& table = QString());

// The parts of a connection string the engines need.
struct ConnectionParams {
    QHash<QString, QString> keys; // upper-case key -> value, as written in the string
    QString user;
    QString password;
    int connectionTimeout = 15;
    QString value(const char* key) const { return keys.value(QString::fromLatin1(key)); }
};

// One prepared statement. columns() is known from preparing alone; execute() runs it
// with bound values (`?` markers, numbered from 1 in the text by the backend's marker()).
class Statement {
public:
    virtual ~Statement() = default;
    virtual const std::vector<ColumnInfo>& columns() = 0;
    virtual void execute(const QVariantList& params) = 0;
    // Appends the next result row, one value per column, to `row`; false after the last.
    virtual bool next(RowBuilder& row) = 0;
    virtual qint64 rowsAffected() = 0;
    // A recordset will read the rows at once after execute(), at most this many (0: all);
    // set before execute() so that an engine can send them one at a time and stop early.
    virtual void setMaxRows(qint64 count) { Q_UNUSED(count); }
    // True when next() may go on on another thread while nothing else uses the connection
    // (it then touches nothing but the statement and the connection): the rows of a large
    // result keep arriving there after the recordset's open has returned.
    virtual bool readsOnAnotherThread() const { return false; }
    // Rows the open reads itself before the rest go on on another thread: a result this
    // small is read whole before the open returns.
    virtual quint32 rowsReadAtOpen() const { return 10000; }
    // What ends, from the thread that waits for them, the reading of rows going on on another
    // thread (the user stopped the wait): next() there fails soon after. Empty: it cannot be ended.
    virtual std::function<void()> stopper() const { return {}; }
};

// The rows insertRows takes, one after another. Each value is there as a field value and,
// where it comes from the rows of a recordset, as they hold it: an engine that writes the
// stored form itself spares the making of a field value (a text's QString, above all).
class InsertRowSource {
public:
    virtual ~InsertRowSource() = default;
    virtual bool next() = 0; // on to the next row; false after the last
    virtual QVariant value(int column) = 0;
    // The value as stored and what it would be as a field value; false where there is none
    // to take (then value() gives it).
    virtual bool stored(int column, RawValue& raw, ValueKind& kind) {
        Q_UNUSED(column);
        Q_UNUSED(raw);
        Q_UNUSED(kind);
        return false;
    }
};

// The rows of one schema rowset, in the column order OpenSchema (Schema.cpp) declares.
using SchemaRows = QList<QVariantList>;
class Backend;

// The schema rowsets as one engine's own catalog gives them, one hook per rowset, read by
// plain SQL through any backend that reaches the engine (its own, or ODBC). Unqualified
// names stay Null; restrictions are applied by the layer.
struct SchemaHooks {
    SchemaRows (*tables)(Backend&); // TABLE, VIEW or SYSTEM TABLE
    // With a table name only that table's rows are read (empty: every table).
    SchemaRows (*columns)(Backend&, const QString& table);
    SchemaRows (*primaryKeys)(Backend&);
    SchemaRows (*foreignKeys)(Backend&, const QString& table);
    SchemaRows (*views)(Backend&);
    SchemaRows (*indexes)(Backend&); // one row per index column
    SchemaRows (*checks)(Backend&, const QString& table); // the CHECK constraints of a table (empty: all)
    // The triggers of a table: name, the statement that makes it as the engine keeps it, and
    // where it runs a function (PostgreSQL) that function's name and the statement making it.
    SchemaRows (*triggers)(Backend&, const QString& table);
    // What a table's definition says beyond its columns and rules: "WITHOUT ROWID", and
    // "ROWID KEY" for a key that is the row id without AUTOINCREMENT (SQLite).
    QStringList (*tableTraits)(Backend&, const QString& table);
};

class Backend {
public:
    virtual ~Backend() = default;
    // A statement waits for the engine's answer and the wait hook runs other work meanwhile
    // (EngineWait): none of it may use this engine.
    bool waiting = false;
    virtual SqlTarget target() const = 0;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    // The parameter marker of the n-th value (from 1) in texts the layer generates, for a
    // value of the given column (an engine that cannot infer the type may cast it).
    virtual QString marker(int n, const ColumnInfo& column) const {
        Q_UNUSED(n);
        Q_UNUSED(column);
        return QStringLiteral("?");
    }
    virtual void setCommandTimeout(int seconds) = 0;
    // False when INSERT/UPDATE ... RETURNING gives no rows through this engine; written rows
    // are then read back by a SELECT (by row id after an INSERT).
    virtual bool supportsReturning() const { return true; }
    // The outermost transaction; nested levels are savepoints issued by the layer.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Key and auto-increment facts of a table's columns (by column name, any case),
    // for engines whose statements cannot say it (ODBC). Default: nothing known.
    virtual void describeTable(const QString& table, std::vector<ColumnInfo>& columns) {
        Q_UNUSED(table);
        Q_UNUSED(columns);
    }
    // True when the server asked for the password given at the open and accepted it.
    virtual bool serverCheckedPassword() const { return false; }
    // A link to a server that may break under it (an embedded file has none): only then are
    // the three below asked.
    virtual bool hasLink() const { return false; }
    // Looks, without waiting, whether the server has ended the link while it stood idle
    // (a restart, the session ended by an administrator); called before an operation.
    virtual void checkLink() {}
    // The link to the server is gone: the engine must be opened again.
    virtual bool linkLost() const { return false; }
    // It was gone before the last statement reached the server, or the server ended the
    // session itself and with it whatever that statement began: nothing of it was done.
    virtual bool lostBeforeRunning() const { return false; }
    // The schema rowsets of the engine this backend reaches.
    virtual const SchemaHooks& schema() const = 0;
    // A text that differs whenever what this engine reads may have changed since it was last
    // given: a commit by any connection or program, a change made on this one. Empty when the
    // engine cannot tell, and inside a transaction, whose changes may still be undone.
    virtual QByteArray dataVersion() { return {}; }
    // Adds the rows `rows` gives (one value per named column each) to a table; a refused
    // row fails the call and the caller undoes what went in. Default: one prepared INSERT
    // run for each row; an engine with a faster way in overrides it.
    virtual void insertRows(const QString& table, const QStringList& columns, InsertRowSource& rows);
};

// One wait of an engine for its answer, made in slices of at most kSliceMs: after each the
// engine calls goOn(), which calls the wait hook (SetWaitHook) about every slice, on the
// thread that set it; elsewhere the wait just goes on. The engine is marked waiting while
// the hook runs (none while a link is being made).
class EngineWait {
public:
    static constexpr int kSliceMs = 50;
    explicit EngineWait(Backend* engine);
    ~EngineWait(); // tells the hook the wait is over, when it heard of it
    EngineWait(const EngineWait&) = delete;
    EngineWait& operator=(const EngineWait&) = delete;
    // False once the user chose to stop waiting.
    bool goOn();
    // True when the wait hook hears of this wait (it is set, and on this thread).
    bool heard() const;

    qint64 waitedMs() const;

private:
    Backend* m_engine;
    bool m_hooked;
    bool m_told = false;
    qint64 m_start;
    qint64 m_lastCall;
};

std::unique_ptr<Backend> openSqlite(const ConnectionParams& params);
std::unique_ptr<Backend> openPostgres(const ConnectionParams& params);
std::unique_ptr<Backend> openOdbc(const ConnectionParams& params);
// A row of the columns rowset; type, size, precision and scale come from the declared type
// as applyDeclaredType reads it. A column has a default when defaultValue is not Null.
// `collation` is "NOCASE" for a text compared without regard to case, else Null or the
// engine's own name for how it compares. A computed column has its expression in
// `generation` (else Null), and `stored` when its values are kept in the rows.
QVariantList schemaColumnRow(const QVariant& schema, const QVariant& table, const QVariant& column, int ordinal,
                             const QVariant& defaultValue, bool nullable, const QString& declared,
                             const QVariant& collation = QVariant(), const QVariant& generation = QVariant(),
                             bool stored = false);
// The schema rowsets of each engine (sqlite/SqliteSchema.cpp, postgres/PostgresSchema.cpp).
const SchemaHooks& sqliteSchema();
const SchemaHooks& postgresSchema();
// Creates the database named by "Initial Catalog" on the server of the parameters.
void createPostgresDatabase(const ConnectionParams& params);
void dropPostgresDatabase(const ConnectionParams& params);

// Every remaining row of an executed statement, as untyped values (texts, numbers, bytes).
QList<QVariantList> fetchAll(Statement& st);
// Runs `sql` with values and returns its rows (for the catalog queries of the layer itself).
QList<QVariantList> queryRows(Backend& backend, const QString& sql, const QVariantList& params = {});
// The first column of those rows.
QVariantList queryColumn(Backend& backend, const QString& sql, const QVariantList& params = {});

// The ADO type, size, precision and scale of a declared SQL type name such as
// "VARCHAR(50)", "NUMERIC(10,2)", "BOOLEAN", "citext"; shared by every engine.
void applyDeclaredType(const QString& declared, ColumnInfo& column);

} // namespace ado::detail
