#pragma once
// The runtime's string functions. Positions are 1-based as in VB; 0 means "not found".
// A negative length or count, or a start below 1, throws error 5.
//
// Functions on QString return QString. Where VB propagates Null (Mid, Left, Right, Len, Trim,
// LTrim, RTrim, LCase, UCase, InStr, StrComp), a QVariant overload returns Null for a Null
// argument (Left(Null, 1) is Null) and works on CStr of anything else. Those overloads take
// exactly QVariant, so calls with a QString or a literal pick the plain functions.

#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>

namespace vb {

enum CompareMethod { vbBinaryCompare = 0, vbTextCompare = 1 };

// length < 0 takes the rest of the string.
QString Mid(const QString& s, qsizetype start, qsizetype length = -1);
QString Left(const QString& s, qsizetype length);
QString Right(const QString& s, qsizetype length);
inline qsizetype Len(const QString& s) { return s.size(); }

// Position of s2 in s1 from start; start when s2 is empty; 0 when start is past the end.
qsizetype InStr(qsizetype start, const QString& s1, const QString& s2, CompareMethod compare = vbBinaryCompare);
inline qsizetype InStr(const QString& s1, const QString& s2, CompareMethod compare = vbBinaryCompare) {
    return InStr(1, s1, s2, compare);
}
// Position of the last s2 that ends at or before start (-1: the end of s1).
qsizetype InStrRev(const QString& s1, const QString& s2, qsizetype start = -1, CompareMethod compare = vbBinaryCompare);
// Replaces up to count occurrences (-1: all); the result begins at start, as in VB
// (Replace("abcabc", "a", "x", 3) is "cxbc").
QString Replace(const QString& expression, const QString& find, const QString& replaceWith, qsizetype start = 1,
                qsizetype count = -1, CompareMethod compare = vbBinaryCompare);

// Trim, LTrim and RTrim remove spaces only, not tabs or line breaks.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
inline QString LCase(const QString& s) { return s.toLower(); }
inline QString UCase(const QString& s) { return s.toUpper(); }

QString Space(qsizetype count);
// count copies of a character, or of the first character of s (empty s throws 5).
QString String(qsizetype count, QChar c);
QString String(qsizetype count, const QString& s);

// -1, 0 or 1; vbTextCompare ignores case.
int StrComp(const QString& s1, const QString& s2, CompareMethod compare = vbBinaryCompare);

// Split("") is an empty list; an empty delimiter gives the whole text; limit -1 means all,
// otherwise the last element holds the rest.
QStringList Split(const QString& expression, const QString& delimiter = QStringLiteral(" "), qsizetype limit = -1,
                  CompareMethod compare = vbBinaryCompare);
QString Join(const QStringList& list, const QString& delimiter = QStringLiteral(" "));

// ---- Null-propagating forms ------------------------------------------------------------

template <std::same_as<QVariant> V> QVariant Mid(const V& s, qsizetype start, qsizetype length = -1) {
    return IsNull(s) ? s : QVariant(Mid(CStr(s), start, length));
}
template <std::same_as<QVariant> V> QVariant Left(const V& s, qsizetype length) {
    return IsNull(s) ? s : QVariant(Left(CStr(s), length));
}
template <std::same_as<QVariant> V> QVariant Right(const V& s, qsizetype length) {
    return IsNull(s) ? s : QVariant(Right(CStr(s), length));
}
template <std::same_as<QVariant> V> QVariant Len(const V& s) {
    return IsNull(s) ? s : QVariant(qlonglong(CStr(s).size()));
}
template <std::same_as<QVariant> V> QVariant Trim(const V& s) { return IsNull(s) ? s : QVariant(Trim(CStr(s))); }
template <std::same_as<QVariant> V> QVariant LTrim(const V& s) { return IsNull(s) ? s : QVariant(LTrim(CStr(s))); }
template <std::same_as<QVariant> V> QVariant RTrim(const V& s) { return IsNull(s) ? s : QVariant(RTrim(CStr(s))); }
template <std::same_as<QVariant> V> QVariant LCase(const V& s) { return IsNull(s) ? s : QVariant(LCase(CStr(s))); }
template <std::same_as<QVariant> V> QVariant UCase(const V& s) { return IsNull(s) ? s : QVariant(UCase(CStr(s))); }
template <std::same_as<QVariant> V> QVariant InStr(const V& s1, const V& s2, CompareMethod compare = vbBinaryCompare) {
    if (IsNull(s1) || IsNull(s2))
        return Null();
    return QVariant(qlonglong(InStr(1, CStr(s1), CStr(s2), compare)));
}
template <std::same_as<QVariant> V>
QVariant StrComp(const V& s1, const V& s2, CompareMethod compare = vbBinaryCompare) {
    if (IsNull(s1) || IsNull(s2))
        return Null();
    return QVariant(StrComp(CStr(s1), CStr(s2), compare));
}

} // namespace vb
