#pragma once
// A catalog's field definitions, by name, as placeholders and row formats read them.

#include "catalog/PlaceholderSources.h"

class cCodeEnv;

namespace catalog {

class CodeEnvFields : public CatalogFields {
public:
    explicit CodeEnvFields(const cCodeEnv& env) : m_env(env) {}
    bool fieldType(const QString& name, QString& dataType, QString& formatName) const override;

private:
    const cCodeEnv& m_env;
};

} // namespace catalog
