/*
 * Turns SQL SELECT text into a model of tables, joins and grid rows, writes the model back as SQL
 * in a chosen syntax, and stores it as JSON. Expressions pass through tokenize and writeToks, with
 * Access spelling as the neutral form kept in grid cells. parse cuts the tokens into clauses and
 * reads FROM before the columns, because columns are resolved against its tables; sql walks the
 * same data through a writer that has a method per clause. parse and fromJson fill a separate
 * model and replace the current one only on success.
 */
#include "platform/widgets/querybuilder/QueryModel.h"

#include "platform/vb/Error.h"
#include "platform/win/WholeFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>

namespace widgets {

namespace {

constexpr int kParseError = 5; // invalid procedure call: the text is not a query we can show

// Callers need no return after it. Code that wants to tolerate bad text, such as qbGridRead with
// an impossible date, has to catch vb::Error itself.
[[noreturn]] void fail(const QString& what) { throw vb::Error(kParseError, what); }

bool is(const QString& word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

// Entries must be in capitals, because reserved upper-cases the word and then compares exactly. A
// word in this list is written in capitals when it stands unquoted, is quoted when it serves as a
// name, and is not taken as a bare table name.
const QStringList& reservedWords() {
    static const QStringList words = {
        "ALL",    "AND",   "AS",       "ASC",     "BETWEEN", "BY",     "CASE",      "CREATE", "DATE",
        "DELETE", "DESC",  "DISTINCT", "DROP",    "ELSE",    "END",    "EXCEPT",    "EXISTS", "FROM",
        "FULL",   "GROUP", "HAVING",   "IN",      "INNER",   "INSERT", "INTERSECT", "INTO",   "IS",
        "JOIN",   "KEY",   "LEFT",     "LIKE",    "LIMIT",   "NOT",    "NULL",      "OFFSET", "ON",
        "OR",     "ORDER", "OUTER",    "PERCENT", "RIGHT",   "SELECT", "SET",       "TABLE",  "THEN",
        "TOP",    "UNION", "UPDATE",   "USER",    "VALUES",  "WHEN",   "WHERE"};
    return words;
}

bool reserved(const QString& word) { return reservedWords().contains(word.toUpper()); }

// ASCII letters, digits and underscores may go bare if the first is no digit. Order Date and
// 2ndName therefore need quotes, and so does Date, because it is in the reserved list.
bool needsQuote(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return !plain.match(name).hasMatch() || reserved(name);
}

// A closing quote inside the name is doubled, so a]b becomes [a]]b] for Access, and tokenize folds
// the pair back into one. The star must stay bare to keep its meaning of all columns.
QString quoteName(const QString& name, int syntax) {
    if (name == QLatin1String("*") || !needsQuote(name) || syntax == qbOpenSQL)
        return name;
    if (syntax == qbMSSQL || syntax == qbAccess)
        return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The text is held without its quotes, so whoever writes a token has to choose and add them again
// by kind. word() demands an unquoted name, which keeps a column written [From] from being taken
// for the keyword FROM.
struct Tok {
    enum Kind { Name, String, Date, Number, Symbol } kind = Symbol;
    QString text; // a name unquoted, a string's content, a date yyyy-mm-dd[ hh:mm:ss], else as written
    bool quoted = false; // a name written in quotes or brackets
    // Lets writeToks rebuild the spacing: a run of blanks or line breaks comes back as one space,
    // and a.b stays joined.
    bool space = false; // whitespace stood before it
    bool word(const char* keyword) const { return kind == Name && !quoted && is(text, keyword); }
    bool sym(const char* s) const { return kind == Symbol && text == QLatin1String(s); }
};
using Toks = std::vector<Tok>;

// Reads year-month-day, or month/day/year with slashes, and returns one fixed form: 3/7/29 14:05
// becomes 2029-03-07 14:05:00. Text that fits neither pattern, or names a day the calendar lacks,
// throws vb::Error.
QString normalDate(const QString& inner) {
    const QString t = inner.trimmed();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}:\\d{2}(?::\\d{2})?))?$"));
    static const QRegularExpression us(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(\\d{1,2}:\\d{2}(?::\\d{2})?))?$"));
    QDate d;
    QString time;
    if (const auto m = iso.match(t); m.hasMatch()) {
        d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        time = m.captured(4);
    } else if (const auto u = us.match(t); u.hasMatch()) {
        int y = u.captured(3).toInt();
        // Two-digit years turn at 30: 29 gives 2029 and 30 gives 1930.
        if (y < 100)
            y += y < 30 ? 2000 : 1900;
        d = QDate(y, u.captured(1).toInt(), u.captured(2).toInt());
        time = u.captured(4);
    }
    // d is still invalid when neither pattern matched, so this one test covers both a wrong form
    // and an impossible day.
    if (!d.isValid())
        fail(QStringLiteral("Invalid date: #%1#").arg(inner));
    QString out = d.toString(QStringLiteral("yyyy-MM-dd"));
    // One colon means hours and minutes without seconds, so :00 is added; a time that has seconds
    // is kept as written.
    if (!time.isEmpty())
        out += QLatin1Char(' ') + (time.count(QLatin1Char(':')) == 1 ? time + QStringLiteral(":00") : time);
    return out;
}

// Reads a text in `syntax`; the neutral form is read as Access.
Toks tokenize(const QString& s, int syntax) {
    // A single pass in which i stands at the next unread character; each branch has to move it on,
    // or the loop would not end. Whitespace gives no token and is only noted for the token after
    // it. An unclosed quote throws vb::Error, as does an invalid date between # marks in Access.
    Toks out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    bool space = false;
    // Expects i on the opening mark and leaves it just after the closing one. A doubled mark
    // inside counts as one character of the text, so 'O''Neil' yields O'Neil. The # is exempt from
    // this: ## is an empty run, which normalDate then refuses.
    auto quotedRun = [&](QChar close, QString& text) {
        ++i;
        while (i < n) {
            if (s[i] == close) {
                if (i + 1 < n && s[i + 1] == close && close != QLatin1Char('#')) {
                    text += close;
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            text += s[i++];
        }
        fail(QStringLiteral("Missing closing %1").arg(close));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        Tok t;
        t.space = space;
        space = false;
        if (c == QLatin1Char('\'')) {
            t.kind = Tok::String;
            quotedRun(QLatin1Char('\''), t.text);
        } else if (c == QLatin1Char('[')) {
            t.kind = Tok::Name;
            t.quoted = true;
            quotedRun(QLatin1Char(']'), t.text);
        } else if (c == QLatin1Char('"')) {
            // Double quotes enclose a text in Access and a name in the other syntaxes, so the same
            // characters give tokens of different kinds.
            t.kind = syntax == qbAccess ? Tok::String : Tok::Name;
            t.quoted = true;
            quotedRun(QLatin1Char('"'), t.text);
        } else if (c == QLatin1Char('`')) {
            t.kind = Tok::Name;
            t.quoted = true;
            quotedRun(QLatin1Char('`'), t.text);
        } else if (c == QLatin1Char('#') && syntax == qbAccess) {
            t.kind = Tok::Date;
            QString inner;
            quotedRun(QLatin1Char('#'), inner);
            t.text = normalDate(inner);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            // Takes digits and points only. A minus sign becomes a symbol of its own, and a
            // leading point counts when a digit follows, as in .5.
            t.kind = Tok::Number;
            while (i < n && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                t.text += s[i++];
        } else if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
            t.kind = Tok::Name;
            while (i < n &&
                   (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_') || s[i] == QLatin1Char('@') ||
                    s[i] == QLatin1Char('$')))
                t.text += s[i++];
        } else {
            // The pair has to be tried before the single character. Otherwise a <= b would hold a
            // separate = token, and readJoinCondition, which splits at =, would take it for an
            // equality.
            static const QStringList twos = {"<>", "<=", ">=", "!=", "||"};
            const QString two = s.mid(i, 2);
            t.text = twos.contains(two) ? two : QString(c);
            i += t.text.size();
        }
        // Outside Access a date is written 'yyyy-mm-dd': such a text is read as the date.
        static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        // The text after LIKE is a pattern, so LIKE '2024-01-05' stays a string; as a date it
        // would be written between # marks for Access. A quoted name that happens to be LIKE does
        // not count as the keyword.
        if (t.kind == Tok::String && syntax != qbAccess && isoDate.match(t.text).hasMatch() &&
            !(!out.empty() && out.back().kind == Tok::Name && !out.back().quoted && is(out.back().text, "LIKE"))) {
            try {
                t.text = normalDate(t.text);
                t.kind = Tok::Date;
            } catch (const vb::Error&) {
                // Not a real date (2024-02-30): it stays the text it is.
            }
        }
        out.push_back(t);
    }
    return out;
}

// The wildcards of a LIKE pattern: neutral (* ?) from or to the percent form (% _).
QString patternToNeutral(const QString& p) {
    // Star and question mark are ordinary characters in the percent form, so they are put in
    // brackets to stay literal: 5*_% becomes 5[*]?*.
    QString out;
    for (const QChar c : p) {
        if (c == QLatin1Char('%'))
            out += QLatin1Char('*');
        else if (c == QLatin1Char('_'))
            out += QLatin1Char('?');
        else if (c == QLatin1Char('*') || c == QLatin1Char('?'))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// Undoes patternToNeutral: 5[*]?* becomes 5*_%. The bracketed form must be tested first, or the
// star inside it would turn into a percent sign. Other bracket groups, such as [a-c], pass through
// unchanged.
QString patternFromNeutral(const QString& p) {
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('[') && i + 2 < p.size() && p[i + 2] == QLatin1Char(']') &&
            (p[i + 1] == QLatin1Char('*') || p[i + 1] == QLatin1Char('?'))) {
            out += p[i + 1];
            i += 2;
        } else if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            out += c;
        }
    }
    return out;
}

// Looks at the token directly before, so the star in LIKE 'a*' is treated as a wildcard while the
// one in = 'a*' remains a plain character.
bool afterLike(const Toks& toks, size_t i) { return i > 0 && toks[i - 1].word("LIKE"); }

// Names that more than one table of the query holds (lower case), each with the first of
// those tables: a bare name of that kind is written qualified with it.
using Owners = QHash<QString, QString>;

// Writes tokens read in `from` for `to`.
QString writeToks(const Toks& toks, size_t begin, size_t end, int from, int to, const Owners* owners = nullptr) {
    // Writes the tokens from begin up to, but not including, end. The whole list is passed along
    // with the range because afterLike looks one token back, which may lie before begin.
    QString out;
    // Access is the one syntax here with * and ? as wildcards. Patterns are converted only when
    // exactly one side is Access; from MSSQL to Oracle they stay as they are.
    const bool percentFrom = from != qbAccess, percentTo = to != qbAccess;
    for (size_t i = begin; i < end; ++i) {
        const Tok& t = toks[i];
        if (i > begin && t.space)
            out += QLatin1Char(' ');
        switch (t.kind) {
            case Tok::Name: {
                // A name followed by a parenthesis is a function call and must not be quoted,
                // since quotes would make it an identifier. A name next to a point is already
                // qualified, or is itself the qualifier, so it gets no owner: with id owned by
                // Orders, ID becomes Orders.ID but c.ID stays.
                const bool call = i + 1 < end && toks[i + 1].sym("(") && !t.quoted;
                const bool bare = !(i > begin && toks[i - 1].sym(".")) && !(i + 1 < end && toks[i + 1].sym("."));
                if (!t.quoted && (reserved(t.text) || call)) {
                    out += reserved(t.text) ? t.text.toUpper() : t.text;
                } else {
                    if (bare && owners)
                        if (const auto owner = owners->constFind(t.text.toLower()); owner != owners->cend())
                            out += quoteName(*owner, to) + QLatin1Char('.');
                    out += quoteName(t.text, to);
                }
                break;
            }
            case Tok::String: {
                QString text = t.text;
                if (afterLike(toks, i) && percentFrom != percentTo)
                    text = percentFrom ? patternToNeutral(text) : patternFromNeutral(text);
                out += QLatin1Char('\'') + text.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
                break;
            }
            case Tok::Date:
                out += to == qbAccess ? QLatin1Char('#') + t.text + QLatin1Char('#')
                                      : QLatin1Char('\'') + t.text + QLatin1Char('\'');
                break;
            default: out += t.text;
        }
    }
    return out;
}

QString writeToks(const Toks& toks, int from, int to, const Owners* owners = nullptr) {
    return writeToks(toks, 0, toks.size(), from, to, owners);
}

// This spelling is the one stored in groupBy when a query is read: SUM(x) and sum(x) both give
// Sum. The writer puts it in capitals again.
const QStringList kAggregates = {"Sum", "Avg", "Min", "Max", "Count"};

bool aggregate(const QString& groupBy) { return kAggregates.contains(groupBy, Qt::CaseInsensitive); }

// Serves both directions: readCriteria uses it to find where the column ends and the comparison
// begins, and SqlWriter::term to decide whether a cell still needs an equals sign. NOT is included
// so that NOT IN (1, 2) is kept together.
bool comparisonStart(const Tok& t) {
    return (t.kind == Tok::Symbol && QStringList{"=", "<>", "!=", "<", ">", "<=", ">="}.contains(t.text)) ||
        t.word("LIKE") || t.word("NOT") || t.word("IN") || t.word("BETWEEN") || t.word("IS");
}

// Splits at top-level tokens that `at` accepts (the separators are dropped).
std::vector<Toks> split(const Toks& toks, const std::function<bool(const Toks&, size_t)>& at) {
    // The result has at least one part: an empty list gives one empty part, and a,,b gives three
    // with an empty one in the middle. Callers have to test for empty parts. The depth count keeps
    // the comma of Round(a, 2) from separating.
    std::vector<Toks> parts(1);
    int depth = 0;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        if (t.sym("("))
            ++depth;
        else if (t.sym(")"))
            --depth;
        if (depth == 0 && at(toks, i)) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

// Drops parentheses that wrap the whole list; a subquery keeps its own, which SQL requires.
Toks unwrap(Toks toks) {
    while (toks.size() >= 2 && toks.front().sym("(") && toks.back().sym(")") && !toks[1].word("SELECT")) {
        int depth = 0;
        // (a) OR (b) also begins and ends with parentheses, but the depth falls to zero before the
        // last token, so they are not one pair and must stay. ((a)) loses both pairs, one per turn
        // of the loop.
        bool whole = true;
        for (size_t i = 0; i < toks.size(); ++i) {
            if (toks[i].sym("("))
                ++depth;
            else if (toks[i].sym(")") && --depth == 0 && i + 1 < toks.size())
                whole = false;
        }
        if (!whole)
            break;
        toks = Toks(toks.begin() + 1, toks.end() - 1);
    }
    return toks;
}

// Splits a condition into its AND terms; the AND of a BETWEEN stays in its term.
std::vector<Toks> andTerms(const Toks& toks) {
    // Lives outside the callback because split hands over one token at a time, from left to right.
    // In Qty BETWEEN 1 AND 5 AND Price > 2 the first AND clears the flag and stays, and the second
    // one separates.
    bool between = false;
    return split(toks, [&between](const Toks& t, size_t i) {
        if (t[i].word("BETWEEN"))
            between = true;
        if (!t[i].word("AND"))
            return false;
        if (between) {
            between = false;
            return false;
        }
        return true;
    });
}

struct Ref {
    QString table, field; // table empty when not qualified
};

// A plain field reference: name, table.name, table.*, *.
bool fieldRef(const Toks& t, Ref& ref) {
    // A single unquoted reserved word is refused, so NULL is not taken for a column, while [Date]
    // in brackets is accepted. After a point a reserved word passes as well, as in t.Date. ref is
    // set only when the result is true.
    if (t.size() == 1 && (t[0].sym("*") || (t[0].kind == Tok::Name && (t[0].quoted || !reserved(t[0].text))))) {
        ref = {QString(), t[0].text};
        return true;
    }
    if (t.size() == 3 && t[0].kind == Tok::Name && t[1].sym(".") && (t[2].kind == Tok::Name || t[2].sym("*"))) {
        ref = {t[0].text, t[2].text};
        return true;
    }
    return false;
}

} // namespace

QString qbSyntaxName(int syntax) {
    // The position in the list is the syntax number, so entries cannot be reordered. A number
    // outside the list gives an empty name.
    static const QStringList names = {"Generic", "MSSQL", "Oracle", "Access", "Open SQL"};
    return syntax >= 0 && syntax < names.size() ? names[syntax] : QString();
}

QString qbDataTypeName(int adoType) {
    // The keys are ADO type codes, which have gaps; a code that is not listed gives an empty name.
    static const QHash<int, QString> names = {{0, "Empty"},
                                              {2, "SmallInt"},
                                              {3, "Integer"},
                                              {4, "Single"},
                                              {5, "Double"},
                                              {6, "Currency"},
                                              {7, "Date"},
                                              {8, "BSTR"},
                                              {11, "Boolean"},
                                              {12, "Variant"},
                                              {14, "Decimal"},
                                              {16, "TinyInt"},
                                              {17, "UnsignedTinyInt"},
                                              {18, "UnsignedSmallInt"},
                                              {19, "UnsignedInt"},
                                              {20, "BigInt"},
                                              {21, "UnsignedBigInt"},
                                              {64, "FileTime"},
                                              {72, "GUID"},
                                              {128, "Binary"},
                                              {129, "Char"},
                                              {130, "WChar"},
                                              {131, "Numeric"},
                                              {133, "DBDate"},
                                              {134, "DBTime"},
                                              {135, "DBTimeStamp"},
                                              {200, "VarChar"},
                                              {201, "LongVarChar"},
                                              {202, "VarWChar"},
                                              {203, "LongVarWChar"},
                                              {204, "VarBinary"},
                                              {205, "LongVarBinary"}};
    return names.value(adoType);
}

// For MSSQL, [Order Date] > #1/5/2024# becomes [Order Date] > '2024-01-05', and LIKE 'A*' becomes
// LIKE 'A%'. Text that cannot be split into tokens, such as one with an unclosed quote, throws
// vb::Error.
QString qbWriteExpression(const QString& neutral, int syntax) {
    return writeToks(tokenize(neutral, qbAccess), qbAccess, syntax);
}

// The opposite way: from MSSQL, LIKE 'A%' becomes LIKE 'A*', and '2024-01-05' becomes
// #2024-01-05#, because a text of exactly that form is read as a date.
QString qbReadExpression(const QString& text, int syntax) {
    return writeToks(tokenize(text, syntax), syntax, qbAccess);
}

namespace {

// Copies a quoted run ('text', "text", [name]) starting at `i` to `out`; false when `i`
// starts none. An unclosed run is copied to the end.
bool copyQuoted(const QString& s, qsizetype& i, QString& out) {
    // Reads s[i] without a test, so i must lie inside the text; both callers ensure this through
    // their loop condition.
    const QChar c = s[i];
    const QChar close = c == QLatin1Char('[') ? QChar(u']') : c;
    if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('['))
        return false;
    qsizetype j = i + 1;
    for (; j < s.size(); ++j) {
        if (s[j] != close)
            continue;
        if (close != QLatin1Char(']') && j + 1 < s.size() && s[j + 1] == close) {
            ++j; // a doubled quote stays inside
            continue;
        }
        break;
    }
    // Without a closing mark j has reached the size of the text, and the minimum keeps the end
    // from passing it. i then moves behind the run, so the caller goes on with the next unread
    // character.
    const qsizetype end = std::min(j + 1, s.size());
    out += s.mid(i, end - i);
    i = end;
    return true;
}

} // namespace

// Shows dates without their marks: > #1/5/2024# appears as > 2024-01-05. Quoted runs are copied
// first, so a # inside a text or a bracketed name does not start a date. A pair of # marks around
// something that is no date is kept whole.
QString qbGridText(const QString& neutral) {
    QString out;
    for (qsizetype i = 0; i < neutral.size();) {
        if (copyQuoted(neutral, i, out))
            continue;
        const qsizetype close = neutral[i] == QLatin1Char('#') ? neutral.indexOf(QLatin1Char('#'), i + 1) : -1;
        if (close > i) {
            const QString inner = neutral.mid(i + 1, close - i - 1);
            try {
                out += normalDate(inner);
            } catch (const vb::Error&) {
                out += neutral.mid(i, close - i + 1);
            }
            i = close + 1;
            continue;
        }
        out += neutral[i++];
    }
    return out;
}

// The counterpart of qbGridText: > 2024-1-5 typed in a cell becomes > #2024-01-05#. Without the
// marks the neutral form would read it as a subtraction of three numbers.
QString qbGridRead(const QString& text) {
    // The condition at the end refuses a match that a further digit, letter, point or colon would
    // continue, so 2024-01-055 stays as typed.
    static const QRegularExpression bare(
        QStringLiteral("\\d{4}-\\d{1,2}-\\d{1,2}(?:\\s+\\d{1,2}:\\d{2}(?::\\d{2})?)?(?![\\w.:])"));
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (copyQuoted(text, i, out))
            continue;
        if (text[i] == QLatin1Char('#')) {
            // A date already written #...#.
            const qsizetype close = text.indexOf(QLatin1Char('#'), i + 1);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            out += text.mid(i, end - i);
            i = end;
            continue;
        }
        // Digits are copied one by one when no date starts at them. Without this look back, the
        // loop would copy the 1 of 12024-01-05 and then find a date in the rest.
        const bool wordGoesOn = i > 0 &&
            (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('_') || text[i - 1] == QLatin1Char('.'));
        if (text[i].isDigit() && !wordGoesOn) {
            // The match has to begin exactly at i. An unanchored search could find a later date,
            // and the text before it would be lost when i moves on by the match length.
            const auto m =
                bare.match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch()) {
                try {
                    out += QLatin1Char('#') + normalDate(m.captured()) + QLatin1Char('#');
                    i += m.capturedLength();
                    continue;
                } catch (const vb::Error&) {
                    // Not a real date (2024-02-30): the text stays as typed.
                }
            }
        }
        out += text[i++];
    }
    return out;
}

// readTableRef and fromJson put this entry first in a table's fields, so the real columns follow
// it.
qbField qbAllFields() {
    qbField f;
    f.name = QStringLiteral("*");
    f.pictureKey = QStringLiteral("allfields");
    return f;
}

// Counts from 1, so that 0 can mean not found; subtract one before using the result as an index
// into fields.
int qbTable::indexOf(const QString& field) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

void QueryModel::clear() { *this = QueryModel(); }

// The result points into the tables vector and belongs to the model. Adding or removing a table
// can invalidate it, so it should not be kept across such a change.
qbTable* QueryModel::table(const QString& caption) {
    for (qbTable& t : tables)
        if (t.caption.compare(caption, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The cast only shares the search: the other overload changes nothing, and the result is handed
// out as const again.
const qbTable* QueryModel::table(const QString& caption) const { return const_cast<QueryModel*>(this)->table(caption); }

// With Orders and Orders_1 taken, Orders gives Orders_2. The loop ends because the model holds a
// finite number of captions.
QString QueryModel::freeCaption(const QString& name) const {
    if (!table(name))
        return name;
    for (int n = 1;; ++n)
        if (const QString c = QStringLiteral("%1_%2").arg(name).arg(n); !table(c))
            return c;
}

// Joins and grid rows refer to a table by its caption, so those that name it go with it; otherwise
// they would point to a table that table() no longer finds.
void QueryModel::removeTable(const QString& caption) {
    const auto same = [&caption](const QString& c) { return c.compare(caption, Qt::CaseInsensitive) == 0; };
    std::erase_if(tables, [&](const qbTable& t) { return same(t.caption); });
    std::erase_if(joins, [&](const qbJoin& j) { return same(j.source) || same(j.target); });
    std::erase_if(rows, [&](const qbGridRow& r) { return same(r.table); });
}

void QueryModel::renameTable(const QString& caption, const QString& newCaption) {
    const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    qbTable* t = table(caption);
    if (!t || t->caption == newCaption)
        return;
    // A change of letter case alone, such as orders to Orders, has to skip this test, because the
    // lookup ignores case and would find the table being renamed.
    if (!same(caption, newCaption) && table(newCaption))
        throw vb::Error(5, QStringLiteral("The name %1 is already used in the query.").arg(newCaption));
    t->caption = newCaption;
    // The caption is the only link from joins and rows to the table, so it must change in all
    // three places together. Both ends of a join are tested, since a table may be joined to
    // itself.
    for (qbJoin& j : joins) {
        if (same(j.source, caption))
            j.source = newCaption;
        if (same(j.target, caption))
            j.target = newCaption;
    }
    for (qbGridRow& r : rows)
        if (same(r.table, caption))
            r.table = newCaption;
}

namespace {

// Names two tables share are ambiguous to the engine unless qualified.
Owners sharedFieldOwners(const std::vector<qbTable>& tables) {
    // The first pass counts how often each name occurs and enters it when the count reaches two;
    // the second gives it the first table that holds it. With ID in both Orders and Customers, in
    // that order, id maps to Orders. The star is left out because it is no column name of its own.
    Owners shared;
    if (tables.size() < 2)
        return shared;
    QHash<QString, int> holders;
    for (const qbTable& t : tables)
        for (const qbField& f : t.fields)
            if (f.name != QLatin1String("*") && ++holders[f.name.toLower()] == 2)
                shared.insert(f.name.toLower(), QString());
    for (auto it = shared.begin(); it != shared.end(); ++it)
        for (const qbTable& t : tables)
            if (t.indexOf(it.key()) > 0) {
                *it = t.caption;
                break;
            }
    return shared;
}

// The SELECT text of a model in one syntax, a clause at a time.
class SqlWriter {
public:
    // Reads tables.front(), so the model must have at least one table; sql tests for that first.
    // The model is held by reference and shared is worked out once, so the model must outlive the
    // writer and stay unchanged meanwhile.
    SqlWriter(const QueryModel& model, int syntax) : m(model), syntax(syntax), shared(sharedFieldOwners(model.tables)) {
        // Names are qualified when more than one table is used, or the one table has an alias.
        multi =
            m.tables.size() > 1 || m.tables.front().caption.compare(m.tables.front().name, Qt::CaseInsensitive) != 0;
        // One row with a groupBy is enough to make the whole query grouped, which also moves the
        // criteria of rows not marked Where into HAVING.
        grouped = std::any_of(m.rows.begin(), m.rows.end(), [](const qbGridRow& r) { return !r.groupBy.isEmpty(); });
    }

    QString selectList() const {
        QString text = QStringLiteral("SELECT ");
        if (m.distinct)
            text += QStringLiteral("DISTINCT ");
        // top is kept as text: 10 gives TOP 10, 10% gives TOP 10 PERCENT, and 0 or blank gives no
        // TOP at all.
        if (QString t = m.top.trimmed(); !t.isEmpty() && t != QLatin1String("0")) {
            const bool percent = t.endsWith(QLatin1Char('%'));
            if (percent)
                t.chop(1);
            text +=
                QStringLiteral("TOP ") + t.trimmed() + (percent ? QStringLiteral(" PERCENT ") : QStringLiteral(" "));
        }
        // In a grouped query a Where row serves only as a filter, so it is left out even when its
        // output is on. If no row remains, the list falls back to a star.
        QStringList items;
        for (const qbGridRow& r : m.rows)
            if (r.output && (!grouped || r.groupBy != QLatin1String("Where")))
                items << value(r) +
                        (r.alias.isEmpty() ? QString() : QStringLiteral(" AS ") + quoteName(r.alias, syntax));
        return text + (items.isEmpty() ? QStringLiteral("*") : items.join(QStringLiteral(", ")));
    }

    // Each group of joined tables as a chain, the groups separated by commas.
    QString fromClause() const {
        // Both lists are shared by all the chains: a table drawn into an earlier chain does not
        // start one of its own, and a join is used once. With A joined to B and C on its own, the
        // result is A INNER JOIN B ON ..., C.
        QStringList emitted, groups;
        std::vector<bool> used(m.joins.size(), false);
        for (const qbTable& start : m.tables)
            if (!emitted.contains(start.caption, Qt::CaseInsensitive))
                groups << joinChain(start, emitted, used);
        return QStringLiteral("\nFROM ") + groups.join(QStringLiteral(", "));
    }

    // Criteria: AND within a column, OR between the criteria column and the two "or" ones.
    QString condition(bool having) const {
        // Each of the three cell columns gives one alternative. With > 5 for Qty and < 3 for Price
        // as criteria, and 0 for Qty in or1, the text is (Qty > 5 AND Price < 3) OR (Qty = 0). The
        // parentheses are added only when there is more than one alternative.
        QStringList ors;
        for (const QString qbGridRow::*cell : {&qbGridRow::criteria, &qbGridRow::or1, &qbGridRow::or2}) {
            QStringList ands;
            for (const qbGridRow& r : m.rows) {
                // Decides which clause a row's cells belong to. In a query that is not grouped
                // this is false for each row, so the cells all go to WHERE and the call for HAVING
                // returns an empty text.
                const bool rowHaving = grouped && r.groupBy != QLatin1String("Where");
                if (!(r.*cell).trimmed().isEmpty() && rowHaving == having)
                    ands << term(r, (r.*cell).trimmed());
            }
            if (!ands.isEmpty())
                ors << ands.join(QStringLiteral(" AND "));
        }
        if (ors.size() > 1)
            for (QString& o : ors)
                o = QLatin1Char('(') + o + QLatin1Char(')');
        return ors.join(QStringLiteral(" OR "));
    }

    QString groupByAndHaving() const {
        if (!grouped)
            return QString();
        QString text;
        // Only rows marked Group By are listed here. Aggregates and Expression rows make the query
        // grouped too, so the list can be empty while HAVING still has text.
        QStringList by;
        for (const qbGridRow& r : m.rows)
            if (r.groupBy == QLatin1String("Group By"))
                by << field(r);
        if (!by.isEmpty())
            text += QStringLiteral("\nGROUP BY ") + by.join(QStringLiteral(", "));
        if (const QString having = condition(true); !having.isEmpty())
            text += QStringLiteral("\nHAVING ") + having;
        return text;
    }

    QString orderBy() const {
        // Sorts pointers so that the rows themselves keep their grid order. The sort is stable:
        // rows with the same sortOrder come out in the order of the grid.
        std::vector<const qbGridRow*> sorted;
        for (const qbGridRow& r : m.rows)
            if (r.sortType != qbSortNone)
                sorted.push_back(&r);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const qbGridRow* a, const qbGridRow* b) { return a->sortOrder < b->sortOrder; });
        QStringList order;
        for (const qbGridRow* r : sorted)
            order << value(*r) + (r->sortType == qbSortDescending ? QStringLiteral(" DESC") : QString());
        return order.isEmpty() ? QString() : QStringLiteral("\nORDER BY ") + order.join(QStringLiteral(", "));
    }

private:
    // An empty table marks the expression as neutral text, which is read and written anew for the
    // syntax, with shared names qualified. With a table, the expression is one column name and is
    // quoted as a whole, so Unit Price stays a single name.
    QString field(const qbGridRow& r) const {
        if (r.table.isEmpty())
            return writeToks(tokenize(r.expression, qbAccess), qbAccess, syntax, &shared);
        const QString name = quoteName(r.expression, syntax);
        return multi ? quoteName(r.table, syntax) + QLatin1Char('.') + name : name;
    }

    // A row with Sum and the column Qty gives SUM(Qty). The marks Group By, Where and Expression
    // are no functions, so those rows give the bare field.
    QString value(const qbGridRow& r) const {
        return grouped && aggregate(r.groupBy) ? r.groupBy.toUpper() + QLatin1Char('(') + field(r) + QLatin1Char(')')
                                               : field(r);
    }

    // The alias is written only when the caption differs from the name by more than letter case.
    // Oracle does not accept AS before a table alias, so it gets a space alone.
    QString tableRef(const qbTable& t) const {
        QString ref = quoteName(t.name, syntax);
        if (t.caption.compare(t.name, Qt::CaseInsensitive) != 0)
            ref += (syntax == qbOracle ? QStringLiteral(" ") : QStringLiteral(" AS ")) + quoteName(t.caption, syntax);
        return ref;
    }

    QString colRef(const QString& t, const QString& f) const {
        return quoteName(t, syntax) + QLatin1Char('.') + quoteName(f, syntax);
    }

    // The tables joined to `start`, directly or through others, as one chain of JOINs.
    QString joinChain(const qbTable& start, QStringList& emitted, std::vector<bool>& used) const {
        const auto isEmitted = [&emitted](const QString& c) { return emitted.contains(c, Qt::CaseInsensitive); };
        emitted << start.caption;
        QString chain = tableRef(start);
        // Goes over the joins until a pass adds no table, because a join can become usable only
        // after a later one. Starting at A with the joins B-C and A-B, the first pass adds B and
        // the second adds C.
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t j = 0; j < m.joins.size(); ++j) {
                if (used[j])
                    continue;
                const qbJoin& jn = m.joins[j];
                const bool src = isEmitted(jn.source), tgt = isEmitted(jn.target);
                // Exactly one end has to be in the chain already; the other end is the table to
                // add.
                if (src == tgt)
                    continue;
                const QString other = src ? jn.target : jn.source;
                const qbTable* t = m.table(other);
                if (!t)
                    continue;
                int type = jn.type;
                // The chain stands to the left of the added table. When the join is reached from
                // its target, the sides are swapped, so LEFT must become RIGHT to keep the rows of
                // the same table: Orders LEFT JOIN Items, started from Items, is written Items
                // RIGHT JOIN Orders.
                if (!src && type != qbInnerJoin)
                    type = type == qbLeftJoin ? qbRightJoin : qbLeftJoin;
                QStringList on;
                emitted << other;
                // Collects the conditions that link the added table to the chain with the same
                // join type, among them the join just found. other has to be in emitted by now, or
                // none would match. A key of two columns thus gives ON a.x = b.x AND a.y = b.y in
                // one JOIN.
                for (size_t k = 0; k < m.joins.size(); ++k) {
                    const qbJoin& o = m.joins[k];
                    if (!used[k] && isEmitted(o.source) && isEmitted(o.target) && o.type == jn.type &&
                        (o.source.compare(other, Qt::CaseInsensitive) == 0 ||
                         o.target.compare(other, Qt::CaseInsensitive) == 0)) {
                        used[k] = true;
                        on << colRef(o.source, o.sourceField) + QStringLiteral(" = ") + colRef(o.target, o.targetField);
                    }
                }
                // Indexed by the join type, so the order of these words is tied to the values of
                // the constants; fromJson refuses a type outside their range.
                static const char* kinds[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN "};
                chain += QLatin1String(kinds[type]) + tableRef(*t) + QStringLiteral(" ON ") +
                    on.join(QStringLiteral(" AND "));
                grew = true;
            }
        }
        return chain;
    }

    QString term(const qbGridRow& r, const QString& cell) const {
        Toks t = tokenize(cell, qbAccess);
        const QString crit = writeToks(t, qbAccess, syntax, &shared);
        // A cell that starts with no comparison means equality: for Qty, 5 gives Qty = 5, while >
        // 5 gives Qty > 5.
        const QString text =
            value(r) + (t.empty() || comparisonStart(t.front()) ? QStringLiteral(" ") : QStringLiteral(" = ")) + crit;
        // A cell with alternatives of its own stays one term among the others.
        const bool alternatives = split(t, [](const Toks& x, size_t i) { return x[i].word("OR"); }).size() > 1;
        // AND binds tighter than OR. Without parentheses, Qty = 1 OR Qty = 2 joined with AND to
        // another column's term would apply that term to the second alternative only.
        return alternatives ? QLatin1Char('(') + text + QLatin1Char(')') : text;
    }

    const QueryModel& m;
    int syntax;
    Owners shared;
    bool multi = false, grouped = false;
};

} // namespace

QString QueryModel::sql(int syntax) const {
    // A model without tables has no SELECT text, and the writer below relies on there being a
    // first table.
    if (tables.empty())
        return QString();
    const SqlWriter w(*this, syntax);
    // The clauses after the select list bring their own line break and come back empty when they
    // have nothing to say, so they can simply be strung together in SQL's order.
    QString text = w.selectList() + w.fromClause();
    if (const QString where = w.condition(false); !where.isEmpty())
        text += QStringLiteral("\nWHERE ") + where;
    return text + w.groupByAndHaving() + w.orderBy();
}

namespace {

// The order is the one in which SQL puts the clauses, and splitClauses compares the values to find
// a clause out of place. They also index the two vectors of Clauses, whose size must grow with any
// value added here.
enum Clause { Select, From, Where, GroupBy, Having, OrderBy };

// A SELECT text's tokens by top-level clause, and which clauses it names.
struct Clauses {
    std::vector<Toks> clause = std::vector<Toks>(6);
    std::vector<bool> seen = std::vector<bool>(6, false);
};

Clauses splitClauses(const Toks& toks) {
    Clauses c;
    int current = Select;
    int depth = 0;
    // Starts behind the first token, which parse has already found to be SELECT.
    for (size_t i = 1; i < toks.size(); ++i) {
        const Tok& t = toks[i];
        if (t.sym("("))
            ++depth;
        else if (t.sym(")"))
            --depth;
        // Words inside parentheses are passed over, so the FROM and WHERE of a subquery stay among
        // the tokens of the clause around it.
        if (depth == 0 && t.kind == Tok::Name && !t.quoted) {
            int next = -1;
            size_t skip = 0;
            // GROUP and ORDER open a clause only together with BY, and skip then steps over that
            // second word so that it does not land among the clause's tokens.
            const bool by = i + 1 < toks.size() && toks[i + 1].word("BY");
            if (t.word("FROM"))
                next = From;
            else if (t.word("WHERE"))
                next = Where;
            else if (t.word("GROUP") && by)
                next = GroupBy, skip = 1;
            else if (t.word("HAVING"))
                next = Having;
            else if (t.word("ORDER") && by)
                next = OrderBy, skip = 1;
            else if (t.word("SELECT") || t.word("UNION") || t.word("INTO") || t.word("LIMIT") || t.word("OFFSET") ||
                     t.word("EXCEPT") || t.word("INTERSECT") || t.word("FETCH") || t.word("FOR"))
                fail(QStringLiteral("The query builder cannot show '%1' in a query.").arg(t.text.toUpper()));
            if (next >= 0) {
                // Clauses must come in rising order, so a WHERE after ORDER BY is refused, and so
                // is a second WHERE.
                if (next <= current || c.seen[size_t(next)])
                    fail(QStringLiteral("'%1' stands out of place.").arg(t.text.toUpper()));
                c.seen[size_t(next)] = true;
                current = next;
                i += skip;
                continue;
            }
        }
        if (t.kind == Tok::Symbol && t.text == QLatin1String(";"))
            fail(QStringLiteral("Only one statement can be shown in the query builder."));
        c.clause[size_t(current)].push_back(t);
    }
    // An extra closing parenthesis leaves the depth below zero and is refused here just like a
    // missing one.
    if (depth != 0)
        fail(QStringLiteral("Missing parenthesis."));
    if (!c.seen[From] || c.clause[From].empty())
        fail(QStringLiteral("The query has no FROM clause."));
    return c;
}

// SELECT [DISTINCT|ALL] [TOP n [PERCENT]] into m; sel keeps the columns.
void readSelectHead(Toks& sel, QueryModel& m) {
    // p counts the words of the head, which are then cut off together, so that sel begins with the
    // first column. TOP 10 PERCENT is stored as 10%, the form selectList expects.
    size_t p = 0;
    if (p < sel.size() && (sel[p].word("DISTINCT") || sel[p].word("DISTINCTROW")))
        m.distinct = true, ++p;
    else if (p < sel.size() && sel[p].word("ALL"))
        ++p;
    if (p < sel.size() && sel[p].word("TOP")) {
        if (p + 1 >= sel.size() || sel[p + 1].kind != Tok::Number)
            fail(QStringLiteral("TOP needs a number."));
        m.top = sel[p + 1].text;
        p += 2;
        if (p < sel.size() && sel[p].word("PERCENT"))
            m.top += QLatin1Char('%'), ++p;
    }
    sel.erase(sel.begin(), sel.begin() + qsizetype(p));
    if (sel.empty())
        fail(QStringLiteral("The query has no columns."));
}

// The join word before a table after the first: [INNER|LEFT|RIGHT [OUTER]] JOIN.
int readJoinType(const Toks& from, size_t& i) {
    // Expects i on a token of the list and leaves it on the one after JOIN. A plain JOIN counts as
    // an inner join, and OUTER is accepted only after LEFT or RIGHT.
    int type = qbInnerJoin;
    if (from[i].word("INNER"))
        ++i;
    else if (from[i].word("LEFT"))
        type = qbLeftJoin, ++i;
    else if (from[i].word("RIGHT"))
        type = qbRightJoin, ++i;
    if (i < from.size() && from[i].word("OUTER") && type != qbInnerJoin)
        ++i;
    if (i >= from.size() || !from[i].word("JOIN"))
        fail(QStringLiteral("The FROM clause cannot be read near '%1'.")
                 .arg(i < from.size() ? from[i].text : QString()));
    ++i;
    return type;
}

// [schema.]table [[AS] alias], with "*" and the columns columnsOf gives.
qbTable readTableRef(const Toks& from, size_t& i, const QueryModel& m,
                     const std::function<std::vector<qbField>(const QString& table)>& columnsOf) {
    if (i >= from.size() || from[i].kind != Tok::Name || (!from[i].quoted && reserved(from[i].text)))
        fail(QStringLiteral("A table name is missing in the FROM clause."));
    qbTable t;
    t.name = from[i++].text;
    if (i + 1 < from.size() && from[i].sym(".") && from[i + 1].kind == Tok::Name)
        t.name = from[i + 1].text, i += 2; // schema.table: the table
    t.caption = t.name;
    if (i < from.size() && from[i].word("AS"))
        ++i;
    // A reserved word is not taken as an alias unless it is quoted; otherwise the ON, INNER or
    // LEFT that follows a table would be swallowed as its name.
    if (i < from.size() && from[i].kind == Tok::Name && (from[i].quoted || !reserved(from[i].text)))
        t.caption = from[i++].text;
    // Captions identify tables throughout the model, so they have to differ: FROM A, A fails,
    // while FROM A, A AS A2 is accepted.
    if (m.table(t.caption))
        fail(QStringLiteral("The table name '%1' is used twice.").arg(t.caption));
    t.fields.push_back(qbAllFields());
    // columnsOf may be empty. The table then has only its star, and in a query of several tables a
    // bare column name finds no owner and is read as an expression.
    if (columnsOf)
        for (const qbField& f : columnsOf(t.name))
            t.fields.push_back(f);
    return t;
}

// ON a.x = b.y [AND ...] after the table just joined, into m's joins.
void readJoinCondition(const Toks& from, size_t& i, const QString& joined, int type, QueryModel& m) {
    if (i >= from.size() || !from[i].word("ON"))
        fail(QStringLiteral("A JOIN needs ON."));
    ++i;
    // The condition runs to the next comma or join word. i is left there, because readFrom expects
    // a separator after each table.
    size_t end = i;
    while (end < from.size() && !from[end].sym(",") && !from[end].word("INNER") && !from[end].word("LEFT") &&
           !from[end].word("RIGHT") && !from[end].word("JOIN"))
        ++end;
    for (const Toks& cond : andTerms(Toks(from.begin() + qsizetype(i), from.begin() + qsizetype(end)))) {
        const auto sides = split(cond, [](const Toks& t, size_t k) { return t[k].sym("="); });
        Ref a, b;
        if (sides.size() != 2 || !fieldRef(sides[0], a) || !fieldRef(sides[1], b) || a.table.isEmpty() ||
            b.table.isEmpty() || !m.table(a.table) || !m.table(b.table))
            fail(QStringLiteral("A join condition must compare a field of one table with a field of another."));
        // The table just joined is made the target, whichever side it was written on. Orders LEFT
        // JOIN Items ON Items.OrderID = Orders.ID is stored with Orders as source and Items as
        // target, so LEFT keeps the meaning that joinChain gives it.
        if (a.table.compare(joined, Qt::CaseInsensitive) == 0)
            std::swap(a, b);
        m.joins.push_back({m.table(a.table)->caption, a.field, m.table(b.table)->caption, b.field, type});
    }
    i = end;
}

// FROM: table [AS] alias, separated by commas or joined.
void readFrom(const Toks& clause, QueryModel& m,
              const std::function<std::vector<qbField>(const QString& table)>& columnsOf) {
    // Parentheses are left out, so nested joins such as (A INNER JOIN B ON ...) INNER JOIN C ON
    // ... read as a flat chain from left to right.
    Toks from;
    for (const Tok& t : clause)
        if (!t.sym("(") && !t.sym(")"))
            from.push_back(t);
        else if (t.sym("(") && !from.empty() && from.back().word("ON"))
            continue;
    for (size_t i = 0; i < from.size();) {
        int type = qbInnerJoin;
        bool joined = false;
        // Only the first table has no separator before it. Later ones need a comma, which adds a
        // table without a join, or a join word, without which readJoinType throws.
        if (!m.tables.empty()) {
            if (from[i].sym(",")) {
                ++i;
            } else {
                type = readJoinType(from, i);
                joined = true;
            }
        }
        // The table has to be in the model before its ON is read, because the condition looks up
        // both captions there.
        m.tables.push_back(readTableRef(from, i, m, columnsOf));
        if (joined)
            readJoinCondition(from, i, m.tables.back().caption, type, m);
    }
}

std::vector<Toks> commaItems(const Toks& toks) {
    return split(toks, [](const Toks& t, size_t i) { return t[i].sym(","); });
}

// The grid rows of a model read from the column lists and conditions of its SELECT text.
class GridReader {
public:
    // The model's tables must already be filled, as columns are resolved against them. The methods
    // build on each other's rows: the select list comes first, then GROUP BY, then the criteria
    // and ORDER BY.
    GridReader(QueryModel& model, int syntax, bool grouped) : m(model), syntax(syntax), grouped(grouped) {}

    void readSelectList(const Toks& sel) {
        for (Toks item : commaItems(sel)) {
            if (item.empty())
                fail(QStringLiteral("A column is missing in the SELECT list."));
            QString alias;
            // Price AS Cost, Price Cost and Sum(Qty) Total all end in an alias, which is cut off
            // before the expression is read. Without AS, the token before the name must not be an
            // operator or a point, so a + b and t.Name stay whole; the last branch lets a closing
            // parenthesis stand there.
            if (item.size() >= 3 && item[item.size() - 2].word("AS") && item.back().kind != Tok::Symbol) {
                alias = item.back().text;
                item.resize(item.size() - 2);
            } else if (item.size() >= 2 && item.back().kind == Tok::Name &&
                       (item.back().quoted || !reserved(item.back().text)) && !item[item.size() - 2].sym(".") &&
                       item[item.size() - 2].kind != Tok::Symbol) {
                alias = item.back().text;
                item.pop_back();
            } else if (item.size() >= 2 && item.back().kind == Tok::Name && item[item.size() - 2].sym(")")) {
                alias = item.back().text;
                item.pop_back();
            }
            qbGridRow r = rowFor(item);
            r.alias = alias;
            m.rows.push_back(r);
        }
    }

    void readGroupBy(const Toks& clause, bool named) {
        // An absent clause also gives one empty item, because split returns at least one part.
        // named tells that case from a written clause with a column missing.
        for (const Toks& item : commaItems(clause)) {
            if (item.empty()) {
                if (named)
                    fail(QStringLiteral("A column is missing in the GROUP BY clause."));
                continue;
            }
            // Marks the matching row of the select list, or adds a hidden one when the column is
            // grouped by but not selected.
            findOrAdd(rowFor(item), QStringLiteral("Group By")).groupBy = QStringLiteral("Group By");
        }
        // The remaining rows without an aggregate need some mark, because SqlWriter takes a query
        // as grouped by its non-empty groupBy values; with HAVING alone there would otherwise be
        // none.
        if (grouped)
            for (qbGridRow& r : m.rows)
                if (r.groupBy.isEmpty())
                    r.groupBy = QStringLiteral("Expression");
    }

    void readCriteria(const Toks& cond, bool having) {
        const auto ors = split(cond, [](const Toks& t, size_t i) { return t[i].word("OR"); });
        if (ors.size() > 3)
            fail(QStringLiteral("The query builder's grid holds three OR alternatives at most."));
        // The alternatives fill the cells in this order: a = 1 OR a = 2 OR b = 3 puts = 1 in the
        // criteria of a, = 2 in its or1, and = 3 in the or2 of b.
        QString qbGridRow::*cells[] = {&qbGridRow::criteria, &qbGridRow::or1, &qbGridRow::or2};
        for (size_t g = 0; g < ors.size(); ++g) {
            for (Toks termToks : andTerms(unwrap(ors[g]))) {
                termToks = unwrap(termToks);
                // Finds the first comparison outside parentheses; in Round(Price, 2) > 5 that is
                // the > sign. What stands before it names the row, and the rest becomes the cell.
                // A term that has nothing before the comparison, or no comparison at all, is
                // refused.
                size_t op = 0;
                int d = 0;
                for (; op < termToks.size(); ++op) {
                    if (termToks[op].sym("("))
                        ++d;
                    else if (termToks[op].sym(")"))
                        --d;
                    else if (d == 0 && comparisonStart(termToks[op]))
                        break;
                }
                if (termToks.empty() || op == 0 || op >= termToks.size())
                    fail(QStringLiteral("A condition must compare a column with a value."));
                qbGridRow r = rowFor(Toks(termToks.begin(), termToks.begin() + qsizetype(op)));
                // In a grouped query a WHERE condition needs a row marked Where, because the cells
                // of other rows are written to HAVING. The reference points into m.rows and holds
                // only until the next row is added.
                QString& cell =
                    findOrAdd(r, grouped ? (having ? QString() : QStringLiteral("Where")) : QString()).*cells[g];
                const QString crit = writeToks(termToks, op, termToks.size(), syntax, qbAccess);
                // The writer puts the column once before the cell, so a further condition must
                // bring its own: Qty > 5 AND Qty < 10 is kept as > 5 AND Qty < 10.
                cell = cell.isEmpty() ? crit : cell + QStringLiteral(" AND ") + writeToks(termToks, syntax, qbAccess);
            }
        }
    }

    void readOrderBy(const Toks& clause, bool named) {
        int order = 0;
        for (Toks item : commaItems(clause)) {
            if (item.empty()) {
                if (named)
                    fail(QStringLiteral("A column is missing in the ORDER BY clause."));
                continue;
            }
            int type = qbSortAscending;
            // The direction is taken off first, so that the rest can be compared with aliases and
            // rows as a plain expression.
            if (item.back().word("DESC"))
                type = qbSortDescending, item.pop_back();
            else if (item.back().word("ASC"))
                item.pop_back();
            // An alias is tried before the expression, since ORDER BY Total may name an output
            // column that no table has. Without a match, the row with the same expression is used,
            // or a hidden one is added.
            qbGridRow* row = nullptr;
            if (item.size() == 1 && item[0].kind == Tok::Name)
                for (qbGridRow& x : m.rows)
                    if (!x.alias.isEmpty() && x.alias.compare(item[0].text, Qt::CaseInsensitive) == 0)
                        row = &x;
            if (!row)
                row = &findOrAdd(rowFor(item), QString());
            row->sortType = type;
            row->sortOrder = ++order;
        }
    }

private:
    // A reference to a table of the query: its caption, or "" when it is none.
    QString owner(const Ref& r) const {
        if (!r.table.isEmpty()) {
            const qbTable* t = m.table(r.table);
            if (!t)
                fail(QStringLiteral("The table '%1' is not in the FROM clause.").arg(r.table));
            return t->caption;
        }
        // With a single table a bare name can belong to no other, so it is accepted without a look
        // at the field list and works even when the columns are unknown.
        if (m.tables.size() == 1)
            return m.tables.front().caption;
        // With several tables, the first one that holds the field gets it, which is the same
        // choice sharedFieldOwners makes.
        for (const qbTable& t : m.tables)
            if (t.indexOf(r.field) > 0)
                return t.caption;
        return QString();
    }

    // The grid row an expression reads as: a field of a table, or a neutral expression,
    // with an aggregate around it.
    qbGridRow rowFor(Toks e) const {
        qbGridRow r;
        e = unwrap(e);
        // Takes the aggregate off: Sum(Qty) gives the groupBy Sum and the expression Qty. Four
        // tokens are the least that leave something between the parentheses, so Count() stays an
        // expression.
        if (e.size() >= 4 && e[0].kind == Tok::Name && !e[0].quoted && e[1].sym("(") && e.back().sym(")") &&
            kAggregates.contains(e[0].text, Qt::CaseInsensitive)) {
            Toks inner(e.begin() + 2, e.end() - 1);
            Ref ref;
            if (fieldRef(inner, ref) || inner.size() > 0) {
                for (const QString& a : kAggregates)
                    if (is(a, e[0].text.toLatin1().constData()))
                        r.groupBy = a;
                e = inner;
            }
        }
        Ref ref;
        QString table;
        // The table must be found for the row to hold a plain column name. Otherwise the tokens
        // are written as neutral text and the table stays empty, which is how SqlWriter::field
        // tells the two apart.
        if (fieldRef(e, ref) && !(table = owner(ref)).isEmpty()) {
            r.table = table;
            r.expression = ref.field;
        } else {
            r.expression = writeToks(e, syntax, qbAccess);
        }
        return r;
    }

    // Rows match when neither has an aggregate or both have the same one. A Qty marked Group By
    // thus matches a plain Qty, while Sum(Qty) matches neither Qty nor Max(Qty).
    static bool same(const qbGridRow& a, const qbGridRow& b) {
        return a.table.compare(b.table, Qt::CaseInsensitive) == 0 &&
            a.expression.compare(b.expression, Qt::CaseInsensitive) == 0 &&
            (a.groupBy == b.groupBy || (aggregate(a.groupBy) == aggregate(b.groupBy) && !aggregate(a.groupBy)));
    }

    // The row for an expression: an existing one, else a new hidden one.
    qbGridRow& findOrAdd(const qbGridRow& r, const QString& groupBy) {
        // An empty groupBy accepts any row of the same expression. Group By also takes over a row
        // that has no mark yet, whereas Where needs a row already marked so and otherwise gets one
        // of its own.
        for (qbGridRow& x : m.rows)
            if (same(x, r) &&
                (groupBy.isEmpty() || x.groupBy == groupBy ||
                 (groupBy == QLatin1String("Group By") && x.groupBy.isEmpty())))
                return x;
        qbGridRow n = r;
        // The column was named outside the select list, so it must not appear in the output when
        // the query is written again.
        n.output = false;
        // An aggregate is kept as it is, because the mark would replace the function that was
        // read.
        if (!groupBy.isEmpty() && !aggregate(n.groupBy))
            n.groupBy = groupBy;
        m.rows.push_back(n);
        return m.rows.back();
    }

    QueryModel& m;
    int syntax;
    bool grouped;
};

} // namespace

void QueryModel::parse(const QString& text, int syntax,
                       const std::function<std::vector<qbField>(const QString& table)>& columnsOf) {
    Toks toks = tokenize(text, syntax);
    // Closing semicolons are dropped here, since splitClauses takes any that is left as the sign
    // of a second statement.
    while (!toks.empty() && toks.back().sym(";"))
        toks.pop_back();
    if (toks.empty() || !toks.front().word("SELECT"))
        fail(QStringLiteral("Only a SELECT statement can be shown in the query builder."));
    Clauses c = splitClauses(toks);

    // The text is read into a local model, so an error thrown on the way leaves the current query
    // as it was.
    QueryModel m;
    Toks& sel = c.clause[Select];
    readSelectHead(sel, m);
    readFrom(c.clause[From], m, columnsOf);

    // HAVING alone makes the query grouped as well. The reader keeps a reference to m, so m may
    // only be moved away after the last call on it.
    GridReader grid(m, syntax, c.seen[GroupBy] || c.seen[Having]);
    grid.readSelectList(sel);
    grid.readGroupBy(c.clause[GroupBy], c.seen[GroupBy]);
    if (!c.clause[Where].empty())
        grid.readCriteria(c.clause[Where], false);
    else if (c.seen[Where])
        fail(QStringLiteral("The WHERE clause is empty."));
    // An empty HAVING adds nothing and is passed over, unlike an empty WHERE.
    if (!c.clause[Having].empty())
        grid.readCriteria(c.clause[Having], true);
    grid.readOrderBy(c.clause[OrderBy], c.seen[OrderBy]);
    *this = std::move(m);
}

QJsonObject QueryModel::toJson(int syntax) const {
    // The columns of a table are not saved. After loading, a table holds only its star, so the
    // caller has to supply the columns again.
    QJsonArray t, j, r;
    for (const qbTable& x : tables)
        t.append(QJsonObject{{"name", x.name}, {"caption", x.caption}, {"left", x.place.x()}, {"top", x.place.y()}});
    for (const qbJoin& x : joins)
        j.append(QJsonObject{{"source", x.source},
                             {"sourceField", x.sourceField},
                             {"target", x.target},
                             {"targetField", x.targetField},
                             {"type", x.type}});
    for (const qbGridRow& x : rows)
        r.append(QJsonObject{{"expression", x.expression},
                             {"alias", x.alias},
                             {"table", x.table},
                             {"output", x.output},
                             {"sortType", x.sortType},
                             {"sortOrder", x.sortOrder},
                             {"groupBy", x.groupBy},
                             {"criteria", x.criteria},
                             {"or1", x.or1},
                             {"or2", x.or2}});
    // The sql entry is derived from the rest for the given syntax, and fromJson does not read it
    // back. Writing it tokenizes the cells, so a cell with an unclosed quote makes this throw
    // vb::Error.
    return QJsonObject{{"format", "qzq"},      {"version", 1}, {"tables", t},      {"joins", j},        {"rows", r},
                       {"distinct", distinct}, {"top", top},   {"syntax", syntax}, {"sql", sql(syntax)}};
}

bool QueryModel::fromJson(const QJsonObject& o, int* syntax, QString* why) {
    const auto refuse = [why](const char* reason) {
        if (why)
            *why = QString::fromLatin1(reason);
        return false;
    };
    if (o.value("format").toString() != QLatin1String("qzq") || !o.value("version").isDouble())
        return refuse("it is not a query file");
    if (o.value("version").toInt() > 1)
        return refuse("it was saved by a newer version of the program");
    if (o.value("version").toInt() < 1)
        return refuse("its version is not valid");
    // A missing entry reads as an empty text, while one of another type, such as a number, is
    // refused.
    const auto text = [](const QJsonValue& v, QString& out) {
        if (!v.isUndefined() && !v.isString())
            return false;
        out = v.toString();
        return true;
    };
    QueryModel m;
    if (!o.value("tables").isArray() || !o.value("joins").isArray() || !o.value("rows").isArray())
        return refuse("its tables, joins or rows are missing");
    // Tables come first because the joins and rows below are checked against their captions.
    for (const QJsonValue& v : o.value("tables").toArray()) {
        const QJsonObject x = v.toObject();
        qbTable t;
        if (!v.isObject() || !text(x.value("name"), t.name) || !text(x.value("caption"), t.caption) || t.name.isEmpty())
            return refuse("a table has no name");
        if (t.caption.isEmpty())
            t.caption = t.name;
        if (m.table(t.caption))
            return refuse("two tables have the same caption");
        t.place = QPoint(x.value("left").toInt(), x.value("top").toInt());
        t.fields.push_back(qbAllFields());
        m.tables.push_back(t);
    }
    for (const QJsonValue& v : o.value("joins").toArray()) {
        const QJsonObject x = v.toObject();
        qbJoin j;
        if (!v.isObject() || !text(x.value("source"), j.source) || !text(x.value("sourceField"), j.sourceField) ||
            !text(x.value("target"), j.target) || !text(x.value("targetField"), j.targetField) || !m.table(j.source) ||
            !m.table(j.target))
            return refuse("a join is damaged");
        j.type = x.value("type").toInt();
        if (j.type < qbInnerJoin || j.type > qbRightJoin)
            return refuse("a join is of no known type");
        m.joins.push_back(j);
    }
    for (const QJsonValue& v : o.value("rows").toArray()) {
        const QJsonObject x = v.toObject();
        qbGridRow r;
        if (!v.isObject() || !text(x.value("expression"), r.expression) || !text(x.value("alias"), r.alias) ||
            !text(x.value("table"), r.table) || !text(x.value("groupBy"), r.groupBy) ||
            !text(x.value("criteria"), r.criteria) || !text(x.value("or1"), r.or1) || !text(x.value("or2"), r.or2))
            return refuse("a row of the grid is damaged");
        if (!r.table.isEmpty() && !m.table(r.table))
            return refuse("a row of the grid names a table the query has not");
        // A row without an output entry counts as shown, and a sort type out of range is drawn to
        // the nearest of 0 to 2 instead of being refused.
        r.output = x.value("output").toBool(true);
        r.sortType = std::clamp(x.value("sortType").toInt(), 0, 2);
        r.sortOrder = x.value("sortOrder").toInt();
        try {
            tokenize(r.expression, qbAccess); // a damaged text is refused now, not when shown
            tokenize(r.criteria + r.or1 + r.or2, qbAccess);
        } catch (const vb::Error&) {
            return refuse("a row of the grid holds a damaged expression");
        }
        m.rows.push_back(r);
    }
    m.distinct = o.value("distinct").toBool();
    if (!text(o.value("top"), m.top))
        return refuse("its TOP value is damaged");
    // selectList puts this value into the SQL without quotes, so only a number, with or without a
    // fraction and a percent sign, is let in. A missing value becomes 0, which means no TOP.
    static const QRegularExpression topForm(QStringLiteral("^\\s*\\d+(\\.\\d+)?\\s*%?\\s*$"));
    if (m.top.isEmpty())
        m.top = QStringLiteral("0");
    if (!topForm.match(m.top).hasMatch())
        return refuse("its TOP value is damaged");
    const int s = o.value("syntax").toInt();
    // Set only once nothing can be refused any more, so after a failure the caller's value is
    // unchanged. An unknown syntax number falls back to the generic one.
    if (syntax)
        *syntax = s >= qbGeneric && s <= qbOpenSQL ? s : qbGeneric;
    *this = std::move(m);
    return true;
}

void qbSaveQueryFile(const QString& path, const QJsonObject& query) {
    // A failed write is reported by an exception, whereas qbLoadQueryFile returns false and gives
    // a reason; callers have to handle the two differently.
    if (!win::WriteWholeBytes(path, QJsonDocument(query).toJson(QJsonDocument::Indented)))
        throw vb::Error(75, QStringLiteral("Path/File access error: ") + path);
}

bool qbLoadQueryFile(const QString& path, QJsonObject& query, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // query is assigned only at the end, so a file that is refused leaves it untouched, and why,
    // if given, holds the reason.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QFileInfo::exists(path)
                          ? QStringLiteral("it cannot be opened (") + file.errorString() + QLatin1Char(')')
                          : QStringLiteral("it does not exist"));
    constexpr qint64 kLimit = 16 * 1024 * 1024;
    // Has to come before the read below, which takes in the whole file at once. A file of exactly
    // 16 MB still passes.
    if (file.size() > kLimit)
        return refuse(QStringLiteral("it is larger than 16 MB, far larger than any query"));
    QJsonParseError error;
    // Read whole: the size is known to be within bounds (reading up to the bound would
    // set aside the bound's 16 MB for every file).
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(
            QStringLiteral("it is not a query file (%1 at byte %2)").arg(error.errorString()).arg(error.offset));
    // An array is valid JSON too, but fromJson needs an object with named entries.
    if (!doc.isObject())
        return refuse(QStringLiteral("it is not a query file"));
    query = doc.object();
    return true;
}

} // namespace widgets
