#pragma once
// The seed files embedded in the program (data/seed, and data/demo as "demo/..."): each file's statements, split into
// its "-- @rows" and "-- @fields" sections. A statement ends with ";" as the last
// character of a line; lines beginning "--" between statements are comments.
//
//   const catalog::seed::SeedFile f = catalog::seed::ReadSeedFile("system/001-catalogs.sql");
//   f.rows.first() == "INSERT INTO qzZSystemConfigCatalog ...";

#include <QString>
#include <QStringList>

namespace catalog::seed {

struct SeedFile {
    QString name; // relative to data/seed, e.g. "01-system-common.sql"
    QStringList rows; // INSERTs, without the closing ";"
    QStringList fields; // UPDATEs of the built field rows
};

// Splits the text of a seed file. Throws vb::Error on a statement left open.
SeedFile ParseSeedFile(const QString& name, const QString& text);
// Reads and splits an embedded file. Throws vb::Error when it is missing.
SeedFile ReadSeedFile(const QString& name);
// The bytes of an embedded file. Throws vb::Error when it is missing.
QByteArray ReadSeedBytes(const QString& name);
// "system/NNN-....sql" of every system catalog, in name (id) order.
QStringList SystemCatalogFiles();
// The .sql files of an embedded folder ("system", "demo/catalogs"), in name order.
QStringList SeedFilesIn(const QString& folder);
// The seed version (data/seed/VERSION).
int SeedVersion();
// The version of the demo application (data/demo/VERSION).
int DemoVersion();

} // namespace catalog::seed
