#include "tools/wizard/modWizardDB.h"

#include "core/ConnectionFiles.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

namespace modWizardDB {
namespace {
// The field's value, or an invalid QVariant where the reader gives its fallback. A closed
// recordset raises on the end test.
QVariant valueOf(const ado::Recordset& rs, const QString& field) {
    if (rs.IsEOF())
        return {};
    const QVariant v = rs.Fields(field).Value();
    return vb::IsNull(v) ? QVariant() : v;
}
} // namespace

QString FieldText(const ado::Recordset& rs, const QString& field, const QString& defaultValue) {
    const QVariant v = valueOf(rs, field);
    if (!v.isValid())
        return defaultValue;
    const QString text = vb::CStr(v);
    return text.isEmpty() ? defaultValue : text;
}

qint32 FieldLong(const ado::Recordset& rs, const QString& field, qint32 defaultValue) {
    const QVariant v = valueOf(rs, field);
    if (!v.isValid())
        return defaultValue;
    const qint32 n = vb::CLng(v);
    return n == 0 ? defaultValue : n;
}

bool FieldBool(const ado::Recordset& rs, const QString& field) {
    const QVariant v = valueOf(rs, field);
    return v.isValid() && vb::CBool(v);
}

int GetProviderKind(const QString& connectionString) { return modMain::GetProviderKind(connectionString); }

} // namespace modWizardDB
