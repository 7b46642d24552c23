/*
 * Writes and reads groups of registry values under one key, driven by a table whose rows hold
 * name, value and type word in that order. The public methods pick the root and pass the table to
 * two shared helpers, which change it in place: writing stores numbers back in converted form,
 * reading fills in the values found. Conversion errors and short rows end the run with a message
 * box.
 */
#include "core/CRegistry.h"

#include "platform/ui/Dialogs.h"
#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Registry.h"

namespace {

using win::RegistryRoot;
using win::RegistryType;

// Called before a row is indexed, so a short row raises an error the callers catch instead of an
// out-of-range list access.
const QVariantList& checkedRow(const QVariantList& row) {
    if (row.size() < 3)
        throw vb::Error::subscriptOutOfRange();
    return row;
}

bool writeValues(RegistryRoot root, const QString& subKey, RegistryValueTable& table) {
    win::RegistryKey key(root, subKey);
    try {
        for (QVariantList& row : table) {
            checkedRow(row);
            const QString name = vb::CStr(row[0]);
            // Type words match in any letter case. A row with another word is passed over without
            // an error.
            const QString type = vb::CStr(row[2]).toUpper();
            if (type == QLatin1String("STRING")) {
                key.setValue(name, RegistryType::String, vb::CStr(row[1]));
            } else if (type == QLatin1String("STRING_EXPAND")) {
                key.setValue(name, RegistryType::ExpandString, vb::CStr(row[1]));
            } else if (type == QLatin1String("NUMBER")) {
                const qint32 n = vb::CLng(row[1]);
                key.setValue(name, RegistryType::Number, n);
                // The caller gets the number as written: a text "12" in the row becomes the
                // integer 12.
                row[1] = n;
            }
        }
    } catch (const vb::Error& e) {
        // Rows before the failing one have already been set and are not rolled back, although the
        // result is false.
        key.flush();
        ui::MsgBox(QStringLiteral("Error creating registry keys.\r") + e.description());
        return false;
    }
    return key.flush();
}

void readValues(RegistryRoot root, const QString& subKey, RegistryValueTable& table) {
    const win::RegistryKey key(root, subKey);
    // A missing key leaves the table untouched, so values the caller put in beforehand survive as
    // defaults. Once the key exists, a missing value is instead overwritten with an empty string
    // or 0, by the row's type word.
    if (!key.exists())
        return;
    try {
        for (QVariantList& row : table) {
            checkedRow(row);
            const win::RegistryValue v = key.value(vb::CStr(row[0]));
            switch (v.type) {
                case RegistryType::None: {
                    const QString type = vb::CStr(row[2]).toUpper();
                    if (type == QLatin1String("STRING") || type == QLatin1String("STRING_EXPAND"))
                        row[1] = QString();
                    else if (type == QLatin1String("NUMBER"))
                        row[1] = qint32(0);
                    break;
                }
                case RegistryType::String:
                case RegistryType::ExpandString:
                // The type found in the registry decides here, not the row's type word, so a
                // NUMBER row can come back holding text.
                case RegistryType::Number: row[1] = v.data; break;
                case RegistryType::Other: break;
            }
        }
    } catch (const vb::Error& e) {
        ui::MsgBox(QStringLiteral("Error reading registry keys.\r") + e.description());
    }
}

} // namespace

void CRegistry::DeleteHKEY_LOCAL_MACHINE(const QString& vstrSubkey, const QString& vstrSubkeyName) {
    if (vstrSubkeyName.isEmpty())
        return; // never the parent key itself
    win::RegistryKey(RegistryRoot::LocalMachine, vstrSubkey + QLatin1Char('\\') + vstrSubkeyName).remove();
}

bool CRegistry::CreateHKEY_CURRENT_USER(const QString& strSubKey, RegistryValueTable& arrKeys) {
    return writeValues(RegistryRoot::CurrentUser, strSubKey, arrKeys);
}

bool CRegistry::CreateHKEY_LOCAL_MACHINE(const QString& strSubKey, RegistryValueTable& arrKeys) {
    return writeValues(RegistryRoot::LocalMachine, strSubKey, arrKeys);
}

void CRegistry::GetHKEY_CURRENT_USER(const QString& strSubKey, RegistryValueTable& arrKeys) {
    readValues(RegistryRoot::CurrentUser, strSubKey, arrKeys);
}

void CRegistry::GetHKEY_LOCAL_MACHINE(const QString& strSubKey, RegistryValueTable& arrKeys) {
    readValues(RegistryRoot::LocalMachine, strSubKey, arrKeys);
}
