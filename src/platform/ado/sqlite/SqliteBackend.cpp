// The embedded engine: an SQLite file through its C API. Result-column metadata comes from
// the prepared statement (column table and origin names), key facts from the table's own
// definition.

#include "platform/ado/Backend.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/sqlite/DatabasePassword.h"
#include "platform/ado/sqlite/SqliteFunctions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace ado::detail {

namespace {

// A fault in the user's words, the file named, with the engine's own text as its details.
QString faultText(sqlite3* db) {
    const QString engine = QString::fromUtf8(sqlite3_errmsg(db));
    const char* file = sqlite3_db_filename(db, "main");
    if (!file || !*file)
        return engine; // a private database in memory has no file to name
    return FaultDescription(SqliteFault(sqlite3_extended_errcode(db), sqlite3_system_errno(db), engine),
                            QString::fromUtf8(file), engine);
}

// The waits of one connection, which the wait hook hears of: for a lock another program
// holds (the busy handler) and through a long statement (the progress handler).
struct SqliteWaits {
    static constexpr int kProgressSteps = 10000; // engine steps between looks at the clock
    explicit SqliteWaits(Backend* e) : engine(e) {}
    Backend* engine;
    int timeoutMs = 30000; // for a lock
    std::optional<EngineWait> wait; // from a wait's first look until the engine returns
    qint64 lockFrom = 0; // when the wait for the lock began, in the wait's time
    qint64 lastLook = 0; // in the wait's time: a wait not looked at for long is over
    bool stopped = false; // the user stopped a statement: it fails as his
    bool lockStopped = false; // the user stopped the last wait for a lock

    // The wait going on, a new one when none is or the last ended unseen.
    EngineWait& current() {
        if (wait && wait->waitedMs() - lastLook > 4 * EngineWait::kSliceMs)
            wait.reset();
        if (!wait) {
            wait.emplace(engine);
            lastLook = 0;
        }
        lastLook = wait->waitedMs();
        return *wait;
    }
    void end() {
        if (wait) [[unlikely]]
            wait.reset();
    }
    // A statement the user stopped (its run, or its wait for another program's lock) was
    // not done, and is told as his.
    void throwIfStopped(int rc) {
        const int code = rc & 0xff;
        if ((code == SQLITE_INTERRUPT && std::exchange(stopped, false)) ||
            (code == SQLITE_BUSY && std::exchange(lockStopped, false)))
            throw vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("SQLite"));
    }
    // Waits a moment for another program's lock; 0 gives up (SQLITE_BUSY: "Another program
    // is writing…"), at the time-out or when the user stops waiting.
    static int busy(void* data, int count) {
        auto* self = static_cast<SqliteWaits*>(data);
        EngineWait& w = self->current();
        if (count == 0) {
            self->lockFrom = w.waitedMs();
            self->lockStopped = false;
        }
        if (w.waitedMs() - self->lockFrom >= self->timeoutMs)
            return 0;
        if (!w.goOn()) {
            self->lockStopped = true;
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 1;
    }
    static int progress(void* data) {
        auto* self = static_cast<SqliteWaits*>(data);
        if (self->current().goOn())
            return 0;
        self->stopped = true;
        return 1; // interrupts the statement; a write's transaction is rolled back
    }
};

[[noreturn]] void fail(sqlite3* db, int number = ErrCommand) {
    throw vb::Error(number, db ? faultText(db) : QStringLiteral("out of memory"), QStringLiteral("SQLite"));
}

// Prepared statements kept for their texts, with what describing them found. Opening a
// catalog asks the same few texts again and again, and preparing and describing them is
// most of the time of a small open. Anything kept was made under one version of the
// database's schema: when the schema's version changes (here or through another
// connection) everything kept goes, the tables' key counts with it.
// The engine prepares a kept statement anew by itself when it finds the schema changed as
// the statement starts; what was described beside it is looked at again after that first
// step, inside the statement's own read of the file, and only when the file has changed
// since: asking the schema's version before every statement was a read of the file of its own.
class StatementCache {
public:
    explicit StatementCache(sqlite3* db) : m_db(db) {}
    ~StatementCache() { clear(); }

    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        std::vector<ColumnInfo> columns;
        int reprepared = 0;
        quint64 used = 0; // when it was last given back
    };

    // Forgets what was kept if the schema has changed since it was looked at last; true
    // when it had (or cannot be told).
    bool checkSchema() {
        if (!m_version &&
            sqlite3_prepare_v3(m_db, "PRAGMA schema_version", -1, SQLITE_PREPARE_PERSISTENT, &m_version, nullptr) !=
                SQLITE_OK) {
            sqlite3_finalize(m_version);
            m_version = nullptr;
            clear();
            return true;
        }
        const qint64 version = sqlite3_step(m_version) == SQLITE_ROW ? sqlite3_column_int64(m_version, 0) : -1;
        sqlite3_reset(m_version);
        m_dataVersion = dataVersion();
        if (version < 0 || version != m_schema) {
            clear();
            m_schema = version;
            return true;
        }
        return false;
    }

    // After a statement's first step: the file's version is known without reading it then,
    // and the schema is asked only when the file changed (elsewhere, or here in a transaction
    // now ended) since, or when the statement wrote (this connection's own changes count in
    // the file's version only once their transaction ends).
    bool checkSchemaAfterStep(bool wrote) {
        if (!wrote && m_schema >= 0 && m_dataVersion != 0 && dataVersion() == m_dataVersion)
            return false;
        return checkSchema();
    }

    // A kept statement of the text, taken out (each statement has one user at a time).
    Kept take(const QByteArray& text) {
        const auto it = m_kept.find(text);
        if (it == m_kept.end())
            return {};
        Kept k = std::move(it->second);
        m_kept.erase(it);
        return k;
    }

    void give(const QByteArray& text, Kept k) {
        if (m_schema < 0 || m_kept.count(text)) {
            sqlite3_finalize(k.stmt);
            return;
        }
        // Full, the statement given back longest ago goes.
        if (m_kept.size() >= kMaxKept) {
            auto oldest = m_kept.begin();
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
                if (it->second.used < oldest->second.used)
                    oldest = it;
            sqlite3_finalize(oldest->second.stmt);
            m_kept.erase(oldest);
        }
        k.used = ++m_uses;
        m_kept.emplace(text, std::move(k));
    }

    // What describing a result needs of a table: its key's size and the columns the engine
    // computes. By the table's name in lower case.
    struct TableFacts {
        int keyColumns = 0;
        QSet<QString> computed; // lower case
    };
    QHash<QString, TableFacts>& tables() { return m_tables; }

    void clear() {
        for (auto& [text, k] : m_kept)
            sqlite3_finalize(k.stmt);
        m_kept.clear();
        m_tables.clear();
        m_schema = -1;
    }

    void close() {
        clear();
        sqlite3_finalize(m_version);
        m_version = nullptr;
    }

private:
    // Changes whenever the main file's content does, by any connection; 0 when not told.
    unsigned dataVersion() const {
        unsigned v = 0;
        return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &v) == SQLITE_OK ? v : 0;
    }

    static constexpr size_t kMaxKept = 64;
    sqlite3* m_db;
    sqlite3_stmt* m_version = nullptr;
    qint64 m_schema = -1;
    unsigned m_dataVersion = 0; // as the schema was looked at last
    quint64 m_uses = 0;
    std::unordered_map<QByteArray, Kept> m_kept;
    QHash<QString, TableFacts> m_tables;
};

class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, const std::shared_ptr<StatementCache>& cache,
                    const std::shared_ptr<SqliteWaits>& waits, const QString& sql)
        : m_db(db), m_cache(cache), m_waits(waits) {
        m_text = sql.toUtf8();
        StatementCache::Kept kept = cache->take(m_text);
        if (kept.stmt) {
            m_stmt = kept.stmt;
            m_columns = std::move(kept.columns);
            m_reprepared = kept.reprepared;
            m_tail = m_text.size();
            m_alone = true;
            return;
        }
        prepareAt(0);
        m_alone = m_stmt && restIsBlank();
    }
    ~SqliteStatement() override {
        // A statement alone in its text is kept for the next time it is asked.
        const auto cache = m_cache.lock();
        if (cache && m_alone && (m_rc == SQLITE_ROW || m_rc == SQLITE_DONE) && sqlite3_reset(m_stmt) == SQLITE_OK &&
            sqlite3_clear_bindings(m_stmt) == SQLITE_OK) {
            cache->give(m_text, {m_stmt, std::move(m_columns), m_reprepared, 0});
            return;
        }
        sqlite3_finalize(m_stmt);
    }
    const std::vector<ColumnInfo>& columns() override {
        // Described before any step: the schema may have changed since (another connection).
        if (!m_checked && m_stmt) {
            m_checked = true;
            if (const auto cache = m_cache.lock(); cache && cache->checkSchema()) {
                // The engine reads its schema anew only when a statement that reads a table
                // finds it old; this statement, prepared under the old one, is prepared again.
                sqlite3_exec(m_db, "SELECT 1 FROM sqlite_master WHERE 0", nullptr, nullptr, nullptr);
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                prepareAt(0);
            }
        }
        return m_columns;
    }

    void execute(const QVariantList& params) override {
        if (!m_stmt) {
            // A text of blanks or comments holds no statement: nothing runs, no rows.
            m_rc = SQLITE_DONE;
            m_changes = 0;
            return;
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (int i = 0; i < params.size(); ++i)
            bind(i + 1, params[i]);
        m_changes = 0;
        step();
        // A change of the schema since the statement was described: the engine has prepared
        // it anew by now, and it is described again (the key counts too).
        const auto cache = m_cache.lock();
        const bool changed = cache && cache->checkSchemaAfterStep(sqlite3_stmt_readonly(m_stmt) == 0);
        m_checked = true;
        if (const int n = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0); n != m_reprepared || changed) {
            // Prepared anew, the engine read its schema again: the table facts may be older.
            if (cache)
                cache->tables().clear();
            m_reprepared = n;
            describe();
        }
        // Further statements of the text run one after another; the last one's rows are the result.
        while (!restIsBlank()) {
            while (m_rc == SQLITE_ROW)
                step();
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            m_alone = false;
            // The statements before may have changed the schema.
            if (cache)
                cache->checkSchema();
            prepareAt(m_tail);
            if (m_stmt)
                step();
        }
        // And the last of them.
        if (!m_alone && cache)
            cache->checkSchema();
    }

    bool next(RowBuilder& row) override {
        if (m_rc != SQLITE_ROW)
            return false;
        // The column's value is fetched once and read through the value functions, which
        // skip the per-call statement checks of the column functions.
        const int n = sqlite3_column_count(m_stmt);
        // A row's values are one array (the statement's result registers): when the last value
        // stands where the first and the array's stride put it, those between are found there
        // without a checked call each.
        auto* const first = n > 2 ? reinterpret_cast<char*>(sqlite3_column_value(m_stmt, 0)) : nullptr;
        if (first && !m_stride)
            m_stride = reinterpret_cast<char*>(sqlite3_column_value(m_stmt, 1)) - first;
        const bool inArray = first && m_stride > 0 &&
            reinterpret_cast<char*>(sqlite3_column_value(m_stmt, n - 1)) == first + (n - 1) * m_stride;
        for (int c = 0; c < n; ++c) {
            sqlite3_value* v =
                inArray ? reinterpret_cast<sqlite3_value*>(first + c * m_stride) : sqlite3_column_value(m_stmt, c);
            switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER: row.addInteger(sqlite3_value_int64(v)); break;
                case SQLITE_FLOAT: row.addReal(sqlite3_value_double(v)); break;
                case SQLITE_TEXT: {
                    // A UTF-8 text's bytes are taken as they are, without the copy that ending
                    // them with a zero would take.
                    const void* t =
                        sqlite3_value_encoding(v) == SQLITE_UTF8 ? sqlite3_value_blob(v) : sqlite3_value_text(v);
                    row.addText(static_cast<const char*>(t), sqlite3_value_bytes(v));
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* b = static_cast<const char*>(sqlite3_value_blob(v));
                    row.addBlob(b, sqlite3_value_bytes(v));
                    break;
                }
                default: row.addNull();
            }
        }
        step();
        return true;
    }

    qint64 rowsAffected() override { return m_changes; }
    // A read's steps touch only the connection (the statement cache when it ends).
    bool readsOnAnotherThread() const override { return m_rc == SQLITE_ROW && sqlite3_stmt_readonly(m_stmt); }
    std::function<void()> stopper() const override {
        return [db = m_db] { sqlite3_interrupt(db); };
    }

private:
    void prepareAt(qsizetype offset) {
        const char* start = m_text.constData() + offset;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, start, int(m_text.size() - offset), &m_stmt, &tail);
        m_waits->end();
        if (rc != SQLITE_OK) {
            m_waits->throwIfStopped(rc);
            fail(m_db);
        }
        m_tail = tail ? tail - m_text.constData() : m_text.size();
        if (m_stmt) {
            m_reprepared = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
            describe();
        }
    }

    bool restIsBlank() const {
        for (qsizetype i = m_tail; i < m_text.size(); ++i)
            if (!QChar::isSpace(uchar(m_text[i])) && m_text[i] != ';')
                return false;
        return true;
    }

    void step() {
        m_rc = sqlite3_step(m_stmt);
        m_waits->end();
        if (m_rc != SQLITE_ROW && m_rc != SQLITE_DONE) {
            m_waits->throwIfStopped(m_rc);
            if (sqlite3_extended_errcode(m_db) == SQLITE_CONSTRAINT_FOREIGNKEY) {
                const QString sql = QString::fromUtf8(sqlite3_sql(m_stmt)).trimmed();
                throw vb::Error(ErrRelatedRow, relatedRowText(sql.startsWith(QLatin1String("DELETE"), Qt::CaseInsensitive)),
                                QStringLiteral("SQLite"));
            }
            fail(m_db);
        }
        if (m_rc == SQLITE_DONE && sqlite3_stmt_readonly(m_stmt) == 0)
            m_changes += sqlite3_changes64(m_db);
    }

    void bind(int i, const QVariant& v) {
        int rc = SQLITE_OK;
        if (vb::IsNull(v) || vb::IsEmpty(v)) {
            rc = sqlite3_bind_null(m_stmt, i);
        } else {
            switch (v.metaType().id()) {
                // Booleans are stored as 1 and 0, so `flag <> 0` and `flag = 1` both work.
                case QMetaType::Bool: rc = sqlite3_bind_int64(m_stmt, i, v.toBool() ? 1 : 0); break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                case QMetaType::UInt:
                case QMetaType::UChar:
                case QMetaType::UShort: rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong()); break;
                case QMetaType::Double:
                case QMetaType::Float: rc = sqlite3_bind_double(m_stmt, i, v.toDouble()); break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob64(m_stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDateTime:
                case QMetaType::QDate:
                case QMetaType::QTime: {
                    // Dates are kept as ISO texts, which sort and compare in date order.
                    const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                    rc = sqlite3_bind_text64(m_stmt, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                    break;
                }
                default: {
                    const QString text = v.toString();
                    RefuseNulText(text);
                    const QByteArray t = text.toUtf8();
                    rc = sqlite3_bind_text64(m_stmt, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                             SQLITE_UTF8);
                }
            }
        }
        if (rc != SQLITE_OK)
            fail(m_db);
    }

    void describe() {
        m_columns.clear();
        const int n = sqlite3_column_count(m_stmt);
        for (int c = 0; c < n; ++c) {
            ColumnInfo col;
            col.name = QString::fromUtf8(sqlite3_column_name(m_stmt, c));
            applyDeclaredType(QString::fromUtf8(sqlite3_column_decltype(m_stmt, c)), col);
            const char* table = sqlite3_column_table_name(m_stmt, c);
            const char* origin = sqlite3_column_origin_name(m_stmt, c);
            const char* dbName = sqlite3_column_database_name(m_stmt, c);
            if (table && origin) {
                col.baseTable = QString::fromUtf8(table);
                col.baseColumn = QString::fromUtf8(origin);
                const char* type = nullptr;
                const char* collation = nullptr;
                int notNull = 0, pk = 0, autoinc = 0;
                if (sqlite3_table_column_metadata(m_db, dbName, table, origin, &type, &collation, &notNull, &pk,
                                                  &autoinc) == SQLITE_OK) {
                    const StatementCache::TableFacts facts = tableFacts(col.baseTable);
                    col.nullable = !notNull;
                    col.key = pk;
                    // An INTEGER PRIMARY KEY alone is the row id, which the engine assigns.
                    col.autoIncrement = autoinc ||
                        (pk && type && QByteArray(type).toUpper() == "INTEGER" && facts.keyColumns == 1);
                    col.generated = facts.computed.contains(col.baseColumn.toLower());
                }
            }
            m_columns.push_back(col);
        }
    }

    StatementCache::TableFacts tableFacts(const QString& table) {
        const auto cache = m_cache.lock();
        if (cache) {
            const auto it = cache->tables().constFind(table.toLower());
            if (it != cache->tables().constEnd())
                return *it;
        }
        StatementCache::TableFacts facts;
        sqlite3_stmt* st = nullptr;
        // table_xinfo lists the computed columns too (hidden 2: computed when read, 3: stored).
        if (sqlite3_prepare_v2(m_db, "SELECT name, pk, hidden FROM pragma_table_xinfo(?)", -1, &st, nullptr) ==
            SQLITE_OK) {
            const QByteArray t = table.toUtf8();
            sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (sqlite3_column_int(st, 1) > 0)
                    ++facts.keyColumns;
                if (sqlite3_column_int(st, 2) >= 2)
                    facts.computed.insert(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
            }
        }
        sqlite3_finalize(st);
        if (cache)
            cache->tables().insert(table.toLower(), facts);
        return facts;
    }

    sqlite3* m_db;
    std::weak_ptr<StatementCache> m_cache;
    std::shared_ptr<SqliteWaits> m_waits;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_alone = false; // the text holds this one statement
    bool m_checked = false; // the columns described are known to be of the schema as it is
    int m_reprepared = 0; // the engine's count of preparing it anew when it was described
    QByteArray m_text;
    qsizetype m_tail = 0;
    int m_rc = SQLITE_DONE;
    qint64 m_changes = 0;
    std::ptrdiff_t m_stride = 0; // bytes from one result value to the next, once seen
    std::vector<ColumnInfo> m_columns;
};

class SqliteBackend final : public Backend {
public:
    explicit SqliteBackend(sqlite3* db)
        : m_db(db), m_cache(std::make_shared<StatementCache>(db)), m_waits(std::make_shared<SqliteWaits>(this)) {
        sqlite3_busy_handler(m_db, &SqliteWaits::busy, m_waits.get());
        sqlite3_progress_handler(m_db, SqliteWaits::kProgressSteps, &SqliteWaits::progress, m_waits.get());
    }
    ~SqliteBackend() override {
        m_cache->close();
        // Statements kept past the engine find no one to tell of their waits.
        sqlite3_busy_handler(m_db, nullptr, nullptr);
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_waits->engine = nullptr;
        sqlite3_close_v2(m_db);
    }

    SqlTarget target() const override { return SqlTarget::Sqlite; }
    std::unique_ptr<Statement> prepare(const QString& sql) override {
        return std::make_unique<SqliteStatement>(m_db, m_cache, m_waits, sql);
    }
    void setCommandTimeout(int seconds) override { m_waits->timeoutMs = seconds > 0 ? seconds * 1000 : 24 * 3600 * 1000; }
    void begin() override { exec("BEGIN"); }
    void commit() override { exec("COMMIT"); }
    void rollback() override { exec("ROLLBACK"); }
    const SchemaHooks& schema() const override { return sqliteSchema(); }
    // Another connection's or program's commit moves data_version; this connection's own
    // changes move the count of rows it changed, and its changes of tables the schema's version.
    QByteArray dataVersion() override {
        if (!sqlite3_get_autocommit(m_db))
            return {};
        const QList<QVariantList> rows =
            queryRows(*this, QStringLiteral("SELECT * FROM pragma_data_version(), pragma_schema_version()"));
        if (rows.size() != 1 || rows[0].size() != 2)
            return {};
        return rows[0][0].toByteArray() + ' ' + rows[0][1].toByteArray() + ' ' +
            QByteArray::number(qint64(sqlite3_total_changes64(m_db)));
    }

private:
    void exec(const char* sql) {
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        m_waits->end();
        if (rc != SQLITE_OK) {
            m_waits->throwIfStopped(rc);
            fail(m_db);
        }
    }
    sqlite3* m_db;
    std::shared_ptr<StatementCache> m_cache;
    std::shared_ptr<SqliteWaits> m_waits;
};

sqlite3* openFile(const QString& path, int flags) {
    // Nothing reads the engine's memory figures, and keeping them takes one lock for every
    // allocation of every connection: connections on many threads would queue on it.
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    Q_UNUSED(configured);
    sqlite3* db = nullptr;
    const QString name = flags & SQLITE_OPEN_MEMORY ? path : QFileInfo(path).absoluteFilePath();
    // A connection is only ever used by one thread at a time: no lock per column read.
    if (sqlite3_open_v2(name.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        throw vb::Error(ErrOpen, message, QStringLiteral("SQLite"));
    }
    sqlite3_extended_result_codes(db, 0);
    // Relations hold on every connection, as they do on the server engines.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
    if (!RegisterSqliteFunctions(db)) {
        sqlite3_close_v2(db);
        throw vb::Error(ErrOpen, QStringLiteral("The database functions could not be registered."),
                        QStringLiteral("SQLite"));
    }
    return db;
}

} // namespace

std::unique_ptr<Backend> openSqlite(const ConnectionParams& params) {
    const QString path = params.value("DATA SOURCE");
    // ":memory:" is a private, empty database that lives as long as the connection.
    if (path == QLatin1String(":memory:")) {
        auto backend = std::make_unique<SqliteBackend>(openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY));
        return backend;
    }
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw vb::Error(ErrOpen, QStringLiteral("Could not find file '%1'.").arg(path), QStringLiteral("SQLite"));
    const bool readOnly = params.value("MODE").compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0;
    sqlite3* db = openFile(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    auto backend = std::make_unique<SqliteBackend>(db);
    // The open waits its time-out for a writer that is committing, as a statement would.
    backend->setCommandTimeout(params.connectionTimeout);
    // A file that is not a database fails here rather than on the first statement.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, ErrOpen);
    checkDatabasePassword(*backend, params.value("JET OLEDB:DATABASE PASSWORD"));
    return backend;
}

void createSqliteFile(const QString& path) {
    if (QFileInfo::exists(path))
        throw vb::Error(ErrOpen, QStringLiteral("Database already exists."), QStringLiteral("SQLite"));
    // The file holds the users' password hashes and the application's data: its owner
    // alone reads it (SQLite gives its journal the same mode).
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw vb::Error(ErrOpen, QStringLiteral("The database file could not be created: %1.").arg(qt_error_string(errno)),
                        QStringLiteral("SQLite"));
    ::close(fd);
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Writing the header makes the file a database at once.
    const int rc = sqlite3_exec(db, "PRAGMA user_version = 0; CREATE TABLE qz_init(x); DROP TABLE qz_init;", nullptr,
                                nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        removeSqliteFile(path); // made here: nothing half-made stays for a second try to stumble on
        throw vb::Error(ErrOpen, QStringLiteral("The database file could not be created."), QStringLiteral("SQLite"));
    }
}

void removeSqliteFile(const QString& path) {
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw vb::Error(ErrOpen, QStringLiteral("The database file could not be removed."), QStringLiteral("SQLite"));
}

} // namespace ado::detail
