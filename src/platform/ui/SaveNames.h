#pragma once
// What a save dialog's file name does when the user picks another type.

#include <QString>
#include <QStringList>

namespace ui {

// The file name a save dialog shows once the type `chosen` (one of `filters`, as
// NameFilters gives them) is picked: an extension of one of the filters gives way to the
// chosen one's first, so the name and the type agree; any other name stays as typed.
QString NameForFilter(const QString& name, const QStringList& filters, const QString& chosen);

} // namespace ui
