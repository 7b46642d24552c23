/*
 * Turns a value and a VB format string into the text to show. Format first resolves a named
 * format, then splitSections cuts the format at its semicolons and kindOf picks number, date or
 * text for the whole of it. The chosen section goes through lex to renderNumber, renderDate or
 * renderText, which walk its tokens in order. FormatShown sits on top: it adds decimals to the
 * section a number will use, then hands the changed format to Format.
 */
#include "platform/vb/Format.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Decimal.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <optional>

namespace vb {
namespace {

// One character of a format section, or a run of literal text ("quoted", \x).
struct Token {
    QChar ch; // the format character; null for literal text
    QString text; // literal text

    bool is(char c) const { return ch == QLatin1Char(c); }
    // Asked for every token of every number shown: looked up without making a string of `set`.
    bool isAny(const char* set) const {
        // The character is lowered before the search, so sets must be written in lower case.
        const char16_t c = ch.toLower().unicode();
        // The test for zero is needed because strchr also finds the terminator, and a literal
        // token would then match any set. The range test keeps the cast to char from turning a
        // wider character into an ASCII one.
        return c != 0 && c < 0x80 && std::strchr(set, char(c)) != nullptr;
    }
};
using Tokens = QList<Token>;

// Quoted runs and backslash pairs are copied whole, marks included, so a semicolon inside them
// does not split and lex can still recognize them. There is at least one section in the result,
// and empty ones are kept: "0;;x" gives three.
QStringList splitSections(const QString& format) {
    QStringList sections{QString()};
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            sections.last() += format.mid(i, stop - i);
            // Without a closing quote the run reaches the end of the format. The index is left on
            // the run's last character because the loop steps on by itself.
            i = stop - 1;
        } else if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            sections.last() += format.mid(i, 2);
            ++i;
        } else if (c == QLatin1Char(';')) {
            sections << QString();
        } else {
            sections.last() += c;
        }
    }
    return sections;
}

// The quote marks and backslashes end here. Their text becomes a token with a null ch, which the
// placeholder tests do not match and the renderers copy out unchanged. A lone backslash at the end
// gives no token.
Tokens lex(const QString& section) {
    Tokens out;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            out.append({QChar(), section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                out.append({QChar(), QString(section[++i])});
        } else {
            out.append({c, QString()});
        }
    }
    return out;
}

// What a format asks for, judged from its placeholders in all sections.
enum class Kind { Number, Date, Text };

Kind kindOf(const QStringList& sections) {
    bool digits = false, date = false, text = false;
    for (const QString& s : sections)
        for (const Token& t : lex(s)) {
            digits |= t.isAny("0#");
            text |= t.isAny("@&<>!");
            date |= t.isAny("dmyhnswqct/:");
        }
    // Digit placeholders win over text ones, and those over date letters, so the "d" in "0 d" is
    // printed as a plain letter. A format with no placeholder at all counts as a number format.
    if (digits)
        return Kind::Number;
    if (text)
        return Kind::Text;
    return date ? Kind::Date : Kind::Number;
}

// ---- numbers ---------------------------------------------------------------------------

QString groupThousands(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from there to the end are a multiple of
        // three: in 1234567 that is before the 2 (six left) and the 5 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Formats a value that is not negative; `minus` puts a "-" in front unless it rounds to zero.
QString renderNumber(double value, const Tokens& tokens, bool minus) {
    // The first pass sorts token positions by the part of the number they belong to. The phase
    // only moves forward, so a second point is printed as a character, and commas have a meaning
    // only before the point or exponent.
    enum Phase { Int, Frac, Exp } phase = Int;
    QList<qsizetype> intPh, fracPh, expPh;
    QList<qsizetype> intCommas;
    int percents = 0;
    qsizetype pointAt = -1, expAt = -1;
    bool expPlus = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.isAny("0#")) {
            (phase == Int ? intPh : phase == Frac ? fracPh : expPh) << i;
        } else if (t.is('.') && phase == Int) {
            phase = Frac;
            pointAt = i;
        } else if (t.is(',') && phase == Int) {
            intCommas << i;
        } else if (t.is('%')) {
            ++percents;
        } else if (t.isAny("e") && phase != Exp && i + 1 < tokens.size() && tokens[i + 1].isAny("+-")) {
            // An "e" starts the exponent only with a sign right after it; otherwise it is printed
            // as a letter.
            phase = Exp;
            expAt = i;
            expPlus = tokens[i + 1].is('+');
        }
    }
    if (tokens.isEmpty()) // an empty section shows the number as it is
        return (minus ? QStringLiteral("-") : QString()) + CStr(value);

    // A comma between the first and last integer placeholder groups, one after the last divides by
    // 1000. "#,##0," has one of each and shows 1234567 as "1,235". A comma before the first
    // placeholder has no effect.
    bool grouping = false;
    int scale = 0;
    for (const qsizetype c : intCommas) {
        if (!intPh.isEmpty() && c > intPh.first() && c < intPh.last())
            grouping = true;
        else if (!intPh.isEmpty() && c > intPh.last())
            ++scale;
    }
    // Scaling must come before rounding, so that the decimals asked for are those of the number
    // shown: 0.1256 under "0.0%" becomes 12.56 and then "12.6%".
    value *= std::pow(100.0, percents);
    value /= std::pow(1000.0, scale);

    const bool scientific = phase == Exp;
    const int intCount = int(intPh.size());
    detail::Decimal d = detail::toDecimal(value);
    int exponent = 0;
    if (scientific && !d.isZero()) {
        const int wanted = intCount; // none: the mantissa is scaled below 1 (".4711E+2")
        // The integer placeholders set how many digits stand before the point. 1234.5 has exponent
        // 4; under "0.00E+00" one digit is wanted, so the mantissa is read as 1.2345 and the power
        // shown is 3.
        exponent = d.exponent - wanted;
        d.exponent = wanted;
        detail::roundTo(d, int(fracPh.size()), false);
        exponent += d.exponent - wanted; // 9.99 rounding up to 10.0
        // After such a carry the digits are a single "1", so with the exponent put back they read
        // as 1.00 while the power has gone up by one.
        d.exponent = wanted;
    } else {
        detail::roundTo(d, int(fracPh.size()), false);
    }
    // Tested after rounding, so that -0.004 under "0.00" shows "0.00" without a sign.
    if (d.isZero())
        minus = false;

    QString intDigits = d.integerPart();
    // A zero integer part is left to the placeholders: 0.5 is "0.5" under "0.0" but ".5" under
    // "#.0".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    QString fracDigits = d.fractionPart(int(fracPh.size()));
    // Zeros are cut from the end only while their placeholder is "#": 1.5 under "0.0##" starts as
    // "500" and ends as "5".
    while (!fracDigits.isEmpty() && fracDigits.endsWith(QLatin1Char('0')) &&
           tokens[fracPh[fracDigits.size() - 1]].is('#'))
        fracDigits.chop(1);

    // Text of each integer placeholder: digits fill from the right, extra digits go to the first.
    // From the first "0" on every placeholder shows a digit ("000###" of 1 is "000001").
    qsizetype firstZero = intCount;
    for (int k = 0; k < intCount; ++k)
        if (tokens[intPh[k]].is('0')) {
            firstZero = k;
            break;
        }
    QHash<qsizetype, QString> intText;
    // Grouped digits cannot be dealt out one to a placeholder because of the commas, so the first
    // placeholder takes the whole text and the others print nothing. 12 under "0,000" is padded to
    // "0012" and shown as "0,012".
    if (grouping) {
        QString padded = intDigits;
        const qsizetype minDigits = intCount - firstZero;
        if (padded.size() < minDigits)
            padded.prepend(QString(minDigits - padded.size(), QLatin1Char('0')));
        for (const qsizetype ph : intPh)
            intText[ph] = QString();
        intText[intPh.first()] = groupThousands(padded);
    } else {
        for (int k = 0; k < intCount; ++k) {
            // k counts from the right. For 1234 under "00", k = 0 takes the 4, and k = 1 takes the
            // 3 with "12" put in front, so digits beyond the placeholders are not lost.
            const qsizetype ph = intPh[intCount - 1 - k];
            const qsizetype pos = intDigits.size() - 1 - k;
            const bool zero = intCount - 1 - k >= firstZero;
            QString s = pos >= 0 ? QString(intDigits[pos]) : zero ? QStringLiteral("0") : QString();
            if (k == intCount - 1 && intDigits.size() > intCount)
                s.prepend(intDigits.left(intDigits.size() - intCount));
            intText[ph] = s;
        }
    }

    // Without placeholders the exponent still shows its digits ("0.00E+" of 1234.5 is "1.23E+3").
    QString expText = exponent == 0 && !expPh.isEmpty() ? QString() : QString::number(std::abs(exponent));
    qsizetype expZeros = 0;
    // Only the "0" placeholders set a least width: a power of 3 is "03" under "E+00" and "3" under
    // "E+0". A longer exponent is shown in full.
    for (const qsizetype i : expPh)
        expZeros += tokens[i].is('0');
    if (expText.size() < expZeros)
        expText.prepend(QString(expZeros - expText.size(), QLatin1Char('0')));

    QString out;
    // The second pass prints in token order, which keeps literals in their place between digits.
    // Positions noted in the first pass are tested before the last branch, which prints a
    // character as itself.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.ch.isNull()) {
            out += t.text;
        } else if (intText.contains(i)) {
            out += intText[i];
        } else if (const qsizetype k = fracPh.indexOf(i); k >= 0) {
            // A placeholder whose zero was cut prints nothing, but the point stays: 2 under "0.##"
            // is "2.".
            if (k < fracDigits.size())
                out += fracDigits[k];
        } else if (const qsizetype k = expPh.indexOf(i); k >= 0) {
            // The first exponent placeholder prints the whole exponent and the later ones nothing.
            if (k == 0)
                out += expText;
        } else if (i == pointAt) {
            // With no integer placeholder to carry them, the integer digits are printed just
            // before the point: 12.5 under ".00" is "12.50".
            if (intPh.isEmpty())
                out += intDigits;
            out += QLatin1Char('.');
        } else if (intCommas.contains(i)) {
            // grouping and scaling commas print nothing themselves
        } else if (i == expAt) {
            out += t.ch;
            // A negative power shows its "-" under both signs; a "+" is shown only when the format
            // has one.
            out += exponent < 0 ? QStringLiteral("-") : expPlus ? QStringLiteral("+") : QString();
            if (expPh.isEmpty())
                out += expText;
            // The sign token has been dealt with above and must not be printed again.
            ++i;
        } else {
            out += t.ch;
        }
    }
    // The sign goes before the literals too: -5 under "$0" is "-$5".
    return minus ? QLatin1Char('-') + out : out;
}

QString formatNumber(double x, const QStringList& sections) {
    // The section is chosen by the value before rounding. A negative section gets the bare amount
    // and shows its own marks, as in "($#,##0.00)"; the "-" is added only when the first section
    // has to serve. An empty section counts as missing.
    if (x < 0) {
        if (sections.size() >= 2 && !sections[1].isEmpty())
            return renderNumber(-x, lex(sections[1]), false);
        return renderNumber(-x, lex(sections[0]), true);
    }
    if (x == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return renderNumber(0, lex(sections[2]), false);
    return renderNumber(x, lex(sections[0]), false);
}

// ---- dates -----------------------------------------------------------------------------

const QLocale& enUS() {
    // A fixed locale keeps day and month names independent of the user's settings.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// Whether tokens from i spell `word` (any case) as format characters.
bool spells(const Tokens& tokens, qsizetype i, const char* word) {
    const qsizetype n = qsizetype(qstrlen(word));
    if (i + n > tokens.size())
        return false;
    // Literal tokens have a null ch, so a quoted letter breaks the word.
    for (qsizetype k = 0; k < n; ++k)
        if (tokens[i + k].ch.isNull() || tokens[i + k].ch.toLower() != QLatin1Char(word[k]))
            return false;
    return true;
}

qsizetype runLength(const Tokens& tokens, qsizetype i, qsizetype max) {
    // max is the longest run with a meaning. What exceeds it is read as a new field: "mmmmm" is
    // "mmmm" followed by "m".
    qsizetype n = 1;
    while (n < max && i + n < tokens.size() && !tokens[i + n].ch.isNull() &&
           tokens[i + n].ch.toLower() == tokens[i].ch.toLower())
        ++n;
    return n;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString renderDate(const QDateTime& value, const QString& section) {
    // Date and time are both taken from the one rounded value, so that a carry past midnight moves
    // the day together with the clock.
    const QDateTime dt = RoundToSecond(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const Tokens tokens = lex(section);
    bool twelveHour = false;
    // This has to look ahead, because the marker usually stands after the hour it changes.
    for (qsizetype i = 0; i < tokens.size(); ++i)
        twelveHour |= spells(tokens, i, "am/pm") || spells(tokens, i, "a/p") || spells(tokens, i, "ampm");
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const int hour = twelveHour ? hour12 : t.hour();
    const bool pm = t.hour() >= 12;

    QString out;
    bool afterHour = false; // "m" right after h/hh is minutes
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& tok = tokens[i];
        if (tok.ch.isNull()) {
            out += tok.text;
            continue;
        }
        const QChar c = tok.ch.toLower();
        // The case of the first letter alone decides the case of the whole AM/PM mark.
        const bool upper = tok.ch.isUpper();
        bool wasHour = false;
        // Whole words are tried before single letters, or the "m" of "am/pm" would be taken for a
        // month. Each branch leaves i on the last character it used, and the loop steps past it.
        if (spells(tokens, i, "am/pm")) {
            const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
            out += upper ? s : s.toLower();
            i += 4;
        } else if (spells(tokens, i, "a/p")) {
            const QString s = pm ? QStringLiteral("P") : QStringLiteral("A");
            out += upper ? s : s.toLower();
            i += 2;
        } else if (spells(tokens, i, "ampm")) {
            out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 3;
        } else if (spells(tokens, i, "ttttt")) {
            out += enUS().toString(t, QStringLiteral("h:mm:ss AP"));
            i += 4;
        } else if (c == QLatin1Char('c')) {
            out += CStr(dt);
        } else if (c == QLatin1Char('d')) {
            const qsizetype n = runLength(tokens, i, 6);
            switch (n) {
                case 1: out += QString::number(d.day()); break;
                case 2: out += twoDigits(d.day()); break;
                case 3: out += enUS().dayName(d.dayOfWeek(), QLocale::ShortFormat); break;
                case 4: out += enUS().dayName(d.dayOfWeek(), QLocale::LongFormat); break;
                case 5: out += renderDate(dt, QStringLiteral("m/d/yyyy")); break;
                default: out += renderDate(dt, QStringLiteral("dddd, mmmm d, yyyy")); break;
            }
            i += n - 1;
        } else if (c == QLatin1Char('w')) {
            const qsizetype n = runLength(tokens, i, 2);
            out += QString::number(n == 2 ? DatePart(QStringLiteral("ww"), dt) : Weekday(dt));
            i += n - 1;
        } else if (c == QLatin1Char('m')) {
            const qsizetype n = runLength(tokens, i, 4);
            // Only "m" and "mm" can be minutes; "mmm" and "mmmm" are month names even after an
            // hour.
            if (afterHour && n <= 2)
                out += n == 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            else if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += twoDigits(d.month());
            else
                out += enUS().monthName(d.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            i += n - 1;
        } else if (c == QLatin1Char('q')) {
            // Integer division makes the quarters: March is 2 / 3 + 1 = 1, December 11 / 3 + 1 =
            // 4.
            out += QString::number((d.month() - 1) / 3 + 1);
        } else if (c == QLatin1Char('y')) {
            const qsizetype n = runLength(tokens, i, 4);
            if (n == 4)
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            else if (n >= 2)
                out += twoDigits(d.year() % 100);
            else
                out += QString::number(d.dayOfYear());
            // "yyy" is read as "yy" and then "y", so only two characters are used up here and the
            // third shows the day of the year.
            i += (n == 3 ? 2 : n) - 1;
        } else if (c == QLatin1Char('h')) {
            const qsizetype n = runLength(tokens, i, 2);
            out += n == 2 ? twoDigits(hour) : QString::number(hour);
            i += n - 1;
            wasHour = true;
        } else if (c == QLatin1Char('n')) {
            const qsizetype n = runLength(tokens, i, 2);
            out += n == 2 ? twoDigits(t.minute()) : QString::number(t.minute());
            i += n - 1;
        } else if (c == QLatin1Char('s')) {
            const qsizetype n = runLength(tokens, i, 2);
            out += n == 2 ? twoDigits(t.second()) : QString::number(t.second());
            i += n - 1;
        } else {
            out += tok.ch; // "/", ":" and other characters print as they are in en_US
            // Punctuation and spaces keep a pending hour, which is how the "mm" in "h:mm" becomes
            // minutes; a letter or digit ends it. The continue skips the reset below.
            afterHour = afterHour && !tok.ch.isLetterOrNumber();
            continue;
        }
        // Set after each date or time field: true after an hour, false after the rest. In "h:mm m"
        // the last "m" is therefore the month again.
        afterHour = wasHour;
    }
    return out;
}

// ---- text ------------------------------------------------------------------------------

QString renderText(const QString& value, const QString& section) {
    const Tokens tokens = lex(section);
    QString s = value;
    bool leftToRight = false;
    QList<qsizetype> ph;
    // The case marks and "!" act on the whole text wherever they stand, and the later of "<" and
    // ">" wins. Case is changed before the length is taken, since upper case can be longer than
    // the original.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].is('<'))
            s = s.toLower();
        else if (tokens[i].is('>'))
            s = s.toUpper();
        else if (tokens[i].is('!'))
            leftToRight = true;
        else if (tokens[i].isAny("@&"))
            ph << i;
    }
    // Short text fills from the right unless "!"; longer text fills from the left and the
    // rest follows at the end (Format("testing", "@\x") is "txesting").
    const qsizetype n = ph.size();
    // Longer text has to start at its first character, because the end of the function appends
    // what follows the first n characters.
    const bool fromLeft = leftToRight || s.size() > n;
    QHash<qsizetype, QString> fill;
    for (qsizetype k = 0; k < n; ++k) {
        // Filling from the right gives the leading placeholders a negative position, which means
        // blank: "ab" under "@@@@" gets -2, -1, 0 and 1, so two spaces come first.
        const qsizetype pos = fromLeft ? k : s.size() - n + k;
        const QString blank = tokens[ph[k]].is('@') ? QStringLiteral(" ") : QString();
        fill[ph[k]] = pos >= 0 && pos < s.size() ? QString(s[pos]) : blank;
    }
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (fill.contains(i))
            out += fill[i];
        else if (t.ch.isNull())
            out += t.text;
        else if (!t.isAny("<>!"))
            out += t.ch;
    }
    // With no placeholder n is 0 and the whole text is added here, which is how a format of just
    // ">" works.
    return out + s.mid(n);
}

// ---- values ----------------------------------------------------------------------------

std::optional<double> asNumber(const QVariant& v) {
    // No result tells the caller to show the value's text instead, or nothing.
    if (IsEmpty(v) || IsNull(v))
        return std::nullopt;
    if (IsNumeric(v))
        return CDbl(v);
    if (IsDate(v))
        return DateToSerial(CDate(v));
    return std::nullopt;
}

std::optional<QDateTime> asDate(const QVariant& v) {
    if (IsEmpty(v) || IsNull(v))
        return std::nullopt;
    // The tests run in the opposite order to asNumber, so a value that passes both is taken as the
    // kind the caller wants.
    if (IsDate(v))
        return CDate(v);
    if (IsNumeric(v))
        return SerialToDate(CDbl(v));
    return std::nullopt;
}

QString textOf(const QVariant& v) { return IsNull(v) ? QString() : CStr(v); }

// Named formats: a user format, or a rule of its own.
enum class Named { None, GeneralNumber, YesNo, TrueFalse, OnOff, GeneralDate, User };

Named namedFormat(const QString& name, QString& user) {
    static const struct {
        const char* name;
        Named kind;
        const char* format;
    } table[] = {
        {"general number", Named::GeneralNumber, ""},
        {"currency", Named::User, "$#,##0.00;($#,##0.00)"},
        {"fixed", Named::User, "0.00"},
        {"standard", Named::User, "#,##0.00"},
        {"percent", Named::User, "0.00%"},
        {"scientific", Named::User, "0.00E+00"},
        {"yes/no", Named::YesNo, ""},
        {"true/false", Named::TrueFalse, ""},
        {"on/off", Named::OnOff, ""},
        {"general date", Named::GeneralDate, ""},
        {"long date", Named::User, "dddd, mmmm d, yyyy"},
        {"medium date", Named::User, "dd-mmm-yy"},
        {"short date", Named::User, "m/d/yyyy"},
        {"long time", Named::User, "h:mm:ss AM/PM"},
        {"medium time", Named::User, "hh:mm AM/PM"},
        {"short time", Named::User, "hh:mm"},
    };
    const QString key = name.trimmed().toLower();
    for (const auto& e : table)
        if (key == QLatin1String(e.name)) {
            // user is written only on a match, so a format that is no name stays as the caller put
            // it. For a kind with a rule of its own the caller must go by the returned kind, not
            // by user.
            user = QLatin1String(e.format);
            return e.kind;
        }
    return Named::None;
}

} // namespace

QString Format(const QVariant& value, const QString& format) {
    if (format.isEmpty())
        return IsNull(value) ? QString() : CStr(value);

    QString user = format;
    switch (namedFormat(format, user)) {
        case Named::GeneralNumber:
            if (const auto n = asNumber(value))
                return CStr(*n);
            return textOf(value);
        case Named::YesNo:
        case Named::TrueFalse:
        case Named::OnOff: {
            const auto n = asNumber(value);
            if (!n)
                return textOf(value);
            // Asked again because three names share this branch.
            const Named kind = namedFormat(format, user);
            const bool on = *n != 0;
            if (kind == Named::YesNo)
                return on ? QStringLiteral("Yes") : QStringLiteral("No");
            if (kind == Named::TrueFalse)
                return on ? QStringLiteral("True") : QStringLiteral("False");
            return on ? QStringLiteral("On") : QStringLiteral("Off");
        }
        case Named::GeneralDate:
            if (const auto d = asDate(value))
                return CStr(*d);
            return textOf(value);
        case Named::None:
        case Named::User: break;
    }

    const QStringList sections = splitSections(user);
    const Kind kind = kindOf(sections);
    if (kind == Kind::Text) {
        const QString text = textOf(value);
        // Null has become empty text by now, so it shares the second section with "". Without that
        // section Null shows nothing, while "" still goes through the first, where literals and
        // the blanks of "@" appear.
        if (text.isEmpty() && sections.size() >= 2)
            return renderText(text, sections[1]);
        return IsNull(value) ? QString() : renderText(text, sections[0]);
    }
    // Null has to leave before the conversions below. Its section is rendered with 0 as the
    // number, so a digit placeholder there shows a zero.
    if (IsNull(value))
        return kind == Kind::Number && sections.size() >= 4 && !sections[3].isEmpty()
            ? renderNumber(0, lex(sections[3]), false)
            : QString();
    if (IsEmpty(value))
        return QString();
    if (kind == Kind::Date) {
        // A date uses the first section only.
        if (const auto d = asDate(value))
            return renderDate(*d, sections[0]);
        return textOf(value);
    }
    if (const auto n = asNumber(value))
        return formatNumber(*n, sections);
    return textOf(value);
}

int DecimalsHeld(double x) {
    x = std::fabs(x);
    if (x == 0 || !std::isfinite(x))
        return 0;
    // Cutting to 15 digits first drops binary noise: 0.1 + 0.2 becomes 0.3 and needs one decimal,
    // not seventeen.
    const double held = QString::number(x, 'g', 15).toDouble();
    // The shortest text that reads back as the same double decides: 13.755 fails with 0, 1 and 2
    // decimals and holds with 3. Numbers too small for the loop get its limit of 30.
    for (int d = 0; d < 30; ++d)
        if (QString::number(held, 'f', d).toDouble() == held)
            return d;
    return 30;
}

namespace {

// The section with room for `more` decimals: placeholders "#" added after its last decimal
// placeholder, or a point and as many after its last digit placeholder. Empty when the
// section shows an exponent (its digits then follow the number) or shows no digits.
QString widened(const QString& section, int more, int* shown) {
    // This scans the raw text rather than tokens because the result must be a format again. Quotes
    // and backslashes are therefore skipped by the same rules as in lex.
    qsizetype lastInt = -1, lastFrac = -1;
    bool point = false;
    int decimals = 0, percents = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? section.size() : end;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (point) {
                lastFrac = i;
                ++decimals;
            } else {
                lastInt = i;
            }
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c == QLatin1Char('%')) {
            ++percents;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && i + 1 < section.size() &&
                   (section[i + 1] == QLatin1Char('+') || section[i + 1] == QLatin1Char('-'))) {
            // shown is not set on this path, so the caller has to test for an empty result before
            // reading it.
            return {};
        }
    }
    *shown = decimals + 2 * percents;
    // With more at 0 the call only measures. Each "%" counts as two decimals because it moves the
    // point by two: 0.125 under "0%" needs three, two are covered, and "0.#%" shows "12.5%".
    if (more <= 0)
        return section;
    if (lastFrac >= 0)
        return section.left(lastFrac + 1) + QString(more, QLatin1Char('#')) + section.mid(lastFrac + 1);
    if (lastInt < 0)
        return {};
    // The new point goes right behind the last digit placeholder, ahead of closing text: "(0)"
    // becomes "(0.#)".
    return section.left(lastInt + 1) + QLatin1Char('.') + QString(more, QLatin1Char('#')) + section.mid(lastInt + 1);
}

} // namespace

QString FormatShown(const QVariant& value, const QString& format) {
    if (format.isEmpty() || !IsNumeric(value) || IsDate(value) || IsEmpty(value) || IsNull(value) ||
        value.typeId() == QMetaType::Bool)
        return Format(value, format);
    QString user = format;
    const Named named = namedFormat(format, user);
    // These names follow rules without placeholders, so there is nothing to widen.
    if (named != Named::User && named != Named::None)
        return Format(value, format);
    QStringList sections = splitSections(user);
    if (kindOf(sections) != Kind::Number)
        return Format(value, format);
    double x = 0;
    try {
        x = CDbl(value);
    } catch (const Error&) {
        return Format(value, format);
    }
    // This choice must match formatNumber, or a section that is not used would be widened. Zero
    // has no decimals to lose and needs no widening.
    qsizetype used = 0;
    if (x < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        used = 1;
    else if (x == 0)
        return Format(value, format);
    int shown = 0;
    if (widened(sections[used], 0, &shown).isEmpty())
        return Format(value, format);
    const int need = DecimalsHeld(x);
    if (need <= shown)
        return Format(value, format);
    // 13.755 under "0.00" needs 3 decimals and shows 2, so the section becomes "0.00#". The added
    // places are "#" so that they print no extra zeros.
    sections[used] = widened(sections[used], need - shown, &shown);
    // The sections kept their quotes and backslashes, so Format splits the joined text at the same
    // places.
    return Format(value, sections.join(QLatin1Char(';')));
}

} // namespace vb
