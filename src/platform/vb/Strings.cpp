/*
 * Carries out VB's string functions on QString, translating between VB's 1-based positions and
 * Qt's 0-based indices. Positions, lengths and counts are checked before Qt is called, because Qt
 * gives some negative values a meaning of its own where VB raises an error. The functions keep no
 * state; Space and Trim are built from their neighbours and so share their checks and their idea
 * of a blank.
 */
#include "platform/vb/Strings.h"

#include "platform/vb/Error.h"

namespace vb {
namespace {

Qt::CaseSensitivity sensitivity(CompareMethod compare) {
    return compare == vbTextCompare ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

void requireNotNegative(qsizetype n) {
    if (n < 0)
        throw Error::invalidProcedureCall();
}

void requireStart(qsizetype start) {
    if (start < 1)
        throw Error::invalidProcedureCall();
}

} // namespace

QString Mid(const QString& s, qsizetype start, qsizetype length) {
    requireStart(start);
    // A start past the end is no error: Mid("abc", 4) is empty.
    if (start > s.size())
        return QString();
    return length < 0 ? s.mid(start - 1) : s.mid(start - 1, length);
}

QString Left(const QString& s, qsizetype length) {
    requireNotNegative(length);
    return s.left(length);
}

QString Right(const QString& s, qsizetype length) {
    requireNotNegative(length);
    return s.right(length);
}

qsizetype InStr(qsizetype start, const QString& s1, const QString& s2, CompareMethod compare) {
    requireStart(start);
    if (start > s1.size())
        return 0;
    if (s2.isEmpty())
        return start;
    // InStr(3, "abcabc", "a") searches from index 2, finds index 3 and returns 4; a miss is -1 + 1
    // = 0.
    return s1.indexOf(s2, start - 1, sensitivity(compare)) + 1;
}

qsizetype InStrRev(const QString& s1, const QString& s2, qsizetype start, CompareMethod compare) {
    if (start == -1) {
        if (s1.isEmpty()) // nothing to search: 0, not the invalid start 0
            return 0;
        start = s1.size();
    }
    requireStart(start);
    if (start > s1.size())
        return 0;
    if (s2.isEmpty())
        return start;
    // For InStrRev("abcabc", "bc", 5) this is 3: the match at index 4 would end past position 5,
    // so the one at index 1 is found and 2 returned.
    const qsizetype from = start - s2.size(); // 0-based index where the last match may begin
    // Qt would count a negative index from the end of the string, so a search text that cannot fit
    // is answered here.
    if (from < 0)
        return 0;
    return s1.lastIndexOf(s2, from, sensitivity(compare)) + 1;
}

QString Replace(const QString& expression, const QString& find, const QString& replaceWith, qsizetype start,
                qsizetype count, CompareMethod compare) {
    requireStart(start);
    if (count < -1)
        throw Error::invalidProcedureCall();
    const QString s = expression.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return s;
    QString out;
    qsizetype pos = 0;
    // With a negative count only a failed search ends the loop. The search runs on in s, not in
    // out, so inserted text is not replaced again.
    for (qsizetype done = 0; count < 0 || done < count; ++done) {
        const qsizetype hit = s.indexOf(find, pos, sensitivity(compare));
        if (hit < 0)
            break;
        out += QStringView(s).mid(pos, hit - pos);
        out += replaceWith;
        pos = hit + find.size();
    }
    out += QStringView(s).mid(pos);
    return out;
}

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString Space(qsizetype count) { return String(count, QLatin1Char(' ')); }

QString String(qsizetype count, QChar c) {
    requireNotNegative(count);
    return QString(count, c);
}

QString String(qsizetype count, const QString& s) {
    // There must be a first character before s[0] is read.
    if (s.isEmpty())
        throw Error::invalidProcedureCall();
    return String(count, s[0]);
}

int StrComp(const QString& s1, const QString& s2, CompareMethod compare) {
    const int c = s1.compare(s2, sensitivity(compare));
    // Only the sign of Qt's result has a meaning, so it is reduced to VB's three values.
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

QStringList Split(const QString& expression, const QString& delimiter, qsizetype limit, CompareMethod compare) {
    if (limit < -1)
        throw Error::invalidProcedureCall();
    if (expression.isEmpty() || limit == 0)
        return {};
    if (delimiter.isEmpty())
        return {expression};
    QStringList out;
    qsizetype pos = 0;
    // One place is kept for the rest: with limit 2, "a b c" is cut once into "a" and "b c"; limit
    // 1 makes no cut.
    while (limit < 0 || out.size() < limit - 1) {
        const qsizetype hit = expression.indexOf(delimiter, pos, sensitivity(compare));
        if (hit < 0)
            break;
        out << expression.mid(pos, hit - pos);
        pos = hit + delimiter.size();
    }
    out << expression.mid(pos);
    return out;
}

QString Join(const QStringList& list, const QString& delimiter) { return list.join(delimiter); }

} // namespace vb
