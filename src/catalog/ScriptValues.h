#pragma once
// Small helpers shared by the parts of the script engine.

#include "catalog/ScriptEngine.h"
#include "platform/ado/AdoTypes.h"
#include "platform/vb/Error.h"

namespace scriptvalues {

inline vb::Error noObject() { return vb::Error(91, QStringLiteral("Object variable or With block variable not set")); }

// The variable's recordset; error 91 when it holds none.
inline ado::Recordset& recordsetOf(ScriptVariable& v) {
    if (!v.rsValue)
        throw noObject();
    return *v.rsValue;
}

inline bool isDateField(int type) {
    return type == ado::adDate || type == ado::adDBDate || type == ado::adDBTime || type == ado::adDBTimeStamp;
}

} // namespace scriptvalues
