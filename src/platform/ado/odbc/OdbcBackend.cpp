// The ODBC engine: unixODBC with a DSN or a driver string. The engine behind the driver
// (SQL_DBMS_NAME) decides the dialect; result-column metadata comes from the prepared
// statement (base table and column), the declared types and keys from the engine's own
// catalog, asked through the same connection.

#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/SqlLexer.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <algorithm>
#include <QLocale>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sql.h>
#include <sqlext.h>
#include <thread>

namespace ado::detail {

namespace {

QString fromW(const SQLWCHAR* s, qsizetype n = -1) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s), n);
}
const SQLWCHAR* toW(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

// The drivers take positional "?" markers: the numbered ones the translator writes ($2 for
// PostgreSQL, ?2 for SQLite, where a text may repeat one) become "?", and `order` receives
// the value each stands for (from 0). Literals and comments are left alone.
QString positionalMarkers(const QString& sql, SqlTarget target, std::vector<int>& order) {
    QString out;
    int highest = 0;
    qsizetype i = 0;
    auto digitsAt = [&](qsizetype at) {
        qsizetype end = at;
        while (end < sql.size() && sql[end].isDigit() && sql[end].unicode() < 0x80)
            ++end;
        return end - at;
    };
    while (i < sql.size()) {
        const SqlRunSpan run = SqlRunAt(sql, i, target);
        if (run.kind != SqlRun::Code) {
            out += sql.mid(i, run.end - i);
            i = run.end;
            continue;
        }
        if (sql[i] == u'?') { // ? is the one after the highest so far, as SQLite numbers it
            const qsizetype digits = digitsAt(i + 1);
            const int number = digits ? sql.mid(i + 1, digits).toInt() : highest + 1;
            highest = std::max(highest, number);
            order.push_back(number - 1);
            out += u'?';
            i += 1 + digits;
            continue;
        }
        const qsizetype word = SqlWordAt(sql, i, target);
        if (word > 1 && sql[i] == u'$' && digitsAt(i + 1) == word - 1) {
            order.push_back(sql.mid(i + 1, word - 1).toInt() - 1);
            out += u'?';
            i += word;
        } else if (word > 0) {
            out += sql.mid(i, word);
            i += word;
        } else {
            out += sql[i++];
        }
    }
    return out;
}

// The driver's diagnostic records, joined, in the program's words where their state tells
// what happened (the driver's own words then under details).
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle, bool connecting = false) {
    QStringList out;
    QString firstState;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6], text[1024];
        SQLINTEGER native = 0;
        SQLSMALLINT len = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, i, state, &native, text, 1024, &len)))
            break;
        if (i == 1)
            firstState = fromW(state, 5);
        out << fromW(text, std::min<SQLSMALLINT>(len, 1023));
    }
    if (out.isEmpty())
        return QStringLiteral("The ODBC driver reported an error.");
    const QString engine = out.join(QLatin1Char('\n'));
    return FaultDescription(OdbcFault(firstState, engine, connecting), QString(), engine);
}

QString sqlState(SQLHSTMT stmt) {
    SQLWCHAR state[6] = {0}, text[2];
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, text, 2, &len);
    return fromW(state, 5);
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, int number = ErrCommand) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw vb::Error(number, diagnostics(type, handle), QStringLiteral("ODBC"));
}

// A driver call that waits for the server, made on a thread of its own (OdbcBackend::waitFor)
// that may outlive the wait: a connection given up while it waits goes with it, and the
// call's thread frees it once the call ends.
struct DriverCall {
    std::mutex lock;
    std::condition_variable endedSignal;
    bool ended = false;
    SQLRETURN rc = SQL_ERROR;
    SQLHENV env = SQL_NULL_HENV; // the connection given up, if any
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool rollBack = false; // it holds a transaction, never to be committed
};

void freeConnection(SQLHENV env, SQLHDBC dbc, bool rollBack) {
    if (dbc) {
        if (rollBack)
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    if (env)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

struct TableFacts {
    QString declared;
    bool key = false;
    bool autoIncrement = false;
    bool generated = false;
    bool notNull = false;
};

class OdbcBackend;

class OdbcStatement final : public Statement {
public:
    // A catalog statement (plain: true) looks up no table facts of its own columns.
    OdbcStatement(OdbcBackend& backend, const QString& sql, bool plain = false);
    ~OdbcStatement() override {
        // A connection given up frees its statements itself, once its call ends.
        if (!*m_givenUp)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
    const std::vector<ColumnInfo>& columns() override { return m_columns; }
    void execute(const QVariantList& params) override;
    bool next(RowBuilder& row) override;
    qint64 rowsAffected() override { return m_affected; }
    void setMaxRows(qint64 count) override {
        SQLSetStmtAttr(m_stmt, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(SQLULEN(count > 0 ? count : 0)), 0);
    }

private:
    void describe();
    OdbcBackend& m_backend;
    std::shared_ptr<std::atomic<bool>> m_givenUp; // the backend's
    bool m_read = false; // a SELECT: stopped, nothing of it can stand
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<ColumnInfo> m_columns;
    std::vector<SQLSMALLINT> m_sqlTypes;
    std::vector<int> m_order; // the value each "?" of the text takes (positionalMarkers)
    qint64 m_affected = 0;
    bool m_hasRows = false;
    bool m_plain = false;
};

class OdbcBackend final : public Backend {
public:
    OdbcBackend() = default;
    ~OdbcBackend() override {
        if (m_givenUpCall) {
            std::lock_guard<std::mutex> held(m_givenUpCall->lock);
            if (!m_givenUpCall->ended) {
                m_givenUpCall->env = m_env;
                m_givenUpCall->dbc = m_dbc;
                m_givenUpCall->rollBack = !m_autocommit;
                return;
            }
            freeConnection(m_env, m_dbc, !m_autocommit);
            return;
        }
        if (m_dbc) {
            SQLDisconnect(m_dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        }
        if (m_env)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    void connect(const QString& connectionString, int timeout) {
        check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env), SQL_HANDLE_ENV, m_env, ErrOpen);
        SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        check(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc), SQL_HANDLE_ENV, m_env, ErrOpen);
        if (timeout > 0)
            SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeout)), 0);
        SQLWCHAR out[1024];
        SQLSMALLINT outLen = 0;
        const SQLRETURN rc = SQLDriverConnectW(m_dbc, nullptr, const_cast<SQLWCHAR*>(toW(connectionString)), SQL_NTS,
                                               out, 1024, &outLen, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc)) {
            const QString message = diagnostics(SQL_HANDLE_DBC, m_dbc, true);
            SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
            m_dbc = nullptr;
            throw vb::Error(ErrOpen, message, QStringLiteral("ODBC"));
        }
        SQLWCHAR name[256];
        SQLSMALLINT len = 0;
        SQLGetInfoW(m_dbc, SQL_DBMS_NAME, name, sizeof name, &len);
        const QString dbms = fromW(name, len / qsizetype(sizeof(SQLWCHAR)));
        if (dbms.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
            m_target = SqlTarget::Postgres;
        else if (dbms.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
            m_target = SqlTarget::Sqlite;
        else
            throw vb::Error(
                ErrOpen, QStringLiteral("The database engine '%1' behind this ODBC driver is not supported.").arg(dbms),
                QStringLiteral("ODBC"));
    }

    SqlTarget target() const override { return m_target; }
    std::unique_ptr<Statement> prepare(const QString& sql) override {
        const QString head = sql.trimmed().left(6).toUpper();
        if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
            head.startsWith(QLatin1String("DROP")))
            m_tables.clear();
        return std::make_unique<OdbcStatement>(*this, sql);
    }
    // Values reach PostgreSQL as typed texts through the driver, so a column's own type is
    // given explicitly where text would not convert by itself.
    QString marker(int, const ColumnInfo& column) const override {
        if (m_target != SqlTarget::Postgres)
            return QStringLiteral("?");
        switch (column.type) {
            case adBoolean: return QStringLiteral("CAST(? AS boolean)");
            case adDBTimeStamp:
            case adDate: return QStringLiteral("CAST(? AS timestamp)");
            case adDBDate: return QStringLiteral("CAST(? AS date)");
            case adDBTime: return QStringLiteral("CAST(? AS time)");
            case adSmallInt:
            case adInteger:
            case adBigInt:
            case adTinyInt:
            case adUnsignedTinyInt: return QStringLiteral("CAST(? AS bigint)");
            case adSingle:
            case adDouble: return QStringLiteral("CAST(? AS double precision)");
            case adNumeric:
            case adDecimal:
            case adCurrency: return QStringLiteral("CAST(? AS numeric)");
            case adGUID: return QStringLiteral("CAST(? AS uuid)");
            default: return QStringLiteral("?");
        }
    }
    void setCommandTimeout(int seconds) override { m_timeout = seconds; }
    // The SQLite driver runs INSERT and UPDATE without a result even with RETURNING.
    bool supportsReturning() const override { return m_target != SqlTarget::Sqlite; }
    void begin() override { autocommit(false); }
    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }
    // The catalog of the engine behind the driver, asked through the same connection.
    const SchemaHooks& schema() const override {
        return m_target == SqlTarget::Sqlite ? sqliteSchema() : postgresSchema();
    }

    SQLHDBC dbc() const { return m_dbc; }
    int timeout() const { return m_timeout; }
    const std::shared_ptr<std::atomic<bool>>& givenUp() const { return m_givenUp; }
    bool autocommitOn() const { return m_autocommit; }

    // A server can stop answering under the driver, and a connection left to a call that waits
    // for it is given up: the next use opens a new one.
    bool hasLink() const override { return true; }
    bool linkLost() const override { return *m_givenUp; }
    bool lostBeforeRunning() const override { return m_lostBeforeRunning; }

    // Makes `call`, a driver call that waits for the server, so that the window goes on: on a
    // thread of its own while this one tells the wait hook every slice (EngineWait). The
    // user's stop cancels the statement `stmt` (SQLCancel); when the call has not ended a
    // second later (a server stopped, or gone without a word, takes no cancel) the connection
    // is given up to it and the wait fails: as stopped, or, `atStake` (a change that commits
    // by itself, a commit), as a link lost while the change may have been done.
    SQLRETURN waitFor(SQLHSTMT stmt, bool atStake, const std::function<SQLRETURN()>& call) {
        if (*m_givenUp)
            throw vb::Error(ErrConnectionLost, connectionLostText(), QStringLiteral("ODBC"));
        EngineWait wait(this);
        if (!wait.heard())
            return call();
        auto state = std::make_shared<DriverCall>();
        std::thread([state, call] {
            const SQLRETURN rc = call();
            std::lock_guard<std::mutex> held(state->lock);
            state->rc = rc;
            state->ended = true;
            state->endedSignal.notify_all();
            freeConnection(std::exchange(state->env, SQLHENV{}), std::exchange(state->dbc, SQLHDBC{}),
                           state->rollBack);
        }).detach();
        bool stopped = false;
        qint64 stoppedAt = 0;
        std::unique_lock<std::mutex> held(state->lock);
        while (!state->endedSignal.wait_for(held, std::chrono::milliseconds(EngineWait::kSliceMs),
                                            [&] { return state->ended; })) {
            held.unlock();
            // The window goes on painting after a stop too: the call ends soon or is given up.
            if (!wait.goOn() && !stopped) {
                stopped = true;
                stoppedAt = wait.waitedMs();
                if (stmt)
                    SQLCancel(stmt);
            }
            held.lock();
            if (stopped && !state->ended && wait.waitedMs() - stoppedAt >= 20 * EngineWait::kSliceMs) {
                m_givenUpCall = state;
                *m_givenUp = true;
                m_lostBeforeRunning = !atStake;
                held.unlock();
                if (atStake)
                    throw vb::Error(ErrConnectionLostUnsure, connectionLostUnsureText(), QStringLiteral("ODBC"));
                throw vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("ODBC"));
            }
        }
        const SQLRETURN rc = state->rc;
        held.unlock();
        // Cancelled: the driver says so in its words; the user hears it in his.
        if (stopped && !SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
            throw vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("ODBC"));
        return rc;
    }

    // Declared type, key and identity of a table's columns, from the engine's catalog.
    const QHash<QString, TableFacts>& table(const QString& name) {
        const QString lower = name.toLower();
        auto it = m_tables.find(lower);
        if (it != m_tables.end())
            return *it;
        QHash<QString, TableFacts> facts;
        const QString sql = m_target == SqlTarget::Sqlite
            ? QStringLiteral(
                  "SELECT name, type, pk, \"notnull\", (SELECT count(*) FROM pragma_table_info(?) WHERE pk > 0), "
                  "hidden >= 2 FROM pragma_table_xinfo(?)")
            : QStringLiteral(
                  "SELECT a.attname, format_type(a.atttypid, a.atttypmod), COALESCE(a.attnum = ANY(i.indkey), false), "
                  "a.attnotnull, (a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false)), "
                  "a.attgenerated <> '' "
                  "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
                  "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
                  "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
                  "WHERE c.relname = ? AND pg_table_is_visible(c.oid)");
        auto st = std::make_unique<OdbcStatement>(*this, sql, true);
        st->execute(m_target == SqlTarget::Sqlite ? QVariantList{name, name} : QVariantList{name});
        const auto truth = [](const QVariant& x) {
            const QString t = x.toString().toLower();
            return t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true");
        };
        for (const QVariantList& r : fetchAll(*st)) {
            TableFacts f;
            f.declared = r[1].toString();
            f.key = m_target == SqlTarget::Sqlite ? r[2].toInt() > 0 : truth(r[2]);
            f.notNull = truth(r[3]);
            // SQLite: an INTEGER PRIMARY KEY alone is the row id, which the engine assigns.
            f.autoIncrement = m_target == SqlTarget::Sqlite
                ? (f.key && f.declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 && r[4].toInt() == 1)
                : truth(r[4]);
            f.generated = truth(r[5]);
            facts.insert(r[0].toString().toLower(), f);
        }
        return *m_tables.insert(lower, facts);
    }

private:
    void autocommit(bool on) {
        check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0),
              SQL_HANDLE_DBC, m_dbc);
        m_autocommit = on;
    }
    void endTransaction(SQLSMALLINT how) {
        // Stopped before its answer came, a commit may have been done.
        const SQLHDBC dbc = m_dbc;
        check(waitFor(SQL_NULL_HSTMT, how == SQL_COMMIT, [dbc, how] { return SQLEndTran(SQL_HANDLE_DBC, dbc, how); }),
              SQL_HANDLE_DBC, m_dbc);
        autocommit(true);
    }

    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    SqlTarget m_target = SqlTarget::Sqlite;
    int m_timeout = 30;
    bool m_autocommit = true;
    QHash<QString, QHash<QString, TableFacts>> m_tables;
    // Set once the connection was given up to a call that waits (waitFor); shared with the
    // statements, which then leave their handles to it.
    std::shared_ptr<std::atomic<bool>> m_givenUp = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<DriverCall> m_givenUpCall;
    bool m_lostBeforeRunning = false;
};

void applySqlType(SQLSMALLINT type, SQLULEN size, SQLSMALLINT digits, ColumnInfo& c) {
    switch (type) {
        case SQL_BIT: return applyDeclaredType(QStringLiteral("BOOLEAN"), c);
        case SQL_TINYINT: return applyDeclaredType(QStringLiteral("TINYINT"), c);
        case SQL_SMALLINT: return applyDeclaredType(QStringLiteral("SMALLINT"), c);
        case SQL_INTEGER: return applyDeclaredType(QStringLiteral("INTEGER"), c);
        case SQL_BIGINT: return applyDeclaredType(QStringLiteral("BIGINT"), c);
        case SQL_REAL: return applyDeclaredType(QStringLiteral("FLOAT4"), c);
        case SQL_FLOAT:
        case SQL_DOUBLE: return applyDeclaredType(QStringLiteral("DOUBLE"), c);
        case SQL_NUMERIC:
        case SQL_DECIMAL: return applyDeclaredType(QStringLiteral("NUMERIC(%1,%2)").arg(size).arg(digits), c);
        case SQL_TYPE_DATE: return applyDeclaredType(QStringLiteral("DATE"), c);
        case SQL_TYPE_TIME: return applyDeclaredType(QStringLiteral("TIME"), c);
        case SQL_TYPE_TIMESTAMP: return applyDeclaredType(QStringLiteral("TIMESTAMP"), c);
        case SQL_GUID: return applyDeclaredType(QStringLiteral("UUID"), c);
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return applyDeclaredType(QStringLiteral("BLOB"), c);
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return applyDeclaredType(QStringLiteral("TEXT"), c);
        case SQL_CHAR:
        case SQL_WCHAR:
        case SQL_VARCHAR:
        case SQL_WVARCHAR:
            return applyDeclaredType(
                size > 0 && size <= 65535 ? QStringLiteral("VARCHAR(%1)").arg(size) : QStringLiteral("TEXT"), c);
        default: applyDeclaredType(QStringLiteral("VARCHAR(255)"), c);
    }
}

OdbcStatement::OdbcStatement(OdbcBackend& backend, const QString& sql, bool plain)
    : m_backend(backend), m_givenUp(backend.givenUp()), m_plain(plain) {
    if (*m_givenUp)
        throw vb::Error(ErrConnectionLost, connectionLostText(), QStringLiteral("ODBC"));
    m_read = sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
    check(SQLAllocHandle(SQL_HANDLE_STMT, backend.dbc(), &m_stmt), SQL_HANDLE_DBC, backend.dbc());
    try {
        if (backend.timeout() > 0)
            SQLSetStmtAttr(m_stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(backend.timeout())), 0);
        const QString text = positionalMarkers(sql, backend.target(), m_order);
        check(SQLPrepareW(m_stmt, const_cast<SQLWCHAR*>(toW(text)), SQL_NTS), SQL_HANDLE_STMT, m_stmt);
        describe();
    } catch (...) {
        // No destructor runs for a statement that was never made: the handle is freed here.
        if (!*m_givenUp)
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        throw;
    }
}

void OdbcStatement::describe() {
    m_columns.clear();
    m_sqlTypes.clear();
    // The driver may ask the server what the prepared statement gives.
    // What it writes outlives this call, in case the connection is given up to it.
    const SQLHSTMT stmt = m_stmt;
    auto counted = std::make_shared<SQLSMALLINT>(0);
    const SQLSMALLINT count =
        SQL_SUCCEEDED(m_backend.waitFor(stmt, false, [stmt, counted] { return SQLNumResultCols(stmt, counted.get()); }))
        ? *counted
        : 0;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        SQLWCHAR name[512];
        SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        check(SQLDescribeColW(m_stmt, i, name, 512, &nameLen, &type, &size, &digits, &nullable), SQL_HANDLE_STMT,
              m_stmt);
        ColumnInfo c;
        c.name = fromW(name, std::min<SQLSMALLINT>(nameLen, 511));
        applySqlType(type, size, digits, c);
        c.nullable = nullable != SQL_NO_NULLS;
        const auto attribute = [&](SQLUSMALLINT field) {
            SQLWCHAR text[512];
            SQLSMALLINT len = 0;
            if (!SQL_SUCCEEDED(SQLColAttributeW(m_stmt, i, field, text, sizeof text, &len, nullptr)))
                return QString();
            return fromW(text, std::min<qsizetype>(len / qsizetype(sizeof(SQLWCHAR)), 511));
        };
        const QString table = attribute(SQL_DESC_BASE_TABLE_NAME);
        const QString column = attribute(SQL_DESC_BASE_COLUMN_NAME);
        if (!m_plain && !table.isEmpty() && !column.isEmpty()) {
            const auto& facts = m_backend.table(table);
            const auto it = facts.constFind(column.toLower());
            if (it != facts.constEnd()) {
                c.baseTable = table;
                c.baseColumn = column;
                applyDeclaredType(it->declared, c); // the table's own declaration, as the native engines report it
                c.key = it->key;
                c.autoIncrement = it->autoIncrement;
                c.generated = it->generated;
                c.nullable = !it->notNull;
            }
        }
        m_sqlTypes.push_back(type);
        m_columns.push_back(c);
    }
}

void OdbcStatement::execute(const QVariantList& given) {
    QVariantList params;
    for (int k : m_order)
        params << given.value(k);
    if (m_order.empty() ||
        std::any_of(m_order.begin(), m_order.end(), [&](int k) { return k < 0 || k >= given.size(); }))
        params = given; // markers that match no value: the driver names the mismatch
    SQLFreeStmt(m_stmt, SQL_CLOSE);
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    // Buffers stay alive until SQLExecute has read them.
    std::vector<QByteArray> buffers(size_t(params.size()));
    std::vector<SQLLEN> lengths(size_t(params.size()));
    std::vector<qint64> integers(size_t(params.size()));
    std::vector<double> reals(size_t(params.size()));
    const bool pg = m_backend.target() == SqlTarget::Postgres;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const size_t k = size_t(i);
        const auto n = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        const auto bindText = [&](const QString& text) {
            buffers[k] = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            lengths[k] = SQLLEN(buffers[k].size());
            return SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                    SQLULEN(std::max<qsizetype>(text.size(), 1)), 0, buffers[k].data(), lengths[k],
                                    &lengths[k]);
        };
        if (vb::IsNull(v) || vb::IsEmpty(v)) {
            lengths[k] = SQL_NULL_DATA;
            rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr, 0, &lengths[k]);
        } else {
            switch (v.metaType().id()) {
                case QMetaType::Bool:
                    // Booleans: true/false for PostgreSQL, 1/0 for SQLite.
                    rc = bindText(pg ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                     : (v.toBool() ? QStringLiteral("1") : QStringLiteral("0")));
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UInt:
                case QMetaType::UChar:
                case QMetaType::UShort:
                    integers[k] = v.toLongLong();
                    lengths[k] = 0;
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &integers[k], 0,
                                          &lengths[k]);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    // PostgreSQL's driver writes a double with 17 digits, which a numeric column
                    // would keep: the shortest exact text goes instead, cast by the marker.
                    if (pg) {
                        rc = bindText(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
                        break;
                    }
                    reals[k] = v.toDouble();
                    lengths[k] = 0;
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &reals[k], 0,
                                          &lengths[k]);
                    break;
                case QMetaType::QByteArray:
                    buffers[k] = v.toByteArray();
                    lengths[k] = SQLLEN(buffers[k].size());
                    rc = SQLBindParameter(m_stmt, n, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                          SQLULEN(std::max<qsizetype>(buffers[k].size(), 1)), 0, buffers[k].data(),
                                          lengths[k], &lengths[k]);
                    break;
                case QMetaType::QDateTime:
                case QMetaType::QDate:
                case QMetaType::QTime:
                    rc = bindText(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    break;
                default: {
                    const QString text = v.toString();
                    RefuseNulText(text);
                    rc = bindText(text);
                }
            }
        }
        check(rc, SQL_HANDLE_STMT, m_stmt);
    }
    const SQLHSTMT stmt = m_stmt;
    const SQLRETURN rc =
        m_backend.waitFor(stmt, !m_read && m_backend.autocommitOn(), [stmt] { return SQLExecute(stmt); });
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, m_stmt);
    SQLLEN affected = 0;
    SQLRowCount(m_stmt, &affected);
    m_affected = affected < 0 ? 0 : affected;
    SQLSMALLINT count = 0;
    SQLNumResultCols(m_stmt, &count);
    m_hasRows = count > 0;
    if (m_hasRows && m_columns.size() != size_t(count))
        describe();
}

bool OdbcStatement::next(RowBuilder& row) {
    if (!m_hasRows)
        return false;
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA || (!SQL_SUCCEEDED(rc) && sqlState(m_stmt) == QLatin1String("24000"))) {
        // 24000: a statement with a RETURNING list that touched no row has no cursor.
        m_hasRows = false;
        return false;
    }
    check(rc, SQL_HANDLE_STMT, m_stmt);
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(m_columns.size()); ++c) {
        const SQLSMALLINT type = m_sqlTypes[c - 1];
        SQLLEN ind = 0;
        switch (type) {
            case SQL_TINYINT:
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT:
            case SQL_BIT: {
                SQLBIGINT v = 0;
                check(SQLGetData(m_stmt, c, SQL_C_SBIGINT, &v, 0, &ind), SQL_HANDLE_STMT, m_stmt);
                ind == SQL_NULL_DATA ? row.addNull() : row.addInteger(v);
                break;
            }
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                double v = 0;
                check(SQLGetData(m_stmt, c, SQL_C_DOUBLE, &v, 0, &ind), SQL_HANDLE_STMT, m_stmt);
                ind == SQL_NULL_DATA ? row.addNull() : row.addReal(v);
                break;
            }
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY: {
                QByteArray bytes;
                char buf[8192];
                for (;;) {
                    const SQLRETURN r = SQLGetData(m_stmt, c, SQL_C_BINARY, buf, sizeof buf, &ind);
                    if (r == SQL_NO_DATA)
                        break;
                    check(r, SQL_HANDLE_STMT, m_stmt);
                    if (ind == SQL_NULL_DATA)
                        break;
                    const qsizetype got =
                        (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof buf)) ? qsizetype(sizeof buf) : qsizetype(ind);
                    bytes.append(buf, got);
                    if (r == SQL_SUCCESS)
                        break;
                }
                ind == SQL_NULL_DATA ? row.addNull() : row.addBlob(bytes.constData(), bytes.size());
                break;
            }
            default: {
                QString text;
                SQLWCHAR buf[4096];
                for (;;) {
                    const SQLRETURN r = SQLGetData(m_stmt, c, SQL_C_WCHAR, buf, sizeof buf, &ind);
                    if (r == SQL_NO_DATA)
                        break;
                    check(r, SQL_HANDLE_STMT, m_stmt);
                    if (ind == SQL_NULL_DATA)
                        break;
                    const qsizetype room = qsizetype(sizeof buf / sizeof(SQLWCHAR)) - 1;
                    const qsizetype got = (ind == SQL_NO_TOTAL || ind / qsizetype(sizeof(SQLWCHAR)) > room)
                        ? room
                        : ind / qsizetype(sizeof(SQLWCHAR));
                    text += fromW(buf, got);
                    if (r == SQL_SUCCESS)
                        break;
                }
                if (ind == SQL_NULL_DATA) {
                    row.addNull();
                } else {
                    const QByteArray utf8 = text.toUtf8();
                    row.addText(utf8.constData(), utf8.size());
                }
            }
        }
    }
    return true;
}

// The ODBC connection string: the keys given, without the provider and with the
// credentials given to Open.
QString driverString(const ConnectionParams& params) {
    QStringList parts;
    for (auto it = params.keys.cbegin(); it != params.keys.cend(); ++it) {
        const QString& key = it.key();
        if (key == QLatin1String("PROVIDER") || key == QLatin1String("USER ID") || key == QLatin1String("PASSWORD") ||
            key == QLatin1String("UID") || key == QLatin1String("PWD") || key == QLatin1String("PERSIST SECURITY INFO"))
            continue;
        QString value = it.value();
        if (!value.startsWith(QLatin1Char('{')) &&
            (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('}'))))
            value = QLatin1Char('{') + value.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
        parts << key + QLatin1Char('=') + value;
    }
    // The user name may come from whoever logs on, and not every driver reads a braced UID:
    // a name that could end the value and add keys of its own is refused.
    if (params.user.contains(QLatin1Char(';')) || params.user.contains(QLatin1Char('{')) ||
        params.user.contains(QLatin1Char('}')))
        throw vb::Error(ErrOpen, QStringLiteral("A user name cannot hold \";\", \"{\" or \"}\"."),
                        QStringLiteral("ODBC"));
    if (!params.user.isEmpty())
        parts << QStringLiteral("UID=") + params.user;
    if (!params.password.isEmpty())
        parts << QStringLiteral("PWD={") + QString(params.password).replace(QLatin1Char('}'), QStringLiteral("}}")) +
                QLatin1Char('}');
    return parts.join(QLatin1Char(';'));
}

} // namespace

std::unique_ptr<Backend> openOdbc(const ConnectionParams& params) {
    const QString text = driverString(params);
    auto backend = std::make_unique<OdbcBackend>();
    backend->connect(text, params.connectionTimeout);
    if (backend->target() == SqlTarget::Postgres && !params.keys.contains(QStringLiteral("PROTOCOL"))) {
        // The PostgreSQL driver's own per-statement savepoints would release the savepoints
        // of nested transactions; an error then ends the transaction, as it does natively.
        backend = std::make_unique<OdbcBackend>();
        backend->connect(text + QStringLiteral(";Protocol=7.4-1"), params.connectionTimeout);
    }
    if (backend->target() == SqlTarget::Postgres) {
        // As natively: a backslash in a literal stays a plain character.
        backend->prepare(QStringLiteral("SET standard_conforming_strings TO on"))->execute({});
    }
    return backend;
}

} // namespace ado::detail
