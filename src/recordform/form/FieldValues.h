#pragma once
// The value rules of the record form that need no window: whether a field counts as set
// for the enable and disable rules, how a found value is typed for SQL and expressions,
// and how a read value becomes the value to write and whether it differs from the record.

#include <QString>
#include <QVariant>

namespace recordform {

// True when a field of kind nKind holding vValue counts as set: numbers and currency
// when not blank and not 0, check boxes when not 0, memo and HTML when their plain text
// is not empty (blanks count), every other kind when not blank.
bool FieldCountsAsSet(qint32 nKind, const QVariant& vValue);

// A value typed by field kind: texts ("" for blank), numbers (a double, else the whole
// number 0), dates and times (their serial as a double, else 0), check boxes (a Boolean).
QVariant TypeFoundValue(qint32 nKind, const QVariant& vValue);

// The write value of a read value judged under kind nKind. Dates and times become
// date-time values cut to whole seconds; a date holding the text "0" counts as blank.
// Throws vb::Error for a date or time field whose value is no date.
struct FieldWrite {
    QVariant vWrite; // Null when blank
    bool bBlank = false;
    bool bCompared = true; // false for kinds that are never compared (HTML, grids, tabs)
};
FieldWrite PrepareFieldWrite(qint32 nKind, const QVariant& vValue);

// Whether the write value differs from the record's value under the kind's comparison
// (numbers and dates as numbers, check boxes as Booleans, others as values, texts
// exactly). A blank on either side differs from a value; two blanks are the same.
bool DiffersFromRecord(qint32 nKind, const FieldWrite& w, const QVariant& vOld);

// True when two values read from one control are the same (Null and Empty alike).
bool SameControlValue(const QVariant& a, const QVariant& b);

// The write's rules. A number of the value, 0 when it is none or no number.
QVariant NumberOrZero(const QVariant& v);
// What a pick-replace field writes into its link column of kind nStoredKind: Null when
// the box is empty, the text of the list's value for text kinds, a number (0 for none)
// for number-like kinds, the list's value as it is for the rest.
QVariant PickReplaceWriteValue(qint32 nStoredKind, bool bPickEmpty, const QVariant& vPickValue);
// True when a must-input field of kind nKind holding vValue refuses the write: blank, or
// a date or time holding the text "0".
bool MustInputMissing(qint32 nKind, const QVariant& vValue);
// The type a field's range is checked as: "Numeric", "Date" or "String".
QString RangeTypeOf(qint32 nKind);
// Log-on and mail passwords are never stored as typed: the log-on password is hashed,
// the mail password enciphered. Others are no secret of the program's.
enum class FieldSecret { None, LogOn, Mail };
FieldSecret SecretOf(qint32 nKind, const QString& strColumn);

} // namespace recordform

namespace recordform {

class FormControls;

// The value of descriptor nInfo's control by its kind (see frmSingle::ReadFieldValue);
// throws vb::Error when the control cannot be read.
QVariant ReadControlValue(FormControls& form, qint32 nInfo, bool bDisplayed, qint32 nFormat);

} // namespace recordform

namespace recordform {

// What the form says when something would write into a field that cannot be changed (a
// key once stored, a display-only field): "<prompt> cannot be changed."
QString ReadOnlyRefusal(const QString& strPrompt);

} // namespace recordform
