#pragma once
// A one-line box that mends what the user put in (lines of a paste joined, a paste past
// its length taken back) does it as a step of the user's own edit, so Ctrl+Z takes the
// mend back with the change it mended; QLineEdit::setText would forget every step before it.
//   if (text != mended && !StepPastUnmended(edit, before, last)) {
//       ReplaceEditedText(edit, mended);
//       last = {text, mended};
//   }

#include <QString>

class QLineEdit;

namespace widgets {

// Puts `wanted` in place of the box's text: the part that differs is replaced through the
// box's undo history, the caret after what was put in. Emits textEdited() again (callers
// that mend in their handler of it ignore that call).
void ReplaceEditedText(QLineEdit* edit, const QString& wanted);

// The last mend made in a box: its text as the user put it in, and as it was taken.
struct LastMend {
    QString unmended;
    QString mended;
};

// Called where a change is to be mended (`before`: the text the box held). True when the
// change was an undo or a redo that stopped between a paste and its mend (at `last`'s
// unmended text): it went one step further, back to the text before the paste or on to the
// one after its mend, for to the user the two are one step. False (nothing done) otherwise.
bool StepPastUnmended(QLineEdit* edit, const QString& before, const LastMend& last);

} // namespace widgets
