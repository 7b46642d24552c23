#pragma once
// Start-up record and views for main-window tests: a user sees the catalogs of the
// record's SC line that her groups grant views of.
#include "catalog/ConfigReaders.h"
#include "core/CZipTool.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <gtest/gtest.h>

namespace qztest {

inline QString enc(const char* text) { return clsEncodeEncr().EncodeString(QLatin1String(text)); }

// Writes the application's start-up record with the given SC line (SI line fixed).
inline void writeStartupRecord(const ado::Connection& c, const QString& sc) {
    const QString text = sc + QStringLiteral("\r\nSI,1,A,2,5,7");
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(-1, c, false, ado::adLockOptimistic);
    ASSERT_TRUE(rs.has_value());
    if (rs->IsEOF()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("qzCatalogId")).setValue(-1);
    }
    rs->Fields(QStringLiteral("qzConfig")).setValue(CZipTool().ZipUpData(text));
    rs->Update();
}

// `user` sees catalogs 12 ("Clients", group "Sales") and 14 ("Tasks", group "Office",
// small icons); catalog 13 has only another user's view.
inline void giveCatalogs(ado::Connection& c, const QString& user) {
    c.Execute(QStringLiteral("INSERT INTO qzGroupUsersContainer (qzUserId, qzGroup) VALUES ('%1', 'Staff')").arg(user));
    c.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalogViews (qzViewId, qzCatalogId, qzUserId, qzGroup, "
                             "qzDisplayName) VALUES (1, 12, '', 'STAFF', 'All'), (2, 14, NULL, 'Staff', 'Open'), "
                             "(3, 13, 'bob', 'Staff', 'Bob only')"));
    writeStartupRecord(c, QStringLiteral("SC,1,3,12,5,1,False,%1,%2,13,7,1,False,%1,%3,14,7,2,True,%4,%5")
                              .arg(enc("Sales"), enc("Clients"), enc("Hidden"), enc("Office"), enc("Tasks")));
}

} // namespace qztest
