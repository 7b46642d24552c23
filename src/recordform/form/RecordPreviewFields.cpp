/*
 * Turns form fields into the text and line breaks of a printed record, working only from the
 * values passed in. The line breaker alone keeps state: it must see the fields in order, and
 * nothing resets it, so each report needs a new one. The text functions are independent of it.
 */
#include "recordform/form/RecordPreviewFields.h"

#include "platform/vb/Format.h"

#include <utility>

namespace recordform {

bool PreviewLineBreaker::StartsLine(qint32 nTop, qint32 nPage) {
    // The distance counts from the field that opened the line, not from the previous one, so small
    // steps add up: after 1000, a top of 1100 stays and 1101 breaks.
    if (!m_bFirst && nTop - m_nLineTop <= 100 && nPage <= m_nLinePage)
        return false;
    m_bFirst = false;
    m_nLineTop = nTop;
    m_nLinePage = nPage;
    return true;
}

QString PickerFormatToVb(const QString& strPickerFormat) {
    // Order matters: the picker's "%" forms first, then its letters, each replacement
    // working on what the ones before left.
    static const std::pair<const char*, const char*> kReplacements[] = {
        {"%d", "d"},      {"%h", "h"},         {"%H", "Hh"}, {"%m", "N"},     {"%s", "S"},  {"%f", ""}, {"%t", "A/P"},
        {"%y", "y"},      {" yyy ", " yyyy "}, {"%z", ""},   {"tt", "AM/PM"}, {"t", "A/P"}, {"f", ""},  {"z", ""},
        {"H", "h"},       {"hh", "Hh"},        {"s", "S"},   {"SS", "Ss"},    {"mm", "Nn"}, {"m", "N"}, {"g", ""},
        {"MMMM", "mmmm"}, {"MMM", "mmm"},      {"MM", "mm"}, {"M", "m"},
    };
    QString f = strPickerFormat;
    // Minutes must become N before months turn into lower-case m, or months would end as minutes:
    // "dd.MM.yyyy HH:mm" gives "dd.mm.yyyy Hh:Nn".
    for (const auto& [find, replace] : kReplacements)
        f.replace(QLatin1String(find), QLatin1String(replace), Qt::CaseSensitive);
    return f;
}

QString PickerValueFormat(int nFormat, const QString& strCustom) {
    switch (nFormat) {
        case 0: return QStringLiteral("Long Date");
        case 1: return QStringLiteral("Short Date");
        case 2: return QStringLiteral("Medium Time");
        default: return PickerFormatToVb(strCustom);
    }
}

QString MaskedPreviewText(const QString& strText, const QString& strMask) {
    if (strMask.isEmpty())
        return strText;
    // The field's text may hold the mask's literals: only the typed characters go through
    // the format, which puts the literals back.
    const auto isMark = [](QChar c) {
        return c == QLatin1Char('A') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('&');
    };
    QString typed;
    qsizetype t = 0;
    // A literal missing from the text uses up no character, so with the mask "(###) ##" both
    // "(123) 45" and "12345" give "12345".
    for (qsizetype m = 0; m < strMask.size() && t < strText.size(); ++m) {
        if (isMark(strMask.at(m)))
            typed += strText.at(t++);
        else if (strText.at(t) == strMask.at(m))
            ++t;
    }
    typed += strText.mid(t);
    if (typed.trimmed().isEmpty())
        return QString();
    QString format = strMask;
    for (QChar& c : format)
        if (c == QLatin1Char('A') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            c = QLatin1Char('@');
    return vb::Format(typed, format);
}

QString PasswordPreviewText(const QString& strText) {
    // The fixed length does not show how long the password is.
    return strText.isEmpty() ? QString() : QStringLiteral("********");
}

} // namespace recordform
