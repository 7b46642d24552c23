#pragma once
// A control's stored settings as a JSON object in the host form's design data. A value
// equal to its default is left out when writing; a missing or wrongly typed value reads
// as its default, so one bad value never stops the rest from loading.

#include <QFont>
#include <QJsonObject>
#include <QString>

class QWidget;

namespace TnColorCombo {

class PropertyBag {
public:
    PropertyBag() = default;
    explicit PropertyBag(QJsonObject values) : m_values(std::move(values)) {}

    // Whole numbers in the 32-bit range; OLE colours written unsigned (0x8000000F) are accepted too.
    int ReadInt(const QString& key, int defaultValue) const;
    bool ReadBool(const QString& key, bool defaultValue) const;
    QString ReadString(const QString& key, const QString& defaultValue) const;
    QFont ReadFont(const QString& key, const QFont& defaultValue) const;

    void WriteInt(const QString& key, int value, int defaultValue);
    void WriteBool(const QString& key, bool value, bool defaultValue);
    void WriteString(const QString& key, const QString& value, const QString& defaultValue);
    void WriteFont(const QString& key, const QFont& value, const QFont& defaultValue);

    const QJsonObject& values() const { return m_values; }

    // The container's font: the default of a control's stored "Font".
    static QFont AmbientFont(const QWidget* control);

private:
    QJsonObject m_values;
};

} // namespace TnColorCombo
