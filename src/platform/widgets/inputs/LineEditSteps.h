#pragma once
// A one-line box that mends what the user put in (lines of a paste joined, a paste past
// its length taken back) does it as a step of the user's own edit, so Ctrl+Z takes the
// mend back with the change it mended; QLineEdit::setText would forget every step before it.
//   if (text != mended && !StepPastUnmended(edit, before, mended))
//       ReplaceEditedText(edit, mended);

#include <QString>

class QLineEdit;

namespace widgets {

// Puts `wanted` in place of the box's text: the part that differs is replaced through the
// box's undo history, the caret after what was put in. Emits textEdited() again (callers
// that mend in their handler of it ignore that call).
void ReplaceEditedText(QLineEdit* edit, const QString& wanted);

// Called where a change is to be mended to `wanted` (`before`: the text the box held).
// True when the change was an undo or a redo that stopped between a paste and its mend: it
// went one step further, to the text before the paste or the one after its mend, for to the
// user the two are one step. False (nothing done) for a change of the user's own.
bool StepPastUnmended(QLineEdit* edit, const QString& before, const QString& wanted);

} // namespace widgets
