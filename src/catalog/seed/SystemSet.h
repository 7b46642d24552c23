#pragma once
// The steps of loading and compiling the system set, shared by the creation and the
// upgrade of a database. Each throws vb::Error with the reasons, one per line.

#include "catalog/seed/SeedFiles.h"
#include "platform/ado/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace catalog::seed {

// Runs the @rows section of a seed file; `binds` replace ":name" by the value as a literal.
void LoadRows(ado::Connection& conn, const QString& file, const QHash<QString, QString>& binds = {});
// The @rows of 01-system-common.sql and of every system catalog file, then the sequences.
void LoadSystemRows(ado::Connection& conn);
// The @fields UPDATEs of one file; one that changes no row (a misspelt field name) fails,
// naming the file and the statement.
void ApplyFields(ado::Connection& conn, const SeedFile& file);
// One build pass without a window over every catalog of the set, highest id first; any
// message of the build fails it with the messages as reasons.
void BuildPass(ado::Connection& conn, bool bSystemMode, int pass);
// Build pass 1, every @fields UPDATE, build pass 2: the system set compiled.
void BuildSystemSet(ado::Connection& conn);
// PostgreSQL: every identity moved past the highest key.
void ResyncSequences(ado::Connection& conn);
// Replaces the stored seed version.
void WriteSeedVersion(ado::Connection& conn, int version);
// The counts and the start-up record a built system set must have; throws when not.
void CheckSystemSet(ado::Connection& conn);

} // namespace catalog::seed
