/*
 * Turns typed text into numbers and dates, words the refusals, and converts line breaks between
 * their stored and shown forms. Both readers answer with nothing instead of letting the runtime's
 * conversion error out, and the refusal functions call them, so a reason and a reading cannot
 * disagree. The line break functions build on LfLineBreaks() and StoredLineBreak(). All work on
 * their arguments alone and keep no state.
 */
#include "platform/widgets/inputs/TypedValues.h"

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"

#include <algorithm>
#include <cmath>

namespace widgets {

namespace {

// Group separators only after one to three digits and before exactly three, all before
// the decimal character or an exponent.
bool groupsInPlace(const QString& s, QChar decimalPoint, QChar group) {
    // In "1,250.50" the run is 1 at "," and 3 at ".", so the group is complete. "12,50" passes its
    // separator with a run of 2 and fails at the end, where 3 digits are due.
    qsizetype run = 0; // digits since the last separator or other character
    bool grouped = false, fraction = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isDigit()) {
            ++run;
            continue;
        }
        if (c == group) {
            if (fraction || run == 0 || run > 3 || (grouped && run != 3))
                return false;
            grouped = true;
        } else {
            if (grouped && run != 3)
                return false;
            // A sign, "$" or parenthesis also ends a group, so "(1,250)" passes: the run is 3 at
            // ")".
            grouped = false;
            if (c == decimalPoint || c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
                c == QLatin1Char('D'))
                fraction = true;
        }
        run = 0;
    }
    return !grouped || run == 3;
}

} // namespace

std::optional<double> TypedNumber(const QString& text, QChar decimalPoint, QChar group) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!group.isNull() && group != decimalPoint) {
        // Checked before the separators are removed: afterwards "12,50" would read as 1250.
        if (!groupsInPlace(t, decimalPoint, group))
            return std::nullopt;
        t.remove(group);
    }
    // With "," as the decimal character and "." between groups, "1.250,50" is "1250,50" by now and
    // becomes "1250.50".
    if (decimalPoint != QLatin1Char('.')) {
        // The runtime reads "." as the decimal point: one typed here is no number.
        if (t.contains(QLatin1Char('.')))
            return std::nullopt;
        t.replace(decimalPoint, QLatin1Char('.'));
    }
    // Only the decimal point may stand now: "," left would be taken as a group separator.
    if (t.contains(QLatin1Char(',')))
        return std::nullopt;
    try {
        const double v = vb::CDbl(t);
        if (std::isfinite(v))
            return v == 0 ? 0.0 : v; // "-0" is 0
    } catch (const vb::Error&) {
        // Not a number by the runtime's rules either.
    }
    return std::nullopt;
}

std::optional<QDateTime> TypedDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    try {
        const QDateTime d = vb::CDate(t);
        if (d.isValid())
            return d;
    } catch (const vb::Error&) {
        // No date by the runtime's rules.
    }
    return std::nullopt;
}

QString NumberRefusal(const QString& text, bool wholeNumbers, QChar decimalPoint, QChar group) {
    const std::optional<double> v = TypedNumber(text, decimalPoint, group);
    if (!v)
        return QStringLiteral("is not a number");
    if (wholeNumbers && std::trunc(*v) != *v)
        return QStringLiteral("is not a whole number");
    return {};
}

QString DateRefusal(const QString& text) {
    if (TypedDate(text))
        return {};
    QString why = QStringLiteral("is not a date");
    if (vb::IsDateOutsideYears(text.trimmed()))
        why += QStringLiteral(": ") + vb::DateYearsText();
    return why;
}

// Breaks at the end are all dropped, each other one becomes a space: "a", CR LF, "b", CR LF gives
// "a b", and an empty line between two others leaves two spaces.
QString JoinedLines(const QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString out = LfLineBreaks(text);
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString LfLineBreaks(const QString& text) {
    // CR LF has to go first; replacing CR first would make two line breaks of it.
    QString out = text;
    return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString StoredLineBreak(const QString& stored) {
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] == QLatin1Char('\n'))
            return QStringLiteral("\n");
        // mid() past the end is empty, so a CR as the last character counts as a plain CR.
        if (stored[i] == QLatin1Char('\r'))
            return stored.mid(i + 1, 1) == QLatin1String("\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
    }
    return QStringLiteral("\n");
}

// A text that mixes breaks keeps them only while unedited; after an edit each line ends with the
// first kind. `shown` must hold LF alone, or a CR LF in it would gain a second CR.
QString WithStoredLineBreaks(const QString& stored, const QString& shown) {
    if (shown == LfLineBreaks(stored))
        return stored;
    const QString brk = StoredLineBreak(stored);
    if (brk == QLatin1String("\n"))
        return shown;
    QString out = shown;
    return out.replace(QLatin1Char('\n'), brk);
}

SameEnds CommonEnds(const QString& before, const QString& now) {
    const qsizetype most = std::min(before.size(), now.size());
    SameEnds ends;
    while (ends.head < most && before[ends.head] == now[ends.head])
        ++ends.head;
    // The tail may not reach into the head, or a repeated character would count twice: from "aa"
    // to "aaa" the head is 2 and the tail 0, leaving one "a" as the change.
    while (ends.tail < most - ends.head &&
           before[before.size() - 1 - ends.tail] == now[now.size() - 1 - ends.tail])
        ++ends.tail;
    return ends;
}

QString JoinedNewLines(const QString& before, const QString& now) {
    if (!now.contains(QLatin1Char('\n')) && !now.contains(QLatin1Char('\r')))
        return now;
    // With "ab" before and a line break put between the letters, head and tail are 1 each and the
    // lone break is dropped, giving "ab" again. Characters are compared as they are, so both texts
    // need the same kind of line break.
    const auto [head, tail] = CommonEnds(before, now);
    return now.left(head) + JoinedLines(now.mid(head, now.size() - head - tail)) + now.right(tail);
}

QString RefusalText(const QString& name, const QString& typed, const QString& why) {
    return name + QStringLiteral(": \"") + typed + QStringLiteral("\" ") + why + QLatin1Char('.');
}

} // namespace widgets
