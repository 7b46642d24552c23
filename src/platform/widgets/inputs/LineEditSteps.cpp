#include "platform/widgets/inputs/LineEditSteps.h"
#include "platform/widgets/inputs/TypedValues.h"

#include <QLineEdit>

namespace widgets {

void ReplaceEditedText(QLineEdit* edit, const QString& wanted) {
    const QString now = edit->text();
    if (now == wanted)
        return;
    const auto [head, tail] = CommonEnds(now, wanted);
    // insert() puts its text in place of the selection as an edit of the user's would.
    edit->setSelection(int(head), int(now.size() - head - tail));
    edit->insert(wanted.mid(head, wanted.size() - head - tail));
}

bool StepPastUnmended(QLineEdit* edit, const QString& before, const LastMend& last) {
    // A change of the user's own drops the steps ahead: only an undo or a redo leaves any.
    if (!edit->isRedoAvailable() || last.unmended.isNull() || edit->text() != last.unmended)
        return false;
    if (before == last.mended)
        edit->undo();
    else
        edit->redo();
    return true;
}

} // namespace widgets
