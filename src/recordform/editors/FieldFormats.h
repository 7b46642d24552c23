#pragma once
// The rules that turn a field's cell format into its editor's settings: letter case and
// input mask of text fields, display and edit formats of number fields (the number box
// reads masks with "," grouping and "." decimals whatever the user's locale), the named
// formats of date boxes and time pickers. Pure: the kind set-ups apply them.

#include <QDateTime>
#include <QString>

namespace recordform {

// Thousands and decimal separator of the user's locale, read from -1234.56 formatted as
// "Currency": the character after the first "1" and after the first "4" (the text's first
// character when that digit is missing).
void GetLocaleSeparators(QString& strThousands, QString& strDecimal);
void SeparatorsFromSample(const QString& sample, QString& strThousands, QString& strDecimal);
// Locale separators become "," and "." in the mask.
void NormalizeMaskSeparators(const QString& strThousands, const QString& strDecimal, QString& strMask);
// A display format as a number-box mask "positive;negative" ("#" digits, "0" decimals);
// a format that has a ";" already stays as it is.
void BuildNumberMask(QString& strFormat);

// Letter case and mask of a text field.
struct TextEditSettings {
    bool bMultiLine = false; // taller than 300 twips
    int nScrollBars = 0;
    bool bAutoHScroll = true;
    int nStyle = 0; // 0 as typed, 1 upper, 2 lower
    bool bHasMask = false; // false: the mask is emptied
    QString strMask; // "@" becomes "&"
    int nMaskDisplayMode = 4;
    int nMaskClipMode = 4;
    int nMaskDataMode = 4;
};
TextEditSettings TextEditRules(bool bCellFormat, const QString& strFormat, qint32 nHeightTwips);

// Number box formats of a numeric (1) or currency (6) field. Throws vb::Error 5 for more
// than 15 decimals without a display format.
struct NumberFormats {
    int nClearAction = 1; // 0 keeps zero, 1 clears to empty
    QString strDisplayFormat;
    QString strFormat; // the edit format
};
NumberFormats NumberFormatRules(qint32 nKind, const QString& strDisplayFormat, const QString& strInputMask,
                                qint32 nDecimals, bool bDBZero);

// Spin increments outside 1 to 32767 become 1.
qint32 SpinIncrement(qint32 nIncrement);

// The named date format of a date box: "Long Date", "Medium Date" or "Short Date" as
// written, anything else "Long Date".
QString DateBoxFormat(const QString& strFormat);

// Format (0 long date, 1 short date, 2 time, 3 custom) of a time picker; bSetCustom false
// keeps its custom format.
struct PickerDisplay {
    int nFormat = 3;
    bool bSetCustom = true;
    QString strCustom;
};
PickerDisplay TimePickerDisplay(const QString& strFormat);

// The default of a required time or date-and-time field: now formatted with the field's
// display/edit format and read back, so that a time format keeps the time of day only and
// a date format the date only. Where the text does not read back as what it shows (a
// day-first date), what the format shows of now is kept. A time field (bTimeField) never
// holds a date.
QDateTime NowAsShown(const QString& strFormat, bool bTimeField, const QDateTime& now);

} // namespace recordform
