// The demo application as created beside the system set: the same rows for two creations,
// the catalogs in the button group "Sales", the grouped view of Orders, the order amounts
// its record source computes, the sample dates moved to the day of creation, the start
// page of its branding record, an order's lines deleted with it, and the table statements
// the loader understands. On SQLite and PostgreSQL.
#include "branding/CBrandingInfo.h"
#include "catalog/CatalogTestDb.h"
#include "catalog/ConfigReaders.h"
#include "catalog/build/BuildDriver.h"
#include "catalog/build/StartupRecord.h"
#include "catalog/seed/DemoApplication.h"
#include "core/CZipTool.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Backend.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "platform/widgets/grid/GridLayout.h"
#include "platform/widgets/richtext/PageObjects.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

const QString kDemoApplicationPassword = QStringLiteral("Demo-Pw1");
const QDate kToday(2027, 3, 15);

QVariant scalar(ado::Connection& conn, const QString& sql) {
    ado::Recordset rs = conn.Execute(sql);
    return rs.IsEOF() ? QVariant() : rs.Fields(0).Value();
}

// Everything a newcomer meets first, checked in one created database.
void expectTheDemo(ado::Connection& conn) {
    EXPECT_EQ(scalar(conn, "SELECT qzAppName FROM qzUserConfigSiteInfo").toString(), "Quillark Demo");
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM Orders").toInt(), 320);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM Orders WHERE OrderId NOT IN (SELECT OrderId FROM OrderLines)").toInt(),
              0);
    EXPECT_EQ(scalar(conn, "SELECT MAX(OrderDate) FROM Orders").toDate(), kToday.addDays(-3));
    // Demo works with the catalogs: a member of Users, with the generator's views.
    EXPECT_EQ(scalar(conn, "SELECT qzGroup FROM qzGroupUsersContainer WHERE qzUserId = 'Demo'").toString(), "Users");
    EXPECT_EQ(scalar(conn,
                     "SELECT COUNT(*) FROM qzUserConfigCatalogViews WHERE qzUserId = 'Demo' AND "
                     "qzCatalogId = 3")
                  .toInt(),
              3);

    // The menu catalogs in the order of the button bar, all in group "Sales".
    clsEncodeEncr enc;
    const QString sales = enc.EncodeString(QStringLiteral("Sales"));
    const QString startup = catalog::BuildStartupText(false, conn);
    EXPECT_TRUE(startup.startsWith(
        QStringLiteral("SC,1,4,1,21,2,False,%1,%2,2,25,2,False,%1,%3,3,19,2,False,%1,%4,"
                       "4,24,2,False,%1,%5")
            .arg(sales, enc.EncodeString(QStringLiteral("Customers")), enc.EncodeString(QStringLiteral("Products")),
                 enc.EncodeString(QStringLiteral("Orders")), enc.EncodeString(QStringLiteral("Contacts")))))
        << startup.toStdString();

    // Orders as its grid reads it: the amount is the sum of the order's lines.
    ado::Recordset orders;
    orders.Open(QStringLiteral("SELECT OrderId, OrderDate, CustomerId, DueDate, Shipped, (SELECT SUM(Quantity * "
                               "UnitPrice) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) AS Amount, Notes "
                               "FROM Orders WHERE OrderId = 7"),
                conn, ado::adOpenKeyset, ado::adLockReadOnly);
    ASSERT_FALSE(orders.IsEOF());
    const double lines = scalar(conn, "SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderId = 7").toDouble();
    EXPECT_GT(lines, 0);
    EXPECT_DOUBLE_EQ(orders.Fields(QStringLiteral("Amount")).Value().toDouble(), lines);

    // The site prints with the Orders report format, headed by the catalog's name.
    EXPECT_EQ(scalar(conn, "SELECT qzDefaultRepFormat FROM qzUserConfigSiteInfo").toString(), "2");
    EXPECT_EQ(
        scalar(conn, "SELECT qzHeader1Center FROM qzUserConfigFormatReport WHERE qzReportFormat = '2'").toString(),
        "%c");

    // The grouped view: the default layout of Orders with one group level, on the customer.
    ado::Recordset view = conn.Execute(
        "SELECT qzGroup, qzLayout FROM qzUserConfigCatalogViews WHERE qzDisplayName = 'Users: By Customer'");
    ASSERT_FALSE(view.IsEOF());
    const std::optional<QString> text = widgets::layoutFromBytes(view.Fields(1).Value().toByteArray());
    ASSERT_TRUE(text);
    widgets::GridLayout layout;
    ASSERT_TRUE(layout.fromJson(*text));
    ASSERT_EQ(layout.groups.size(), 1u);
    EXPECT_EQ(layout.column(layout.groups.front().column)->key(), "CustomerId");

    // The start page: one tab "Sales" whose buttons open the four Sales catalogs; SYSTEM's
    // password keeps the designer's rights.
    CBrandingInfo branding;
    branding.LoadBranding(CZipTool().UnZipBytes(
        scalar(conn, "SELECT qzLD FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1").toByteArray()));
    ASSERT_TRUE(branding.IsLoaded());
    EXPECT_TRUE(branding.IsSystemPassword(kDemoApplicationPassword));
    ASSERT_EQ(branding.TabsUBound(), 0);
    EXPECT_EQ(branding.GetTabPageTitle(0), "Sales");
    QString html;
    QList<richtext::PageObject> objects;
    ASSERT_TRUE(richtext::ParsePageDocument(branding.GetTab(0), html, objects));
    QStringList opened;
    for (const richtext::PageObject& o : objects) {
        EXPECT_EQ(o.kind, 3);
        const QStringList tag = o.tag.split(QLatin1Char('^'));
        ASSERT_EQ(tag.size(), 16) << o.tag.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("qzobject:%1").arg(o.id)));
        opened << tag[4] + QLatin1Char('=') + tag[10];
    }
    EXPECT_EQ(opened, QStringList({"Customers=1", "Products=2", "Orders=3", "Contacts=4"}));

    // Orders has its schedule: settings 1, each order on its due date; Products' web
    // settings are another number, so neither catalog takes the other's.
    EXPECT_EQ(scalar(conn, "SELECT qzWebSettingId FROM qzUserConfigCatalog WHERE qzCatalogId = 3").toInt(), 1);
    EXPECT_EQ(scalar(conn, "SELECT qzSettingDescription FROM qzZSystemMasterSettings WHERE qzSettingId = 1").toString(),
              "Orders by due date");
    EXPECT_EQ(scalar(conn, "SELECT qzStartDateColumn FROM qzZSystemMasterSettings WHERE qzSettingId = 1").toString(),
              "DueDate");
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM qzZSystemMasterSettings WHERE qzSettingId = "
                           "(SELECT qzWebSettingId FROM qzUserConfigCatalog WHERE qzCatalogId = 2)")
                  .toInt(),
              0);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM qzZSystemWebCatSettings WHERE qzWebSettingId = "
                           "(SELECT qzWebSettingId FROM qzUserConfigCatalog WHERE qzCatalogId = 2)")
                  .toInt(),
              1);

    // Orders shows all orders first, then this year's.
    ado::Recordset tabs =
        conn.Execute("SELECT qzFilterName, qzFilterExpression FROM qzUserConfigCatalogFilters WHERE qzFilter = "
                     "'Orders' ORDER BY qzOrder");
    ASSERT_FALSE(tabs.IsEOF());
    EXPECT_EQ(tabs.Fields(0).Value().toString(), "All");
    EXPECT_TRUE(vb::IsNull(tabs.Fields(1).Value()));
    tabs.MoveNext();
    ASSERT_FALSE(tabs.IsEOF());
    EXPECT_EQ(tabs.Fields(0).Value().toString(), "This year");
}

class DemoCreation : public ::testing::TestWithParam<SqlTarget> {
protected:
    // A demo created in a new database, open on `conn`.
    void openNewDemo(ado::Connection& conn) {
        m_target = qztest::NewDatabaseTarget::make(GetParam(), m_dir.path());
        ASSERT_TRUE(m_target) << qztest::CatalogTestDb::lastError().toStdString();
        catalog::CreateDemoDatabase(m_target->connectionString(), kDemoApplicationPassword, {}, {}, kToday);
        conn.Open(m_target->connectionString());
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
};

TEST_P(DemoCreation, GivesTheSalesCatalogsAndTheSameRowsTwice) {
    QTemporaryDir dirs[2];
    QStringList dumps[2];
    for (QStringList& dump : dumps) {
        auto target = qztest::NewDatabaseTarget::make(GetParam(), dirs[&dump - dumps].path());
        ASSERT_TRUE(target) << qztest::CatalogTestDb::lastError().toStdString();
        catalog::CreateDemoDatabase(target->connectionString(), kDemoApplicationPassword, {}, {}, kToday);
        ado::Connection conn;
        conn.Open(target->connectionString());
        if (&dump == &dumps[0])
            expectTheDemo(conn);
        dump = catalog::seed::DemoDump(conn);
        conn.Close();
    }
    ASSERT_GT(dumps[0].size(), 1500);
    EXPECT_EQ(dumps[0], dumps[1]);
}

// A designer who builds Orders again keeps the demo's grouped view, its id and its layout.
TEST_P(DemoCreation, ARebuildOfOrdersKeepsTheGroupedView) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    const QString grouped = QStringLiteral("SELECT qzViewId, qzLayout FROM qzUserConfigCatalogViews WHERE "
                                           "qzDisplayName = 'Users: By Customer'");
    ado::Recordset before = conn.Execute(grouped);
    ASSERT_FALSE(before.IsEOF());
    const QVariant id = before.Fields(0).Value();
    const QByteArray layout = before.Fields(1).Value().toByteArray();
    before.Close();
    ASSERT_TRUE(catalog::build::Run(conn, false, {3}));
    ado::Recordset after = conn.Execute(grouped);
    ASSERT_FALSE(after.IsEOF()) << "the build dropped the grouped view";
    EXPECT_EQ(after.Fields(0).Value().toLongLong(), id.toLongLong());
    EXPECT_EQ(after.Fields(1).Value().toByteArray(), layout);
}

// However an order is deleted (here by plain SQL, as a script or a tool would), its lines
// go with it and no other order's.
TEST_P(DemoCreation, ADeletedOrderTakesItsLinesAlong) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    const long before = scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt();
    const long ofOrders = scalar(conn, "SELECT COUNT(*) FROM OrderLines WHERE OrderId IN (7, 9)").toInt();
    ASSERT_GT(ofOrders, 1);
    conn.Execute("DELETE FROM Orders WHERE OrderId IN (7, 9)", nullptr, ado::adCmdText);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM OrderLines WHERE OrderId IN (7, 9)").toInt(), 0);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt(), before - ofOrders);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM Orders").toInt(), 318);
}

// An order's lines name it by a foreign key that takes them along: many orders deleted
// together go with their lines, and a line written for an order another user deleted is
// refused with a message that says so, leaving no line behind.
TEST_P(DemoCreation, OrderLinesNameTheirOrderAndGoWithIt) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    const long lines = scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt();
    const long ofFirst = scalar(conn, "SELECT COUNT(*) FROM OrderLines WHERE OrderId <= 5").toInt();
    ado::Recordset orders;
    orders.Open(QStringLiteral("SELECT * FROM Orders ORDER BY OrderId"), conn, ado::adOpenKeyset,
                ado::adLockOptimistic);
    orders.setFilter(QStringLiteral("OrderId <= 5"));
    orders.Delete(ado::adAffectGroup);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM Orders").toInt(), 315);
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt(), lines - ofFirst);

    const long gone = 9;
    const long product = scalar(conn, "SELECT MIN(ProductId) FROM Products").toInt();
    ado::Recordset line;
    line.Open(QStringLiteral("SELECT * FROM OrderLines WHERE OrderId = %1").arg(gone), conn, ado::adOpenKeyset,
              ado::adLockOptimistic);
    conn.Execute(QStringLiteral("DELETE FROM Orders WHERE OrderId = %1").arg(gone), nullptr, ado::adCmdText);
    const long before = scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt();
    try {
        line.AddNew({QStringLiteral("OrderId"), QStringLiteral("ProductId"), QStringLiteral("Quantity"),
                     QStringLiteral("UnitPrice")},
                    {qint32(gone), qint32(product), 2, 9.5});
        ADD_FAILURE() << "a line was written for an order that is gone";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), ado::detail::ErrRelatedRow);
        // A new line's order was given now: gone or never there, it does not exist.
        EXPECT_EQ(e.description(), QStringLiteral("The order of this line does not exist; another user may have deleted it."));
    }
    EXPECT_EQ(scalar(conn, "SELECT COUNT(*) FROM OrderLines").toInt(), before);
    EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE OrderId = %1").arg(gone)).toInt(), 0);
}

// A short text holds its declared length on both engines: the field says so, the form
// takes it from the build, and the database refuses a longer one however it comes.
TEST_P(DemoCreation, ShortTextsHoldTheirDeclaredLengthOnBothEngines) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    ado::Recordset rs = conn.Execute("SELECT CustomerName, City, Notes FROM Customers WHERE CustomerId = 1");
    EXPECT_EQ(rs.Fields(0).DefinedSize(), 80);
    EXPECT_EQ(rs.Fields(1).DefinedSize(), 60);
    EXPECT_GT(rs.Fields(2).DefinedSize(), 80); // a memo
    rs.Close();
    EXPECT_EQ(scalar(conn, "SELECT qzFieldMaxChars FROM qzUserConfigCatalogDetails WHERE qzCatalogId = 1 AND "
                           "qzFieldName = 'CustomerName'")
                  .toInt(),
              80);
    conn.Execute(QStringLiteral("UPDATE Customers SET CustomerName = '%1' WHERE CustomerId = 1").arg(QString(80, 'n')),
                 nullptr, ado::adCmdText);
    EXPECT_THROW(conn.Execute(QStringLiteral("UPDATE Customers SET CustomerName = '%1' WHERE CustomerId = 1")
                                  .arg(QString(81, 'n')),
                              nullptr, ado::adCmdText),
                 vb::Error);
    EXPECT_EQ(scalar(conn, "SELECT CustomerName FROM Customers WHERE CustomerId = 1").toString(), QString(80, 'n'));
}

// A customer or product still used is not deleted, however the delete comes (a
// recordset's, as the grid, the form and a script delete; plain SQL; inside a
// transaction), and the user reads why; nothing changes. A row nothing uses still goes,
// and an order or a contact naming no customer is refused.
TEST_P(DemoCreation, ARowStillUsedIsNotDeletedAndSaysWhy) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    // A customer with orders and contacts: both keep it.
    const long customer =
        scalar(conn, "SELECT MIN(CustomerId) FROM Orders WHERE CustomerId IN (SELECT CustomerId FROM Contacts)").toInt();
    const long orders = scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Orders WHERE CustomerId = %1").arg(customer))
                            .toInt();
    const long contacts =
        scalar(conn, QStringLiteral("SELECT COUNT(*) FROM Contacts WHERE CustomerId = %1").arg(customer)).toInt();
    ASSERT_GT(contacts, 0);
    const QString customerUsed = QStringLiteral("This customer is used by %1 contact%2 and %3 orders, so it cannot be deleted.")
                                     .arg(contacts)
                                     .arg(contacts == 1 ? "" : "s")
                                     .arg(orders);
    const long product = scalar(conn, "SELECT MIN(ProductId) FROM OrderLines").toInt();
    const long lines =
        scalar(conn, QStringLiteral("SELECT COUNT(*) FROM OrderLines WHERE ProductId = %1").arg(product)).toInt();
    ASSERT_GT(orders, 1);
    ASSERT_GT(lines, 1);
    conn.Execute("INSERT INTO Customers (CustomerName) VALUES ('Nobody''s Customer')", nullptr, ado::adCmdText);
    const long unused = scalar(conn, "SELECT MAX(CustomerId) FROM Customers").toInt();

    enum How { ByRecordset, InTransaction, BySql, Insert };
    const struct {
        How how;
        QString table, key;
        long id;
        QString told; // the message, or its start for the engine's own words
        bool refused;
    } cases[] = {
        {ByRecordset, "Customers", "CustomerId", customer, customerUsed, true},
        {InTransaction, "Customers", "CustomerId", customer, customerUsed, true},
        {ByRecordset, "Products", "ProductId", product,
         QStringLiteral("This product is used by %1 order lines, so it cannot be deleted.").arg(lines), true},
        {BySql, "Customers", "CustomerId", customer, "The record cannot be deleted: records of ", true},
        {Insert, "Orders", "CustomerId", 999999, "The record was not saved: it refers to a record of ", true},
        {Insert, "Contacts", "CustomerId", 999999, "The record was not saved: it refers to a record of ", true},
        {ByRecordset, "Customers", "CustomerId", unused, QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told.toStdString());
        const QString where = QStringLiteral(" FROM %1 WHERE %2 = %3").arg(c.table, c.key).arg(c.id);
        const long before = scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt();
        QString heard;
        try {
            if (c.how == BySql) {
                conn.Execute(QStringLiteral("DELETE") + where, nullptr, ado::adCmdText);
            } else if (c.how == Insert) {
                conn.Execute(c.table == QLatin1String("Orders")
                                 ? QStringLiteral("INSERT INTO Orders (OrderDate, CustomerId) VALUES (#1/2/2027#, %1)")
                                       .arg(c.id)
                                 : QStringLiteral("INSERT INTO Contacts (ContactName, CustomerId) VALUES ('Nobody', %1)")
                                       .arg(c.id),
                             nullptr, ado::adCmdText);
            } else {
                if (c.how == InTransaction)
                    conn.BeginTrans();
                ado::Recordset rs;
                rs.Open(QStringLiteral("SELECT *") + where, conn, ado::adOpenKeyset, ado::adLockOptimistic);
                ASSERT_FALSE(rs.IsEOF());
                try {
                    rs.Delete(ado::adAffectCurrent);
                } catch (const vb::Error&) {
                    if (c.how == InTransaction) {
                        // The transaction goes on: a later statement in it still runs.
                        conn.Execute("UPDATE Customers SET City = City WHERE CustomerId = 1", nullptr, ado::adCmdText);
                        conn.RollbackTrans();
                    }
                    throw;
                }
                if (c.how == InTransaction)
                    conn.CommitTrans();
            }
        } catch (const vb::Error& e) {
            heard = e.description();
            EXPECT_EQ(e.number(), ado::detail::ErrRelatedRow) << heard.toStdString();
        }
        if (!c.refused) {
            EXPECT_TRUE(heard.isEmpty()) << heard.toStdString();
            EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*)") + where).toInt(), 0);
            continue;
        }
        EXPECT_TRUE(heard.startsWith(c.told)) << heard.toStdString();
        EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt(), before) << "a row changed";
    }
    EXPECT_EQ(conn.TransactionLevel(), 0);
}

// An order's amount, which its record source sums from the lines, is read again with the
// row: a line added since shows in it at once.
TEST_P(DemoCreation, AResyncedOrderShowsTheAmountOfItsLinesNow) {
    ado::Connection conn;
    ASSERT_NO_FATAL_FAILURE(openNewDemo(conn));
    ado::Recordset order;
    order.Open(QStringLiteral("SELECT OrderId, OrderDate, CustomerId, (SELECT SUM(Quantity * UnitPrice) FROM "
                              "OrderLines WHERE OrderLines.OrderId = Orders.OrderId) AS Amount FROM Orders "
                              "ORDER BY OrderId"),
               conn, ado::adOpenKeyset, ado::adLockOptimistic);
    order.Find(QStringLiteral("OrderId = 7"));
    ASSERT_FALSE(order.IsEOF());
    const double before = order.Fields(QStringLiteral("Amount")).Value().toDouble();
    conn.Execute("INSERT INTO OrderLines (OrderId, ProductId, Quantity, UnitPrice) VALUES (7, 1, 2, 10.25)", nullptr,
                 ado::adCmdText);
    EXPECT_DOUBLE_EQ(order.Fields(QStringLiteral("Amount")).Value().toDouble(), before);
    order.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
    EXPECT_DOUBLE_EQ(order.Fields(QStringLiteral("Amount")).Value().toDouble(), before + 20.5);
    EXPECT_EQ(order.Fields(QStringLiteral("OrderId")).Value().toInt(), 7);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoCreation, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const ::testing::TestParamInfo<SqlTarget>& info) {
                             return info.param == SqlTarget::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

TEST(DemoTables, ReadTheirTypesKeysAndIndexesAndRefuseTheRest) {
    QList<catalog::seed::DeletedWith> deletedWith;
    const catalog::TableDef t = catalog::seed::ParseDemoTable(
        "CREATE TABLE Lines (LineId COUNTER, Note VARCHAR(30), Body MEMO, At DATETIME,\n  Price DOUBLE, Done BOOLEAN, "
        "Photo BLOB, OrderId INTEGER DELETED WITH Orders, INDEX (OrderId, At))",
        &deletedWith);
    EXPECT_EQ(t.name, "Lines");
    EXPECT_EQ(t.primaryKey, QStringList{"LineId"});
    ASSERT_EQ(t.columns.size(), 8u);
    EXPECT_TRUE(t.columns[0].identity);
    EXPECT_EQ(t.columns[1].size, 30);
    EXPECT_EQ(t.columns[2].type, catalog::ColumnType::Memo);
    EXPECT_EQ(t.columns[6].type, catalog::ColumnType::Binary);
    EXPECT_EQ(t.indexes, QList<QStringList>{QStringList({"OrderId", "At"})});
    ASSERT_EQ(deletedWith.size(), 1);
    EXPECT_EQ(deletedWith[0].table, "Lines");
    EXPECT_EQ(deletedWith[0].column, "OrderId");
    EXPECT_EQ(deletedWith[0].parent, "Orders");
    EXPECT_EQ(catalog::seed::ParseDemoTable("CREATE TABLE C (Name VARCHAR(40) PRIMARY KEY)").primaryKey,
              QStringList{"Name"});
    QList<catalog::seed::References> references;
    catalog::seed::ParseDemoTable("CREATE TABLE O (OrderId COUNTER, CustomerId INTEGER REFERENCES Customers)", nullptr,
                                  &references);
    ASSERT_EQ(references.size(), 1);
    EXPECT_EQ(references[0].table, "O");
    EXPECT_EQ(references[0].column, "CustomerId");
    EXPECT_EQ(references[0].parent, "Customers");

    const struct {
        const char* statement;
        const char* reason;
    } refused[] = {
        {"CREATE TABLE T (A INTEGER)", "the table has no key"},
        {"CREATE TABLE T (A COUNTER, B TEXT)", "a column it does not understand: B TEXT"},
        {"CREATE TABLE T (A COUNTER, B INTEGER DEFAULT 1)", "a column it does not understand: B INTEGER DEFAULT 1"},
        {"CREATE TABLE T (A COUNTER, B INTEGER DELETED WITH)",
         "a column it does not understand: B INTEGER DELETED WITH"},
        {"INSERT INTO T (A) VALUES (1)", "not a CREATE TABLE statement"},
    };
    for (const auto& c : refused) {
        try {
            catalog::seed::ParseDemoTable(QString::fromLatin1(c.statement));
            ADD_FAILURE() << c.statement;
        } catch (const vb::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.reason))) << e.description().toStdString();
        }
    }
}

} // namespace
