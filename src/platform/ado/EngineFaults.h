#pragma once
// The one place that turns an engine's failures into the program's texts: what happened,
// in the user's words, for the body of a box; the engine's own words and any SQL ride
// along as the error's details (vb::WithDetails), which a box shows only under Details.

#include <QString>

namespace ado {

enum class Fault {
    Other, // the engine's words stand (a refusal the database raises itself is one)
    Locked, // another program holds the file, or another user the rows
    DiskFull,
    ReadOnly,
    Damaged,
    ConnectionLost,
    ServerUnreachable, // no server answers where the connection points (stopped, or a wrong host or port)
    TimedOut, // the server ended a statement that ran past its time limit
    TooManyConnections,
    ServerStarting,
    Unique,
    NotFilled,
    RuleBroken,
    TooLong, // a text or number longer than its column holds
    BadValue, // a value of another kind than its column's (a text for a number), or past its range
    SqlRefused, // SQL the engine cannot read or run: a syntax error, a table or field it lacks
    NoRight, // the database user may not do this
};

// The fault of an SQLite result code (extended) with the system's errno of its last I/O;
// the engine's message tells SQL it could not read (its result code is the generic one).
Fault SqliteFault(int extendedCode, int systemErrno, const QString& message = QString());
// The fault of a PostgreSQL SQLSTATE; of a failed connection by its message when there is
// no state (libpq gives none before the link is made).
Fault PostgresFault(const QString& sqlstate, const QString& message = QString());

// The fault of an ODBC driver's diagnostic state (a server's own SQLSTATE where the driver
// passes it on, else ODBC's); `connecting`: the state of a connection that was not made.
Fault OdbcFault(const QString& state, const QString& message, bool connecting);

// The program's text of a fault; `file` is the database file where one is meant (SQLite),
// `field` the field a refused value was for, where the engine names it. Empty for Other.
QString FaultText(Fault fault, const QString& file = QString(), const QString& field = QString());

// The field an engine's refusal names (a value missing, or held by another row); empty
// when it names none.
QString RefusedField(const QString& engineText);

// The description an engine's error carries: the fault's text (the field named as the
// engine's words name it) with the engine's words (and the SQL, when given) as its details;
// the engine's words alone for Fault::Other.
QString FaultDescription(Fault fault, const QString& file, const QString& engineText,
                         const QString& sql = QString());

// A refusal of a record's write that names `field` (by its column, as the data layer knows
// it) naming it `label` instead, as the user knows it; any other text unchanged.
QString NameFieldAs(const QString& text, const QString& field, const QString& label);

// Said when a row being saved or deleted is no longer found as it was read. A table with a
// key finds its row by the key: not found, it was deleted. A table without one finds its
// row by every value, so another user's change looks the same as a delete.
QString RowGoneText(bool keyed);

// Why the records of a table are shown read-only when the fields read hold no key of it.
QString KeylessTableText(const QString& table);

} // namespace ado
