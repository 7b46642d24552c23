// The server engine: PostgreSQL through libpq. Result-column metadata comes from
// describing the prepared statement (PQdescribePrepared), with each base table's key,
// identity and column names looked up once per connection in the system catalogs.

#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/SqlDialect.h"
#include "platform/ado/postgres/PostgresValues.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QDateTime>
#include <QScopeGuard>
#include <algorithm>
#include <QLocale>
#include <QRegularExpression>
#include <cctype>
#include <charconv>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <optional>
#include <thread>

namespace ado::detail {

namespace {

using pg::BoolOid, pg::ByteaOid, pg::Int8Oid, pg::Int2Oid, pg::Int4Oid, pg::OidOid, pg::Float4Oid, pg::Float8Oid;

[[noreturn]] void fail(const QString& message, int number = ErrCommand) {
    throw vb::Error(number, message.trimmed(), QStringLiteral("PostgreSQL"));
}

PGconn* connect(const ConnectionParams& params, const QString& database);

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// The text of a failed result. A refusal the database raises itself (a trigger's RAISE
// EXCEPTION) is the program's own message: its primary text alone, as SQLite gives it.
QString errorText(const PGresult* r, PGconn* conn) {
    if (!r)
        return QString::fromUtf8(PQerrorMessage(conn));
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    if (state && primary && qstrcmp(state, "P0001") == 0)
        return QString::fromUtf8(primary);
    const QString engine = QString::fromUtf8(PQresultErrorMessage(r));
    return FaultDescription(PostgresFault(QString::fromLatin1(state)), QString(), engine);
}

// A foreign key's refusal ("update or delete on table ... violates foreign key constraint"
// names the table whose rows still use the row; an insert's names the table lacking it).
bool relatedRowRefusal(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && qstrcmp(state, "23503") == 0;
}
QString relatedRowRefusalText(const PGresult* r) {
    const QString primary = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY));
    const bool deleting = primary.startsWith(QLatin1String("update or delete"));
    QString table;
    if (deleting) {
        table = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_TABLE_NAME));
    } else {
        static const QRegularExpression present(QStringLiteral("is not present in table \"([^\"]+)\""));
        table = present.match(QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL))).captured(1);
    }
    return relatedRowText(deleting, table);
}

// The top-level ORDER BY of a query with the NULLS clause left out of the terms that name a
// result column the server keeps from nulls (NOT NULL in its table): such a term orders the
// same either way, and without the clause the server can walk the column's index rather
// than sort every row before the first (the configuration dialect asks for Jet's null
// order on every term). A query with an outer join is left as it is: there a column of a
// NOT NULL definition can still come as null.
QByteArray withoutNullOrderOfKeptColumns(const QByteArray& utf8, const std::vector<ColumnInfo>& columns) {
    const QString sql = QString::fromUtf8(utf8);
    const QStringView text(sql);
    qsizetype begin = -1, end = -1;
    int depth = 0;
    std::vector<qsizetype> commas;
    for (qsizetype i = 0; i < text.size();) {
        const SqlRunSpan run = SqlRunAt(text, i, SqlTarget::Postgres);
        if (run.kind != SqlRun::Code) {
            i = run.end;
            continue;
        }
        if (const qsizetype word = SqlWordAt(text, i, SqlTarget::Postgres); word > 0) {
            const QStringView w = text.mid(i, word);
            const auto is = [&](const char* k) { return w.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
            if (is("LEFT") || is("RIGHT") || is("FULL") || is("OUTER"))
                return utf8;
            if (depth == 0 && is("BY") && begin < 0 && end < 0) {
                qsizetype before = i - 1;
                while (before >= 0 && text[before].isSpace())
                    --before;
                if (before >= 4 && text.mid(before - 4, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
                    begin = i + word;
                    commas.clear();
                }
            } else if (depth == 0 && begin >= 0 && end < 0 &&
                       (is("LIMIT") || is("OFFSET") || is("FETCH") || is("FOR"))) {
                end = i;
            }
            i += word;
            continue;
        }
        const QChar c = text[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0 && begin >= 0 && end < 0)
            commas.push_back(i);
        else if (c == QLatin1Char(';'))
            return utf8; // several statements
        ++i;
    }
    if (begin < 0)
        return utf8;
    if (end < 0)
        end = text.size();
    static const QRegularExpression term(
        QStringLiteral("^\\s*(\"(?:[^\"]|\"\")+\")(?:\\s*\\.\\s*(\"(?:[^\"]|\"\")+\"))?(\\s+(?:ASC|DESC))?"
                       "(\\s+NULLS\\s+(?:FIRST|LAST))\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto unquote = [](QString name) { return name.mid(1, name.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")); };
    QString out = sql.left(begin);
    qsizetype from = begin;
    commas.push_back(end);
    for (const qsizetype to : commas) {
        const QString piece = sql.mid(from, to - from);
        const QRegularExpressionMatch m = term.match(piece);
        bool kept = false;
        if (m.hasMatch()) {
            const QString table = m.captured(2).isEmpty() ? QString() : unquote(m.captured(1));
            const QString name = unquote(m.captured(2).isEmpty() ? m.captured(1) : m.captured(2));
            kept = std::any_of(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
                return !c.baseColumn.isEmpty() && !c.nullable &&
                    (table.isEmpty() ? c.name == name : c.baseTable == table && c.baseColumn == name);
            });
        }
        out += kept ? piece.left(m.capturedStart(4)) + piece.mid(m.capturedEnd(4)) : piece;
        if (to < end)
            out += QLatin1Char(',');
        from = to + 1;
    }
    out += sql.mid(end);
    return out.toUtf8();
}

// Numbers as the server writes them, read without a locale; the rare forms these do not
// take whole (Infinity, NaN) go through QByteArray, which gives the same values as before.
qint64 wholeNumber(const char* v, int n) {
    qint64 out = 0;
    const auto r = std::from_chars(v, v + n, out);
    return r.ec == std::errc() && r.ptr == v + n ? out : QByteArray::fromRawData(v, n).toLongLong();
}
double realNumber(const char* v, int n) {
    double out = 0;
    const auto r = std::from_chars(v, v + n, out);
    return r.ec == std::errc() && r.ptr == v + n ? out : QByteArray::fromRawData(v, n).toDouble();
}

struct BaseColumn {
    QString name;
    bool notNull = false;
    bool autoIncrement = false;
    bool generated = false;
    bool key = false;
    int length = 0; // a text's length held by a check on it (citext has none of its own); 0: none
    QString lengthCheck; // that check's name
};
struct BaseTable {
    QString name;
    QHash<int, BaseColumn> columns; // by attribute number
};

class PostgresBackend;

// A text's bytes as the text format of COPY writes them: backslash escapes for the
// characters that end a value or a row. False for a text holding NUL, which the server
// cannot store.
bool appendCopyText(QByteArray& out, const char* begin, qsizetype size) {
    // Most texts hold none of the characters that need a backslash: they go whole.
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; };
    const char* const end = begin + size;
    const char* from = begin;
    for (const char* at = std::find_if(from, end, special); at != end; at = std::find_if(from, end, special)) {
        out.append(from, at - from);
        switch (*at) {
            case '\0': return false;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            default: out += "\\r"; break;
        }
        from = at + 1;
    }
    out.append(from, end - from);
    return true;
}

void appendCopyNumber(QByteArray& out, qint64 n) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, r.ptr - digits);
}

// A value as the text format of COPY writes it, \N for Null. False for a text holding NUL.
bool appendCopyValue(QByteArray& out, const QVariant& v) {
    if (vb::IsNull(v) || vb::IsEmpty(v)) {
        out += "\\N";
        return true;
    }
    switch (v.metaType().id()) {
        case QMetaType::Bool: out += v.toBool() ? "t" : "f"; return true;
        case QMetaType::Double:
        case QMetaType::Float: out += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest); return true;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: out += v.toByteArray(); return true;
        case QMetaType::QByteArray: out += "\\\\x" + v.toByteArray().toHex(); return true;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
        case QMetaType::QTime:
            out += v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
            return true;
        default: break;
    }
    const QByteArray text = v.metaType().id() == QMetaType::QString
        ? static_cast<const QString*>(v.constData())->toUtf8()
        : v.toString().toUtf8();
    return appendCopyText(out, text.constData(), text.size());
}

// A value as a recordset holds it, written as its field value would be, where that is the
// same text: a text of a text column (valid UTF-8), a whole number of a number or Boolean
// column, a real of a real column, Null. False where the field value must be made.
bool appendStoredCopyValue(QByteArray& out, const RawValue& raw, ValueKind kind, bool& holdsNul) {
    switch (raw.kind) {
        case RawKind::Null: out += "\\N"; return true;
        case RawKind::Text:
            if (kind != ValueKind::Text || !QByteArrayView(raw.p, raw.n).isValidUtf8())
                return false;
            holdsNul = !appendCopyText(out, raw.p, raw.n);
            return true;
        case RawKind::Integer:
            if (kind == ValueKind::Boolean)
                out += raw.i != 0 ? "t" : "f";
            else if (kind == ValueKind::Whole || kind == ValueKind::BigWhole)
                appendCopyNumber(out, raw.i);
            else
                return false;
            return true;
        case RawKind::Real:
            if (kind != ValueKind::Real)
                return false;
            out += QByteArray::number(raw.d, 'g', QLocale::FloatingPointShortest);
            return true;
        default: return false;
    }
}

class PostgresStatement final : public Statement {
public:
    PostgresStatement(PostgresBackend& backend, const QString& sql);
    const std::vector<ColumnInfo>& columns() override { return m_columns; }
    void execute(const QVariantList& params) override;
    bool next(RowBuilder& row) override;
    qint64 rowsAffected() override { return m_affected; }
    void setMaxRows(qint64) override { m_stream = true; }
    bool readsOnAnotherThread() const override { return m_streaming; }
    // The open returns with the cursor's first fetch: the user waits for the first page,
    // and each row read before it may cost the server a sub-select.
    quint32 rowsReadAtOpen() const override { return kFirstFetchRows; }
    // The link is cut: the reading thread's wait for the server ends with it.
    std::function<void()> stopper() const override;
    ~PostgresStatement() override {
        try {
            finishStream();
        } catch (const vb::Error&) {
            // A wait the user stopped cut the link: nothing is left to read.
        }
    }

private:
    // Reads the rest of a result sent row by row (cancelling it first when it was cut short).
    void finishStream();
    // A query run through a cursor of its own transaction: the server plans it for its first
    // rows, and they come a batch per fetch. False, with nothing left open, where the server
    // takes no cursor for the text.
    bool openCursor(const char* const* values, const int* lengths, const int* formats, int count);
    bool fetch(); // the next batch into m_result; false once none is left
    // The rest of a cursor comes in batches asked ahead in a pipeline: the server reads and
    // sends the next while the rows before are taken in, and no row costs a result of its own.
    static constexpr int kBatchRows = 5000, kBatchesAhead = 4, kFirstFetchRows = 1000;
    void sendFetch();
    bool takeBatch(); // the next batch of the pipeline into m_result; false at the end
    void endPipeline(bool failed); // drops the batches still asked, then ends the transaction
    void closeCursor(bool failed);
    PostgresBackend& m_backend;
    bool m_stream = false; // a recordset reads the rows at once: they come one at a time
    bool m_streaming = false;
    QByteArray m_cursor; // the cursor's name while it is open
    bool m_firstFetched = false; // then the rest comes through the pipeline
    bool m_restStreaming = false; // the cursor's rest comes through the pipeline
    int m_inFlight = 0; // batches asked and not taken yet
    bool m_lastAsked = false; // a batch came short: the cursor's end is asked for
    bool m_inTransaction = false;
    QByteArray m_sql;
    bool m_simple = false; // several statements: run as one simple query, no parameters
    // A read, a change of rows (whose commit can wait for its answer), or anything else.
    enum class Kind { Read, Change, Other } m_kind = Kind::Other;
    std::vector<ColumnInfo> m_columns;
    std::vector<unsigned> m_types;
    // Rows come in binary when every column's type has a decoding (see PostgresValues.h).
    std::vector<pg::Decode> m_decode;
    bool m_binary = false;
    Result m_result{nullptr, &PQclear};
    int m_row = 0;
    qint64 m_affected = 0;
};

class PostgresBackend final : public Backend {
public:
    explicit PostgresBackend(PGconn* conn) : m_conn(conn) {}
    ~PostgresBackend() override { PQfinish(m_conn); }

    SqlTarget target() const override { return SqlTarget::Postgres; }
    const SchemaHooks& schema() const override { return postgresSchema(); }
    std::unique_ptr<Statement> prepare(const QString& sql) override {
        const QString head = sql.trimmed().left(6).toUpper();
        if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("ALTER")) ||
            head.startsWith(QLatin1String("DROP")))
            forgetDescriptions(sql); // table definitions may change
        return std::make_unique<PostgresStatement>(*this, sql);
    }
    QString marker(int n, const ColumnInfo&) const override { return QStringLiteral("$%1").arg(n); }
    void setCommandTimeout(int seconds) override {
        exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(seconds) * 1000));
    }
    void begin() override { exec(QStringLiteral("BEGIN")); }
    void rollback() override { exec(QStringLiteral("ROLLBACK")); }
    bool serverCheckedPassword() const override { return m_passwordGiven && PQconnectionUsedPassword(m_conn) == 1; }
    bool hasLink() const override { return true; }
    void checkLink() override {
        // Idle, the server has nothing to say: anything waiting is its farewell (a termination
        // notice, the end of the stream). Read twice: the words, then the end after them.
        if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
            pollfd p{PQsocket(m_conn), POLLIN, 0};
            if (p.fd >= 0 && ::poll(&p, 1, 0) > 0) {
                PQconsumeInput(m_conn);
                PQconsumeInput(m_conn);
            }
        }
        if (PQstatus(m_conn) == CONNECTION_BAD)
            m_lostBeforeRunning = true;
    }
    bool linkLost() const override { return m_cut || PQstatus(m_conn) == CONNECTION_BAD; }
    // The running transactions of the whole server: while none has ended, no commit can have
    // changed what a new statement sees (one that ends leaves the list, or moves its end).
    QByteArray dataVersion() override {
        if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            return {};
        const QVariantList snapshot = queryColumn(*this, QStringLiteral("SELECT CAST(pg_current_snapshot() AS text)"));
        return snapshot.size() == 1 ? snapshot[0].toString().toLatin1() : QByteArray();
    }
    bool lostBeforeRunning() const override { return m_lostBeforeRunning; }
    // After a failed call: when the link went with it, whether the statement may have run.
    // A session the server ended itself (shut down, terminated) rolled back what it had begun.
    void noteFailure(const PGresult* r, bool sent) {
        if (PQstatus(m_conn) != CONNECTION_BAD || m_lostBeforeRunning)
            return;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        m_lostBeforeRunning = !sent || (state && qstrncmp(state, "57P0", 4) == 0 && state[4] >= '1' && state[4] <= '3');
    }

    // Sends with `send` (a PQsend... call) and waits for the results, as PQexec and its kin do
    // but in slices the wait hook hears of; the last result (nullptr when nothing was sent).
    // `atStake`: it changes data outside a transaction, so that once sent it may be done.
    template <class Send>
    PGresult* run(Send&& send, bool atStake = false) {
        Unblocked unblocked(m_conn);
        m_cancelAsked = false;
        m_atStake = atStake;
        const auto notAtStake = qScopeGuard([this] { m_atStake = false; });
        return send() ? collect() : nullptr;
    }
    // The same for a change made outside a transaction: it goes without the sync that would
    // commit it, and the sync follows its answer. A wait stopped before that answer leaves
    // the change uncommitted, and the server drops it with the link cut under it.
    template <class Send>
    PGresult* runHeld(Send&& send) {
        Unblocked unblocked(m_conn);
        m_cancelAsked = false;
        if (!PQenterPipelineMode(m_conn))
            return send() ? collect() : nullptr;
        Result r(send() && PQsendFlushRequest(m_conn) ? answer() : nullptr, &PQclear);
        if (r)
            PQclear(answer()); // the null that ends its results
        m_atStake = r != nullptr;
        const auto notAtStake = qScopeGuard([this] { m_atStake = false; });
        // The commit's own failure (a deferred check, the link lost) is the statement's.
        Result committed = endPipeline();
        if (committed || PQstatus(m_conn) == CONNECTION_BAD)
            return committed.release();
        return r.release();
    }
    // Ends a pipeline: syncs, drops every result still due, leaves pipeline mode; the first
    // failure among them, if any.
    Result endPipeline() {
        Result failed(nullptr, &PQclear);
        if (PQpipelineStatus(m_conn) == PQ_PIPELINE_OFF)
            return failed;
        if (PQpipelineSync(m_conn)) {
            // Every result still due, then the sync; two nulls in a row: nothing is pending.
            bool lastWasNull = false;
            for (;;) {
                PGresult* r = answer();
                if (!r) {
                    if (lastWasNull || PQstatus(m_conn) == CONNECTION_BAD)
                        break;
                    lastWasNull = true;
                    continue;
                }
                lastWasNull = false;
                const auto status = PQresultStatus(r);
                if (!failed && (status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR)) {
                    failed.reset(r);
                    continue;
                }
                PQclear(r);
                if (status == PGRES_PIPELINE_SYNC)
                    break;
            }
        }
        PQexitPipelineMode(m_conn);
        return failed;
    }
    // The next result, waited for as the wait hook hears of it.
    PGresult* answer() {
        awaitAnswer();
        return PQgetResult(m_conn);
    }
    // Waits until the next result is in, so that PQgetResult does not block. When the user
    // stops the wait the statement is cancelled; a server that does not take the cancel at
    // once (stopped, or gone without a word) is left: the link is cut, and the wait fails.
    void awaitAnswer() {
        int flushed = PQflush(m_conn);
        if (flushed == 0 && !PQisBusy(m_conn))
            return;
        EngineWait wait(this);
        while (flushed > 0 || (flushed == 0 && PQisBusy(m_conn))) {
            pollfd p{PQsocket(m_conn), short(POLLIN | (flushed > 0 ? POLLOUT : 0)), 0};
            if (p.fd < 0)
                return;
            if (::poll(&p, 1, EngineWait::kSliceMs) != 0 && !PQconsumeInput(m_conn))
                return; // the link broke: the result tells
            flushed = PQflush(m_conn);
            if (!wait.goOn())
                stopWaiting(wait);
        }
    }
    void stopWaiting(EngineWait& wait) {
        m_cancelAsked = true;
        // Asked on a thread of its own: a server host that does not answer at all would hold
        // the cancel's connect for minutes.
        if (PGcancel* cancel = PQgetCancel(m_conn))
            std::thread([cancel] {
                char error[256];
                PQcancel(cancel, error, sizeof error);
                PQfreeCancel(cancel);
            }).detach();
        // What is still to be sent goes too (the failed end of a COPY behind its rows).
        for (const qint64 until = wait.waitedMs() + 20 * EngineWait::kSliceMs;
             PQisBusy(m_conn) && wait.waitedMs() < until;) {
            const int unsent = PQflush(m_conn);
            pollfd p{PQsocket(m_conn), short(POLLIN | (unsent > 0 ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, EngineWait::kSliceMs) != 0 && (p.revents & POLLIN) && !PQconsumeInput(m_conn))
                return;
            wait.goOn(); // the window goes on painting; the answer is already given
        }
        if (!PQisBusy(m_conn))
            return; // the server took the cancel, or had the answer already: it follows
        // The server reads the cut link only after what was sent: a change whose commit went
        // with it may still be done.
        ::shutdown(PQsocket(m_conn), SHUT_RDWR);
        m_cut = true;
        m_lostBeforeRunning = !m_atStake;
        if (m_atStake)
            fail(connectionLostUnsureText(), ErrConnectionLostUnsure);
        fail(waitStoppedText(), ErrWaitStopped);
    }

    // The rows in one COPY ... FROM STDIN, as its text format writes them, sent a chunk at a
    // time so that the server works on them while the next are written: a chunk far smaller
    // than a caller's batch of rows (a megabyte held a whole batch of 32,768 short rows,
    // and the server then waited for the client and the client for the server).
    static constexpr qsizetype kCopyChunk = 1 << 16;
    void insertRows(const QString& table, const QStringList& columns, InsertRowSource& rows) override {
        QStringList names;
        for (const QString& c : columns)
            names << QuoteIdentifier(c, SqlTarget::Postgres);
        const QByteArray sql = (QStringLiteral("COPY ") + QuoteIdentifier(table, SqlTarget::Postgres) +
                                QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                                QStringLiteral(") FROM STDIN"))
                                   .toUtf8();
        Result start(run([&] { return PQsendQuery(m_conn, sql.constData()); }), &PQclear);
        if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN) {
            check(start.release());
            fail(QStringLiteral("The server did not take the rows."));
        }
        // The rows go without blocking: a server that stops reading them is waited for as for
        // an answer, and the user can stop the wait.
        Unblocked unblocked(m_conn);
        QByteArray buffer;
        buffer.reserve(2 * kCopyChunk);
        QString refusal;
        const auto send = [&] {
            if (buffer.isEmpty())
                return;
            int put = PQputCopyData(m_conn, buffer.constData(), int(buffer.size()));
            if (put == 0) { // no room: what is held goes first
                flushCopy();
                put = PQputCopyData(m_conn, buffer.constData(), int(buffer.size()));
            }
            if (put != 1)
                refusal = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
            else
                flushCopy();
            buffer.clear();
        };
        const int count = int(columns.size());
        RawValue raw;
        ValueKind kind = ValueKind::Untyped;
        while (refusal.isEmpty() && rows.next()) {
            bool holdsNul = false;
            for (int i = 0; i < count && !holdsNul; ++i) {
                if (i > 0)
                    buffer += '\t';
                if (!rows.stored(i, raw, kind) || !appendStoredCopyValue(buffer, raw, kind, holdsNul))
                    holdsNul = !appendCopyValue(buffer, rows.value(i));
            }
            if (holdsNul) {
                refusal = nulText();
                break;
            }
            buffer += '\n';
            if (buffer.size() >= kCopyChunk)
                send();
        }
        if (refusal.isEmpty())
            send();
        // A refusal of ours ends the COPY as failed, so nothing of it stays.
        PQputCopyEnd(m_conn, refusal.isEmpty() ? nullptr : refusal.toUtf8().constData());
        PGresult* end = answer();
        while (PGresult* more = answer())
            PQclear(more);
        // The server's answer to a COPY ended for a text holding NUL only echoes the reason.
        if (refusal == nulText()) {
            PQclear(end);
            fail(refusal);
        }
        check(end);
        if (!refusal.isEmpty())
            fail(refusal);
    }
    // Sends what libpq holds of a COPY's rows, in slices the wait hook hears of. Stopped, the
    // COPY ends as failed (the server drops every row of it), or, with a server that does not
    // take that in time, the link is cut: nothing of it stays either way.
    void flushCopy() {
        int unsent = PQflush(m_conn);
        if (unsent <= 0)
            return; // sent, or the link broke: the end of the COPY tells
        EngineWait wait(this);
        while (unsent > 0) {
            pollfd p{PQsocket(m_conn), short(POLLIN | POLLOUT), 0};
            if (p.fd < 0)
                return;
            // A server that refused a row says so at once; the end of the COPY reads it.
            if (::poll(&p, 1, EngineWait::kSliceMs) != 0 && (p.revents & POLLIN) && !PQconsumeInput(m_conn))
                return;
            unsent = PQflush(m_conn);
            if (unsent > 0 && !wait.goOn()) {
                PQputCopyEnd(m_conn, "stopped by the user");
                stopWaiting(wait);
                PGresult* end = answer();
                while (PGresult* more = answer())
                    PQclear(more);
                check(end);
                fail(waitStoppedText(), ErrWaitStopped);
            }
        }
    }

    PGconn* conn() const { return m_conn; }
    // What the link was made with, for a new one that asks after a commit.
    ConnectionParams m_params;
    QString m_database;
    // A password came with the open (one from the client's own files does not count).
    bool m_passwordGiven = false;
    // The statement whose text the connection's unnamed prepared statement holds now;
    // catalog look-ups replace it.
    const void* unnamedOwner = nullptr;
    quint64 cursors = 0; // cursors opened so far, for each its own name

    Result check(PGresult* r) {
        Result result(r, &PQclear);
        const auto status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        // A text of comments alone runs nothing, as on the other engines (the server has no
        // error text for it).
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
            noteFailure(r, true);
            throw failureOf(r);
        }
        return result;
    }
    // What a failed result is told as: the user's stop of the wait (the server took the
    // cancel), a related row's refusal, or the server's own words.
    vb::Error failureOf(const PGresult* r) const {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (m_cancelAsked && state && qstrcmp(state, "57014") == 0)
            return vb::Error(ErrWaitStopped, waitStoppedText(), QStringLiteral("PostgreSQL"));
        if (relatedRowRefusal(r))
            return vb::Error(ErrRelatedRow, relatedRowRefusalText(r).trimmed(), QStringLiteral("PostgreSQL"));
        if (const QString field = lengthRefused(r); !field.isEmpty())
            return vb::Error(ErrCommand,
                             vb::WithDetails(FaultText(Fault::TooLong, QString(), field),
                                             QString::fromUtf8(PQresultErrorMessage(r)).trimmed()),
                             QStringLiteral("PostgreSQL"));
        return vb::Error(ErrCommand, errorText(r, m_conn).trimmed(), QStringLiteral("PostgreSQL"));
    }
    // The column whose length check refused a value (as SQLite's own length checks are told);
    // empty for any other refusal, or a table not described yet.
    QString lengthRefused(const PGresult* r) const {
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        if (!state || qstrcmp(state, "23514") != 0)
            return QString();
        const QString constraint = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME));
        const QString table = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_TABLE_NAME));
        for (const BaseTable& t : m_tables)
            if (t.name == table)
                for (const BaseColumn& c : t.columns)
                    if (!constraint.isEmpty() && c.lengthCheck == constraint)
                        return c.name;
        return QString();
    }
    // A statement sent without run(): no stop of an earlier wait is its.
    void forgetStop() { m_cancelAsked = false; }

    void exec(const QString& sql, bool atStake = false) {
        const QByteArray text = sql.toUtf8();
        check(run([&] { return PQsendQuery(m_conn, text.constData()); }, atStake));
    }
    // A commit whose answer never came (the user stopped the wait and the server did not take
    // the cancel, or the link broke) may have been done: the server is asked, by the
    // transaction's id taken before, whether it was. Done, the commit stands; not done, it
    // fails as a statement that never ran; unknown (the server cannot be reached), as before.
    void commit() override {
        QByteArray xact;
        // A transaction a failure ended takes no more statements: its COMMIT rolls it back.
        if (PQtransactionStatus(m_conn) != PQTRANS_INERROR) {
            Result id = check(run([&] { return PQsendQuery(m_conn, "SELECT txid_current_if_assigned()"); }));
            if (PQntuples(id.get()) == 1 && !PQgetisnull(id.get(), 0, 0))
                xact = PQgetvalue(id.get(), 0, 0);
        }
        try {
            exec(QStringLiteral("COMMIT"), true);
        } catch (const vb::Error&) {
            if (!linkLost() || m_lostBeforeRunning)
                throw;
            // Nothing written: nothing to be saved.
            const std::optional<bool> done = xact.isEmpty() ? std::optional<bool>(false) : askCommitted(xact);
            if (!done)
                throw;
            if (*done)
                return;
            m_lostBeforeRunning = true;
            if (m_cancelAsked)
                fail(waitStoppedText(), ErrWaitStopped);
            throw;
        }
    }
    // Whether the transaction `xact` was committed, asked on a new link within the connection's
    // time-out while the wait hook hears of the wait; empty when that cannot be told: the
    // server is not reached, the user stops the wait, or the transaction is still running
    // there (its session has not yet read that the link is gone).
    std::optional<bool> askCommitted(const QByteArray& xact) {
        try {
            PGconn* other = connect(m_params, m_database);
            const auto close = qScopeGuard([&] { PQfinish(other); });
            EngineWait wait(nullptr);
            const qint64 limitMs = qint64(qMax(m_params.connectionTimeout, 1)) * 1000;
            const char* values[] = {xact.constData()};
            while (wait.waitedMs() < limitMs) {
                if (!PQsendQueryParams(other, "SELECT txid_status($1::bigint)", 1, nullptr, values, nullptr, nullptr, 0))
                    return std::nullopt;
                while (PQisBusy(other)) {
                    pollfd p{PQsocket(other), POLLIN, 0};
                    if (::poll(&p, 1, EngineWait::kSliceMs) != 0 && !PQconsumeInput(other))
                        return std::nullopt;
                    if (!wait.goOn() || wait.waitedMs() >= limitMs)
                        return std::nullopt;
                }
                Result r(PQgetResult(other), &PQclear);
                while (PGresult* more = PQgetResult(other))
                    PQclear(more);
                if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) != 1 ||
                    PQgetisnull(r.get(), 0, 0))
                    return std::nullopt;
                const QByteArray status = PQgetvalue(r.get(), 0, 0);
                if (status == "committed")
                    return true;
                if (status == "aborted")
                    return false;
                ::poll(nullptr, 0, EngineWait::kSliceMs);
                if (!wait.goOn())
                    return std::nullopt;
            }
        } catch (const vb::Error&) {
            // Not reached: it cannot be told.
        }
        return std::nullopt;
    }

    // Before a statement that changes definitions: the descriptions it may make wrong go. The
    // server's own catalogs and views (below the first object id it gives out) never change
    // under a user's statement, and one CREATE TABLE alone only adds a table.
    void forgetDescriptions(const QString& sql) {
        static const QRegularExpression newTable(
            QStringLiteral("^\\s*CREATE\\s+((TEMP|TEMPORARY|UNLOGGED)\\s+)?TABLE\\s[^;]*;?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        if (newTable.match(sql).hasMatch())
            return;
        m_tables.removeIf([](const QHash<unsigned, BaseTable>::iterator& it) { return it.key() >= 16384; });
    }

    // The table with this object id, read from the catalogs on first use.
    const BaseTable& table(unsigned oid) {
        auto it = m_tables.find(oid);
        if (it != m_tables.end())
            return *it;
        BaseTable t;
        const QByteArray id = QByteArray::number(oid);
        const char* values[] = {id.constData()};
        unnamedOwner = nullptr;
        Result r = check(run([&] {
            return PQsendQueryParams(
            m_conn,
            "SELECT c.relname, a.attnum, a.attname, a.attnotnull, "
            "(a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%', false)), "
            "COALESCE(a.attnum = ANY(i.indkey), false), l.length, a.attgenerated <> '', l.name "
            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum "
            "LEFT JOIN pg_index i ON i.indrelid = c.oid AND i.indisprimary "
            // The column's length checks, each one's text made and matched once.
            "CROSS JOIN LATERAL (SELECT min(m.hit[1]::int) AS length, min(m.conname) AS name FROM "
            "(SELECT k.conname, regexp_match(pg_get_constraintdef(k.oid), "
            "'^CHECK \\(\\(char_length\\(\\(?' || quote_ident(a.attname) || '(?:\\)::text)?\\) <= ([0-9]+)\\)\\)$') AS hit "
            "FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'c' AND k.conkey = ARRAY[a.attnum]) m "
            "WHERE m.hit IS NOT NULL) l "
            "WHERE c.oid = $1::oid",
            1, nullptr, values, nullptr, nullptr, 0);
        }));
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            t.name = QString::fromUtf8(PQgetvalue(r.get(), i, 0));
            BaseColumn c;
            c.name = QString::fromUtf8(PQgetvalue(r.get(), i, 2));
            c.notNull = *PQgetvalue(r.get(), i, 3) == 't';
            c.autoIncrement = *PQgetvalue(r.get(), i, 4) == 't';
            c.key = *PQgetvalue(r.get(), i, 5) == 't';
            c.length = QByteArray(PQgetvalue(r.get(), i, 6)).toInt();
            c.generated = *PQgetvalue(r.get(), i, 7) == 't';
            c.lengthCheck = QString::fromUtf8(PQgetvalue(r.get(), i, 8));
            t.columns.insert(QByteArray(PQgetvalue(r.get(), i, 1)).toInt(), c);
        }
        return *m_tables.insert(oid, t);
    }

    // The name of a type without a fixed object id (citext and other extensions).
    QString typeName(unsigned oid) {
        auto it = m_typeNames.constFind(oid);
        if (it != m_typeNames.constEnd())
            return *it;
        const QByteArray id = QByteArray::number(oid);
        const char* values[] = {id.constData()};
        unnamedOwner = nullptr;
        Result r = check(run([&] {
            return PQsendQueryParams(m_conn, "SELECT typname FROM pg_type WHERE oid = $1::oid", 1, nullptr, values,
                                     nullptr, nullptr, 0);
        }));
        const QString name = PQntuples(r.get()) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
        m_typeNames.insert(oid, name);
        return name;
    }

private:
    // Libpq's sends do not wait for a server that reads nothing: what is left to send goes
    // in awaitAnswer's slices.
    struct Unblocked {
        explicit Unblocked(PGconn* c) : conn(c) { PQsetnonblocking(conn, 1); }
        ~Unblocked() { PQsetnonblocking(conn, 0); }
        PGconn* conn;
    };
    // The results of what was sent, as PQexec gives them: the last one.
    PGresult* collect() {
        PGresult* last = nullptr;
        while (PGresult* r = answer()) {
            PQclear(last);
            last = r;
            const auto status = PQresultStatus(r);
            if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
                PQstatus(m_conn) == CONNECTION_BAD)
                break;
        }
        return last;
    }
    PGconn* m_conn;
    bool m_lostBeforeRunning = false;
    bool m_cut = false; // a wait stopped by the user cut the link
    bool m_cancelAsked = false; // the wait for the statement now running was stopped
    bool m_atStake = false; // the answer waited for is a commit's: stopped, the change may stand
    QHash<unsigned, BaseTable> m_tables;
    QHash<unsigned, QString> m_typeNames;
};

void applyOidType(PostgresBackend& backend, unsigned oid, int mod, ColumnInfo& c) {
    switch (oid) {
        case BoolOid: return applyDeclaredType(QStringLiteral("BOOLEAN"), c);
        case Int8Oid: return applyDeclaredType(QStringLiteral("BIGINT"), c);
        case Int2Oid: return applyDeclaredType(QStringLiteral("SMALLINT"), c);
        case Int4Oid:
        case OidOid: return applyDeclaredType(QStringLiteral("INTEGER"), c);
        case Float4Oid: return applyDeclaredType(QStringLiteral("FLOAT4"), c);
        case Float8Oid: return applyDeclaredType(QStringLiteral("FLOAT8"), c);
        case 790: return applyDeclaredType(QStringLiteral("MONEY"), c);
        case 1700:
            return applyDeclaredType(mod >= 4
                                         ? QStringLiteral("NUMERIC(%1,%2)").arg((mod - 4) >> 16).arg((mod - 4) & 0xffff)
                                         : QStringLiteral("NUMERIC"),
                                     c);
        case 25: return applyDeclaredType(QStringLiteral("TEXT"), c);
        case 1043:
            return applyDeclaredType(mod >= 4 ? QStringLiteral("VARCHAR(%1)").arg(mod - 4) : QStringLiteral("VARCHAR"),
                                     c);
        case 1042:
            return applyDeclaredType(mod >= 4 ? QStringLiteral("CHAR(%1)").arg(mod - 4) : QStringLiteral("CHAR"), c);
        case ByteaOid: return applyDeclaredType(QStringLiteral("BYTEA"), c);
        case 1082: return applyDeclaredType(QStringLiteral("DATE"), c);
        case 1083:
        case 1266: return applyDeclaredType(QStringLiteral("TIME"), c);
        case 1114:
        case 1184: return applyDeclaredType(QStringLiteral("TIMESTAMP"), c);
        case 2950: return applyDeclaredType(QStringLiteral("UUID"), c);
        default: break;
    }
    applyDeclaredType(backend.typeName(oid), c);
    c.typeKnown = true; // the engine always knows the type
}

PostgresStatement::PostgresStatement(PostgresBackend& backend, const QString& sql)
    : m_backend(backend), m_sql(sql.toUtf8()) {
    qsizetype at = 0;
    while (at < m_sql.size() && std::isspace(uchar(m_sql[at])))
        ++at;
    const auto startsWith = [&](const char* word) {
        const qsizetype n = qstrlen(word);
        return qstrnicmp(m_sql.constData() + at, n, word, n) == 0 &&
            (at + n == m_sql.size() || !std::isalnum(uchar(m_sql[at + n])));
    };
    if (startsWith("SELECT") || startsWith("VALUES") || startsWith("SHOW") || (at < m_sql.size() && m_sql[at] == '('))
        m_kind = Kind::Read;
    else if (startsWith("INSERT") || startsWith("UPDATE") || startsWith("DELETE"))
        m_kind = Kind::Change;
    PGconn* conn = backend.conn();
    PGresult* prepared = backend.run([&] { return PQsendPrepare(conn, "", m_sql.constData(), 0, nullptr); });
    if (!prepared || PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        const QString engine = QString::fromUtf8(prepared ? PQresultErrorMessage(prepared) : PQerrorMessage(conn));
        // SQL the server cannot read is said in the program's words, as a run of it is; a
        // wait for a lock the user stopped is his stop, not a time-out of the server.
        const vb::Error error = backend.failureOf(prepared);
        const QString message = errorText(prepared, conn);
        backend.noteFailure(prepared, false);
        PQclear(prepared);
        if (error.number() == ErrWaitStopped)
            throw error;
        if (!engine.contains(QLatin1String("multiple commands")))
            fail(message);
        m_simple = true;
        return;
    }
    PQclear(prepared);
    backend.unnamedOwner = this;
    Result d = backend.check(backend.run([&] { return PQsendDescribePrepared(conn, ""); }));
    m_binary = PQnfields(d.get()) > 0;
    for (int i = 0; i < PQnfields(d.get()); ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(PQfname(d.get(), i));
        const unsigned type = PQftype(d.get(), i);
        applyOidType(backend, type, PQfmod(d.get(), i), c);
        m_types.push_back(type);
        // citext, an extension, has an object id of its own in each database (past the built-in ones).
        pg::Decode decode;
        const bool textLike = type >= 16384 && backend.typeName(type) == QLatin1String("citext");
        m_binary = pg::binaryDecode(type, textLike, decode) && m_binary;
        m_decode.push_back(decode);
        const unsigned table = PQftable(d.get(), i);
        const int column = PQftablecol(d.get(), i);
        if (table != 0 && column > 0) {
            const BaseTable& t = backend.table(table);
            const auto it = t.columns.constFind(column);
            if (it != t.columns.constEnd()) {
                c.baseTable = t.name;
                c.baseColumn = it->name;
                c.nullable = !it->notNull;
                c.key = it->key;
                c.autoIncrement = it->autoIncrement;
                c.generated = it->generated;
                if (it->length > 0 && (c.type == adVarWChar || c.type == adLongVarWChar)) {
                    c.type = adVarWChar;
                    c.definedSize = it->length;
                }
            }
        }
        m_columns.push_back(c);
    }
    // Prepared again without a null order the server need not keep: the plan may walk an index.
    const QByteArray tightened = withoutNullOrderOfKeptColumns(m_sql, m_columns);
    if (tightened != m_sql) {
        Result again(backend.run([&] { return PQsendPrepare(conn, "", tightened.constData(), 0, nullptr); }),
                     &PQclear);
        if (again && PQresultStatus(again.get()) == PGRES_COMMAND_OK)
            m_sql = tightened;
        else
            backend.check(backend.run([&] { return PQsendPrepare(conn, "", m_sql.constData(), 0, nullptr); }));
    }
}

void PostgresStatement::execute(const QVariantList& params) {
    PGconn* conn = m_backend.conn();
    m_row = 0;
    if (m_simple) {
        if (!params.isEmpty())
            fail(QStringLiteral("A text of several statements cannot take parameters."));
        m_result = m_backend.check(m_backend.run([&] { return PQsendQuery(conn, m_sql.constData()); },
                                                 PQtransactionStatus(conn) == PQTRANS_IDLE));
    } else {
        // When catalog look-ups took the unnamed statement, the text goes again with the
        // values in the same round trip; the server reads it as it read it when prepared.
        // A statement that failed may have left it empty: it then goes again too.
        const bool reparse = m_backend.unnamedOwner != this;
        m_backend.unnamedOwner = nullptr;
        std::vector<QByteArray> data(size_t(params.size()));
        std::vector<const char*> values(size_t(params.size()));
        std::vector<int> lengths(size_t(params.size())), formats(size_t(params.size()));
        std::vector<unsigned> types(size_t(params.size()));
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            const size_t k = size_t(i);
            if (vb::IsNull(v) || vb::IsEmpty(v)) {
                values[k] = nullptr;
                continue;
            }
            switch (v.metaType().id()) {
                case QMetaType::Bool: data[k] = v.toBool() ? "true" : "false"; break;
                // The shortest text that reads back as the same double: a numeric column keeps 0.1,
                // not 0.10000000000000001.
                case QMetaType::Double:
                case QMetaType::Float:
                    data[k] = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                    break;
                case QMetaType::QByteArray:
                    data[k] = v.toByteArray();
                    formats[k] = 1;
                    types[k] = ByteaOid;
                    break;
                case QMetaType::QDateTime:
                case QMetaType::QDate:
                case QMetaType::QTime:
                    data[k] = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
                    break;
                default: {
                    // Sent, a text holding NUL would be kept cut there.
                    const QString text = v.toString();
                    RefuseNulText(text);
                    data[k] = text.toUtf8();
                }
            }
            values[k] = data[k].constData();
            lengths[k] = int(data[k].size());
        }
        if (m_stream) {
            // Rows come one at a time into the recordset, so the whole result is never held
            // beside them, and a limited read stops without the rest being sent.
            finishStream();
            m_backend.forgetStop();
            m_inTransaction = PQtransactionStatus(conn) != PQTRANS_IDLE;
            // Outside a transaction of the caller's, a query goes through a cursor: the plan
            // that brings its first rows soonest, not the one that reads the whole result
            // soonest (an index walk in place of a scan and a sort of every row).
            if (!m_inTransaction && !m_columns.empty() &&
                openCursor(values.data(), lengths.data(), formats.data(), int(params.size())))
                return;
            const bool sent = reparse ? PQsendQueryParams(conn, m_sql.constData(), int(params.size()), nullptr,
                                                          values.data(), lengths.data(), formats.data(), m_binary)
                                      : PQsendQueryPrepared(conn, "", int(params.size()), values.data(), lengths.data(),
                                                            formats.data(), m_binary);
            if (!sent || !PQsetSingleRowMode(conn))
                fail(QString::fromUtf8(PQerrorMessage(conn)));
            m_backend.unnamedOwner = this; // until an error says otherwise
            m_streaming = true;
            m_result.reset();
            m_affected = 0;
            return;
        }
        const auto send = [&] {
            return reparse ? PQsendQueryParams(conn, m_sql.constData(), int(params.size()), nullptr, values.data(),
                                               lengths.data(), formats.data(), m_binary)
                           : PQsendQueryPrepared(conn, "", int(params.size()), values.data(), lengths.data(),
                                                 formats.data(), m_binary);
        };
        const bool alone = PQtransactionStatus(conn) == PQTRANS_IDLE;
        m_result = m_backend.check(alone && m_kind == Kind::Change ? m_backend.runHeld(send)
                                                                    : m_backend.run(send, alone && m_kind != Kind::Read));
        m_backend.unnamedOwner = this;
    }
    m_affected = QByteArray(PQcmdTuples(m_result.get())).toLongLong();
    if (m_simple) { // the columns of the last statement's rows
        m_columns.clear();
        m_types.clear();
        for (int i = 0; i < PQnfields(m_result.get()); ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(PQfname(m_result.get(), i));
            applyOidType(m_backend, PQftype(m_result.get(), i), PQfmod(m_result.get(), i), c);
            m_types.push_back(PQftype(m_result.get(), i));
            m_columns.push_back(c);
        }
    }
}

std::function<void()> PostgresStatement::stopper() const {
    return [fd = PQsocket(m_backend.conn())] { ::shutdown(fd, SHUT_RDWR); };
}

bool PostgresStatement::openCursor(const char* const* values, const int* lengths, const int* formats, int count) {
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH|VALUES|\\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!query.match(QString::fromUtf8(m_sql)).hasMatch())
        return false;
    PGconn* conn = m_backend.conn();
    m_backend.exec(QStringLiteral("BEGIN"));
    // A cursor's plan is costed for every row, which on a large table turns on compiling
    // the query to machine code: a second or more before the first row, for a read whose
    // first rows are what the user waits for.
    if (PQserverVersion(conn) >= 110000)
        m_backend.exec(QStringLiteral("SET LOCAL jit = off"));
    const QByteArray name = "qz_rows_" + QByteArray::number(++m_backend.cursors);
    const QByteArray text = "DECLARE " + name + " NO SCROLL CURSOR FOR " + m_sql;
    Result declared(
        m_backend.run([&] { return PQsendQueryParams(conn, text.constData(), count, nullptr, values, lengths, formats, 0); }),
        &PQclear);
    m_backend.unnamedOwner = nullptr;
    if (!declared || PQresultStatus(declared.get()) != PGRES_COMMAND_OK) {
        // SELECT INTO, a data-modifying WITH: the text runs as it is and tells its own error;
        // a wait the user stopped ends here.
        const vb::Error error = m_backend.failureOf(declared.get());
        PQclear(m_backend.run([&] { return PQsendQuery(conn, "ROLLBACK"); }));
        if (error.number() == ErrWaitStopped)
            throw error;
        return false;
    }
    m_cursor = name;
    m_streaming = true;
    m_firstFetched = false; // the first page soon; the rest through the pipeline
    m_result.reset();
    m_affected = 0;
    return true;
}

bool PostgresStatement::fetch() {
    PGconn* conn = m_backend.conn();
    if (m_firstFetched) {
        // It takes as long as the rows take to be taken in, not the server's work: the
        // command timeout is for the statements before it (the cursor's transaction only).
        m_result.reset();
        PQclear(m_backend.run([&] { return PQsendQuery(conn, "SET LOCAL statement_timeout = 0"); }));
        if (!PQenterPipelineMode(conn)) {
            const QString message = QString::fromUtf8(PQerrorMessage(conn));
            closeCursor(true);
            fail(message);
        }
        m_restStreaming = true;
        m_lastAsked = false;
        for (int i = 0; i < kBatchesAhead; ++i)
            sendFetch();
        return takeBatch();
    }
    const QByteArray text = "FETCH FORWARD " + QByteArray::number(kFirstFetchRows) + " FROM " + m_cursor;
    // The first fetch ends where a recordset's open hands the rest to another thread: the
    // open never waits for rows past those.
    m_firstFetched = true;
    m_result.reset(m_backend.run(
        [&] { return PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, m_binary); }));
    m_row = 0;
    if (!m_result || PQresultStatus(m_result.get()) != PGRES_TUPLES_OK) {
        const vb::Error error = m_backend.failureOf(m_result.get());
        m_result.reset();
        closeCursor(true);
        throw error;
    }
    if (PQntuples(m_result.get()) > 0)
        return true;
    m_result.reset();
    closeCursor(false);
    return false;
}

void PostgresStatement::sendFetch() {
    PGconn* conn = m_backend.conn();
    const QByteArray text = "FETCH FORWARD " + QByteArray::number(kBatchRows) + " FROM " + m_cursor;
    // The flush request has the server send each batch as soon as it is read, not at a sync.
    if (!PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, m_binary) ||
        !PQsendFlushRequest(conn) || PQflush(conn) < 0) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn));
        endPipeline(true);
        fail(message);
    }
    ++m_inFlight;
}

bool PostgresStatement::takeBatch() {
    PGconn* conn = m_backend.conn();
    m_result.reset();
    m_row = 0;
    while (m_inFlight > 0) {
        Result batch(m_backend.answer(), &PQclear);
        --m_inFlight;
        if (!batch || PQresultStatus(batch.get()) != PGRES_TUPLES_OK) {
            const vb::Error error = m_backend.failureOf(batch.get());
            batch.reset();
            endPipeline(true);
            throw error;
        }
        PQclear(m_backend.answer()); // the null that ends each query's results
        const int rows = PQntuples(batch.get());
        if (rows < kBatchRows)
            m_lastAsked = true;
        else if (!m_lastAsked)
            sendFetch();
        if (rows > 0) {
            m_result = std::move(batch);
            return true;
        }
    }
    endPipeline(false);
    return false;
}

void PostgresStatement::endPipeline(bool failed) {
    m_backend.endPipeline();
    m_inFlight = 0;
    m_lastAsked = false;
    closeCursor(failed);
}

void PostgresStatement::closeCursor(bool failed) {
    PGconn* conn = m_backend.conn();
    // Ending the transaction closes the cursor; a failed one only takes a rollback.
    PQclear(m_backend.run([&] { return PQsendQuery(conn, failed ? "ROLLBACK" : "COMMIT"); }));
    m_cursor.clear();
    m_restStreaming = false;
    m_streaming = false;
}

void PostgresStatement::finishStream() {
    if (!m_streaming)
        return;
    PGconn* conn = m_backend.conn();
    if (!m_cursor.isEmpty()) {
        // The batches still asked are few: they are read and dropped, not cancelled.
        if (m_restStreaming)
            endPipeline(false);
        else
            closeCursor(false);
        return;
    }
    // Cancelling inside a transaction would end it: there the rest is read and dropped.
    if (PGcancel* cancel = m_inTransaction ? nullptr : PQgetCancel(conn)) {
        char error[256];
        PQcancel(cancel, error, sizeof error);
        PQfreeCancel(cancel);
    }
    while (PGresult* r = m_backend.answer())
        PQclear(r);
    m_streaming = false;
}

bool PostgresStatement::next(RowBuilder& row) {
    if (!m_cursor.isEmpty() && (!m_result || m_row >= PQntuples(m_result.get())) &&
        !(m_restStreaming ? takeBatch() : fetch()))
        return false;
    if (m_streaming && m_cursor.isEmpty()) { // a row at a time
        PGresult* r = m_backend.answer();
        if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
            m_result.reset(r);
            m_row = 0;
        } else {
            const bool failed = r && PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK &&
                PQresultStatus(r) != PGRES_EMPTY_QUERY;
            if (r && !failed)
                m_affected = QByteArray(PQcmdTuples(r)).toLongLong();
            const std::optional<vb::Error> error = failed ? std::optional(m_backend.failureOf(r)) : std::nullopt;
            PQclear(r);
            while (PGresult* rest = m_backend.answer())
                PQclear(rest);
            m_streaming = false;
            m_result.reset();
            if (failed) {
                if (m_backend.unnamedOwner == this)
                    m_backend.unnamedOwner = nullptr;
                throw *error;
            }
            return false;
        }
    }
    const auto status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
    if ((status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE) || m_row >= PQntuples(m_result.get()))
        return false;
    PGresult* r = m_result.get();
    if (m_binary) {
        int bad = -1;
        if (!pg::addBinaryRow(r, m_row, m_decode, row, bad))
            fail(QStringLiteral("The server sent a value that column %1 cannot hold.")
                     .arg(QString::fromUtf8(PQfname(r, bad))));
        ++m_row;
        return true;
    }
    const int fields = PQnfields(r);
    for (int c = 0; c < fields; ++c) {
        // A null has length 0, so only an empty value needs asking whether it is one.
        const int n = PQgetlength(r, m_row, c);
        if (n == 0 && PQgetisnull(r, m_row, c)) {
            row.addNull();
            continue;
        }
        const char* v = PQgetvalue(r, m_row, c);
        switch (m_types[size_t(c)]) {
            case BoolOid: row.addInteger(*v == 't' ? 1 : 0); break;
            case Int2Oid:
            case Int4Oid:
            case Int8Oid:
            case OidOid: row.addInteger(wholeNumber(v, n)); break;
            case Float4Oid:
            case Float8Oid: row.addReal(realNumber(v, n)); break;
            case ByteaOid: {
                size_t len = 0;
                unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &len);
                row.addBlob(reinterpret_cast<const char*>(bytes), qsizetype(len));
                PQfreemem(bytes);
                break;
            }
            default: row.addText(v, n); // numeric stays text, so no digit is lost
        }
    }
    ++m_row;
    return true;
}

PGconn* connect(const ConnectionParams& params, const QString& database) {
    QString server = params.value("DATA SOURCE");
    if (server.isEmpty())
        server = params.value("SERVER");
    QString host = server, port;
    const qsizetype sep = server.lastIndexOf(QRegularExpression(QStringLiteral("[,:]")));
    if (sep > 0) {
        host = server.left(sep).trimmed();
        port = server.mid(sep + 1).trimmed();
    }
    if (host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0 || host == QLatin1String("."))
        host = QStringLiteral("localhost");
    const QByteArray h = host.toUtf8(), p = port.toUtf8(), db = database.toUtf8(), u = params.user.toUtf8(),
                     pw = params.password.toUtf8();
    std::vector<const char*> keys, values;
    const auto add = [&](const char* k, const QByteArray& v) {
        if (!v.isEmpty()) {
            keys.push_back(k);
            values.push_back(v.constData());
        }
    };
    add("host", h);
    add("port", p);
    add("dbname", db);
    add("user", u);
    add("password", pw);
    add("client_encoding", QByteArrayLiteral("UTF8"));
    add("application_name", QByteArrayLiteral("Quillark"));
    // A server host that stops answering (gone from the network, powered off) is found in
    // about a minute, idle or in the middle of a statement, and told as a lost link.
    add("keepalives", QByteArrayLiteral("1"));
    add("keepalives_idle", QByteArrayLiteral("30"));
    add("keepalives_interval", QByteArrayLiteral("10"));
    add("keepalives_count", QByteArrayLiteral("3"));
    add("tcp_user_timeout", QByteArrayLiteral("60000"));
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // Made step by step, so that the wait hook hears of the wait; the time-out is kept here
    // (libpq keeps it only when it makes the link in one call).
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
    auto state = PGRES_POLLING_WRITING;
    {
        EngineWait wait(nullptr);
        const qint64 limitMs = qint64(qMax(params.connectionTimeout, 0)) * 1000;
        while (conn && PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
            pollfd p{PQsocket(conn), short(state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            if (::poll(&p, 1, EngineWait::kSliceMs) != 0)
                state = PQconnectPoll(conn);
            else if (limitMs > 0 && wait.waitedMs() >= limitMs)
                break;
            if (!wait.goOn()) {
                PQfinish(conn);
                fail(waitStoppedText(), ErrWaitStopped);
            }
        }
    }
    // Said in the user's words: the caller may ask for the password and try again.
    if (conn && PQstatus(conn) != CONNECTION_OK && PQconnectionNeedsPassword(conn)) {
        PQfinish(conn);
        fail(QStringLiteral("The database server asks for this user's password, and none was given."),
             ErrPasswordNeeded);
    }
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString message = !conn ? QStringLiteral("out of memory")
            : state == PGRES_POLLING_OK || state == PGRES_POLLING_FAILED || PQstatus(conn) == CONNECTION_BAD
            ? QString::fromUtf8(PQerrorMessage(conn))
            : QStringLiteral("The database server did not answer within %1 seconds.").arg(params.connectionTimeout);
        PQfinish(conn);
        fail(FaultDescription(PostgresFault(QString(), message), QString(), message), ErrOpen);
    }
    // The server's notices (an extension or a table already there, a long name cut) are
    // for its log, not for the user's terminal, where libpq would print them.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

} // namespace

std::unique_ptr<Backend> openPostgres(const ConnectionParams& params) {
    QString database = params.value("INITIAL CATALOG");
    if (database.isEmpty())
        database = params.value("DATABASE");
    auto backend = std::make_unique<PostgresBackend>(connect(params, database));
    backend->m_passwordGiven = !params.password.isEmpty();
    backend->m_params = params;
    backend->m_database = database;
    // Dates come back as ISO texts whatever the server's default. Literals double their
    // apostrophes and nothing else: a backslash must stay a plain character, whatever the
    // server was told. Both in one round trip.
    backend->exec(QStringLiteral("SET datestyle TO ISO, MDY; SET standard_conforming_strings TO on"));
    return backend;
}

namespace {
// Runs `before` + the quoted name of the connection's database + `after` on the server's
// own "postgres" database (a database is not made or dropped from inside itself); returns
// the name.
QString onServer(const ConnectionParams& params, const QString& before, const QString& after) {
    const QString name = params.value("INITIAL CATALOG");
    if (name.isEmpty())
        fail(QStringLiteral("No database name (Initial Catalog) was given."), ErrOpen);
    PostgresBackend admin(connect(params, QStringLiteral("postgres")));
    const QByteArray n = name.toUtf8();
    char* quoted = PQescapeIdentifier(admin.conn(), n.constData(), size_t(n.size()));
    const QString sql = before + QString::fromUtf8(quoted) + after;
    PQfreemem(quoted);
    admin.exec(sql);
    return name;
}
} // namespace

namespace {
// Tables go to the first existing schema of the user's search path. A path that names none
// the user may create in is told with what to set or grant, not as the server's "no schema
// has been selected to create in" halfway through the creation.
void checkCreatableSchema(PostgresBackend& db) {
    Result r = db.check(db.run([&] {
        return PQsendQuery(db.conn(), "SELECT current_user, current_setting('search_path'), current_schema(), "
                                      "COALESCE(has_schema_privilege(current_schema(), 'CREATE'), false)");
    }));
    if (PQntuples(r.get()) != 1 || *PQgetvalue(r.get(), 0, 3) == 't')
        return;
    const QString user = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    const QString path = QString::fromUtf8(PQgetvalue(r.get(), 0, 1));
    const QString setPath =
        QStringLiteral("ALTER ROLE \"%1\" SET search_path = \"$user\", public").arg(user);
    if (PQgetisnull(r.get(), 0, 2))
        fail(QStringLiteral("The server user \"%1\" has no schema to create the tables in: its search path (%2) "
                            "names no schema of the new database. Set one that does (%3), then create the "
                            "database again.")
                 .arg(user, path, setPath),
             ErrOpen);
    const QString schema = QString::fromUtf8(PQgetvalue(r.get(), 0, 2));
    fail(QStringLiteral("The server user \"%1\" may not create tables in the schema \"%2\", the first of its "
                        "search path (%3). Have the schema's owner grant it (GRANT CREATE ON SCHEMA \"%2\" TO "
                        "\"%1\") or set a search path whose first schema it may create in (%4), then create the "
                        "database again.")
             .arg(user, schema, path, setPath),
         ErrOpen);
}
} // namespace

void createPostgresDatabase(const ConnectionParams& params) {
    const QString name = onServer(params, QStringLiteral("CREATE DATABASE "), QStringLiteral(" ENCODING 'UTF8'"));
    try {
        PostgresBackend db(connect(params, name));
        checkCreatableSchema(db);
        // Text compared without regard to case: the system's text columns are citext.
        db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    } catch (...) {
        // A database this call made and could not finish goes, so that a second try can make it.
        try {
            dropPostgresDatabase(params);
        } catch (const vb::Error&) {
            // The failure that matters is rethrown below.
        }
        throw;
    }
}

void dropPostgresDatabase(const ConnectionParams& params) {
    onServer(params, QStringLiteral("DROP DATABASE IF EXISTS "), QString());
}

} // namespace ado::detail
