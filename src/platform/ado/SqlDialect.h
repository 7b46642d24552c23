#pragma once
// The one SQL dialect translator and the one SQL-literal routine. Configurations are
// written in the Jet / SQL Server style ([brackets], TOP n, #m/d/yyyy#, & for text,
// IIF, True/False, * and ? wildcards in LIKE, Now(), Date()); every text the program
// sends goes through TranslateSql for the engine it reaches.

#include "platform/ado/SqlTarget.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <unordered_map>
#include <utility>
#include <vector>

namespace ado {

// The tables, views and columns of one database as it spells them, so that names written
// in any case reach PostgreSQL, whose quoted names heed case, in the stored spelling.
class SqlNames {
public:
    // A name's key: the same for every case it may be written in (as its upper case
    // compares), found without an upper-case copy; the translator asks for every name.
    struct CaselessHash {
        using is_transparent = void;
        size_t operator()(QStringView name) const;
    };
    struct CaselessEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const;
    };
    // What the database holds under one name, written in any case.
    struct Entry {
        bool isTable = false; // a table or view of that name
        int tableId = -1; // its number among the tables (0, 1, ...)
        QString table; // its stored spelling
        bool isColumn = false; // a column of that name (in some table)
        QString column; // its stored spelling
        bool date = false, text = false, boolean = false; // in some table it holds dates, text, yes/no
        std::vector<std::pair<int, QString>> tables; // the tables holding the column, with their spelling of it
        // The stored spelling of the table, else of the column.
        const QString& spelling() const { return isTable ? table : column; }
    };

    // Adds a column of a table or view with its declared type (a row of SqlNamesQuery).
    void add(const QString& table, const QString& column, const QString& type = QString());
    bool isEmpty() const { return m_tableCount == 0; }
    int tableCount() const { return m_tableCount; }
    // The entry of a name written in any case; null when the database has no such name.
    const Entry* find(QStringView name) const {
        const auto e = m_entries.find(name);
        return e == m_entries.end() ? nullptr : &e->second;
    }

private:
    std::unordered_map<QString, Entry, CaselessHash, CaselessEqual> m_entries; // upper case -> entry
    int m_tableCount = 0;
};

// The catalog query whose rows (table or view, column, declared type) fill SqlNames.
QString SqlNamesQuery(SqlTarget target);

// Translates one statement (or several separated by ";"). Texts already in the target
// dialect pass unchanged; quoted strings and comments, read as the target reads them
// (SqlLexer.h), are never altered. Parentheses nested deeper than any real statement
// throw vb::Error naming the statement.
// How the engines are made to agree (later work relies on this):
// - Names: [a b] becomes "a b". On PostgreSQL every bare name that is not syntax is quoted
//   in its exact case (qzGroup -> "qzGroup"), since tables and columns are created quoted;
//   "double-quoted" texts are names on both engines (with names given, see below).
//   SQL Server's [db].[dbo].[t], db..t and dbo.t are t.
// - Dates: #12/31/2003 1:05 PM# (m/d/yyyy, m/d/yy, yyyy-mm-dd, time alone) becomes
//   '2003-12-31 13:05:00' on SQLite, which keeps dates as such texts, and
//   TIMESTAMP '2003-12-31 13:05:00' on PostgreSQL. Now() and Date() follow the same form.
// - Yes/no: SQLite keeps 1 and 0, so True/False become 1/0. PostgreSQL has boolean columns:
//   True/False become TRUE/FALSE, except that 0, 1, True and False compared with a column
//   (qzFlag <> 0, qzSelect = True, SET f = 1) become '0'/'1', untyped literals that take the
//   column's type, so the same text works on boolean and number columns. Yes, No, On and
//   Off compared with something are True and False.
// - Text comparisons ignore case (NOCASE / citext columns); a & chain compared with
//   something is cast to citext on PostgreSQL, where text = citext would heed case.
// - Null sorts as the smallest value, as on Jet, SQL Server and SQLite: PostgreSQL ORDER BY
//   items get NULLS FIRST (ascending) or NULLS LAST (descending) unless they say otherwise.
// - TOP n (and TOP n WITH TIES) becomes a limit at the end of its statement or subquery;
//   with ORDER BY it keeps the rows tied with the n-th, as Jet does (FETCH FIRST n ROWS WITH
//   TIES on PostgreSQL, a count of rank() <= n on SQLite). TOP n PERCENT is a LIMIT of n
//   percent of the statement's rows, rounded up (a fractional n is left for the engine to
//   refuse); & becomes || with compound operands in parentheses, as does a + next to a text
//   literal or between text columns (names given); * and ? in a LIKE pattern become % and _, and a pattern with a character list
//   ([A-D], [!A-D], [^A-D]) an anchored regular expression that ignores case (REGEXP on
//   SQLite, ~* on PostgreSQL); ? parameters become $1, $2, ... on PostgreSQL;
//   SELECT x AS 'Amount' names the column.
// - Jet and SQL Server functions: IIf, Nz, IsNull (one or two arguments), UCase, LCase, Len,
//   Mid, Left, Right, InStr, CharIndex, Now, GetDate, Date, Year, Month, Day, Mod, Round,
//   CCur, CDbl, CLng, CInt, CStr, CDate, DateValue, TimeValue, DatePart, Format, StDev,
//   StDevP, Var, VarP, First, Last, CONVERT(type, x), concat. On SQLite those without an
//   equivalent call the runtime's own through functions registered on every connection
//   (sqlite/SqliteFunctions.h); on PostgreSQL they become built-ins, Format a to_char
//   template for the named formats and the d/m/y/h/n/s and 0/# patterns, CStr the function
//   installed with the schema (SchemaFunctionStatements). SQL Server's FORMAT(x, 'c') is the
//   runtime's currency text of a number on both.
// With names (the database's own):
// - Names written in another case than the database's resolve to its spelling on
//   PostgreSQL; an alias takes the spelling of its first use; a name that matches nothing is
//   left as written, for the engine to name in its message.
// - A "double-quoted" text is a name only when it names a column of a table the statement
//   uses, an alias (AS "x"), or a table after FROM, JOIN, INTO or UPDATE; any other is the
//   Jet string it is ("Customers" AS [Relationship]).
// - On SQLite, which keeps dates as text, a date text compared with a date column
//   (= '1997-01-01', BETWEEN '19970101' AND '19971231') becomes the text dates are kept in.
// Throws vb::Error naming a construct that cannot be carried over to the target.
// `unknownTable` (names given) is set to whether the statement reads or writes a table the
// names do not hold: one made since they were read, or none at all.
QString TranslateSql(const QString& text, SqlTarget target, const SqlNames* names = nullptr,
                     bool* unknownTable = nullptr);

// The statements that install, in a PostgreSQL schema, the runtime's functions translated
// texts call there (CStr as qz_cstr); the database's creation and its upgrade run them. None
// for SQLite, where they are registered on every connection (sqlite/SqliteFunctions.h).
QStringList SchemaFunctionStatements(SqlTarget target);

// Jet's crosstab (TRANSFORM agg SELECT ... GROUP BY ... PIVOT p [IN (v, ...)]) becomes one
// aggregate column per pivot value, captioned with it, in the order of the IN list. Without
// an IN list the columns come from the data: CrosstabValuesQuery gives the query (in this
// dialect) that reads the values, sorted, and CrosstabWithValues the crosstab with them as
// its IN list; both leave any other text alone (empty query, text unchanged).
QString CrosstabValuesQuery(const QString& text);
QString CrosstabWithValues(const QString& text, const QVariantList& values);

// The literal for a value in the target's dialect: 'it''s', numbers in C locale,
// dates as the target expects, NULL for Null and Empty. The only way a value becomes SQL text.
// Booleans are 1/0 on SQLite and TRUE/FALSE on PostgreSQL; a time alone is that time on
// 12/30/1899; bytes are X'..' on SQLite and decode('..', 'hex') on PostgreSQL. Throws
// vb::Error 5 for a number that is not finite (no engine can hold it).
QString SqlLiteral(const QVariant& value, SqlTarget target);

// A table or column name quoted for the target ("My Orders" / "Name").
QString QuoteIdentifier(const QString& name, SqlTarget target);

} // namespace ado
