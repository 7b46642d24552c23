#pragma once
// Pieces of a hand-made compiled catalog record for the benchmarks: field definitions and
// pick columns in the record's encoding.

#include "catalog/CompiledValues.h"
#include "catalog/ConfigSchema.h"
#include "catalog/cCodeEnv.h"
#include "core/CZipTool.h"
#include "core/SessionState.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace bench {

inline QString enc(const QString& t) { return catalog::compiled::encodeText(t); }

// An XD line: name, prompt and short prompt, the data-type letter, visible in the grid,
// filterable when asked.
inline QString field(int n, const QString& name, const QString& letter, bool filterable = false) {
    QStringList v(66);
    v[2] = name;
    v[3] = name;
    v[4] = name;
    v[13] = letter;
    v[14] = filterable ? QStringLiteral("1") : QString();
    v[21] = QStringLiteral("1");
    QString out = QStringLiteral("XD,") + QString::number(n);
    for (const QString& s : v)
        out += QLatin1Char(',') + enc(s);
    return out;
}

// The XC line of catalog 12, a menu catalog over `source` whose rows are called "Rows";
// `more` fills further catalog values by position.
inline QString catalogLine(const QString& source, const QMap<int, QString>& more = {}) {
    QStringList values(19);
    values[0] = QStringLiteral("12");
    values[1] = QStringLiteral("M");
    values[2] = source;
    values[18] = QStringLiteral("Rows");
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        values[it.key()] = it.value();
    for (QString& v : values)
        v = enc(v);
    return QStringLiteral("XC,1,") + values.join(QLatin1Char(','));
}

// One pick column of a pick-list entry.
inline QString pickColumn(const QString& name, const QString& letter) {
    return QStringList{enc(name),
                       enc(name),
                       letter,
                       QString(),
                       QString(),
                       QStringLiteral("1200"),
                       QStringLiteral("20"),
                       QStringLiteral("10"),
                       QStringLiteral("-1")}
        .join(QLatin1Char('^'));
}

// Makes the benchmark's SQLite file in `dir` with `make` and opens it with client-side
// recordsets; false (after a message) when the file cannot be made.
inline bool openDatabase(const QTemporaryDir& dir, int rows, const std::function<bool(const QString&, int)>& make,
                         ado::Connection& conn) {
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!make(path, rows)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
        return false;
    }
    Session().glngCursorLocation = 3;
    conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    return true;
}

// The session of a benchmark that shows views: grid recordsets client-side, user "bench",
// and the configuration tables of views and last-used views.
inline void prepareViewSession(ado::Connection& conn) {
    Session().glngGridCursorLocation = 3;
    Session().gstrUser = QStringLiteral("bench");
    for (const char* name : {"qzUserConfigCatalogViews", "qzGroupUsersViewsLastUsed"})
        for (const QString& sql : catalog::ConfigSchema::createTableStatements(
                 *catalog::ConfigSchema::find(QLatin1String(name)), QLatin1String(name), conn.Target()))
            conn.Execute(sql);
}

// Stores `lines` as the compiled record of catalog `id`.
inline void storeCatalog(ado::Connection& conn, int id, const QStringList& lines) {
    ado::Recordset xe;
    xe.Open(QStringLiteral("SELECT * FROM qzUserConfigCatalogXe"), conn, ado::adOpenKeyset, ado::adLockOptimistic);
    xe.AddNew({QStringLiteral("qzCatalogId"), QStringLiteral("qzConfig")},
              {id, CZipTool().ZipUpData(lines.join(QStringLiteral("\r\n")))});
}

// Stores `lines` as the compiled record of catalog 12 and loads it into `env`; false
// (after a message) when it does not load.
inline bool loadCatalog12(ado::Connection& conn, const QStringList& lines, cCodeEnv& env) {
    storeCatalog(conn, 12, lines);
    if (env.InitCatConfig(12, conn, false))
        return true;
    std::fprintf(stderr, "cannot load the catalog\n");
    return false;
}

} // namespace bench
