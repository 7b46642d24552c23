#pragma once
// Start-up record and views for main-window tests: a user sees the catalogs of the
// record's SC line that her groups grant views of.
#include "catalog/ConfigReaders.h"
#include "core/CZipTool.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include "catalog/build/BuildDriver.h"

#include <gtest/gtest.h>

namespace qztest {

inline QString enc(const char* text) { return clsEncodeEncr().EncodeString(QLatin1String(text)); }

// Writes the application's start-up record (or the system set's) with the given SC line
// (SI line fixed).
inline void writeStartupRecord(const ado::Connection& c, const QString& sc, bool systemSet = false) {
    const QString text = sc + QStringLiteral("\r\nSI,1,A,2,5,7");
    modMain::OptionalRecordset rs = modMain::OpenCatalogConfig(-1, c, systemSet, ado::adLockOptimistic);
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
    writeStartupRecord(c,
                       QStringLiteral("SC,1,3,12,5,1,False,%1,%2,13,7,1,False,%1,%3,14,7,2,True,%4,%5")
                           .arg(enc("Sales"), enc("Clients"), enc("Hidden"), enc("Office"), enc("Tasks")));
}

// Clients (six rows) and catalogs 12 (three quick filters), 13 (none) and 14 (two) over
// it, built by the catalog build.
inline void buildCatalogs(ado::Connection& c) {
    c.Execute(QStringLiteral("CREATE TABLE Clients (Id INTEGER PRIMARY KEY, Name VARCHAR(40), City VARCHAR(20))"));
    c.Execute(QStringLiteral("INSERT INTO Clients (Id, Name, City) VALUES (1, 'Ann', 'North'), (2, 'Bert', 'South'), "
                             "(3, 'Cleo', 'North'), (4, 'Dan', 'East'), (5, 'Abe', 'South'), (6, 'Eve', 'North')"));
    auto add = [&c](long id, const char* sql, const char* filter) {
        c.Execute(QStringLiteral("INSERT INTO qzUserConfigCatalog (qzCatalogId, qzCatalogType, qzDataSource, "
                                 "qzFormGenerator, qzFilter, qzDisplayName, qzButtonGroup) VALUES (%1, 'M', '%2', "
                                 "'Default', %3, 'Catalog %1', 1)")
                      .arg(id)
                      .arg(QLatin1String(sql),
                           filter ? QStringLiteral("'%1'").arg(QLatin1String(filter)) : QStringLiteral("NULL")));
    };
    add(12, "SELECT Id, Name, City FROM Clients", "F12");
    add(13, "SELECT Id, Name FROM Clients", nullptr);
    add(14, "SELECT Id, City FROM Clients", "F14");
    c.Execute(QStringLiteral(
        "INSERT INTO qzUserConfigCatalogFilters (qzFilter, qzOrder, qzFilterName, qzFilterExpression) VALUES "
        "('F12', 1, 'North', 'City = ''North'''), ('F12', 2, 'South', 'City = ''South'''), "
        "('F12', 3, 'A names', 'Name LIKE ''A*'''), ('F14', 1, 'East', 'City = ''East'''), "
        "('F14', 2, 'West', 'City = ''West''')"));
    ASSERT_TRUE(catalog::build::Run(c, false, {12, 13, 14}));
}

} // namespace qztest
