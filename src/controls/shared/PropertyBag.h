#pragma once
// A control's stored settings as a JSON object in the host form's design data. A value
// equal to its default is left out when writing; a missing or wrongly typed value reads
// as its default, so one bad value never stops the rest from loading. Keys are looked up
// exactly first, then without regard to case.

#include <QFont>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace controls {

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(QJsonObject values) : m_values(std::move(values)) {}

    // Called with the key of a stored value that cannot be read as its type; once per key.
    using WrongTypeHook = std::function<void(const QString& key)>;
    void setWrongTypeHook(WrongTypeHook hook) { m_wrongType = std::move(hook); }

    // Whole numbers in the 32-bit range; OLE colours written unsigned (0x8000000F) are accepted too.
    int ReadInt(const QString& key, int defaultValue) const;
    bool ReadBool(const QString& key, bool defaultValue) const;
    QString ReadString(const QString& key, const QString& defaultValue) const;
    QFont ReadFont(const QString& key, const QFont& defaultValue) const;
    // A date serial: stored as a serial number, or as a date or time text ("1/5/2024",
    // "2024-01-05T08:00:00", "12:00 am").
    double ReadDate(const QString& key, double defaultValue) const;

    void WriteInt(const QString& key, int value, int defaultValue);
    void WriteBool(const QString& key, bool value, bool defaultValue);
    void WriteString(const QString& key, const QString& value, const QString& defaultValue);
    void WriteFont(const QString& key, const QFont& value, const QFont& defaultValue);
    // Written as "yyyy-MM-dd", with "Thh:mm:ss" when it holds a time of day.
    void WriteDate(const QString& key, double value, double defaultValue);

    const QJsonObject& values() const { return m_values; }
    // The keys written, in the order of their first writing.
    const QStringList& writtenKeys() const { return m_written; }

    // The container's font: the default of a control's stored "Font".
    static QFont AmbientFont(const QWidget* control);

private:
    QJsonValue value(const QString& key) const;
    void insert(const QString& key, const QJsonValue& v);
    // The default, after telling the hook when a value was there but of the wrong type.
    template <typename T> T fallback(const QString& key, const QJsonValue& v, T defaultValue) const;

    QJsonObject m_values;
    QStringList m_written;
    WrongTypeHook m_wrongType;
    mutable QSet<QString> m_reported;
};

} // namespace controls
