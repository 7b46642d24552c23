/*
 * Moves typed settings in and out of a JSON object. Each read checks the JSON type before
 * converting, and each write skips a value equal to the default passed in, so a read must be given
 * the same default as its matching write or a skipped setting comes back changed.
 */
#include "controls/colour/PropertyBag.h"

#include <QApplication>
#include <QJsonValue>
#include <QWidget>
#include <cmath>

namespace TnColorCombo {

int PropertyBag::ReadInt(const QString& key, int defaultValue) const {
    const QJsonValue v = m_values.value(key);
    if (!v.isDouble())
        return defaultValue;
    const double d = v.toDouble();
    // Fractions such as 2.5 and numbers outside the combined signed and unsigned 32-bit range fall
    // back to the default.
    if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0)
        return defaultValue;
    // Goes through long long because converting a negative double straight to unsigned is
    // undefined. 2147483663 (0x8000000F) becomes -2147483633, with the same 32 bits.
    return static_cast<int>(static_cast<unsigned>(static_cast<long long>(d)));
}

bool PropertyBag::ReadBool(const QString& key, bool defaultValue) const {
    const QJsonValue v = m_values.value(key);
    return v.isBool() ? v.toBool() : defaultValue;
}

QString PropertyBag::ReadString(const QString& key, const QString& defaultValue) const {
    const QJsonValue v = m_values.value(key);
    return v.isString() ? v.toString() : defaultValue;
}

QFont PropertyBag::ReadFont(const QString& key, const QFont& defaultValue) const {
    const QJsonValue v = m_values.value(key);
    QFont f;
    // A string that QFont cannot parse counts as missing.
    if (!v.isString() || !f.fromString(v.toString()))
        return defaultValue;
    return f;
}

QFont PropertyBag::AmbientFont(const QWidget* control) {
    return control->parentWidget() ? control->parentWidget()->font() : QApplication::font();
}

void PropertyBag::WriteInt(const QString& key, int value, int defaultValue) {
    if (value != defaultValue)
        m_values.insert(key, value);
}

void PropertyBag::WriteBool(const QString& key, bool value, bool defaultValue) {
    if (value != defaultValue)
        m_values.insert(key, value);
}

void PropertyBag::WriteString(const QString& key, const QString& value, const QString& defaultValue) {
    if (value != defaultValue)
        m_values.insert(key, value);
}

void PropertyBag::WriteFont(const QString& key, const QFont& value, const QFont& defaultValue) {
    if (value != defaultValue)
        m_values.insert(key, value.toString());
}

} // namespace TnColorCombo
