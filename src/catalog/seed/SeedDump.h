#pragma once
// The canonical dump of a database's system set, for review and regression: per system
// catalog in id order its row, tab rows, field rows, grants, views and the decoded
// compiled record; then the decoded start-up record. Sorted and stable; no id the
// database assigns (field, tab, view ids) appears, so two creations dump alike.

#include "platform/ado/Connection.h"

#include <QStringList>

namespace catalog::seed {

QStringList Dump(ado::Connection& conn);

} // namespace catalog::seed
