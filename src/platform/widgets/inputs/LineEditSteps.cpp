#include "platform/widgets/inputs/LineEditSteps.h"

#include <QLineEdit>

#include <algorithm>

namespace widgets {

void ReplaceEditedText(QLineEdit* edit, const QString& wanted) {
    const QString now = edit->text();
    if (now == wanted)
        return;
    const qsizetype most = std::min(now.size(), wanted.size());
    qsizetype head = 0;
    while (head < most && now[head] == wanted[head])
        ++head;
    qsizetype tail = 0;
    while (tail < most - head && now[now.size() - 1 - tail] == wanted[wanted.size() - 1 - tail])
        ++tail;
    // insert() puts its text in place of the selection as an edit of the user's would.
    edit->setSelection(int(head), int(now.size() - head - tail));
    edit->insert(wanted.mid(head, wanted.size() - head - tail));
}

bool StepPastUnmended(QLineEdit* edit, const QString& before, const QString& wanted) {
    // A change of the user's own drops the steps ahead: only an undo or a redo leaves any.
    if (!edit->isRedoAvailable() || edit->text() == wanted)
        return false;
    // Undone from the mend, the text mends back to what it was; redone from before the paste,
    // to something new.
    if (wanted == before)
        edit->undo();
    else
        edit->redo();
    return true;
}

} // namespace widgets
