#include "catalog/CompiledValues.h"

#include "core/clsEncodeEncr.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

namespace catalog::compiled {

QString valueText(const QVariant& value)
{
    if (vb::IsNull(value) || vb::IsEmpty(value))
        return QString();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    try {
        return vb::CStr(value);
    } catch (const vb::Error&) {
        return QString();
    }
}

QString encodeValue(const QVariant& value)
{
    return encodeText(valueText(value));
}

QString encodeText(const QString& text)
{
    return clsEncodeEncr().EncodeString(text);
}

QString decodeText(const QString& text)
{
    return clsEncodeEncr().DecodeString(text);
}

std::optional<qint32> toLong(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return vb::CLng(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<bool> toBool(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return vb::CBool(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> toDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return vb::CDate(text);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

} // namespace catalog::compiled
