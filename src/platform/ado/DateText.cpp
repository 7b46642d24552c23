#include "platform/ado/DateText.h"

#include <QString>
#include <QStringList>

namespace ado {
namespace {

// A small cursor over the literal: reads unsigned numbers and single characters.
struct Cursor {
    QStringView s;
    qsizetype i = 0;

    void skipBlanks() {
        while (i < s.size() && s[i].isSpace())
            ++i;
    }
    bool atEnd() const { return i >= s.size(); }
    bool eat(char16_t c) {
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // 1 to maxDigits digits; nothing when there is no digit or too many.
    std::optional<int> number(int maxDigits, int* digits = nullptr) {
        int value = 0, n = 0;
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            if (++n > maxDigits)
                return std::nullopt;
            value = value * 10 + (s[i].unicode() - '0');
            ++i;
        }
        if (digits)
            *digits = n;
        if (n == 0)
            return std::nullopt;
        return value;
    }
};

std::optional<QTime> readTime(Cursor& c) {
    const auto h = c.number(2);
    if (!h || !c.eat(':'))
        return std::nullopt;
    const auto m = c.number(2);
    if (!m)
        return std::nullopt;
    int sec = 0;
    if (c.eat(':')) {
        const auto sv = c.number(2);
        if (!sv)
            return std::nullopt;
        sec = *sv;
    }
    int hour = *h;
    c.skipBlanks();
    if (c.i + 1 < c.s.size() && (c.s[c.i + 1] == u'M' || c.s[c.i + 1] == u'm')) {
        const char16_t ap = c.s[c.i].toUpper().unicode();
        if (ap == u'A' || ap == u'P') {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = ap == u'P' ? (hour % 12) + 12 : hour % 12;
            c.i += 2;
        }
    }
    const QTime t(hour, *m, sec);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

std::optional<DateParts> ParseDateText(QStringView text) {
    Cursor c{text};
    c.skipBlanks();
    const qsizetype start = c.i;
    int digits = 0;
    const auto first = c.number(4, &digits);
    if (!first)
        return std::nullopt;
    DateParts parts;
    parts.time = QTime(0, 0);
    if (c.s.sliced(c.i).startsWith(u':')) {
        c.i = start;
        const auto t = readTime(c);
        if (!t)
            return std::nullopt;
        parts.date = QDate(1899, 12, 30);
        parts.time = *t;
    } else {
        int y, m, d;
        if (digits == 4 && c.eat('-')) {
            const auto mm = c.number(2);
            if (!mm || !c.eat('-'))
                return std::nullopt;
            const auto dd = c.number(2);
            if (!dd)
                return std::nullopt;
            y = *first, m = *mm, d = *dd;
        } else if (digits <= 2 && c.eat('/')) {
            const auto dd = c.number(2);
            if (!dd || !c.eat('/'))
                return std::nullopt;
            int ydigits = 0;
            const auto yy = c.number(4, &ydigits);
            if (!yy || ydigits == 3)
                return std::nullopt;
            y = *yy;
            if (ydigits <= 2)
                y += y < 30 ? 2000 : 1900;
            m = *first, d = *dd;
        } else {
            return std::nullopt;
        }
        parts.date = QDate(y, m, d);
        if (!parts.date.isValid())
            return std::nullopt;
        const qsizetype beforeTime = c.i;
        if (c.eat(u'T') || !c.atEnd()) {
            c.skipBlanks();
            if (!c.atEnd()) {
                const auto t = readTime(c);
                if (!t)
                    return std::nullopt;
                parts.time = *t;
            } else if (c.i == beforeTime + 1 && text[beforeTime] == u'T') {
                return std::nullopt;
            }
        }
    }
    c.skipBlanks();
    if (!c.atEnd())
        return std::nullopt;
    return parts;
}

QString SqliteDateText(const QDate& date, const QTime& time) {
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
        (time.isValid() ? time : QTime(0, 0)).toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// `column op value` where day and next are the value's day and the next one as texts (or
// expressions giving them) and value the value's julianday().
QString compareDates(const QString& column, QStringView op, const QString& day, const QString& next,
                     const QString& value, bool midnight) {
    // Every text of one day sorts at or after the day ("1996-05-20") and before the next one,
    // whatever follows the date: a range of texts picks the days, which keeps the column's
    // index in use, and julianday() (which reads all those forms) decides only on the
    // value's own day.
    auto exact = [&](QStringView how) { return QStringLiteral("julianday(%1) %2 %3").arg(column, how, value); };
    auto sameDay = [&] { return QStringLiteral("%1 >= %2 AND %1 < %3").arg(column, day, next); };
    if (op == u"=")
        return u'(' + sameDay() + QStringLiteral(" AND ") + exact(u"=") + u')';
    if (op == u"<>")
        return QStringLiteral("NOT (") + sameDay() + QStringLiteral(" AND ") + exact(u"=") + u')';
    if (op == u"<" && midnight)
        return column + QStringLiteral(" < ") + day;
    if (op == u">=" && midnight)
        return column + QStringLiteral(" >= ") + day;
    if (op == u"<" || op == u"<=")
        return QStringLiteral("(%1 < %2 AND (%1 < %3 OR %4))").arg(column, next, day, exact(op));
    return QStringLiteral("(%1 >= %2 AND (%1 >= %3 OR %4))").arg(column, day, next, exact(op));
}

} // namespace

namespace {

// `column = value` for a constant: the few texts that write the value (the day alone at
// midnight, the time after " " or "T", without seconds when they are 0) looked up in the
// index, and the texts with a fraction of a second after them ("...:00.000") decided by
// julianday(): a scan of the day would read every row of it.
QString equalsDate(const QString& column, const DateParts& value) {
    const QString day = value.date.toString(QStringLiteral("yyyy-MM-dd"));
    const QTime time = value.time.isValid() ? value.time : QTime(0, 0);
    const QString seconds = time.toString(QStringLiteral("HH:mm:ss"));
    QStringList forms;
    if (time == QTime(0, 0))
        forms << u'\'' + day + u'\'';
    QStringList fractions;
    for (const QChar separator : {u' ', u'T'}) {
        const QString written = day + separator + seconds;
        forms << u'\'' + written + u'\'';
        if (time.second() == 0)
            forms << u'\'' + written.chopped(3) + u'\'';
        fractions << QStringLiteral("(%1 > '%2.' AND %1 < '%2/' AND julianday(%1) = julianday('%3'))")
                         .arg(column, written, SqliteDateText(value.date, time));
    }
    return QStringLiteral("(%1 IN (%2) OR %3)").arg(column, forms.join(QStringLiteral(", ")),
                                                     fractions.join(QStringLiteral(" OR ")));
}

} // namespace

QString SqliteDateComparison(const QString& column, QStringView op, const DateParts& value) {
    if (op == u"=")
        return equalsDate(column, value);
    if (op == u"<>")
        return QStringLiteral("NOT ") + equalsDate(column, value);
    const QString day = u'\'' + value.date.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
    const QDate after = value.date.addDays(1);
    const QString next = after.year() <= 9999 ? u'\'' + after.toString(QStringLiteral("yyyy-MM-dd")) + u'\''
                                              : day.chopped(1) + QStringLiteral("~'");
    return compareDates(column, op, day, next,
                        QStringLiteral("julianday('%1')").arg(SqliteDateText(value.date, value.time)),
                        !value.time.isValid() || value.time == QTime(0, 0));
}

QString SqliteDateComparison(const QString& column, QStringView op, const QString& expression, bool midnight) {
    return compareDates(column, op, QStringLiteral("date(%1)").arg(expression),
                        QStringLiteral("date(%1, '+1 day')").arg(expression),
                        QStringLiteral("julianday(%1)").arg(expression), midnight);
}

} // namespace ado
