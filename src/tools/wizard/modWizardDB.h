#pragma once
// The wizard's readers of recordset fields with defaults, and the provider kind of a
// connection string. The readers trap nothing: an unknown field, a closed recordset or a
// value that does not convert raises in the caller.

#include "platform/ado/Recordset.h"

#include <QString>

namespace modWizardDB {

// The field's text; the default when the recordset is at its end, the value is Null or
// the text is empty.
QString FieldText(const ado::Recordset& rs, const QString& field, const QString& defaultValue);
// The field as a 32-bit number; the default when at the end, Null or 0.
qint32 FieldLong(const ado::Recordset& rs, const QString& field, qint32 defaultValue);
// The field as a Boolean; False when at the end or Null.
bool FieldBool(const ado::Recordset& rs, const QString& field);

// 0 other, 1 Jet, 2 SQL Server, 3 ODBC: the program's own rule (".JET.", "SQLOLEDB",
// "MSDASQL" anywhere, without regard to case, the last one found winning).
int GetProviderKind(const QString& connectionString);

} // namespace modWizardDB
