/*
 * Holds the library's one settings object and turns database values into text or 32-bit numbers,
 * with a default from the caller. The recordset readers go through current, which gives an invalid
 * variant when there is no row; the field readers pass the field's value straight on. Both forms
 * end in toText or toLong, so they share the same default rules.
 */
#include "tools/bulkmail/modEMail.h"

#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Variant.h"

namespace modEMail {

LibrarySettings& Settings() {
    static LibrarySettings s;
    return s;
}

namespace {

// The current row's value, or an invalid variant where the default stands in.
QVariant current(const ado::Recordset* rs, const QString& column) {
    if (!rs || rs->IsEOF())
        return {};
    return rs->Fields(column).Value();
}

QString toText(const QVariant& v, const QString& defaultValue) {
    if (!v.isValid() || vb::IsNull(v))
        return defaultValue;
    const QString s = vb::CStr(v);
    return s.isEmpty() ? defaultValue : s;
}

qint32 toLong(const QVariant& v, qint32 defaultValue) {
    if (!v.isValid() || vb::IsNull(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return defaultValue;
    const qint32 n = vb::CLng(v);
    // A stored 0 counts as not set: with a default of 25, both 0 and Null read as 25, while 587
    // stays 587.
    return n == 0 ? defaultValue : n;
}

} // namespace

QString ReadStringValue(const ado::Recordset* rs, const QString& column, const QString& defaultValue) {
    return toText(current(rs, column), defaultValue);
}

qint32 ReadLongValue(const ado::Recordset* rs, const QString& column, qint32 defaultValue) {
    return toLong(current(rs, column), defaultValue);
}

QString ReadStringValue(const ado::Field& field, const QString& defaultValue) {
    return toText(field.Value(), defaultValue);
}

qint32 ReadLongValue(const ado::Field& field, qint32 defaultValue) { return toLong(field.Value(), defaultValue); }

void ShowMessage(const QString& text) { ui::MsgBox(text, ui::vbOKOnly, Title()); }

} // namespace modEMail
