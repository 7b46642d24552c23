// The generated site's helpers: the connection helper, the cipher and encoder wrappers,
// each created by name as the site's pages do; a computed column read as a grouped search.
#include "../platform/ado/AdoTestDatabase.h"
#include "core/CEncr.h"
#include "platform/com/Objects.h"
#include "platform/crypt/Cipher.h"
#include "support/MailServers.h"
#include "web/GroupedColumn.h"
#include "web/WebClasses.h"
#include "web/clsDb.h"
#include "web/clsGenerateNow.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Tests the site's helper objects along the route its pages take: an object is made from its name
// string and its members are called by name, so a wrong name fails only at run time. create
// registers the classes before it asks for one, and open carries a by-reference argument into
// OpenDbConnection and out again. The last test calls the column reader and the search builder
// directly and feeds the result of the first into the second.
std::unique_ptr<QObject> create(const char* progId) {
    modMain::RegisterWebUtilities();
    return com::CreateObject(QString::fromLatin1(progId));
}

// The member changes its arguments inside the list, so conn goes in as the first element and is
// copied back after the call, also after a failure. The return value is the member's message,
// empty when the connection opened.
QString open(QVariant& conn, const QString& connect) {
    const std::unique_ptr<QObject> db = create("qzWeb.clsDb");
    QVariantList args{conn, connect};
    const QString result = com::CallMethodByRef(db.get(), QStringLiteral("OpenDbConnection"), args).toString();
    conn = args[0];
    return result;
}

} // namespace

TEST(WebHelpers, TheEncoderWrappersRoundTripAndTheCipherNeedsTheInstallationsKey) {
    const std::unique_ptr<QObject> gen = create("qzWeb.clsGenerateNow");
    auto call = [&](const char* member, const QString& text) {
        return com::CallMethod(gen.get(), QString::fromLatin1(member), {text}).toString();
    };
    // The encoded form is two hex digits per character with the digits swapped: a is 61 and
    // becomes 16, so abc gives 162636.
    EXPECT_EQ(call("ObfuscateString", QStringLiteral("abc")), QStringLiteral("162636"));
    // Blanks at both ends are cut off before encoding, so decoding does not bring them back.
    EXPECT_EQ(call("ObfuscateString", QStringLiteral("  abc  ")), QStringLiteral("162636"));
    EXPECT_EQ(call("UnobfuscateString", QStringLiteral("162636")), QStringLiteral("abc"));
    // Digits are taken in pairs; the seventh has no partner and is dropped.
    EXPECT_EQ(call("UnobfuscateString", QStringLiteral("1626363")), QStringLiteral("abc"));

    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("cipher.key"));
    // Points to a file that does not exist yet, so the first GetDES call meets an installation
    // without a key.
    cipher::setKeyFile(keyFile);
    EXPECT_EQ(call("GetDES", QStringLiteral("secret")), QString());
    EXPECT_FALSE(QFile::exists(keyFile)) << "a page never makes a key of its own";
    // Encrypting through CEncr makes the key file as a side effect, which GetDES above did not.
    // The assertion is fatal because the token below needs that key.
    ASSERT_FALSE(CEncr().EncryptString(QStringLiteral("x")).isEmpty()); // the installation's key now exists
    const QString token = call("GetDES", QStringLiteral("secret"));
    EXPECT_NE(token, QStringLiteral("secret"));
    EXPECT_EQ(CEncr().DecryptString(token), QStringLiteral("secret"));
    // Set back before the temporary folder goes, since the setting outlives this test and would
    // leave later ones with a path into a deleted folder.
    cipher::setKeyFile(QString());
}

TEST(WebHelpers, OpenDbConnectionHandsOverAnOpenConnectionOrTheProvidersMessage) {
    adotest::TestDatabase file(adotest::Engine::Sqlite);
    ASSERT_FALSE(file.connectionString().isEmpty()) << file.error().toStdString();
    // A plain string comes first, so the type check below proves that a connection was really put
    // in its place.
    QVariant conn = QStringLiteral("before");
    EXPECT_EQ(open(conn, file.connectionString()), QString());
    ASSERT_TRUE(conn.canConvert<ado::Connection>());
    EXPECT_EQ(conn.value<ado::Connection>().State(), ado::adStateOpen);
    conn.value<ado::Connection>().Close();

    conn = QStringLiteral("before");
    // The folder does not exist, so the file can be neither opened nor created, and the message is
    // expected to name it.
    const QString missing = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/none.db");
    const QString message = open(conn, missing);
    EXPECT_TRUE(message.contains(QLatin1String("none.db"))) << message.toStdString();
    // A failed call leaves the caller's variable as it was, neither emptied nor holding a closed
    // connection.
    EXPECT_EQ(conn, QVariant(QStringLiteral("before")));

    adotest::TestDatabase server(adotest::Engine::Postgres);
    ASSERT_FALSE(server.connectionString().isEmpty()) << server.error().toStdString();
    EXPECT_EQ(open(conn, server.connectionString()), QString());
    ASSERT_TRUE(conn.canConvert<ado::Connection>());
    EXPECT_EQ(conn.value<ado::Connection>().State(), ado::adStateOpen);
    conn.value<ado::Connection>().Close();
}

TEST(WebHelpers, OpenDbConnectionGivesUpOnASilentServerAfterTenSeconds) {
    qztest::SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    QVariant conn = 42;
    QElapsedTimer clock;
    clock.start();
    // The comma in the data source separates host and port, as SQL Server connection strings write
    // it, and so leads the attempt to the listener.
    const QString message = open(
        conn,
        QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=x;User ID=u").arg(silent.port()));
    const qint64 waited = clock.elapsed();
    EXPECT_FALSE(message.isEmpty());
    // At least 9.5 seconds shows that the attempt waited for its limit and was not refused early;
    // the upper bound of 12 leaves two seconds for a slow machine.
    EXPECT_GE(waited, 9500);
    EXPECT_LT(waited, 12000);
    EXPECT_EQ(conn, QVariant(42));
}

// A column a sub-select computes for each row from the rows of another table that name it is
// read off the list's statement, so that its search finds those rows in one grouped pass; any
// other shape is left to the sub-select for every row.
TEST(WebHelpers, AComputedColumnIsReadAsAGroupedSearchOnlyInItsPlainShape) {
    const QString demo = QStringLiteral(
        "SELECT OrderId, OrderDate, CustomerId, DueDate, Shipped,\n"
        "       (SELECT SUM(Quantity * UnitPrice) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) AS Amount,\n"
        "       Notes\n FROM Orders ORDER BY OrderId");
    // For demo and Amount the outer row is known by OrderId, the inner rows are grouped by
    // OrderLines.OrderId, and the aggregate is the text between the sub-select's SELECT and FROM.
    const struct {
        QString statement;
        // Matched without regard to case, as the rows for Amount and amount show; OrderId is a
        // plain column and gives nothing.
        const char* column;
        // The key is the column's name in the result, not in the table: o.OrderId AS No gives No.
        // The group keeps the inner alias, l.OrderId, on whichever side of the equals sign it
        // stands.
        web::GroupedColumn grouped; // key empty: not taken
    } cases[] = {
        {demo, "Amount", {"OrderId", "OrderLines.OrderId", "OrderLines", "SUM(Quantity * UnitPrice)"}},
        {demo, "amount", {"OrderId", "OrderLines.OrderId", "OrderLines", "SUM(Quantity * UnitPrice)"}},
        {demo, "OrderId", {}},
        {QStringLiteral("SELECT o.OrderId AS No, (SELECT max(l.UnitPrice) FROM OrderLines AS l WHERE o.OrderId = "
                        "l.OrderId) Dearest FROM Orders o ORDER BY 2 DESC"),
         "Dearest", {"No", "l.OrderId", "OrderLines AS l", "max(l.UnitPrice)"}},
        // Some orders only: their own sub-selects may cost less than a pass over every line.
        {QStringLiteral("SELECT o.OrderId, (SELECT SUM(l.Quantity) FROM OrderLines l WHERE o.OrderId = l.OrderId) AS "
                        "A FROM Orders o WHERE o.Shipped = 0"), "A", {}},
        {QStringLiteral("SELECT TOP 10 OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT [Order Id], 'x FROM y, z' AS Label, (SELECT AVG([Qty]) FROM [Order Lines] WHERE "
                        "[Order Lines].[Order Id] = Orders.[Order Id]) AS [Mean Qty] FROM Orders"),
         "Mean Qty", {"Order Id", "[Order Lines].[Order Id]", "[Order Lines]", "AVG([Qty])"}},
        // A count or a total has a value for a row no other row names.
        {QStringLiteral("SELECT OrderId, (SELECT COUNT(*) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) "
                        "AS Lines FROM Orders"), "Lines", {}},
        {QStringLiteral("SELECT OrderId, (SELECT TOTAL(Quantity) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) AS Q FROM Orders"), "Q", {}},
        // The aggregate names the outer row; the other table is named otherwise than plainly.
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity * Orders.Rate) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderId = Orders.OrderId) AS A "
                        "FROM Orders"), "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId "
                        "AND Quantity > 0) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId >= "
                        "Orders.OrderId) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines JOIN Products ON 1 = 1 WHERE "
                        "OrderLines.OrderId = Orders.OrderId) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) * 2 AS A FROM Orders"), "A", {}},
        // The row's naming column is not in the result, or a result row is not one row.
        {QStringLiteral("SELECT Notes, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) "
                        "AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT DISTINCT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) AS A FROM Orders"), "A", {}},
        {QStringLiteral("SELECT Orders.OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = "
                        "Orders.OrderId) AS A FROM Orders JOIN Customers ON Customers.CustomerId = Orders.CustomerId"),
         "A", {}},
        {QStringLiteral("SELECT OrderId, (SELECT SUM(Quantity) FROM OrderLines WHERE OrderLines.OrderId = Orders.OrderId) "
                        "AS A FROM Orders UNION SELECT 1, 2"), "A", {}},
    };
    for (const auto& c : cases) {
        const std::optional<web::GroupedColumn> got = web::groupedColumn(c.statement, QString::fromLatin1(c.column));
        SCOPED_TRACE(c.statement.toStdString());
        // A difference ends the test at once, so past this line an empty result is an expected one
        // with no parts to compare.
        ASSERT_EQ(got.has_value(), !c.grouped.key.isEmpty());
        if (!got)
            continue;
        EXPECT_EQ(got->key, c.grouped.key);
        EXPECT_EQ(got->group, c.grouped.group);
        EXPECT_EQ(got->from, c.grouped.from);
        EXPECT_EQ(got->aggregate, c.grouped.aggregate);
    }
    // Its search: the phrase's condition on the aggregate, in the grouped pass.
    QVariantList bound;
    // The phrase 4711 is a number, so it goes into the list of bound values behind the question
    // mark; the brackets keep the aggregate together as one side of the comparison.
    EXPECT_EQ(web::clsGenerateNow::GroupedSearch(*web::groupedColumn(demo, QStringLiteral("Amount")), QLatin1Char('C'),
                                                 QStringLiteral("4711"), bound),
              QStringLiteral("SELECT OrderLines.OrderId FROM OrderLines GROUP BY OrderLines.OrderId HAVING "
                             "(SUM(Quantity * UnitPrice)) = ?"));
    EXPECT_EQ(bound, QVariantList{qlonglong(4711)});
    // A phrase that is no number cannot equal a sum, so the answer is an empty statement and there
    // is no search to run.
    EXPECT_TRUE(web::clsGenerateNow::GroupedSearch(*web::groupedColumn(demo, QStringLiteral("Amount")), QLatin1Char('C'),
                                                   QStringLiteral("Calanton"), bound)
                    .isEmpty());
}
