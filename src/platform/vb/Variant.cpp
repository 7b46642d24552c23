/*
 * Sorts QVariant contents by meta type id and names them in VB's terms. The test for whole numbers
 * is part of the wider number test, so a type added to its switch counts in both, while TypeName
 * has a switch of its own.
 */
#include "platform/vb/Variant.h"

#include <QDateTime>

namespace vb {

bool IsWholeNumberType(int id) {
    switch (id) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar: return true;
        // Booleans, dates and texts end here, as does the id of an empty QVariant.
        default: return false;
    }
}

bool IsNumberType(int id) { return IsWholeNumberType(id) || id == QMetaType::Double || id == QMetaType::Float; }

QString TypeName(const QVariant& v) {
    if (IsEmpty(v))
        return QStringLiteral("Empty");
    if (IsNull(v))
        return QStringLiteral("Null");
    // VB's Integer has 16 bits and its Long 32, so a short is named "Integer" and an int "Long".
    switch (v.metaType().id()) {
        case QMetaType::Short: return QStringLiteral("Integer");
        case QMetaType::Int: return QStringLiteral("Long");
        case QMetaType::LongLong: return QStringLiteral("LongLong");
        case QMetaType::Float: return QStringLiteral("Single");
        case QMetaType::Double: return QStringLiteral("Double");
        case QMetaType::QString: return QStringLiteral("String");
        case QMetaType::Bool: return QStringLiteral("Boolean");
        case QMetaType::QDateTime:
        case QMetaType::QDate: return QStringLiteral("Date");
        case QMetaType::QByteArray: return QStringLiteral("Byte()");
        case QMetaType::UChar: return QStringLiteral("Byte");
        // Types without a VB name keep Qt's, such as "uint".
        default: return QString::fromLatin1(v.typeName());
    }
}

} // namespace vb
