/*
 * Rewrites one call of a Jet or SQL Server function, with its arguments already translated, as SQL
 * text for SQLite or PostgreSQL. TranslateFunction is the way in: it matches the name and the
 * number of arguments, then builds the text itself or hands over to convert, formatPostgres or
 * datePartPostgres. For SQLite many results are calls of qz_ functions; for PostgreSQL they are
 * expressions of built-ins, or calls of qz_cstr, which exists there only once the statements of
 * SchemaFunctionStatements have run. A construct that cannot be carried over ends in
 * Untranslatable, which throws, whereas a name or argument count not handled here yields an empty
 * result. Only text is built here; no connection is used.
 */
#include "platform/ado/SqlFunctions.h"

#include "platform/ado/Backend.h"
#include "platform/vb/Error.h"

#include <QRegularExpression>

namespace ado::detail {

// Always throws, so code after a call to it is not reached; callers rely on this where they go on
// to use a value they have just tested, as formatPostgres does with its format.
void Untranslatable(const QString& construct) {
    throw vb::Error(ErrCommand,
                    QStringLiteral("The SQL construct %1 cannot be translated for this database.").arg(construct),
                    QStringLiteral("SQL"));
}

namespace {

// Joins the arguments as they stand, without quoting or parentheses: f with a and b gives f(a, b).
// They must therefore already be SQL text.
QString call(const QString& f, const QStringList& args) { return f + u'(' + args.join(QStringLiteral(", ")) + u')'; }

// The text of a translated argument that is a plain string literal; nothing for any other.
std::optional<QString> literalText(const QString& arg) {
    if (arg.size() < 2 || !arg.startsWith(u'\'') || !arg.endsWith(u'\''))
        return std::nullopt;
    // Between the outer quotes a quote may stand only doubled. 'it''s' gives it's, whereas 'a' ||
    // 'b' also starts and ends with a quote but has a single one inside, followed by a space, and
    // is rejected.
    const QString inner = arg.mid(1, arg.size() - 2);
    QString out;
    for (qsizetype k = 0; k < inner.size(); ++k) {
        if (inner[k] == u'\'') {
            if (k + 1 >= inner.size() || inner[k + 1] != u'\'')
                return std::nullopt; // two literals, not one
            ++k;
        }
        out += inner[k];
    }
    return out;
}

// The reverse of literalText: doubles the quotes inside and adds the outer ones, so it's becomes
// 'it''s'. Templates and literal text pass through here before they enter a statement.
QString sqlString(const QString& s) {
    QString out = s;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

// ---------------------------------------------------------------------------------------
// Format on PostgreSQL: to_char templates giving the runtime's text for the formats a
// designer uses. Anything else is refused, naming the format.

[[noreturn]] void badFormat(const QString& format) { Untranslatable(QStringLiteral("Format(…, \"%1\")").arg(format)); }

// to_char template text for literal characters.
QString templateLiteral(const QString& text) {
    // to_char copies text in double quotes as it is, so letters such as D or Y in it are not read
    // as fields. A quote or backslash inside needs a backslash before it. Empty text gives no
    // quotes at all.
    if (text.isEmpty())
        return {};
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// A date pattern: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss AM/PM am/pm, literals.
std::optional<QString> dateTemplate(const QString& f) {
    // Looked up in the whole pattern before the loop, because the marker usually follows the hour
    // it affects: "h:mm AM/PM" must already choose HH12 when it reaches the h. Without a marker
    // the hour is HH24.
    const bool twelve = f.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive);
    QString out, literal;
    bool any = false, afterHour = false;
    // Literal characters are collected and written as one quoted piece. This must run before each
    // field is appended, and once after the loop, or the text would land behind the field it
    // precedes.
    auto flush = [&] {
        out += templateLiteral(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        const QChar lc = c.toLower();
        // Length of the run of the same letter in either case; it selects the form of the field,
        // so "d" is FMDD, "dd" is DD and "dddd" is FMDay. FM drops the padding.
        qsizetype run = 1;
        while (i + run < f.size() && f[i + run].toLower() == lc)
            ++run;
        // Tested before the single letters, since otherwise the A would be refused as an unknown
        // letter. The case of the first letter decides between AM and am in the output.
        if (f.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            flush();
            out += c.isUpper() ? QStringLiteral("AM") : QStringLiteral("am");
            i += 5;
            any = true;
            continue;
        }
        QString piece;
        if (lc == u'd' && run <= 4)
            piece = QStringList{QStringLiteral("FMDD"), QStringLiteral("DD"), QStringLiteral("Dy"),
                                QStringLiteral("FMDay")}[run - 1];
        else if (lc == u'm' && afterHour && run <= 2)
            piece = run == 1 ? QStringLiteral("FMMI") : QStringLiteral("MI");
        else if (lc == u'm' && run <= 4)
            piece = QStringList{QStringLiteral("FMMM"), QStringLiteral("MM"), QStringLiteral("Mon"),
                                QStringLiteral("FMMonth")}[run - 1];
        else if (lc == u'y' && (run == 2 || run == 4))
            piece = run == 2 ? QStringLiteral("YY") : QStringLiteral("YYYY");
        else if (lc == u'h' && run <= 2)
            piece = (run == 1 ? QStringLiteral("FMHH") : QStringLiteral("HH")) +
                (twelve ? QStringLiteral("12") : QStringLiteral("24"));
        else if (lc == u'n' && run <= 2)
            piece = run == 1 ? QStringLiteral("FMMI") : QStringLiteral("MI");
        else if (lc == u's' && run <= 2)
            piece = run == 1 ? QStringLiteral("FMSS") : QStringLiteral("SS");
        else if (c.isLetter())
            return std::nullopt; // w, q, y, c, A/P, ddddd ...: not expressible
        if (!piece.isEmpty()) {
            flush();
            out += piece;
            any = true;
            // An m of one or two letters means minutes only when it follows an hour. In "h:mm" the
            // h sets this and the colon below keeps it, so mm gives MI; in "m/d/yyyy" it is unset
            // and m gives FMMM. Every other field clears it, so a later m is a month again.
            afterHour = lc == u'h';
            i += run;
            continue;
        }
        // Quoted text and a character after a backslash are taken literally, without being read as
        // fields. A quote that is never closed makes the whole pattern inexpressible.
        if (c == u'"') {
            const qsizetype close = f.indexOf(u'"', i + 1);
            if (close < 0)
                return std::nullopt;
            literal += f.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == u'\\' && i + 1 < f.size()) {
            literal += f[i + 1];
            i += 2;
        } else {
            literal += c;
            ++i;
        }
        if (c != u' ' && c != u'/' && c != u':' && c != u'-' && c != u'.' && c != u',')
            afterHour = false;
    }
    flush();
    // A pattern without a single field is not a date pattern; the empty result lets formatPostgres
    // refuse it by name.
    if (!any)
        return std::nullopt;
    return out;
}

// A number pattern of one section: 0 # , . % with literal text around the digits.
std::optional<QString> numberFormat(const QString& value, const QString& f) {
    // The groups are the text before, the digits before the point, those after it, and the text
    // behind. Text with no 0 or # on either side of the point is refused here, which is how
    // formatPostgres gets on to dateTemplate for "m/d/yyyy".
    static const QRegularExpression shape(QStringLiteral(R"(^([^0#.,%]*)([0#,]*)(?:\.([0#]*))?([^0#.,]*)$)"));
    const auto m = shape.match(f);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString prefix = m.captured(1), whole = m.captured(2), fraction = m.captured(3), suffix = m.captured(4);
    if (prefix.contains(u'"') || suffix.contains(u'"') || prefix.contains(u'\\') || suffix.contains(u'\\'))
        return std::nullopt;
    const bool grouped = whole.contains(u',');
    if (whole.endsWith(u','))
        return std::nullopt; // a trailing "," divides by 1000
    // The template has 15 places before the point, filled from the right: as many 0 as the pattern
    // has, then 9, which prints nothing for a leading zero. "#,##0" has one 0 and a comma, so it
    // becomes 999,999,999,999,990.
    const qsizetype zeros = whole.count(u'0');
    QString digits;
    for (int k = 0; k < 15; ++k) {
        if (grouped && k > 0 && k % 3 == 0)
            digits.prepend(u',');
        digits.prepend(k < zeros ? u'0' : u'9');
    }
    QString tmpl = QStringLiteral("FM") + digits;
    // Required decimals come first, then optional ones: "0.0#" ends in .09. A point with no digits
    // behind it is kept too, since the pattern asks for it.
    if (m.capturedLength(3) > 0 || f.contains(u'.'))
        tmpl += u'.' + QString(fraction.count(u'0'), u'0') + QString(fraction.count(u'#'), u'9');
    // A percent sign multiplies the value by 100 and stays in the literal text: 0.256 with "0.00%"
    // is formatted as 25.60 and then followed by %.
    const bool percent = prefix.contains(u'%') || suffix.contains(u'%');
    const QString v = percent ? QStringLiteral("(CAST(%1 AS numeric) * 100)").arg(value)
                              : QStringLiteral("CAST(%1 AS numeric)").arg(value);
    // The sign comes before everything, as the runtime writes it.
    const QString number = QStringLiteral("to_char(abs(%1), %2)").arg(v, sqlString(tmpl));
    const QString text = QStringLiteral("%1 || %2 || %3").arg(sqlString(prefix), number, sqlString(suffix));
    // The sign is tested on the value itself because the number was formatted from abs(). Both
    // parts go in with one arg call, so a % and a digit inside the literal text are not taken for
    // a marker. A Null value makes the concatenation Null.
    return QStringLiteral("CASE WHEN %1 < 0 THEN '-' || %2 ELSE %2 END").arg(v, text);
}

// Currency to_char text with the runtime's sign rule: ($2.50) for -2.5.
QString currencyPostgres(const QString& value, int decimals) {
    // Without decimals the point is left out too. The negative branch formats the negated value,
    // so that to_char adds no minus sign of its own inside the parentheses.
    const QString tmpl = sqlString(QStringLiteral("FM999,999,999,999,990") +
                                   (decimals > 0 ? u'.' + QString(decimals, u'0') : QString()));
    return QStringLiteral("CASE WHEN CAST(%1 AS numeric) < 0 THEN '($' || to_char(-CAST(%1 AS numeric), %2) || ')' "
                          "ELSE '$' || to_char(CAST(%1 AS numeric), %2) END")
        .arg(value, tmpl);
}

// Tries the formats from the most specific to the most general: named ones first, then currency
// styles, number patterns and date patterns. The format must be a literal, because the template is
// chosen while the statement is translated, not when it runs.
QString formatPostgres(const QStringList& a) {
    if (a.size() == 1) // as CStr writes it
        return call(QStringLiteral("qz_cstr"), a);
    const std::optional<QString> given = literalText(a[1]);
    if (!given)
        Untranslatable(QStringLiteral("Format with a format that is not a text literal"));
    const QString& value = a[0];
    const QString named = given->toLower();
    QString f = *given;
    auto toChar = [&](const QString& tmpl) { return QStringLiteral("to_char(%1, %2)").arg(value, sqlString(tmpl)); };
    // No single template can do this, as the parts shown depend on each row: a value at midnight
    // shows only its date, one on 12/30/1899 only its time, and others show both.
    if (named == u"general date")
        return QStringLiteral(
                   "CASE WHEN CAST(%1 AS time) = '00:00' THEN %2 WHEN CAST(%1 AS date) = '1899-12-30' THEN %3 "
                   "ELSE %4 END")
            .arg(value, toChar(QStringLiteral("FMMM/FMDD/YYYY")), toChar(QStringLiteral("FMHH12:MI:SS AM")),
                 toChar(QStringLiteral("FMMM/FMDD/YYYY FMHH12:MI:SS AM")));
    if (named == u"currency")
        return currencyPostgres(value, 2);
    if (const auto decimals = CurrencyStyle(*given))
        return currencyPostgres(value, *decimals);
    static const std::pair<const char*, const char*> names[] = {
        {"long date", "dddd, mmmm d, yyyy"},
        {"medium date", "dd-mmm-yy"},
        {"short date", "m/d/yyyy"},
        {"long time", "h:mm:ss AM/PM"},
        {"medium time", "hh:mm AM/PM"},
        {"short time", "hh:mm"},
        {"fixed", "0.00"},
        {"standard", "#,##0.00"},
        {"percent", "0.00%"},
    };
    // A named format is replaced by its pattern and then takes the same path as a written one:
    // "Short Time" becomes hh:mm, which dateTemplate turns into HH24 and MI. A name not in the
    // table leaves the format as given.
    for (const auto& [name, pattern] : names)
        if (named == QLatin1String(name))
            f = QString::fromLatin1(pattern);
    if (named == u"general number")
        return call(QStringLiteral("qz_cstr"), {value});
    // Numbers come before dates. A pattern of date letters alone has no 0 or # and falls through
    // to dateTemplate, while a number pattern with literal letters around its digits is settled
    // here.
    if (auto number = numberFormat(value, f))
        return *number;
    if (auto tmpl = dateTemplate(f))
        return toChar(*tmpl);
    badFormat(*given);
}

// DatePart on PostgreSQL, for an interval given as a literal and the default week rules.
QString datePartPostgres(const QStringList& a) {
    const std::optional<QString> interval = literalText(a[0]);
    // The interval selects the field name written into EXTRACT, so its value must be known during
    // translation.
    if (!interval)
        Untranslatable(QStringLiteral("DatePart with a computed interval"));
    const QString d = a[1];
    const QString i = interval->toLower();
    // The first day of the week counts only for "w" and "ww", the first week only for "ww";
    // 0 (the system's) and 1 are Sunday and January 1.
    static const QRegularExpression defaultRule(QStringLiteral("^[01]$"));
    // The rules are compared as SQL text, so a column or an expression counts as not default, its
    // value being unknown here. For intervals other than "w" and "ww" the outcome is ignored.
    const bool weekRules =
        (a.size() > 2 && !defaultRule.match(a[2]).hasMatch()) || (a.size() > 3 && !defaultRule.match(a[3]).hasMatch());
    if (weekRules && (i == u"w" || i == u"ww")) {
        bool literal = false;
        // weekRules implies that a third argument exists, so a[2] can be read.
        const int first = a[2].toInt(&literal);
        if (i == u"ww" || !literal || first < 0 || first > 7 || (a.size() > 3 && !defaultRule.match(a[3]).hasMatch()))
            Untranslatable(QStringLiteral("DatePart(\"%1\", …) with these week rules").arg(*interval));
        // DOW runs from 0 for Sunday to 6. With Monday first (2) the shift is 6: Monday gives (1 +
        // 6) % 7 + 1 = 1 and Sunday (0 + 6) % 7 + 1 = 7.
        return QStringLiteral("(CAST(EXTRACT(DOW FROM %1) + %2 AS INTEGER) % 7 + 1)").arg(d).arg(8 - first);
    }
    auto extract = [&](const char* field) {
        return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(field), d);
    };
    if (i == u"yyyy")
        return extract("YEAR");
    if (i == u"q")
        return extract("QUARTER");
    if (i == u"m")
        return extract("MONTH");
    if (i == u"y")
        return extract("DOY");
    if (i == u"d")
        return extract("DAY");
    if (i == u"h")
        return extract("HOUR");
    if (i == u"n")
        return extract("MINUTE");
    // Seconds carry a fraction and a cast to INTEGER rounds, so 59.7 would become 60 without
    // floor.
    if (i == u"s")
        return QStringLiteral("CAST(floor(EXTRACT(SECOND FROM %1)) AS INTEGER)").arg(d);
    // Sunday is 0 for DOW but 1 for DatePart. The week number that follows uses DOW of January 1
    // as an offset and divides as integers: in 1997, when January 1 was a Wednesday (3), January 4
    // gives (3 + 3) / 7 + 1 = 1 and Sunday the 5th (4 + 3) / 7 + 1 = 2.
    if (i == u"w")
        return QStringLiteral("(CAST(EXTRACT(DOW FROM %1) AS INTEGER) + 1)").arg(d);
    // Weeks begin on Sunday, the first holding January 1.
    if (i == u"ww")
        return QStringLiteral(
                   "(CAST((EXTRACT(DOY FROM %1) - 1 + EXTRACT(DOW FROM date_trunc('year', %1))) AS INTEGER) / 7 + 1)")
            .arg(d);
    Untranslatable(QStringLiteral("DatePart(\"%1\", …)").arg(*interval));
}

// CONVERT(type, value) of SQL Server: the types such statements convert to.
QString convert(const QString& rawType, const QString& v, SqlTarget target) {
    const bool pg = target == SqlTarget::Postgres;
    // Accepts a type name with an optional size and an optional number of places, such as
    // varchar(10) or decimal(10, 2). The size may be a word, so varchar(max) matches as well.
    static const QRegularExpression shape(QStringLiteral(R"(^\s*(\w+)\s*(?:\(\s*(\w+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = shape.match(rawType);
    if (!m.hasMatch())
        Untranslatable(QStringLiteral("CONVERT to %1").arg(rawType.trimmed()));
    const QString type = m.captured(1).toLower();
    const QString size = m.captured(2);
    if (type == u"varchar" || type == u"nvarchar" || type == u"char" || type == u"nchar" || type == u"text" ||
        type == u"ntext") {
        const QString text = pg ? QStringLiteral("CAST(%1 AS text)").arg(v) : QStringLiteral("CAST(%1 AS TEXT)").arg(v);
        bool numeric = false;
        // Only a numeric size cuts the text: varchar(10) keeps the first 10 characters, while
        // varchar and varchar(max) keep them all.
        const int n = size.toInt(&numeric);
        return numeric ? QStringLiteral("substr(%1, 1, %2)").arg(text).arg(n) : text;
    }
    // The fraction is cut off, not rounded: 2.7 gives 2 and -2.7 gives -2. SQLite's cast does this
    // by itself; PostgreSQL's rounds, hence the trunc.
    if (type == u"int" || type == u"integer" || type == u"bigint" || type == u"smallint" || type == u"tinyint")
        return pg ? QStringLiteral("CAST(trunc(CAST(%1 AS numeric)) AS bigint)").arg(v)
                  : QStringLiteral("CAST(%1 AS INTEGER)").arg(v);
    if (type == u"float" || type == u"real")
        return pg ? QStringLiteral("CAST(%1 AS double precision)").arg(v) : QStringLiteral("CAST(%1 AS REAL)").arg(v);
    if (type == u"money" || type == u"smallmoney" || type == u"decimal" || type == u"numeric") {
        // The money types round to four places; decimal and numeric to the places given, or to
        // none, so decimal(10) turns 2.7 into 3. PostgreSQL rounds to a number of places only in
        // numeric, which is why the cast to double precision comes last.
        const QString places = type.endsWith(QLatin1String("money")) ? QStringLiteral("4")
            : m.captured(3).isEmpty()                                ? QStringLiteral("0")
                                                                     : m.captured(3);
        return pg ? QStringLiteral("CAST(round(CAST(%1 AS numeric), %2) AS double precision)").arg(v, places)
                  : QStringLiteral("round(CAST(%1 AS REAL), %2)").arg(v, places);
    }
    if (type == u"datetime" || type == u"smalldatetime" || type == u"datetime2")
        return pg ? QStringLiteral("CAST(%1 AS timestamp)").arg(v) : QStringLiteral("datetime(%1)").arg(v);
    // The result is still a date with a time, set to midnight, so it has the same form as other
    // dates in the target.
    if (type == u"date")
        return pg ? QStringLiteral("date_trunc('day', CAST(%1 AS timestamp))").arg(v)
                  : QStringLiteral("datetime(%1, 'start of day')").arg(v);
    Untranslatable(QStringLiteral("CONVERT to %1").arg(rawType.trimmed()));
}

} // namespace

// Recognizes C or c with up to two digits and gives the number of decimals: "C0" gives 0 and "c"
// alone 2. An empty result means that the format is not a currency style, which differs from zero
// decimals.
std::optional<int> CurrencyStyle(const QString& format) {
    static const QRegularExpression style(QStringLiteral("^[cC]([0-9]{0,2})$"));
    const auto m = style.match(format);
    if (!m.hasMatch())
        return std::nullopt;
    return m.capturedLength(1) ? m.captured(1).toInt() : 2;
}

// Builds a pattern of two sections, the second for negative numbers: 2 gives $#,##0.00;($#,##0.00)
// and 0 gives $#,##0;($#,##0).
QString CurrencyPattern(int decimals) {
    const QString number = QStringLiteral("$#,##0") + (decimals > 0 ? u'.' + QString(decimals, u'0') : QString());
    return number + QStringLiteral(";(") + number + u')';
}

// The name must come in upper case, as it is compared exactly. The arguments are finished SQL for
// the target; rawFirst is used only by CONVERT, where the first argument is a type and not a
// value.
std::optional<QString> TranslateFunction(const QString& name, const QStringList& a, const QString& rawFirst,
                                         SqlTarget target) {
    const bool pg = target == SqlTarget::Postgres;
    const auto n = a.size();
    if (n == 1) {
        const QString& x = a[0];
        if (name == u"CDBL")
            return pg ? QStringLiteral("CAST(%1 AS double precision)").arg(x)
                      : QStringLiteral("CAST(%1 AS REAL)").arg(x);
        if (name == u"CCUR") // four decimals, as the currency type keeps them
            return pg ? QStringLiteral("CAST(round(CAST(%1 AS numeric), 4) AS double precision)").arg(x)
                      : QStringLiteral("round(CAST(%1 AS REAL), 4)").arg(x);
        // The runtime rounds half to even, as PostgreSQL does from double precision.
        if (name == u"CLNG" || name == u"CINT")
            return pg ? QStringLiteral("CAST(CAST(%1 AS double precision) AS %2)")
                            .arg(x, name == u"CLNG" ? QStringLiteral("integer") : QStringLiteral("smallint"))
                      : call(name == u"CLNG" ? QStringLiteral("qz_clng") : QStringLiteral("qz_cint"), a);
        if (name == u"CSTR") // installed with the schema on PostgreSQL (SchemaFunctionStatements)
            return call(QStringLiteral("qz_cstr"), a);
        if (name == u"CDATE")
            return pg ? QStringLiteral("CAST(%1 AS timestamp)").arg(x) : call(QStringLiteral("qz_cdate"), a);
        if (name == u"DATEVALUE")
            return pg ? QStringLiteral("date_trunc('day', CAST(%1 AS timestamp))").arg(x)
                      : call(QStringLiteral("qz_datevalue"), a);
        // A time alone is kept as that time on 12/30/1899, so the result is a timestamp that can
        // be compared and formatted like any other date.
        if (name == u"TIMEVALUE")
            return pg ? QStringLiteral("(TIMESTAMP '1899-12-30 00:00:00' + CAST(%1 AS time))").arg(x)
                      : call(QStringLiteral("qz_timevalue"), a);
        static const std::pair<const char16_t*, const char16_t*> spreads[] = {
            {u"STDEV", u"stddev_samp"}, {u"STDEVP", u"stddev_pop"}, {u"VAR", u"var_samp"}, {u"VARP", u"var_pop"}};
        // The PostgreSQL aggregates return numeric for integer and numeric input; the cast makes
        // the result a double for every input.
        for (const auto& [jet, sql] : spreads)
            if (name == QStringView(jet))
                return pg ? QStringLiteral("CAST(%1(%2) AS double precision)").arg(QStringView(sql), x)
                          : call(QStringLiteral("qz_") + name.toLower(), a);
        if (name == u"FIRST")
            return pg ? QStringLiteral("(array_agg(%1))[1]").arg(x) : call(QStringLiteral("qz_first"), a);
        // array_agg keeps Nulls, so the array has one element for each row of the group and
        // count(*) is the index of its last one.
        if (name == u"LAST")
            return pg ? QStringLiteral("(array_agg(%1))[count(*)]").arg(x) : call(QStringLiteral("qz_last"), a);
    }
    if (name == u"FORMAT" && (n == 1 || n == 2))
        return pg ? formatPostgres(a) : call(QStringLiteral("qz_format"), a);
    // The lower bound matters: datePartPostgres reads a[0] and a[1] without testing the size.
    if (name == u"DATEPART" && n >= 2 && n <= 4)
        return pg ? datePartPostgres(a) : call(QStringLiteral("qz_datepart"), a);
    if (name == u"CONVERT" && n == 2)
        return convert(rawFirst, a[1], target);
    if (name == u"CONVERT" && n == 3)
        Untranslatable(QStringLiteral("CONVERT with a style"));
    if (name == u"CONCAT" && n >= 1 && !pg) { // SQLite has no concat before 3.44; Null counts as ""
        QStringList parts;
        for (const QString& x : a)
            parts << QStringLiteral("coalesce(%1, '')").arg(x);
        return u'(' + parts.join(QStringLiteral(" || ")) + u')';
    }
    return std::nullopt;
}

} // namespace ado::detail

namespace ado {

// The functions share one name and are told apart by argument type. Their order counts, since
// PostgreSQL normally checks an SQL body when the function is created: the numeric form must
// precede the double precision one that calls it, and the timestamp form the time one.
QStringList SchemaFunctionStatements(SqlTarget target) {
    if (target != SqlTarget::Postgres)
        return {};
    auto function = [](const char* signature, const char* language, const char* body) {
        // The body stands between $qz$ marks, so its quotes need no doubling, but it must not
        // contain that mark itself. STRICT returns Null for a Null argument without running the
        // body, so the bodies do not test for it. OR REPLACE allows the statements to run again on
        // a schema that already has the functions.
        return QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS text LANGUAGE %2 IMMUTABLE STRICT AS $qz$%3$qz$")
            .arg(QLatin1String(signature), QLatin1String(language), QLatin1String(body));
    };
    // CStr: numbers with 15 significant digits, fixed while that needs no more than 15 digits
    // (vb::CStr), True/False, dates as m/d/yyyy h:mm:ss AM/PM without a zero date or midnight.
    return {
        function("qz_cstr(numeric)", "plpgsql", R"(
DECLARE
    a numeric := abs($1);
    e integer; -- the power of ten of the first digit
    n numeric;
    d text;
BEGIN
    IF a = 0 THEN
        RETURN '0';
    END IF;
    e := floor(log(a));
    IF a >= power(10::numeric, e + 1) THEN
        e := e + 1;
    ELSIF a < power(10::numeric, e) THEN
        e := e - 1;
    END IF;
    n := trim_scale(round($1, 14 - e));
    IF abs(n) >= power(10::numeric, e + 1) THEN
        e := e + 1; -- 9.99...96 rounded up
    END IF;
    IF (e >= 0 AND e < 15) OR (e < 0 AND scale(n) <= 15) THEN
        RETURN n::text;
    END IF;
    d := rtrim(ltrim(replace(abs(n)::text, '.', ''), '0'), '0');
    RETURN CASE WHEN n < 0 THEN '-' ELSE '' END || left(d, 1) ||
           CASE WHEN length(d) > 1 THEN '.' || substr(d, 2) ELSE '' END ||
           CASE WHEN e < 0 THEN 'E-' ELSE 'E+' END || lpad(abs(e)::text, 2, '0');
END)"),
        // PostgreSQL keeps 15 significant digits from a double, as the runtime shows them.
        function("qz_cstr(double precision)", "sql", "SELECT qz_cstr($1::numeric)"),
        function("qz_cstr(bigint)", "sql", "SELECT $1::text"),
        function("qz_cstr(boolean)", "sql", "SELECT CASE WHEN $1 THEN 'True' ELSE 'False' END"),
        function("qz_cstr(timestamp)", "sql", R"(
SELECT CASE WHEN t::date = DATE '1899-12-30' THEN to_char(t, 'FMHH12:MI:SS AM')
            WHEN t::time = TIME '00:00' THEN to_char(t, 'FMMM/FMDD/YYYY')
            ELSE to_char(t, 'FMMM/FMDD/YYYY FMHH12:MI:SS AM') END
FROM (SELECT date_trunc('second', $1 + INTERVAL '0.5 second') AS t) AS rounded)"),
        function("qz_cstr(time)", "sql", "SELECT qz_cstr(TIMESTAMP '1899-12-30 00:00:00' + $1)"),
        function("qz_cstr(text)", "sql", "SELECT $1"),
    };
}

} // namespace ado
