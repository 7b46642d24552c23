#pragma once
// The registry the program keeps its settings in: one INI file per scope (QSettings),
// keys as paths ("Software\Vendor\App", "\" or "/"), each value stored with its type:
// text, expandable text (kept unexpanded) or a 32-bit number. Writes are reported:
// flush() says whether the values really reached the file.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace win {

enum class RegistryRoot { CurrentUser, LocalMachine };
// None: no such value. Other: a value of a type the program does not read.
enum class RegistryType { None, String, ExpandString, Number, Other };

struct RegistryValue {
    RegistryType type = RegistryType::None;
    QVariant data; // QString for the text types, qint32 for Number
};

class RegistryKey {
public:
    // The folder holding both scope files; empty restores the defaults (the user's
    // configuration folder for the user, the system's for the machine).
    static void setRootFolder(const QString& folder);
    static QString fileOf(RegistryRoot root);
    // Deletes the scope's file once it holds no key, then its folder and the "Quillark"
    // folder above it when that leaves them empty.
    static void removeScopeIfEmpty(RegistryRoot root);

    RegistryKey(RegistryRoot root, const QString& path);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // True when the key holds a value or a sub-key.
    bool exists() const;
    // The names of the key's sub-keys.
    QStringList subKeys() const;
    RegistryValue value(const QString& name) const;
    // Text types take the value's text; Number takes a qint32.
    void setValue(const QString& name, RegistryType type, const QVariant& data);
    // Writes what was set; false when the file could not be written.
    bool flush();
    // Deletes the key with its values; refused (false) while it has sub-keys.
    bool remove();

private:
    std::unique_ptr<QSettings> m_settings;
    QString m_group;
};

} // namespace win
