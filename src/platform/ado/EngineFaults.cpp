/*
 * Sorts the errors of SQLite, PostgreSQL and ODBC into one set of Fault values and turns a fault
 * into a sentence for the user. SqliteFault, PostgresFault and OdbcFault do the sorting; what
 * OdbcFault does not settle itself goes on to PostgresFault. FaultDescription takes the fault with
 * the engine's text, has RefusedField find the field and FaultText word the sentence, and adds the
 * engine's text as details. NameFieldAs works on the finished sentence, so its fragments must
 * follow the wording of FaultText. Nothing is remembered between calls: the static tables and
 * patterns stay constant.
 */
#include "platform/ado/EngineFaults.h"

#include "platform/ado/Backend.h"
#include "platform/vb/Error.h"

#include <QDir>
#include <QRegularExpression>

#include <cerrno>
#include <sqlite3.h>

namespace ado {

// Needs the extended result code: the primary code 19 alone (SQLITE_CONSTRAINT) matches no case
// and ends as Other, as does a constraint kind not listed, such as a foreign key. `systemErrno`
// counts only for SQLITE_IOERR and SQLITE_CANTOPEN, `message` only for SQLITE_ERROR.
Fault SqliteFault(int extendedCode, int systemErrno, const QString& message) {
    // A used-up disk quota (EDQUOT) counts as a full disk.
    const bool noRoom = systemErrno == ENOSPC || systemErrno == EDQUOT;
    const bool refused = systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS;
    // The whole code comes first because the constraint kinds share one low byte: UNIQUE is 2067,
    // and 2067 & 0xff is 19, the same as for NOT NULL or CHECK.
    switch (extendedCode) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: return Fault::Unique;
        case SQLITE_CONSTRAINT_NOTNULL: return Fault::NotFilled;
        case SQLITE_CONSTRAINT_CHECK: return Fault::RuleBroken;
        default: break;
    }
    // The low byte is the primary code, so the variants of an error fall together:
    // SQLITE_BUSY_SNAPSHOT, 517, gives 5, which is SQLITE_BUSY.
    switch (extendedCode & 0xff) {
        case SQLITE_READONLY: return Fault::ReadOnly;
        case SQLITE_FULL: return Fault::DiskFull;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Fault::Locked;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Fault::Damaged;
        case SQLITE_TOOBIG: return Fault::TooLong;
        case SQLITE_MISMATCH: return Fault::BadValue;
        case SQLITE_AUTH: return Fault::NoRight;
        case SQLITE_ERROR: {
            // SQLite gives SQL it cannot read no code of its own: its words tell.
            static const char* const unread[] = {"syntax error", "no such table", "no such column",
                                                 "no such function", "ambiguous column name",
                                                 "misuse of aggregate", "wrong number of arguments",
                                                 "incomplete input", "unrecognized token"};
            // Found anywhere in the message, with case as written: "no such table: Parts" gives
            // SqlRefused.
            for (const char* words : unread)
                if (message.contains(QLatin1String(words)))
                    return Fault::SqlRefused;
            return Fault::Other;
        }
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN: // the journal beside the file, in a folder the user cannot write
            // The code tells only that the file could not be used; errno gives the cause. One that
            // is neither a lack of room nor a refusal, 0 included, leaves Other.
            return noRoom ? Fault::DiskFull : refused ? Fault::ReadOnly : Fault::Other;
        default: return Fault::Other;
    }
}

// A SQLSTATE, when there is one, decides alone; the message is read only without it, as for a
// connection that failed before any statement ran. OdbcFault passes an empty state on purpose to
// get that reading.
Fault PostgresFault(const QString& sqlstate, const QString& message) {
    if (sqlstate.isEmpty()) {
        // The answers of a server that is running are looked for before the words for one not
        // reached, so a message holding both counts as the server's answer.
        if (message.contains(QLatin1String("too many clients")) ||
            message.contains(QLatin1String("remaining connection slots are reserved")))
            return Fault::TooManyConnections;
        if (message.contains(QLatin1String("the database system is starting up")) ||
            message.contains(QLatin1String("the database system is shutting down")))
            return Fault::ServerStarting;
        // The client library's words when nothing listens where the connection points.
        static const char* const unreached[] = {"Connection refused", "No such file or directory",
                                                "could not translate host name", "No route to host",
                                                "Network is unreachable", "timeout expired",
                                                "did not answer within"};
        for (const char* words : unreached)
            if (message.contains(QLatin1String(words)))
                return Fault::ServerUnreachable;
        return Fault::Other;
    }
    // Whole states, compared before their class: 42501 must be found here as NoRight, since the
    // class test on "42" below would make it SqlRefused.
    static const struct {
        const char* state;
        Fault fault;
    } states[] = {
        {"53300", Fault::TooManyConnections}, {"53100", Fault::DiskFull},   {"25006", Fault::ReadOnly},
        {"55P03", Fault::Locked},             {"40P01", Fault::Locked},     {"XX001", Fault::Damaged},
        {"XX002", Fault::Damaged},            {"57P03", Fault::ServerStarting}, {"23505", Fault::Unique},
        {"23502", Fault::NotFilled},          {"23514", Fault::RuleBroken}, {"57014", Fault::TimedOut},
        {"22001", Fault::TooLong},            {"22003", Fault::BadValue},   {"22P02", Fault::BadValue},
        {"22007", Fault::BadValue},           {"22008", Fault::BadValue},   {"22018", Fault::BadValue},
        {"42501", Fault::NoRight},
    };
    for (const auto& s : states)
        if (sqlstate == QLatin1String(s.state))
            return s.fault;
    // Class 08: the link to the server failed; class 42: SQL the server cannot read or run.
    if (sqlstate.startsWith(QLatin1String("08")))
        return Fault::ConnectionLost;
    // By class, 42P01 (an undefined table) becomes SqlRefused; a state outside the table and both
    // classes, such as 23503 for a foreign key, stays Other.
    return sqlstate.startsWith(QLatin1String("42")) ? Fault::SqlRefused : Fault::Other;
}

// `connecting` tells a failed open from a failed statement, because the same state means different
// things in the two: class 08 is a server not reached in the first and a lost connection in the
// second.
Fault OdbcFault(const QString& state, const QString& message, bool connecting) {
    if (connecting) {
        // While connecting, the words come before the state, as they are more exact: state 08001
        // with "too many clients" gives TooManyConnections, not ServerUnreachable.
        const Fault f = PostgresFault(QString(), message);
        return f == Fault::Other && state.startsWith(QLatin1String("08")) ? Fault::ServerUnreachable : f;
    }
    if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01"))
        return Fault::TimedOut;
    // A serialization failure is treated like a lock, since in both cases the work may succeed
    // when tried again.
    if (state == QLatin1String("40001"))
        return Fault::Locked;
    if (state == QLatin1String("23000")) // ODBC's one state for every refused key or rule
        return Fault::RuleBroken;
    // The remaining states are read as PostgreSQL's: 08S01 becomes ConnectionLost through its
    // class. An empty state makes PostgresFault go by the message.
    return PostgresFault(state, message);
}

// Gives the field a refusal names, or an empty string. Of several SQLite columns the first is
// taken: "UNIQUE constraint failed: Parts.Name, Parts.Serial" gives "Name". A PostgreSQL key of
// several columns, "Key (a, b)=", does not match, as its group allows no comma.
QString RefusedField(const QString& engineText) {
    // SQLite: "NOT NULL constraint failed: Parts.Name"; PostgreSQL: 'null value in column
    // "Name"' and, in its detail, "Key (Serial)=(300) already exists."
    static const QRegularExpression named(
        QStringLiteral("constraint failed: [^.\\s]+\\.([^,\\s]+)|null value in column \"([^\"]+)\"|Key \\(([^),]+)\\)="));
    const QRegularExpressionMatch m = named.match(engineText);
    // Each alternative of the pattern has its own group, so at most one is filled. Without a match
    // captured() gives empty strings, and the loop falls through.
    for (int i = 1; i <= 3; ++i)
        if (!m.captured(i).isEmpty())
            return m.captured(i);
    return QString();
}

// An empty `file` means a database on a server and picks the wording without a path. An empty
// result, as for Other, tells FaultDescription to show the engine's own words. `field` is used for
// Unique, NotFilled and TooLong only.
QString FaultText(Fault fault, const QString& file, const QString& field) {
    const QString where = QDir::toNativeSeparators(file);
    switch (fault) {
        case Fault::Other: return QString();
        case Fault::Locked:
            return where.isEmpty() ? QStringLiteral("Another user is changing the same records; try again.")
                                   : QStringLiteral("Another program is writing to %1; try again.").arg(where);
        case Fault::DiskFull:
            return where.isEmpty() ? QStringLiteral("The database server's disk is full.")
                                   : QStringLiteral("The disk holding %1 is full.").arg(where);
        case Fault::ReadOnly:
            return where.isEmpty()
                ? QStringLiteral("The database cannot be written now: the server takes no changes.")
                : QStringLiteral("The database file %1 cannot be written: it is read-only for you.").arg(where);
        case Fault::Damaged:
            // Compact And Repair refuses a damaged file (a copy would drop what cannot be
            // read): a copy kept from before is what can truly help.
            return where.isEmpty()
                ? QStringLiteral("The database on the server is damaged; tell its administrator.")
                : QStringLiteral("The database file %1 is damaged; put back a copy kept from before it was.").arg(where);
        case Fault::ConnectionLost: return detail::connectionLostText();
        case Fault::ServerUnreachable:
            return QStringLiteral("The database server cannot be reached: it may be stopped, or the connection names "
                                  "another computer or port. Try again when it runs, or ask its administrator.");
        case Fault::TimedOut:
            return QStringLiteral("The database server stopped the work because it took longer than the server "
                                  "allows; nothing of it was done. Try again, or ask its administrator.");
        case Fault::TooManyConnections:
            return QStringLiteral("The database server takes no more users now; try again later, or ask its "
                                  "administrator to allow more connections.");
        case Fault::ServerStarting:
            return QStringLiteral("The database server is starting or stopping; try again in a moment.");
        case Fault::Unique:
            return field.isEmpty()
                ? QStringLiteral("The record was not saved: a value in it is already held by another record, and "
                                 "each record's must differ.")
                : QStringLiteral("The record was not saved: its %1 is already held by another record, and each "
                                 "record's must differ.")
                      .arg(field);
        case Fault::NotFilled:
            return field.isEmpty() ? QStringLiteral("The record was not saved: a field that must be filled in is empty.")
                                   : QStringLiteral("The record was not saved: %1 must be filled in.").arg(field);
        case Fault::RuleBroken:
            return QStringLiteral("The record was not saved: a value in it breaks a rule of the table.");
        case Fault::TooLong:
            return field.isEmpty()
                ? QStringLiteral("The record was not saved: a value in it is longer than its field holds.")
                : QStringLiteral("The record was not saved: %1 is longer than the field holds.").arg(field);
        case Fault::BadValue:
            return QStringLiteral("A value does not fit its field: a text where a number or a date belongs, or a "
                                  "number or date out of range.");
        case Fault::SqlRefused:
            return QStringLiteral("The database cannot run this SQL: it names a table, field or function the "
                                  "database does not have, or is not written as the database reads it. Details "
                                  "show where.");
        case Fault::NoRight:
            return QStringLiteral("The database refused: the user this program connects as has no right to do "
                                  "this. Ask the database's administrator.");
    }
    return QString();
}

// `sql` goes on a line of its own after the engine's text in the details; with a fault that has no
// sentence, the trimmed engine text is returned alone, without the SQL.
QString FaultDescription(Fault fault, const QString& file, const QString& engineText, const QString& sql) {
    const QString engine = engineText.trimmed();
    QString field = RefusedField(engine);
    // A text's length held by a check of its own (every short text on SQLite) is a length.
    static const QRegularExpression lengthCheck(
        QStringLiteral("CHECK constraint failed: (?:char_)?length\\(\"?([^\")]+)\"?\\) <= [0-9]+$"));
    // 'CHECK constraint failed: length("Name") <= 50' turns RuleBroken into TooLong with the field
    // "Name", which RefusedField cannot find there for want of a "table." before it. The pattern
    // is tied to the end of the text, so a check with more after the number stays RuleBroken.
    if (const QRegularExpressionMatch m = lengthCheck.match(engine); fault == Fault::RuleBroken && m.hasMatch()) {
        fault = Fault::TooLong;
        field = m.captured(1);
    }
    const QString text = FaultText(fault, file, field);
    if (text.isEmpty())
        return engine;
    return vb::WithDetails(text, sql.isEmpty() ? engine : engine + QLatin1Char('\n') + sql);
}

// Puts the label a user knows in place of the field's name: with "Name" and "Part name", "The
// record was not saved: Name must be filled in." names "Part name" instead. A text without such a
// sentence comes back as it was.
QString NameFieldAs(const QString& text, const QString& field, const QString& label) {
    if (field.isEmpty() || label.isEmpty() || field == label)
        return text;
    // Where the refusals of a write name their field (FaultText, the NUL refusal).
    static const QString before[] = {QStringLiteral("The record was not saved: "),
                                     QStringLiteral("The record was not saved: its ")};
    static const QString after[] = {QStringLiteral(" holds the character NUL"), QStringLiteral(" is longer than"),
                                    QStringLiteral(" must be filled in"), QStringLiteral(" is already held")};
    QString out = text;
    // The name is replaced only together with the words on both sides of it; replaced alone, a
    // field called "record" would change the sentence itself, and the engine's details would lose
    // the stored name. Pairs that FaultText never forms simply match nothing.
    for (const QString& b : before)
        for (const QString& a : after)
            out.replace(b + field + a, b + label + a, Qt::CaseInsensitive);
    return out;
}

// Without a key a row can be told only by its values, so one that is no longer found may have been
// changed as well as deleted, and the text leaves both open.
QString RowGoneText(bool keyed) {
    return keyed ? QStringLiteral("This record was deleted by another user.")
                 : QStringLiteral("This record was changed or deleted by another user.");
}

QString KeylessTableText(const QString& table) {
    // "Read-only" first: a narrow form's foot shows only the beginning.
    return QStringLiteral("Read-only: %1 has no key among the fields shown, so a changed record could not be told "
                          "from another with the same values.")
        .arg(table);
}

} // namespace ado
