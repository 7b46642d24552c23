/*
 * Formats and shows trapped errors, and holds the one answer a drop-down leaves for its opener.
 * That answer is a single list shared by the whole program, so each SetPick or SetNoPick replaces
 * the one before it.
 */
#include "controls/colour/ModMain.h"

#include "platform/ui/Dialogs.h"

namespace TnColorCombo::modMain {

QString ErrorText(int number, const QString& description, const QString& module, const QString& procedure) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Error Number: ") + QString::number(number) + crlf + QStringLiteral("Module: ") + module +
        crlf + QStringLiteral("Procedure: ") + procedure + crlf + crlf + description + crlf;
}

void ReportError(int number, const QString& description, const QString& module, const QString& procedure) {
    try {
        ui::MsgBox(ErrorText(number, description, module, procedure), ui::vbOKOnly | ui::vbExclamation,
                   QStringLiteral("Error"));
    } catch (...) {
        // The reporter never reports about itself.
    }
}

QVariantList& DropdownResult() {
    // Starts as no pick. Callers get a reference, so a reader that needs the values to last must
    // copy the list.
    static QVariantList result{false};
    return result;
}

void SetNoPick() { DropdownResult() = QVariantList{false}; }

void SetPick(int color, bool isAutomatic, const QString& colorName) {
    DropdownResult() = QVariantList{true, color, isAutomatic, colorName};
}

bool IsPick() {
    const QVariantList& r = DropdownResult();
    // The emptiness test comes first because first() requires an element.
    return !r.isEmpty() && r.first().isValid() && !r.first().isNull() && r.first().toBool();
}

} // namespace TnColorCombo::modMain
