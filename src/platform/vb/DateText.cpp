#include "platform/vb/DateText.h"

#include "platform/vb/DateTime.h"

#include <QList>
#include <array>

namespace vb::detail {
namespace {

int windowYear(int y, qsizetype digits) {
    if (digits > 2)
        return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

int monthOfName(const QString& word) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const QString name = QLatin1String(names[i]);
        if (name.startsWith(w) || (w == QLatin1String("sept") && i == 8))
            return i + 1;
    }
    return 0;
}

bool isWeekdayName(const QString& word) {
    static const char* const names[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
    const QString w = word.toLower();
    if (w.size() < 3)
        return false;
    for (const char* n : names)
        if (QLatin1String(n).startsWith(w))
            return true;
    return false;
}

// "am", "pm", "a", "p": 0 for AM, 12 for PM, -1 for other words.
int markerOf(const QString& word) {
    const QString w = word.toLower();
    if (w == QLatin1String("am") || w == QLatin1String("a"))
        return 0;
    if (w == QLatin1String("pm") || w == QLatin1String("p"))
        return 12;
    return -1;
}

// A calendar day of any year (year 0 and years past 9999 included); the year's range is
// judged once the reading is chosen, so that a typed year is never read as another one.
struct Day {
    int year, month, day;
};

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

std::optional<Day> makeDate(int y, int m, int d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 0 || m < 1 || m > 12 || d < 1 || d > days[m - 1] + (m == 2 && isLeapYear(y) ? 1 : 0))
        return std::nullopt;
    return Day{y, m, d};
}

struct Number {
    int value;
    qsizetype digits;
    // Three or four digits are a year as typed ("0001"), never a month or a day.
    bool fitsMonthOrDay() const { return digits <= 2; }
};

using Reading = std::array<int, 3>; // indexes of year, month and day among the numbers

std::optional<Day> firstDate(const QList<Number>& n, std::initializer_list<Reading> readings) {
    for (const Reading& r : readings) {
        if (!n[r[1]].fitsMonthOrDay() || !n[r[2]].fitsMonthOrDay())
            continue;
        if (const auto d = makeDate(windowYear(n[r[0]].value, n[r[0]].digits), n[r[1]].value, n[r[2]].value))
            return d;
    }
    return std::nullopt;
}

// Month, day, year; where that cannot be a date, year first, then day first ("14 2 3" is
// 2/3/2014, "15 3 2023" is 3/15/2023). Two numbers: month and day of this year, day and
// month, then a month of a year ("30 2" is 2/1/1930, "3 45" is 3/1/1945).
std::optional<Day> numericDate(const QList<Number>& n) {
    if (n.size() == 3)
        return firstDate(n, {{2, 0, 1}, {0, 1, 2}, {2, 1, 0}});
    if (n.size() == 2) {
        const int thisYear = QDate::currentDate().year();
        for (const auto& [m, d] : {std::pair{0, 1}, std::pair{1, 0}})
            if (n[m].fitsMonthOrDay() && n[d].fitsMonthOrDay())
                if (const auto day = makeDate(thisYear, n[m].value, n[d].value))
                    return day;
        for (const auto& [y, m] : {std::pair{0, 1}, std::pair{1, 0}})
            if (n[m].fitsMonthOrDay())
                if (const auto day = makeDate(windowYear(n[y].value, n[y].digits), n[m].value, 1))
                    return day;
    }
    return std::nullopt;
}

std::optional<Day> namedMonthDate(int month, const QList<Number>& n) {
    const auto isYear = [](const Number& x) { return !x.fitsMonthOrDay() || x.value > 31; };
    const auto year = [](const Number& x) { return windowYear(x.value, x.digits); };
    if (n.size() == 2) {
        const Number& y = isYear(n[0]) ? n[0] : n[1];
        const Number& d = isYear(n[0]) ? n[1] : n[0];
        if (!d.fitsMonthOrDay())
            return std::nullopt;
        return makeDate(year(y), month, d.value);
    }
    if (n.size() == 1) {
        if (isYear(n[0]))
            return makeDate(year(n[0]), month, 1);
        return makeDate(QDate::currentDate().year(), month, n[0].value);
    }
    return std::nullopt;
}

// One piece of a date text; blanks only part numbers and words.
struct Piece {
    enum Kind { Number, Month, Weekday, Marker, DateSeparator, TimeSeparator } kind;
    int value = 0; // the number, the month 1-12, the marker's 0 (AM) or 12 (PM), 1 for a dot
    qsizetype digits = 0;
};

std::optional<QList<Piece>> piecesOf(const QString& s) {
    // ASCII digits only: toInt cannot read the digits of other scripts.
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    QList<Piece> pieces;
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        qsizetype end = i + 1;
        if (isDigit(c) || c.isLetter()) {
            while (end < s.size() && (isDigit(c) ? isDigit(s[end]) : s[end].isLetter()))
                ++end;
            const QString word = s.mid(i, end - i);
            if (isDigit(c)) {
                if (word.size() > 4)
                    return std::nullopt;
                pieces.append(Piece{Piece::Number, word.toInt(), word.size()});
            } else if (const int month = monthOfName(word)) {
                pieces.append(Piece{Piece::Month, month});
            } else if (const int marker = markerOf(word); marker >= 0) {
                pieces.append(Piece{Piece::Marker, marker});
            } else if (isWeekdayName(word)) {
                pieces.append(Piece{Piece::Weekday});
            } else {
                return std::nullopt;
            }
        } else if (c == QLatin1Char(':') || c == QLatin1Char('.')) {
            pieces.append(Piece{Piece::TimeSeparator, c == QLatin1Char('.') ? 1 : 0});
        } else if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(',')) {
            pieces.append(Piece{Piece::DateSeparator});
        } else if (!c.isSpace()) {
            return std::nullopt;
        }
        i = end;
    }
    return pieces;
}

} // namespace

std::optional<QDateTime> dateOfText(const QString& text, int* yearOutside) {
    QString s = text.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('#')) && s.endsWith(QLatin1Char('#')))
        s = s.mid(1, s.size() - 2).trimmed();
    // "-1.5" is a number, "1:" and "5/" nothing.
    static const QString dangling = QStringLiteral("/.-:");
    if (s.isEmpty() || dangling.contains(s.front()) || dangling.contains(s.back()))
        return std::nullopt;
    const auto parsed = piecesOf(s);
    if (!parsed)
        return std::nullopt;
    const QList<Piece>& p = *parsed;
    const auto isNumber = [&](qsizetype i) { return i >= 0 && i < p.size() && p[i].kind == Piece::Number; };

    // The time: numbers joined by ":" or "." ("1.5.2" is 1:05:02 AM), or one number with
    // AM/PM ("7 pm"). Only one time, of at most three numbers: "12.017" seconds are refused.
    QList<qsizetype> timeAt;
    qsizetype markerAt = -1;
    int month = 0;
    bool weekday = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        switch (p[i].kind) {
            case Piece::TimeSeparator:
            case Piece::Marker:
                if (!isNumber(i - 1) || (p[i].kind == Piece::TimeSeparator && !isNumber(i + 1)))
                    return std::nullopt;
                if (timeAt.isEmpty())
                    timeAt << i - 1;
                else if (timeAt.last() != i - 1) // a second time, or AM/PM away from the time
                    return std::nullopt;
                if (p[i].kind == Piece::TimeSeparator) {
                    timeAt << i + 1;
                } else {
                    if (markerAt >= 0)
                        return std::nullopt;
                    markerAt = i;
                }
                break;
            case Piece::Month:
                if (month)
                    return std::nullopt;
                month = p[i].value;
                break;
            case Piece::Weekday: weekday = true; break;
            case Piece::Number:
            case Piece::DateSeparator: break;
        }
    }
    if (timeAt.size() > 3)
        return std::nullopt;
    // A dotted time stands alone, before the date or after it ("1.2 3 4" is 3/4 1:02,
    // "3/15/2023 13.30"), never among the date's numbers and names ("1 2.3 4").
    bool dotted = false;
    for (const Piece& piece : p)
        dotted = dotted || (piece.kind == Piece::TimeSeparator && piece.value == 1);
    if (dotted) {
        const auto isDatePart = [&](qsizetype i) {
            return (p[i].kind == Piece::Number && !timeAt.contains(i)) || p[i].kind == Piece::Month;
        };
        bool before = false, after = false;
        for (qsizetype i = 0; i < p.size(); ++i)
            if (isDatePart(i))
                (i < timeAt.first() ? before : after) = true;
        if (before && after)
            return std::nullopt;
    }

    QList<Number> numbers;
    bool beforeMarker = false, afterMarker = false;
    for (qsizetype i = 0; i < p.size(); ++i)
        if (p[i].kind == Piece::Number && !timeAt.contains(i)) {
            numbers.append({p[i].value, p[i].digits});
            (i < markerAt ? beforeMarker : afterMarker) = true;
        }
    if (markerAt >= 0 && beforeMarker && afterMarker) // "1 2 am 3": AM/PM inside the date
        return std::nullopt;

    QTime time(0, 0);
    if (!timeAt.isEmpty()) {
        int part[3] = {0, 0, 0};
        for (qsizetype k = 0; k < timeAt.size(); ++k)
            part[k] = p[timeAt[k]].value;
        int& hour = part[0];
        // Only hours 0-12 take AM/PM: "00:00 PM" is noon, "13:00 AM" stays 1 PM.
        if (markerAt >= 0 && hour <= 12)
            hour = hour % 12 + p[markerAt].value;
        if (hour > 23 || part[1] > 59 || part[2] > 59)
            return std::nullopt;
        time = QTime(hour, part[1], part[2]);
    }

    if (numbers.isEmpty() && !month) {
        if (timeAt.isEmpty() || weekday)
            return std::nullopt;
        return QDateTime(QDate(1899, 12, 30), time);
    }
    const auto date = month ? namedMonthDate(month, numbers) : numericDate(numbers);
    if (!date)
        return std::nullopt;
    if (date->year < MinYear || date->year > MaxYear) {
        if (yearOutside)
            *yearOutside = date->year;
        return std::nullopt;
    }
    return QDateTime(QDate(date->year, date->month, date->day), time);
}

} // namespace vb::detail
