#pragma once
// The query designer's common procedures: the provider kind of a connection string, and
// the status text with its hourglass, and the prompt for the TOP text.

#include <QString>

#include <functional>

class frmSelectTop;

namespace modQBDemo {

// 1 Jet (".JET."), 2 SQL Server ("SQLOLEDB"), 3 ODBC ("MSDASQL"), 0 other: the program's rule.
int GetProviderKind(const QString& connectionString);

// The primary window's status panel shows the text, or "Ready" when it is empty. With
// busy the hourglass shows exactly while a text other than "Ready" stands (one state, not
// nested). Without a primary window only the pointer changes.
void SetStatusText(const QString& text, bool busy = true);

// Whether the hourglass is on (for tests).
bool StatusBusy();

// Asks for the TOP text in a fresh "Select Top (x) Records" dialog, starting from `current`
// (a number, "%" for a share). Cancel, and a close by the window frame, give `current` back.
QString PromptSelectTop(const QString& current);

// Tests and probes work the shown dialog here in place of a user; nullptr restores the
// modal display.
void setSelectTopDriver(std::function<void(frmSelectTop&)> driver);

} // namespace modQBDemo
