#pragma once
// Reads and writes a set of registry values in one call. The caller describes the values
// as a table of rows {value name, value, type name}; the type names are "STRING",
// "STRING_EXPAND" and "NUMBER" in any letter case. The keys live in the program's
// registry (platform/win/Registry.h).

#include <QList>
#include <QString>
#include <QVariant>

using RegistryValueTable = QList<QVariantList>;

class CRegistry {
public:
    // Deletes the key "<vstrSubkey>\<vstrSubkeyName>" of the machine scope; a missing
    // key, or one that still has sub-keys, is left silently.
    void DeleteHKEY_LOCAL_MACHINE(const QString& vstrSubkey, const QString& vstrSubkeyName);

    // Writes every row under the key, creating it; a NUMBER row's value becomes the
    // 32-bit integer written. Rows of another type are skipped. Returns false when the
    // values could not be stored (after the box "Error creating registry keys." when a
    // row itself was at fault; rows before it stay written).
    bool CreateHKEY_CURRENT_USER(const QString& strSubKey, RegistryValueTable& arrKeys);
    bool CreateHKEY_LOCAL_MACHINE(const QString& strSubKey, RegistryValueTable& arrKeys);

    // Fills column 1 of every row from the key: the stored type decides (text or
    // integer); a missing value gives "" or 0 by the row's type name; values of other
    // types leave the row alone. A missing key leaves the whole table alone.
    void GetHKEY_CURRENT_USER(const QString& strSubKey, RegistryValueTable& arrKeys);
    void GetHKEY_LOCAL_MACHINE(const QString& strSubKey, RegistryValueTable& arrKeys);
};
