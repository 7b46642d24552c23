#pragma once
// The colour library's shared module: the one error reporter and the drop-down answer.

#include "platform/vb/Error.h"

#include <QString>
#include <QVariantList>
#include <exception>

namespace TnColorCombo::modMain {

// The warning box every procedure of the library shows for a failure it traps.
QString ErrorText(int number, const QString& description, const QString& module, const QString& procedure);
void ReportError(int number, const QString& description, const QString& module, const QString& procedure);

// How a drop-down reports to the combo that opened it: {False} for no pick,
// {True, colour, automatic flag, colour name} for a pick.
QVariantList& DropdownResult();
void SetNoPick();
void SetPick(int color, bool isAutomatic, const QString& colorName);
bool IsPick(); // element 0 True; an empty list or a null element counts as no pick

// Runs one procedure body the way the library traps failures: a failure is reported
// with the module and procedure names and the procedure ends. Returns false after a failure.
template <class F> bool Trap(const char* module, const char* procedure, F&& body) {
    try {
        body();
        return true;
    } catch (const vb::Error& e) {
        ReportError(e.number(), e.description(), QString::fromLatin1(module), QString::fromLatin1(procedure));
    } catch (const std::exception& e) {
        ReportError(5, QString::fromLocal8Bit(e.what()), QString::fromLatin1(module), QString::fromLatin1(procedure));
    }
    return false;
}

// For the steps that must not stop part-way (resize, termination, timers): failures pass silently.
template <class F> void Quiet(F&& body) {
    try {
        body();
    } catch (...) {
        // By design (see above): these steps repeat on the next resize, timer or close.
    }
}

} // namespace TnColorCombo::modMain
