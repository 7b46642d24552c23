#pragma once
// How the program reads a number or a date a person typed: the grid, the form, the
// sub-grids, the find bar and the filters all read through these, so the same text is the
// same value everywhere or is refused everywhere in the same words. Numbers are read in
// one form whatever the desktop's language ("." decimal point, "," between groups).

#include <QChar>
#include <QDateTime>
#include <QString>

#include <optional>

namespace widgets {

// The number a typed text stands for, with the given decimal character and group separator.
// Group separators stand only between groups of three digits before the decimal character
// ("1,250.50"): a text readable only by ignoring a misplaced one ("12,50", "1,2345",
// "1.5,0") is no number. Otherwise the runtime's rules hold: blanks around, a sign, "$",
// parentheses, an exponent ("1e3") or "&H10".
std::optional<double> TypedNumber(const QString& text, QChar decimalPoint = QLatin1Char('.'),
                                  QChar group = QLatin1Char(','));

// The date (and time, when typed) a text stands for: the runtime's date rules ("3/5/2025"
// is March 5, "2025-03-05"), years 100 to 9999; nothing for text that is no date.
std::optional<QDateTime> TypedDate(const QString& text);

// Why a typed text is no value of a number field, or empty when it is one: "is not a
// number", "is not a whole number" (where the field holds whole numbers only).
QString NumberRefusal(const QString& text, bool wholeNumbers, QChar decimalPoint = QLatin1Char('.'),
                      QChar group = QLatin1Char(','));
// Why a typed text is no date, or empty when it is one.
QString DateRefusal(const QString& text);

// What a one-line field takes of a text with line breaks (a paste of several lines, or of a
// cell with its line end): the lines joined by a space, a line break at the end dropped.
QString JoinedLines(const QString& text);
// The text with every line break (CR LF, CR) as LF, as an editor holds it.
QString LfLineBreaks(const QString& text);
// The line break a stored text uses first (CR LF, CR or LF), LF when it has none.
QString StoredLineBreak(const QString& stored);
// `shown`, the lines an editor holds joined by LF, in the stored form: `stored` itself while
// its lines are the same, else the lines joined by the break `stored` used first. An edited
// memo so keeps the CR LF it was written with.
QString WithStoredLineBreaks(const QString& stored, const QString& shown);
// How much of `now` is as in `before`: the characters both begin with, and of the rest those
// both end with. What lies between is what changed.
struct SameEnds {
    qsizetype head = 0;
    qsizetype tail = 0;
};
SameEnds CommonEnds(const QString& before, const QString& now);
// `now` with the lines of what was put in since `before` joined, the lines the value held
// already kept: a one-line box shows those as spaces, and joined they would be lost.
QString JoinedNewLines(const QString& before, const QString& now);

// The words of a refusal: `Price: "13,75" is not a number.`
QString RefusalText(const QString& name, const QString& typed, const QString& why);

} // namespace widgets
