#include "platform/ado/Connection.h"

#include "platform/ado/AdoInternal.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/win/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace ado {
namespace detail {

void raise(int number, const QString& description) { throw vb::Error(number, description, QStringLiteral("ADODB")); }
void raiseNoCurrentRow() {
    raise(3021,
          QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                         "Requested operation requires a current record."));
}
void raiseClosed() { raise(3704, QStringLiteral("Operation is not allowed when the object is closed.")); }
void raiseOpen() { raise(3705, QStringLiteral("Operation is not allowed when the object is open.")); }
void raiseBadArguments() {
    raise(3001, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                               "with one another."));
}
void raiseItemNotFound() {
    raise(3265,
          QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

QString connectionLostText() {
    // Said after a save in a form as after F5 or a catalog switch: true wherever it is met.
    return QStringLiteral("The connection to the database server was lost. Nothing you typed is lost: it stays "
                          "where you typed it; try again when the server is back.");
}
QString connectionLostUnsureText() {
    return QStringLiteral("The connection to the database server was lost while the change was on its way, so it "
                          "may or may not have been saved. What you typed stays where you typed it; when the server "
                          "is back, look at the record before you save it again.");
}

QString nulText(const QString& field) {
    if (!field.isEmpty())
        return QStringLiteral("The record was not saved: %1 holds the character NUL (code 0), which the database "
                              "cannot store.")
            .arg(field);
    return QStringLiteral("The text holds the character NUL (code 0), which the database cannot store.");
}
void RefuseNulText(const QString& text) {
    if (text.contains(QChar(u'\0')))
        raise(ErrCommand, nulText());
}

Backend& ConnectionData::engine() {
    if (!backend)
        raise(3709,
              QStringLiteral("The connection cannot be used to perform this operation. "
                             "It is either closed or invalid in this context."));
    waitForReading();
    // What the wait hook runs meanwhile (a timer, a repaint) gets no turn on this engine.
    if (backend->waiting)
        raise(ErrStillWaiting, stillWaitingText());
    if (transactionLost)
        raise(ErrConnectionLost, connectionLostText());
    if (!linked)
        return *backend;
    backend->checkLink();
    if (backend->linkLost()) {
        // The server rolled back a transaction the link carried: its caller must end it first.
        if (transactionLevel > 0) {
            transactionLost = true;
            raise(ErrConnectionLost, connectionLostText());
        }
        try {
            openEngine();
        } catch (const vb::Error& e) {
            // A wait for the new link that the user stopped is his, as on a link made before.
            if (e.number() == ErrWaitStopped) {
                errors = {ErrorItem{e.number(), e.description(), e.source()}};
                throw;
            }
            // Still away: the old link stays broken, and the next use tries again.
            errors = {ErrorItem{ErrConnectionLost, connectionLostText(), QStringLiteral("ADODB")},
                      ErrorItem{e.number(), e.description(), e.source()}};
            throw vb::Error(ErrConnectionLost, connectionLostText(), QStringLiteral("ADODB"));
        }
    }
    return *backend;
}

void ConnectionData::throwLinkLost(const vb::Error& engineError, bool notRun) {
    if (engineError.number() == ErrConnectionLost || engineError.number() == ErrConnectionLostUnsure)
        throw engineError;
    if (transactionLevel > 0)
        transactionLost = true;
    throw vb::Error(notRun ? ErrConnectionLost : ErrConnectionLostUnsure,
                    notRun ? connectionLostText() : connectionLostUnsureText(), QStringLiteral("ADODB"));
}

void ConnectionData::waitForReading() {
    const std::shared_ptr<ArrivingRows> rows = reading.lock();
    reading.reset();
    if (rows)
        rows->waitUntilRead(); // its recordset takes the rows read when it next looks
}

namespace {
std::shared_ptr<SqlNames> readNames(Backend& engine) {
    auto names = std::make_shared<SqlNames>();
    const QString sql = SqlNamesQuery(engine.target());
    try {
        for (const QVariantList& row : queryRows(engine, sql))
            names->add(row.value(0).toString(), row.value(1).toString(), row.value(2).toString());
    } catch (const vb::Error&) {
        // Names then pass as written, as before they could be resolved.
    }
    return names;
}

// A text that may create, change or drop a table makes the names read before stale.
bool changesSchema(const QString& text) {
    static const QRegularExpression ddl(QStringLiteral("\\b(CREATE|ALTER|DROP)\\s"),
                                        QRegularExpression::CaseInsensitiveOption);
    return ddl.match(text).hasMatch();
}

// Schema changes made through any connection of the program: the names another connection
// read before one are stale (a table the wizard imported, read by the session's connection).
std::atomic<quint64> schemaChanges{0};
} // namespace

QString ConnectionData::translateWithNames(const QString& text) {
    Backend& e = engine();
    const quint64 changes = schemaChanges.load();
    bool fresh = false;
    if (!names || namesSchemaChanges != changes) {
        names = readNames(e);
        namesSchemaChanges = changes;
        namesMissing.clear();
        fresh = true;
    }
    bool unknownTable = false;
    QString sql = TranslateSql(text, e.target(), names.get(), &unknownTable);
    // A table another program made since the names were read: without its columns a date
    // column would pass for none. Read once more for each text naming a table not held.
    if (unknownTable && !fresh && !namesMissing.contains(text)) {
        names = readNames(e);
        sql = TranslateSql(text, e.target(), names.get(), &unknownTable);
    }
    if (unknownTable) {
        if (namesMissing.size() > 10000)
            namesMissing.clear();
        namesMissing.insert(text);
    }
    return sql;
}

QString ConnectionData::withCrosstabValues(const QString& statement) {
    const QString valuesQuery = CrosstabValuesQuery(statement);
    if (valuesQuery.isEmpty())
        return statement;
    auto st = prepareTranslated(valuesQuery);
    st->execute({});
    QVariantList values;
    for (const QVariantList& row : fetchAll(*st))
        values << row.value(0);
    return CrosstabWithValues(statement, values);
}

QString ConnectionData::translate(const QString& statement) {
    return translateWithNames(withCrosstabValues(statement));
}

std::unique_ptr<Statement> ConnectionData::prepareTranslated(const QString& statement) {
    Backend& e = engine();
    const bool fresh = !names;
    auto translated = [&] { return translate(statement); };
    const QString sql = translated();
    if (changesSchema(statement)) {
        names.reset();
        ++schemaChanges;
    }
    try {
        return e.prepare(sql);
    } catch (const vb::Error&) {
        // Inside a transaction PostgreSQL refuses everything after an error: no second try;
        // nor on a broken link, which its caller makes again.
        if (fresh || transactionLevel > 0 || e.linkLost())
            throw;
        names.reset();
        const QString again = translated();
        if (again == sql)
            throw;
        return e.prepare(again);
    }
}

void ConnectionData::fail(const vb::Error& error) {
    // A failure of a broken link is told as that, whatever statement met it; a wait the user
    // stopped cut the link itself, and is told as his.
    const bool lost = backend && backend->linkLost();
    if (lost && transactionLevel > 0 && error.number() == ErrWaitStopped)
        transactionLost = true;
    if (lost && error.number() != ErrConnectionLost && error.number() != ErrConnectionLostUnsure &&
        error.number() != ErrWaitStopped) {
        if (transactionLevel > 0)
            transactionLost = true;
        errors = {ErrorItem{ErrConnectionLost, connectionLostText(), QStringLiteral("ADODB")},
                  ErrorItem{error.number(), error.description(), error.source()}};
        throw vb::Error(ErrConnectionLost, connectionLostText(), QStringLiteral("ADODB"));
    }
    errors = {ErrorItem{error.number(), error.description(), error.source()}};
    throw error;
}

namespace {
// Splits "key=value;key2='v;x'" into pairs; keys are trimmed and upper-cased.
QHash<QString, QString> splitPairs(const QString& text) {
    QHash<QString, QString> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        // Empty pieces and pieces without "=" before the key are skipped, not glued to it.
        const qsizetype semi = text.lastIndexOf(QLatin1Char(';'), eq);
        if (semi >= i)
            i = semi + 1;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            const QChar q = text[i++];
            while (i < n) {
                if (text[i] == q) {
                    if (i + 1 < n && text[i + 1] == q) {
                        value += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            value = text.mid(i, (semi < 0 ? n : semi) - i).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            out.insert(key, value);
    }
    return out;
}

// A data link file: an INI-like text (often UTF-16) whose connection string is the first
// line that is neither a section nor a comment.
QString readDataLink(const QString& path) {
    // A data link holds one short line: a device or a huge file named in a connection
    // string must not hold up the open.
    constexpr qint64 kLimit = 64 * 1024;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        raise(ErrOpen, QStringLiteral("Could not open the data link file '%1'.").arg(path));
    const QByteArray bytes = file.read(kLimit + 1);
    if (bytes.size() > kLimit)
        raise(ErrOpen, QStringLiteral("The data link file '%1' is larger than 64 KiB: it is no data link.").arg(path));
    QString text;
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        auto decoder = QStringDecoder(bytes.startsWith("\xff\xfe") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(bytes.mid(2));
    } else {
        text = QString::fromUtf8(bytes);
    }
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('[')) && !line.startsWith(QLatin1Char(';')))
            return line;
    }
    raise(ErrOpen, QStringLiteral("The data link file '%1' holds no connection string.").arg(path));
}

// The pieces of a connection string, split at the semicolons outside quoted values, each
// as written.
QStringList connectionPieces(const QString& text) {
    QStringList out;
    QString piece;
    QChar quote, closed;
    bool keyDone = false, valueStarted = false;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote) {
                closed = quote;
                quote = QChar();
            }
            piece += c;
            continue;
        }
        if (!closed.isNull() && c == closed) { // a doubled quote inside the value
            quote = closed;
            closed = QChar();
            piece += c;
            continue;
        }
        closed = QChar();
        if (c == QLatin1Char(';')) {
            out << piece;
            piece.clear();
            keyDone = valueStarted = false;
            continue;
        } else if (!keyDone) {
            keyDone = c == QLatin1Char('=');
        } else if (!valueStarted && c != QLatin1Char(' ')) {
            valueStarted = true;
            if (c == QLatin1Char('"') || c == QLatin1Char('\''))
                quote = c;
        }
        piece += c;
    }
    out << piece;
    return out;
}

QString pieceKey(const QString& piece) { return piece.section(QLatin1Char('='), 0, 0).trimmed().toUpper(); }

// The string a data link file holds, with the other keys of `text` after it; "" when
// `text` names no data link file.
QString linkedConnectionString(const QString& text) {
    QString link;
    QStringList others;
    for (const QString& piece : connectionPieces(text)) {
        if (pieceKey(piece) == QLatin1String("FILE NAME"))
            link = splitPairs(piece).value(QStringLiteral("FILE NAME"));
        else if (!piece.trimmed().isEmpty())
            others << piece;
    }
    if (link.isEmpty())
        return {};
    QString linked = readDataLink(link);
    for (const QString& piece : others)
        linked += QLatin1Char(';') + piece;
    return linked;
}
} // namespace

QHash<QString, QString> parseConnectionString(const QString& text) {
    QHash<QString, QString> keys = splitPairs(text);
    const QString link = keys.take(QStringLiteral("FILE NAME"));
    if (!link.isEmpty()) {
        QHash<QString, QString> linked = splitPairs(readDataLink(link));
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            linked.insert(it.key(), it.value()); // the string's own keys win
        keys = linked;
    }
    return keys;
}

QList<QVariantList> fetchAll(Statement& st) {
    QList<QVariantList> out;
    RowBuilder row;
    RowSet holder(st.columns());
    std::vector<RawValue> raw;
    for (;;) {
        row.clear();
        if (!st.next(row))
            break;
        holder.values(holder.append(row), raw);
        QVariantList values;
        for (const RawValue& v : raw)
            values << rawToVariant(v);
        out << values;
    }
    return out;
}

QList<QVariantList> queryRows(Backend& backend, const QString& sql, const QVariantList& params) {
    auto st = backend.prepare(sql);
    st->execute(params);
    return fetchAll(*st);
}

QVariantList queryColumn(Backend& backend, const QString& sql, const QVariantList& params) {
    QVariantList out;
    for (const QVariantList& row : queryRows(backend, sql, params))
        out << row.value(0);
    return out;
}

ProviderKind kindOfKeys(const QHash<QString, QString>& keys, const QString& text) {
    const QString provider = keys.value(QStringLiteral("PROVIDER"));
    const auto names = [&](const char* what) {
        return text.contains(QLatin1String(what), Qt::CaseInsensitive) ||
            provider.contains(QLatin1String(what), Qt::CaseInsensitive);
    };
    if (names(".JET."))
        return ProviderJet;
    if (names("SQLOLEDB"))
        return ProviderSqlServer;
    if (names("MSDASQL"))
        return ProviderOdbc;
    // ADO's default provider is ODBC: a DSN or a driver alone means ODBC.
    if (provider.isEmpty() && (keys.contains(QStringLiteral("DSN")) || keys.contains(QStringLiteral("DRIVER"))))
        return ProviderOdbc;
    return ProviderOther;
}

} // namespace detail

using namespace detail;

ProviderKind ProviderKindOf(const QString& connectionString) {
    try {
        return kindOfKeys(parseConnectionString(connectionString), connectionString);
    } catch (const vb::Error&) {
        return ProviderOther;
    }
}

Connection::Connection() : d(std::make_shared<ConnectionData>()) {}

QString Connection::ConnectionString() const { return d->connectionString; }
void Connection::setConnectionString(const QString& text) {
    if (d->backend)
        raiseOpen();
    d->connectionString = text;
}
int Connection::ConnectionTimeout() const { return d->connectionTimeout; }
void Connection::setConnectionTimeout(int seconds) { d->connectionTimeout = seconds; }
int Connection::CommandTimeout() const { return d->commandTimeout; }
void Connection::setCommandTimeout(int seconds) {
    d->commandTimeout = seconds;
    if (d->backend)
        d->engine().setCommandTimeout(seconds);
}
int Connection::Mode() const { return d->mode; }
void Connection::setMode(int mode) {
    if (d->backend)
        raiseOpen();
    d->mode = mode;
}

int Connection::CursorLocation() const { return d->cursorLocation; }
void Connection::setCursorLocation(int location) {
    if (location != adUseServer && location != adUseClient)
        raise(
            3001,
            QStringLiteral(
                "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."));
    d->cursorLocation = location;
}
int Connection::State() const { return d->backend ? adStateOpen : adStateClosed; }
ProviderKind Connection::Kind() const { return ProviderKindOf(d->connectionString); }
SqlTarget Connection::Target() const {
    if (!d->backend)
        d->engine(); // error 3709
    return d->backend->target();
}
bool Connection::ServerCheckedPassword() const { return d->backend && d->backend->serverCheckedPassword(); }

void ConnectionData::openEngine() {
    std::unique_ptr<Backend> fresh;
    switch (kindOfKeys(params.keys, connectionString)) {
        case ProviderJet: fresh = openSqlite(params); break;
        case ProviderSqlServer: fresh = openPostgres(params); break;
        case ProviderOdbc: fresh = openOdbc(params); break;
        default: raise(ErrOpen, QStringLiteral("Provider cannot be found. It may not be properly installed."));
    }
    fresh->setCommandTimeout(commandTimeout);
    if (mode == adModeShareExclusive && fresh->target() == SqlTarget::Sqlite) {
        // The lock a write takes is kept until the connection closes.
        queryRows(*fresh, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        queryRows(*fresh, QStringLiteral("BEGIN EXCLUSIVE"));
        queryRows(*fresh, QStringLiteral("COMMIT"));
    }
    if (backend)
        brokenBackends.push_back(std::move(backend));
    backend = std::move(fresh);
    linked = backend->hasLink();
    static std::atomic<quint64> openings{0};
    opening = ++openings;
}

void Connection::Open(const QString& connectionString, const QString& userId, const QString& password) {
    if (d->backend)
        raiseOpen();
    if (!connectionString.isEmpty())
        d->connectionString = connectionString;
    try {
        ConnectionParams params;
        params.keys = parseConnectionString(d->connectionString);
        params.user = userId.isEmpty() ? params.value("USER ID") : userId;
        if (params.user.isEmpty())
            params.user = params.value("UID");
        params.password = password.isEmpty() ? params.value("PASSWORD") : password;
        if (params.password.isEmpty())
            params.password = params.value("PWD");
        params.connectionTimeout = d->connectionTimeout;
        d->params = std::move(params);
        d->openEngine();
        // Opened through a data link file, it reports the string the file holds, as ADO does.
        if (const QString linked = linkedConnectionString(d->connectionString); !linked.isEmpty())
            d->connectionString = linked;
        d->transactionLevel = 0;
        d->transactionLost = false;
        d->errors.clear();
    } catch (const vb::Error& e) {
        d->params = ConnectionParams();
        d->fail(e);
    }
}

void Connection::Close() {
    if (!d->backend)
        raiseClosed();
    try {
        d->waitForReading();
    } catch (const vb::Error&) {
        // The user stopped the wait: the reading is ended, and the connection goes all the same.
    }
    if (d->transactionLevel > 0 && !d->backend->linkLost()) {
        try {
            d->backend->rollback();
        } catch (const vb::Error&) {
            // Closing ends the engine's transaction anyway: its changes are discarded either way.
        }
    }
    d->transactionLevel = 0;
    d->transactionLost = false;
    d->backend.reset();
    d->linked = false;
    d->brokenBackends.clear();
    d->params = ConnectionParams(); // the password goes with the connection
}

namespace {
// A text that only reads: a query, not one that writes its rows into a table.
bool onlyReads(const QString& text) {
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|VALUES|\\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression writes(QStringLiteral("\\b(INTO|INSERT|UPDATE|DELETE|FOR\\s+UPDATE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    return query.match(text).hasMatch() && !writes.match(text).hasMatch();
}
} // namespace

Recordset Connection::Execute(const QString& commandText, qint64* recordsAffected, int options) {
    d->engine();
    Recordset rs;
    const bool table = options == adCmdTable || options == adCmdTableDirect;
    try {
        // Whether it writes matters only to a link that can break: a file's engine is spared the look.
        d->retrying(!table && (!d->linked || !onlyReads(commandText)), [&](Backend& engine) {
            auto st = table
                ? engine.prepare(QStringLiteral("SELECT * FROM ") + QuoteIdentifier(commandText, engine.target()))
                : d->prepareTranslated(commandText);
            st->execute({});
            if (recordsAffected)
                *recordsAffected = st->rowsAffected();
            if (!st->columns().empty()) {
                rs.d->conn = d;
                rs.d->source = commandText;
                rs.d->cursorType = adOpenForwardOnly;
                rs.d->lockType = adLockReadOnly;
                fillFromStatement(*rs.d, *st);
            }
        });
        d->errors.clear();
    } catch (const vb::Error& e) {
        d->fail(e);
    }
    return rs;
}

QByteArray Connection::DataVersion() const {
    d->engine();
    if (d->transactionLevel > 0)
        return {};
    QByteArray version;
    try {
        d->retrying(false, [&](Backend& engine) { version = engine.dataVersion(); });
        d->errors.clear();
    } catch (const vb::Error& e) {
        d->fail(e);
    }
    // A connection opened again, or a new link, starts its engine's count anew.
    return version.isEmpty() ? version : QByteArray::number(d->opening) + ' ' + version;
}

void Connection::ExecuteNative(const QString& engineText) {
    d->engine();
    try {
        d->retrying(true, [&](Backend& engine) { engine.prepare(engineText)->execute({}); });
        // Schema code: the names read before may be stale now, here and on the program's
        // other connections when it changed a table.
        d->names.reset();
        if (changesSchema(engineText))
            ++schemaChanges;
        d->errors.clear();
    } catch (const vb::Error& e) {
        d->fail(e);
    }
}

void detail::Backend::insertRows(const QString& table, const QStringList& columns, InsertRowSource& rows) {
    QStringList names, markers;
    for (int i = 0; i < columns.size(); ++i) {
        names << QuoteIdentifier(columns[i], target());
        markers << marker(i + 1, ColumnInfo());
    }
    auto st = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QuoteIdentifier(table, target()), names.join(QStringLiteral(", ")),
                               markers.join(QStringLiteral(", "))));
    QVariantList row;
    while (rows.next()) {
        row.clear();
        for (int i = 0; i < columns.size(); ++i)
            row << rows.value(i);
        st->execute(row);
    }
}

namespace {

// Rows made by the caller, as field values.
class MadeRows final : public InsertRowSource {
public:
    explicit MadeRows(const std::function<bool(QVariantList&)>& next) : m_next(next) {}
    bool next() override {
        m_row.clear();
        return m_next(m_row);
    }
    QVariant value(int column) override { return m_row.value(column); }

private:
    const std::function<bool(QVariantList&)>& m_next;
    QVariantList m_row;
};

} // namespace

// The rows of a recordset from its current row on, each also as its rows hold it. A row's
// stored values stay valid while it is the current one: the move past it waits for the next.
class Connection::RecordsetRows final : public InsertRowSource {
public:
    RecordsetRows(Recordset& source, const QList<int>& fields, qint64 most, const QVariantList& nullAs)
        : m_source(source), m_most(most), m_nullAs(nullAs) {
        const Fields all = source.Fields();
        for (int f : fields)
            m_fields.push_back(all.Item(f));
        const std::vector<ColumnInfo>& columns = source.d->shared->rows.columns();
        for (int f : fields)
            m_kinds.push_back(f >= 0 && size_t(f) < columns.size() ? valueKind(columns[size_t(f)]) : ValueKind::Untyped);
    }
    // Moves past the row given last.
    void finish() {
        if (m_current) {
            m_current = false;
            m_source.MoveNext();
        }
    }
    qint64 given() const { return m_given; }

    bool next() override {
        finish();
        if (m_given == m_most || m_source.IsEOF())
            return false;
        RecordsetData& d = *m_source.d;
        // An edit's values are field values alone.
        m_stored = d.editMode == adEditNone;
        if (m_stored)
            d.shared->rows.values(d.currentId(), m_raw);
        m_current = true;
        ++m_given;
        return true;
    }
    QVariant value(int column) override {
        const QVariant v = m_fields[size_t(column)].Value();
        if (column < m_nullAs.size() && m_nullAs[column].isValid() && (vb::IsNull(v) || vb::IsEmpty(v)))
            return m_nullAs[column];
        return v;
    }
    bool stored(int column, RawValue& raw, ValueKind& kind) override {
        if (!m_stored)
            return false;
        raw = m_raw[size_t(m_fields[size_t(column)].Index())];
        kind = m_kinds[size_t(column)];
        // A Null that becomes a value is the field value's to give.
        return !(raw.kind == RawKind::Null && column < m_nullAs.size() && m_nullAs[column].isValid());
    }

private:
    Recordset& m_source;
    std::vector<Field> m_fields;
    std::vector<ValueKind> m_kinds;
    qint64 m_most;
    const QVariantList& m_nullAs;
    std::vector<RawValue> m_raw;
    qint64 m_given = 0;
    bool m_current = false, m_stored = false;
};

void Connection::InsertRows(const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    if (rows.isEmpty())
        return;
    qsizetype at = 0;
    InsertRows(table, columns, [&](QVariantList& row) {
        if (at == rows.size())
            return false;
        row = rows[at++];
        return true;
    });
}

void Connection::InsertRows(const QString& table, const QStringList& columns,
                            const std::function<bool(QVariantList&)>& next) {
    MadeRows rows(next);
    insertRows(table, columns, rows);
}

qint64 Connection::InsertRows(const QString& table, const QStringList& columns, Recordset& source,
                              const QList<int>& fields, qint64 most, const QVariantList& nullAs) {
    RecordsetRows rows(source, fields, most, nullAs);
    insertRows(table, columns, rows);
    rows.finish();
    return rows.given();
}

void Connection::insertRows(const QString& table, const QStringList& columns, InsertRowSource& rows) {
    d->engine();
    // A transaction (or savepoint) of its own: a refused row takes the others back with it.
    BeginTrans();
    try {
        // Inside its own transaction: never run twice, whatever happens to the link.
        d->retrying(true, [&](Backend& engine) { engine.insertRows(table, columns, rows); });
    } catch (const vb::Error& e) {
        try {
            RollbackTrans();
        } catch (const vb::Error&) {
            // The refusal is what the caller hears.
        }
        d->fail(e);
    }
    CommitTrans();
    d->errors.clear();
}

QString Connection::TranslateStatement(const QString& commandText) {
    d->engine();
    try {
        const QString sql = d->retrying(false, [&](Backend&) { return d->translate(commandText); });
        d->errors.clear();
        return sql;
    } catch (const vb::Error& e) {
        d->fail(e);
    }
}

QList<ColumnInfo> Connection::DescribeColumns(const QString& commandText) {
    d->engine();
    QList<ColumnInfo> out;
    try {
        d->retrying(false, [&](Backend&) {
            auto st = d->prepareTranslated(commandText);
            out.clear();
            for (const ColumnInfo& c : st->columns())
                out << c;
        });
        d->errors.clear();
    } catch (const vb::Error& e) {
        d->fail(e);
    }
    return out;
}

int Connection::BeginTrans() {
    d->engine();
    try {
        // A transaction that has not begun has nothing the server could do twice.
        d->retrying(false, [&](Backend& engine) {
            if (d->transactionLevel == 0)
                engine.begin();
            else
                engine.prepare(QStringLiteral("SAVEPOINT qz_level_%1").arg(d->transactionLevel + 1))->execute({});
        });
    } catch (const vb::Error& e) {
        d->fail(e);
    }
    return ++d->transactionLevel;
}

void Connection::CommitTrans() {
    Backend& engine = d->engine();
    if (d->transactionLevel == 0)
        raise(3219, QStringLiteral("Operation is not allowed in this context."));
    try {
        if (d->transactionLevel == 1)
            engine.commit();
        else
            engine.prepare(QStringLiteral("RELEASE SAVEPOINT qz_level_%1").arg(d->transactionLevel))->execute({});
    } catch (const vb::Error& e) {
        // A commit whose answer never came may have been done: the caller is told so. One
        // the user stopped that surely was not done is told as his.
        if (d->transactionLevel == 1 && engine.linkLost() && e.number() != ErrWaitStopped)
            d->throwLinkLost(e, engine.lostBeforeRunning());
        d->fail(e);
    }
    --d->transactionLevel;
}

void Connection::RollbackTrans() {
    if (d->transactionLevel > 0 && (d->transactionLost || (d->backend && d->backend->linkLost()))) {
        // The server rolled it back when the link broke.
        if (--d->transactionLevel == 0)
            d->transactionLost = false;
        d->errors.clear();
        return;
    }
    Backend& engine = d->engine();
    if (d->transactionLevel == 0)
        raise(3219, QStringLiteral("Operation is not allowed in this context."));
    try {
        if (d->transactionLevel == 1) {
            engine.rollback();
        } else {
            const QString name = QStringLiteral("qz_level_%1").arg(d->transactionLevel);
            engine.prepare(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name)->execute({});
            engine.prepare(QStringLiteral("RELEASE SAVEPOINT ") + name)->execute({});
        }
    } catch (const vb::Error& e) {
        if (!engine.linkLost())
            d->fail(e);
        // Broken under the rollback: the server ends the transaction itself.
        d->transactionLost = d->transactionLevel > 1;
    }
    --d->transactionLevel;
}

int Connection::TransactionLevel() const { return d->transactionLevel; }
QList<ErrorItem> Connection::Errors() const { return d->errors; }

QString ConnectionStringValue(const QString& connectionString, const QString& key) {
    return detail::parseConnectionString(connectionString).value(key.toUpper());
}

QString ReadDataLink(const QString& path) { return readDataLink(path); }

void WriteDataLink(const QString& path, const QString& connectionString) {
    // The string is one line of the file: a line break would hand its rest to nobody.
    if (connectionString.contains(QLatin1Char('\r')) || connectionString.contains(QLatin1Char('\n')))
        raise(5, QStringLiteral("A connection string cannot hold a line break."));
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        connectionString + QStringLiteral("\r\n");
    QByteArray bytes("\xff\xfe", 2);
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    // Written beside the file and put in place whole; a password may stand in it, so
    // its owner alone reads it.
    QString error;
    if (!win::WriteWholeBytes(path, bytes, &error, 0600))
        throw vb::Error(75, QStringLiteral("The data link file '%1' could not be written: %2").arg(path, error),
                        QStringLiteral("ADODB"));
}

QString MaskedConnectionString(const QString& connectionString) {
    QStringList pieces = connectionPieces(connectionString);
    for (QString& piece : pieces) {
        const QString key = pieceKey(piece);
        if (key == QLatin1String("PASSWORD") || key == QLatin1String("PWD"))
            piece = piece.section(QLatin1Char('='), 0, 0) + QStringLiteral("=****");
    }
    return pieces.join(QLatin1Char(';'));
}

} // namespace ado
