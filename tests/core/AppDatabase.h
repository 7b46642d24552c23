#pragma once
// A new, empty embedded application database in a test's temporary folder.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTemporaryDir>

namespace qztest {

inline ado::Connection newAppDatabase(const QTemporaryDir& dir) {
    const QString cs =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath(QStringLiteral("app.db"));
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    return conn;
}

} // namespace qztest
