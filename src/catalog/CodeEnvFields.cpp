/*
 * Looks up a field's data type and format name; an unknown name returns false and leaves both
 * outputs unchanged.
 */
#include "catalog/CodeEnvFields.h"

#include "catalog/cCodeEnv.h"

namespace catalog {

bool CodeEnvFields::fieldType(const QString& name, QString& dataType, QString& formatName) const {
    const int n = m_env.CatDetFindName(name);
    if (n < 0)
        return false;
    dataType = m_env.CatDet.qzFieldDataType(n);
    formatName = m_env.CatDet.qzFormatName(n);
    return true;
}

} // namespace catalog
