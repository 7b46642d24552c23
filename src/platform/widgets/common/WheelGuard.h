#pragma once
// The wheel never changes a value in an editor of a grid or a record form: over a spin box,
// a date or time picker or a list box inside such a window it scrolls what lies under it
// instead, focused or not. Elsewhere the wheel works as it always does.

class QWidget;

namespace widgets {

// Puts every editor inside `scope` (now and later) under that rule.
void KeepValuesFromWheel(QWidget* scope);

} // namespace widgets
