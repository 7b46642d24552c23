/*
 * Turns the cell-format text of a record field into settings an editor can take, without touching
 * a widget. Number masks take the longest path: the locale's separators are read from a formatted
 * sample, the format is tried on numbers made of ones and twos, and the output is rewritten as a
 * mask with fixed separators. Text, date and time formats are matched against known marks or
 * names. The functions share no state; results come back as values or through reference arguments.
 */
#include "recordform/editors/FieldFormats.h"

#include "core/FieldKinds.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

namespace recordform {

void SeparatorsFromSample(const QString& sample, QString& strThousands, QString& strDecimal) {
    // In "-$1,234.56" the character after "1" is "," and the one after "4" is ".". A digit at the
    // very end of the sample gives an empty string.
    auto after = [&](QChar digit) {
        const int at = sample.indexOf(digit);
        return at < 0 ? sample.left(1) : sample.mid(at + 1, 1);
    };
    strThousands = after(QLatin1Char('1'));
    strDecimal = after(QLatin1Char('4'));
}

void GetLocaleSeparators(QString& strThousands, QString& strDecimal) {
    try {
        SeparatorsFromSample(vb::Format(-1234.56, QStringLiteral("Currency")), strThousands, strDecimal);
    } catch (const vb::Error&) {
        // The separators stay as passed in; a mask then keeps the characters Format gave it.
    }
}

// A single pass lets the two separators trade places: with "." for thousands and "," for decimals,
// "#.###,00" becomes "#,###.00". Two replacements in a row would turn both into the same
// character. An empty separator matches nothing.
void NormalizeMaskSeparators(const QString& strThousands, const QString& strDecimal, QString& strMask) {
    QString out;
    out.reserve(strMask.size());
    for (const QChar c : strMask) {
        const QString s(c);
        out += s == strThousands ? QStringLiteral(",") : s == strDecimal ? QStringLiteral(".") : s;
    }
    strMask = out;
}

void BuildNumberMask(QString& strFormat) {
    try {
        const int semi = strFormat.indexOf(QLatin1Char(';'));
        if (semi >= 0) {
            strFormat = strFormat.left(semi) + QLatin1Char(';') + strFormat.mid(semi + 1);
            return;
        }
        QString thousands, decimal;
        GetLocaleSeparators(thousands, decimal);
        // The samples have ones before the decimal point and twos after it, so each digit in the
        // output tells its side: "#,##0.00" gives "1,111,111,111,111.22" and then
        // "#,###,###,###,###.00".
        auto part = [&](double sample) {
            QString s = vb::Format(sample, strFormat);
            s.replace(QLatin1Char('1'), QLatin1Char('#')).replace(QLatin1Char('2'), QLatin1Char('0'));
            NormalizeMaskSeparators(thousands, decimal, s);
            return s;
        };
        // Both halves are formatted before the assignment, so an error in either leaves strFormat
        // whole.
        strFormat = part(1111111111111.22) + QLatin1Char(';') + part(-1111111111111.22);
    } catch (const vb::Error&) {
        // strFormat stays as the designer wrote it, and the field uses that.
    }
}

TextEditSettings TextEditRules(bool bCellFormat, const QString& strFormat, qint32 nHeightTwips) {
    TextEditSettings s;
    if (nHeightTwips > 300) {
        s.bMultiLine = true;
        s.nScrollBars = 1;
        s.bAutoHScroll = false;
    }
    s.nStyle = strFormat.contains(QLatin1Char('>')) ? 1 : strFormat.contains(QLatin1Char('<')) ? 2 : 0;
    // A lone mark only chooses the letter case; a longer format such as ">@@" chooses the case and
    // also gives the mask ">&&".
    if (bCellFormat && strFormat != QLatin1String("<") && strFormat != QLatin1String(">")) {
        s.bHasMask = true;
        s.strMask = QString(strFormat).replace(QLatin1Char('@'), QLatin1Char('&'));
        if (!s.strMask.isEmpty())
            s.nMaskDisplayMode = 1, s.nMaskClipMode = 0, s.nMaskDataMode = 0;
    }
    return s;
}

NumberFormats NumberFormatRules(qint32 nKind, const QString& strDisplayFormat, const QString& strInputMask,
                                qint32 nDecimals, bool bDBZero) {
    NumberFormats f;
    f.nClearAction = bDBZero ? 0 : 1;
    if (nKind == modMain::kindCurrency) {
        QString display = strDisplayFormat.isEmpty() ? QStringLiteral("CURRENCY") : strDisplayFormat;
        BuildNumberMask(display);
        f.strDisplayFormat = display;
        f.strFormat = strInputMask.isEmpty() ? QStringLiteral("#############.##;-#############.##") : strInputMask;
    } else {
        if (!strDisplayFormat.isEmpty()) {
            f.strDisplayFormat = strDisplayFormat.compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("##,###0.00 %;##,###0.00 %")
                : strDisplayFormat;
        } else if (nDecimals < 1) {
            f.strDisplayFormat = QStringLiteral("###############;-###############");
        } else {
            // The mask has fifteen digit places in total: two decimals give thirteen "#", a point
            // and two more. Above fifteen the first count would be negative.
            if (nDecimals > 15)
                throw vb::Error::invalidProcedureCall();
            const QString positive =
                QString(15 - nDecimals, QLatin1Char('#')) + QLatin1Char('.') + QString(nDecimals, QLatin1Char('#'));
            f.strDisplayFormat = positive + QStringLiteral(";-") + positive;
        }
        f.strFormat = strInputMask.isEmpty() ? f.strDisplayFormat : strInputMask;
    }
    // A field that keeps zero gets a fixed digit before the point: "####.##" becomes "###0.##", in
    // both halves of the edit format. The display format is left alone.
    if (f.nClearAction == 0)
        f.strFormat.replace(QStringLiteral("#."), QStringLiteral("0."));
    return f;
}

qint32 SpinIncrement(qint32 nIncrement) { return nIncrement < 1 || nIncrement > 32767 ? 1 : nIncrement; }

QString DateBoxFormat(const QString& strFormat) {
    const QString up = strFormat.toUpper();
    if (up == QLatin1String("LONG DATE") || up == QLatin1String("MEDIUM DATE") || up == QLatin1String("SHORT DATE"))
        return strFormat;
    return QStringLiteral("Long Date");
}

PickerDisplay TimePickerDisplay(const QString& strFormat) {
    const QString up = strFormat.toUpper();
    if (up == QLatin1String("LONG DATE") || up == QLatin1String("MEDIUM DATE"))
        return {0, false, {}};
    if (up == QLatin1String("SHORT DATE"))
        return {1, false, {}};
    if (up == QLatin1String("LONG TIME") || up == QLatin1String("SHORT TIME") || up == QLatin1String("MEDIUM TIME"))
        return {2, false, {}};
    if (up == QLatin1String("GENERAL DATE"))
        return {3, true, QStringLiteral("ddd MMM dd, yyy h:m tt")};
    return {3, true, strFormat};
}

QDateTime NowAsShown(const QString& strFormat, bool bTimeField, const QDateTime& now) {
    const QDate zeroDate(1899, 12, 30);
    const auto shown = [&](const QDateTime& dt) { return vb::Format(dt, strFormat); };
    const QString text = shown(now);
    QDateTime value;
    try {
        value = vb::CDate(text);
        // If 5 March is shown as "05/03" and read as 3 May, formatting it again gives "03/05"; the
        // texts differ and the value is dropped.
        if (shown(value) != text)
            value = QDateTime();
    } catch (const vb::Error&) {
    }
    if (!value.isValid()) {
        // What the format shows: it tells two dates, or two times of day, apart.
        const QTime t(13, 14, 15);
        // The two dates differ in day, month and year but share one time, so a difference in the
        // text can only come from the date part.
        const bool showsDate = shown(QDateTime(QDate(2001, 1, 1), t)) != shown(QDateTime(QDate(2002, 2, 2), t));
        const bool showsTime = shown(QDateTime(zeroDate, QTime(1, 2, 3))) != shown(QDateTime(zeroDate, t));
        const QTime time = now.time();
        // Milliseconds are dropped, and a part the format does not show becomes the zero date or
        // midnight.
        value = QDateTime(showsDate ? now.date() : zeroDate,
                          showsTime ? QTime(time.hour(), time.minute(), time.second()) : QTime(0, 0));
    }
    if (bTimeField)
        value = QDateTime(zeroDate, value.time());
    return value;
}

} // namespace recordform
