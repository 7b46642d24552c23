#pragma once
// The clean-up of a recordset on an error path, before the error is reported.

#include "platform/ado/Recordset.h"

namespace ado {

// Cancels a pending edit and closes the recordset when open. Failures of either step are
// swallowed, as they are not the error being reported.
void AbandonAndClose(Recordset& rs);

} // namespace ado
