#pragma once
// The query designer's common procedures: the provider kind of a connection string, and
// the status text with its hourglass.

#include <QString>

namespace modQBDemo {

// 1 Jet (".JET."), 2 SQL Server ("SQLOLEDB"), 3 ODBC ("MSDASQL"), 0 other: the program's rule.
int GetProviderKind(const QString& connectionString);

// The primary window's status panel shows the text, or "Ready" when it is empty. With
// busy the hourglass shows exactly while a text other than "Ready" stands (one state, not
// nested). Without a primary window only the pointer changes.
void SetStatusText(const QString& text, bool busy = true);

// Whether the hourglass is on (for tests).
bool StatusBusy();

} // namespace modQBDemo
