#pragma once
// Whether a field editor holds a value, by its own rule: a number or time of 0 holds
// none, a grey check box and any colour hold one, text editors need more than blanks.

#include <QString>

namespace recordform {

class FormControl;

bool EditorHoldsValue(const QString& array, const FormControl* c);

} // namespace recordform
