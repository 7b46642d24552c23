#pragma once
// How the record's print preview lays out and writes the form's fields, without a window:
// which field starts a new line of the report, the value formats of date pickers and input
// masks, and the text a password field prints.

#include <QString>

namespace recordform {

// Decides, field by field in descriptor order, where the record report starts a new line:
// the first field always; later ones when they stand more than 100 twips below the field
// that started the line, or on a later page.
class PreviewLineBreaker {
public:
    bool StartsLine(qint32 nTop, qint32 nPage);

private:
    bool m_bFirst = true;
    qint32 m_nLineTop = 0;
    qint32 m_nLinePage = 0;
};

// A picker's custom format as a value format for vb::Format.
QString PickerFormatToVb(const QString& strPickerFormat);
// The value format of a date-time picker's format: 0 long date, 1 short date, 2 time,
// 3 its custom format.
QString PickerValueFormat(int nFormat, const QString& strCustom);

// A text field's text as its input mask shows it: the typed characters through the mask,
// its letter, digit and letter-or-digit marks as character placeholders.
QString MaskedPreviewText(const QString& strText, const QString& strMask);

// What a password field prints: never the password itself.
QString PasswordPreviewText(const QString& strText);

} // namespace recordform
