#pragma once
// Empty and Null as VB users see them, on QVariant:
//   Empty = a QVariant with no value (QVariant()), what an unset variable holds;
//   Null  = the database null, a QVariant holding std::nullptr_t.
// Dates are QDateTime values; date serials (days since 1899-12-30) come from DateTime.h.

#include <QVariant>

namespace vb {

inline QVariant Empty() { return QVariant(); }
inline QVariant Null() { return QVariant::fromValue(nullptr); }

inline bool IsEmpty(const QVariant& v) { return !v.isValid(); }
inline bool IsNull(const QVariant& v) { return v.metaType().id() == QMetaType::Nullptr; }

// The value types that hold numbers: whole numbers of every width, signed or not (the char
// types included), and with IsNumberType the floating-point ones too. Booleans, dates and
// texts are none, whatever they read as.
bool IsWholeNumberType(int metaTypeId);
bool IsNumberType(int metaTypeId);

} // namespace vb

namespace vb {
// VB's TypeName: "Empty", "Null", "Integer", "Long", "Double", "String", "Boolean", "Date", ...
QString TypeName(const QVariant& v);
} // namespace vb
