/*
 * Turns a stored default into one typed value and a cell-format row into display formats, both
 * steered by a one-letter data type. A default is first evaluated in place when asked, then sorted
 * by letter into the text, number or value pair; the results travel through reference parameters,
 * which the second overload gathers into a struct. For formats, FormatGridCell does the reading
 * and error handling, and CellFormatForType holds the rule without touching a recordset. Failures
 * end in a message box instead of passing to the caller.
 */
#include "catalog/FieldDefaults.h"

#include "catalog/Formula.h"
#include "core/SessionState.h"
#include "core/ValueReaders.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace modMain {

namespace {

// The length test comes first, so an empty or longer type matches no group and at(0) is not
// reached on an empty string.
bool isOneOf(const QString& letter, const char* letters) {
    return letter.size() == 1 && QByteArray(letters).contains(letter.at(0).toLatin1());
}

// An exception that is not a vb::Error carries no number, so 0 is reported with its what() text.
QString errorText(const std::exception& e, int& number) {
    const auto* vbe = dynamic_cast<const vb::Error*>(&e);
    number = vbe ? vbe->number() : 0;
    return vbe ? vbe->description() : QString::fromUtf8(e.what());
}

} // namespace

void SetFieldDefault(QVariant& vDefault, const QString& strType, bool bEvaluate, bool& bNumber, bool& bText,
                     double& dNumber, QString& strText, bool& bValue, QVariant& vValue) {
    // Cleared before the blank test, so a blank default returns with no pair set and nothing left
    // over from an earlier field.
    bNumber = bText = bValue = false;
    dNumber = 0;
    strText.clear();
    vValue = QVariant();
    try {
        if (IsBlank(vDefault))
            return;
        if (bEvaluate) {
            // R is missing here although it is typed as a number below. "2*3" becomes 6 for N,
            // while for R it stays text, fails the numeric test and sets nothing.
            if (isOneOf(strType, "NC")) {
                vDefault = SolveFormula(vb::CStr(vDefault), QStringLiteral("N"));
            } else if (strType == QLatin1String("B")) {
                // These words have to become "1" before the CBool test further down. Other texts
                // go to CBool unchanged.
                const QString word = vb::CStr(vDefault).toUpper();
                if (word == QLatin1String("-1") || word == QLatin1String("1") || word == QLatin1String("TRUE") ||
                    word == QLatin1String("YES") || word == QLatin1String("ON"))
                    vDefault = QStringLiteral("1");
            } else if (isOneOf(strType, "DTS")) {
                // The date test precedes the evaluator because a date written with slashes or
                // dashes would otherwise be calculated as a division or subtraction.
                vDefault = vb::IsDate(vDefault) ? QVariant(vb::CDate(vDefault))
                                                : SolveFormula(vb::CStr(vDefault), QStringLiteral("D"));
            }
        }
        if (isOneOf(strType, "AEJKP")) {
            bText = true;
            strText = vb::CStr(vDefault);
        } else if (isOneOf(strType, "HILM")) {
            bValue = true;
            vValue = vDefault;
        } else if (isOneOf(strType, "DTS")) {
            // Dates travel in the number pair as a serial. A text that is still no date sets
            // nothing and raises no message.
            if (vb::IsDate(vDefault)) {
                bNumber = true;
                dNumber = vb::DateToSerial(vb::CDate(vDefault));
            }
        } else if (isOneOf(strType, "NCR")) {
            if (vb::IsNumeric(vb::CStr(vDefault))) {
                bNumber = true;
                dNumber = vb::CDbl(vDefault);
            }
        } else if (strType == QLatin1String("B")) {
            // A false default sets no pair, so callers see the same result as for a blank one.
            if (vb::CBool(vDefault)) {
                bNumber = true;
                dNumber = 1;
            }
        }
    } catch (const std::exception& e) {
        int number = 0;
        const QString description = errorText(e, number);
        QString shown;
        // CStr may be the very call that failed above. The inner try keeps a second failure from
        // leaving the handler before the box is shown.
        try {
            shown = vb::CStr(vDefault);
        } catch (const std::exception&) {
            // The default has no text form: the box below still names the error.
        }
        ui::MsgBox(QStringLiteral("Error setting field default value.\rDefault=") + shown + QLatin1Char('\r') +
                       description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')'),
                   ui::vbExclamation, Session().gstrAppTitle);
    }
}

FieldDefault SetFieldDefault(QVariant& vDefault, const QString& strType, bool bEvaluate) {
    FieldDefault d;
    SetFieldDefault(vDefault, strType, bEvaluate, d.bNumber, d.bText, d.dNumber, d.strText, d.bValue, d.vValue);
    return d;
}

CellFormat CellFormatForType(const QString& strType, const QString& strFormat, qint32 nDecimals,
                             const QString& strInputMask) {
    CellFormat f;
    // Mask and decimals are handed on for every type, even where bSet stays false.
    f.strInputMask = strInputMask;
    f.nDecimals = nDecimals;
    // The row's own format wins in both places. Type D without one gives "Long Date" on the form
    // and "Short Date" in the grid; with "yyyy-mm-dd" both use that text.
    const auto both = [&](const QString& form, const QString& grid) {
        f.strFormEdit = strFormat.isEmpty() ? form : strFormat;
        f.strGrid = strFormat.isEmpty() ? grid : strFormat;
        f.bSet = true;
    };
    if (strType == QLatin1String("D")) {
        both(QStringLiteral("Long Date"), QStringLiteral("Short Date"));
    } else if (strType == QLatin1String("T")) {
        both(QStringLiteral("Long Time"), QStringLiteral("Short Time"));
    } else if (strType == QLatin1String("S")) {
        both(QStringLiteral("General Date"), QStringLiteral("General Date"));
    } else if (strType == QLatin1String("C")) {
        both(QStringLiteral("Currency"), QStringLiteral("Currency"));
        // Replaces the row's decimals, also when the row brings its own format.
        f.nDecimals = 2;
    } else if (strType == QLatin1String("I")) {
        both(QString(), QString());
    } else if (isOneOf(strType, "ANPLMR") && !strFormat.isEmpty()) {
        both(strFormat, strFormat);
    }
    return f;
}

void FormatGridCell(const ado::Recordset* rs, bool bRead, const QString& strType, bool& bSet, QString& strFormEdit,
                    QString& strInputMask, QString& strGrid, qint32& nDecimals) {
    bSet = false;
    strFormEdit.clear();
    strInputMask.clear();
    strGrid.clear();
    nDecimals = 0;
    QString format;
    qint32 decimals = 0;
    QString mask;
    // Without bRead the recordset is not touched, so rs may be null; the type's standard formats
    // still apply.
    if (bRead) {
        try {
            format = ReadStringValue(rs, QStringLiteral("qzFormatString"), QString(), true).trimmed();
            decimals = ReadLongValue(rs, QStringLiteral("qzNumericDecimals"), 0, true);
            mask = ReadStringValue(rs, QStringLiteral("qzInputMask"), QString(), true).trimmed();
        } catch (const std::exception& e) {
            int number = 0;
            const QString description = errorText(e, number);
            ui::MsgBox(QStringLiteral("Error formating grid cell with ") + format + QStringLiteral(" (") + strType +
                           QStringLiteral(")\r") + description + QLatin1Char(' ') + QString::number(number),
                       ui::vbExclamation, Session().gstrAppTitle);
            // No formats are derived after a failed read, so bSet stays false. If the mask is what
            // fails, decimals of 3 read just before it still come back as 3.
            strInputMask = mask;
            nDecimals = decimals;
            return;
        }
    }
    const CellFormat f = CellFormatForType(strType, format, decimals, mask);
    bSet = f.bSet;
    strFormEdit = f.strFormEdit;
    strInputMask = f.strInputMask;
    strGrid = f.strGrid;
    nDecimals = f.nDecimals;
}

} // namespace modMain
