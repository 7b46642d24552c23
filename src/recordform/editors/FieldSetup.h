#pragma once
// The set-up of a field's control by its kind: text, password and pick-button fields;
// numbers and currency; dates and times; memo and HTML; check boxes and colours;
// pictures, files, large objects and embedded objects. A set-up takes the control of a
// descriptor, the value's parts with their present flags, the cell format, the data font
// and the field row's number options; it configures the control and its companions and
// puts the value in. A failing step shows "Error with control <field> on page <n>", the
// step text and the description, and ends that control's set-up.

#include "core/StdFont.h"

#include <QByteArray>
#include <QString>

namespace recordform {

class FormControl;
class FormControls;

struct FieldValueParts {
    bool bHasText = false;
    QString strText;
    bool bHasNumber = false;
    double dNumber = 0; // numbers, dates as serials, check boxes (present = True)
    bool bHasBytes = false;
    QByteArray bytes;
};

struct CellFormatInfo {
    bool bSet = false;
    QString strDisplayEdit; // display/edit format
    QString strInputMask;
    qint32 nDecimals = 0;
};

// Columns of the field's definition row the number, date and time set-ups read.
struct FieldRowOptions {
    bool bDBZero = false;
    QString strMinimumValue;
    QString strMaximumValue;
    bool bCalculator = false;
    bool bSpin = false;
    qint32 nSpinIncrement = 0;
};

struct FieldSetupInput {
    FieldValueParts value;
    CellFormatInfo format;
    StdFont dataFont;
    FieldRowOptions row;
    bool bAdding = false; // the form adds a new record
};

// Sets the control of descriptor nInfo up for its kind; false after a failure (shown).
bool SetUpFieldControl(FormControls& form, qint32 nInfo, const FieldSetupInput& in);

// Calculator, spin and up/down buttons of a number box or time picker from the cell
// format; a failure shows its own message and returns.
void ApplyCustomCellFormat(FormControls& form, FormControl& control, const QString& strFieldName, qint32 nKind,
                           bool bCalculator, bool bSpin, qint32 nSpinIncrement);

// A number into a number box: with none, empty when it clears to empty, else 0.
void SetNumericControlValue(FormControl& control, double dNumber, bool bHasNumber);

} // namespace recordform
