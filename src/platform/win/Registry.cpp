/*
 * Keeps registry-like keys as groups of an INI file, one file per scope. A RegistryKey opens its
 * scope's file and stays inside its group, so value names are relative to it. Each value is
 * written as text behind a type prefix, which reading strips to recover the type. flush() syncs
 * the writes and reports the outcome; remove() does so itself. The folder override is shared by
 * all keys and read when a key is built.
 */
#include "platform/win/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace win {
namespace {

QString& configuredRoot() {
    static QString root;
    return root;
}

// Value names may hold characters QSettings reads as structure. The empty name (the key's
// own value) is a key QSettings refuses: it is stored as a lone "%", which no escaped name
// can be.
QString encodeName(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("%");
    QString out;
    for (QChar c : name) {
        // The escape character is escaped too, so two names cannot meet: a/b becomes a%2Fb, while
        // a literal a%2Fb becomes a%252Fb.
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out += QLatin1Char('%') + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

constexpr QLatin1StringView kString("sz:");
constexpr QLatin1StringView kExpand("expand_sz:");
constexpr QLatin1StringView kNumber("dword:");

} // namespace

// Set it before opening keys: a key already open keeps the file it was built with.
void RegistryKey::setRootFolder(const QString& folder) { configuredRoot() = folder; }

QString RegistryKey::fileOf(RegistryRoot root) {
    const QString name =
        root == RegistryRoot::CurrentUser ? QStringLiteral("/user.ini") : QStringLiteral("/machine.ini");
    if (!configuredRoot().isEmpty())
        return configuredRoot() + name;
    if (root == RegistryRoot::CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
            QStringLiteral("/Quillark/registry") + name;
    // The list starts with the user's own folder, so only a second entry shows that there is a
    // system one.
    const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    return (all.size() > 1 ? all.last() : QStringLiteral("/etc/xdg")) + QStringLiteral("/Quillark/registry") + name;
}

void RegistryKey::removeScopeIfEmpty(RegistryRoot root) {
    const QFileInfo file(fileOf(root));
    if (!file.isFile() || file.isSymLink() || !QSettings(file.filePath(), QSettings::IniFormat).allKeys().isEmpty())
        return;
    QFile::remove(file.filePath());
    const QString folder = file.absolutePath();
    // rmdir takes only an empty folder, so other files in it keep both folders in place.
    if (QDir().rmdir(folder) && QFileInfo(QFileInfo(folder).path()).fileName() == QLatin1String("Quillark"))
        QDir().rmdir(QFileInfo(folder).path());
}

RegistryKey::RegistryKey(RegistryRoot root, const QString& path)
    : m_settings(std::make_unique<QSettings>(fileOf(root), QSettings::IniFormat)) {
    QString group = path;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading, trailing and doubled separators vanish: /Software//App/ becomes Software/App. An
    // empty path stays at the root of the file.
    m_group = group.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    m_settings->beginGroup(m_group);
}

// Defined here because the header only declares QSettings, and unique_ptr needs the full type to
// delete it.
RegistryKey::~RegistryKey() = default;

bool RegistryKey::exists() const { return !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty(); }

QStringList RegistryKey::subKeys() const { return m_settings->childGroups(); }

RegistryValue RegistryKey::value(const QString& name) const {
    const QVariant raw = m_settings->value(encodeName(name));
    if (!raw.isValid())
        return {};
    const QString text = raw.toString();
    if (text.startsWith(kString))
        return {RegistryType::String, text.mid(kString.size())};
    if (text.startsWith(kExpand))
        return {RegistryType::ExpandString, text.mid(kExpand.size())};
    bool ok = false;
    // Parsed before the prefix is checked, so ok counts only together with it. A number that does
    // not fit a signed 32-bit integer, such as dword:4294967295, fails here and comes back as
    // Other.
    const qint32 n = text.mid(kNumber.size()).toInt(&ok);
    if (text.startsWith(kNumber) && ok)
        return {RegistryType::Number, n};
    return {RegistryType::Other, raw};
}

void RegistryKey::setValue(const QString& name, RegistryType type, const QVariant& data) {
    QString stored;
    switch (type) {
        case RegistryType::String: stored = kString + data.toString(); break;
        case RegistryType::ExpandString: stored = kExpand + data.toString(); break;
        case RegistryType::Number: stored = kNumber + QString::number(data.value<qint32>()); break;
        // None and Other have no stored form: nothing is written and an existing value stays.
        default: return;
    }
    m_settings->setValue(encodeName(name), stored);
}

bool RegistryKey::flush() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool RegistryKey::remove() {
    // With an empty group the removal below would wipe the whole file.
    if (m_group.isEmpty() || !m_settings->childGroups().isEmpty())
        return false;
    // QSettings takes names relative to the open group, so the group is left for the removal and
    // entered again to keep this object usable.
    m_settings->endGroup();
    m_settings->remove(m_group);
    m_settings->beginGroup(m_group);
    return flush();
}

} // namespace win
