/*
 * Reads and writes typed settings in a QJsonObject. The readers fetch through value() and hand
 * what is missing or does not fit to fallback(), which returns the caller's default and may call
 * the hook. The writers compare with the default first and pass only differing values to insert(),
 * which also records the order of keys. The default given for reading must therefore equal the one
 * used for writing, or a setting left out comes back changed.
 */
#include "controls/shared/PropertyBag.h"

#include "platform/vb/Convert.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <QJsonValue>
#include <QWidget>
#include <cmath>

namespace controls {

QJsonValue PropertyBag::value(const QString& key) const {
    if (const auto it = m_values.constFind(key); it != m_values.constEnd())
        return *it;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return QJsonValue(QJsonValue::Undefined);
}

void PropertyBag::insert(const QString& key, const QJsonValue& v) {
    // Writing a key again replaces its value but keeps its first place in the list.
    if (!m_values.contains(key))
        m_written << key;
    m_values.insert(key, v);
}

template <typename T> T PropertyBag::fallback(const QString& key, const QJsonValue& v, T defaultValue) const {
    // An undefined value means the key is absent, which is no error and is not reported. Reported
    // keys are remembered in lower case, since lookup ignores case too.
    if (!v.isUndefined() && m_wrongType && !m_reported.contains(key.toLower())) {
        m_reported.insert(key.toLower());
        m_wrongType(key);
    }
    return defaultValue;
}

int PropertyBag::ReadInt(const QString& key, int defaultValue) const {
    const QJsonValue v = value(key);
    if (!v.isDouble())
        return fallback(key, v, defaultValue);
    const double d = v.toDouble();
    // Fractions and numbers outside -2147483648..4294967295 are refused before the cast, which
    // would be undefined for them.
    if (d != std::floor(d) || d < -2147483648.0 || d > 4294967295.0)
        return fallback(key, v, defaultValue);
    // Going through unsigned keeps the 32 bits: 0x8000000F is stored as 2147483663 and read as
    // -2147483633.
    return static_cast<int>(static_cast<unsigned>(static_cast<long long>(d)));
}

bool PropertyBag::ReadBool(const QString& key, bool defaultValue) const {
    const QJsonValue v = value(key);
    return v.isBool() ? v.toBool() : fallback(key, v, defaultValue);
}

QString PropertyBag::ReadString(const QString& key, const QString& defaultValue) const {
    const QJsonValue v = value(key);
    return v.isString() ? v.toString() : fallback(key, v, defaultValue);
}

QFont PropertyBag::ReadFont(const QString& key, const QFont& defaultValue) const {
    const QJsonValue v = value(key);
    QFont f;
    if (!v.isString() || !f.fromString(v.toString()))
        return fallback(key, v, defaultValue);
    return f;
}

double PropertyBag::ReadDate(const QString& key, double defaultValue) const {
    const QJsonValue v = value(key);
    if (v.isDouble() && std::isfinite(v.toDouble()))
        return v.toDouble();
    if (v.isString()) {
        const QString text = v.toString();
        // ISO text is tried first, so that "2024-01-05" does not depend on how the looser date
        // conversion reads it.
        const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
        try {
            if (iso.isValid())
                return vb::DateToSerial(iso);
            if (vb::IsDate(text))
                return vb::DateToSerial(vb::CDate(text));
        } catch (const vb::Error&) {
            // Out of the date range: a wrongly typed value.
        }
    }
    return fallback(key, v, defaultValue);
}

QFont PropertyBag::AmbientFont(const QWidget* control) {
    return control->parentWidget() ? control->parentWidget()->font() : QApplication::font();
}

void PropertyBag::WriteInt(const QString& key, int value, int defaultValue) {
    if (value != defaultValue)
        insert(key, value);
}

void PropertyBag::WriteBool(const QString& key, bool value, bool defaultValue) {
    if (value != defaultValue)
        insert(key, value);
}

void PropertyBag::WriteString(const QString& key, const QString& value, const QString& defaultValue) {
    if (value != defaultValue)
        insert(key, value);
}

void PropertyBag::WriteFont(const QString& key, const QFont& value, const QFont& defaultValue) {
    if (value != defaultValue)
        insert(key, value.toString());
}

void PropertyBag::WriteDate(const QString& key, double value, double defaultValue) {
    if (value == defaultValue)
        return;
    // Rounding comes before the test for a time of day, so a fraction left just off midnight
    // writes no time. Serial 45292.25 becomes "2024-01-01T06:00:00", 45292 becomes "2024-01-01".
    const QDateTime dt = vb::RoundToSecond(vb::SerialToDate(value));
    const bool timeOfDay = dt.time() != QTime(0, 0);
    insert(key, dt.toString(timeOfDay ? QStringLiteral("yyyy-MM-ddTHH:mm:ss") : QStringLiteral("yyyy-MM-dd")));
}

} // namespace controls
