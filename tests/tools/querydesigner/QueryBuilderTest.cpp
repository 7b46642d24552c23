// The query builder without a window: tables from the database, the SQL text of each
// syntax (run on both engines), the parse of the SQL pane and the query files.
#include "tools/querydesigner/QueryFixture.h"

#include "platform/ui/ScriptedAnswerer.h"
#include "platform/vb/Error.h"
#include "platform/widgets/querybuilder/QueryBuilder.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QStyleOptionViewItem>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace widgets;
using qdtest::Engine;
using qdtest::QueryFixture;

namespace {

// Checks the query builder through its model, its panes and its files. A query comes in as parsed
// text or as tables, joins and rows set in the model, is held there in a neutral form, and is
// written out by the SQL pane in the chosen syntax. Tests of the QueryBuilderEngines class run on
// SQLite and on PostgreSQL, and several also execute the text and compare the rows; the plain ones
// open no database. Exact texts are compared throughout, so a change of spacing, quoting or clause
// order in the writer shows up here.
QStringList fieldNames(const qbTable& t) {
    QStringList out;
    for (const qbField& f : t.fields)
        out << f.name + (f.key ? QStringLiteral("(key)") : QString());
    return out;
}

// Orders o joined to Customers c; names of customers beginning with A that ordered from
// 2024-01-05 on, with the amounts, distinct, the first ten.
void buildJoinedModel(qbQueryBuilder& qb) {
    qbTable& o = qb.addTable(QStringLiteral("Orders"));
    o.caption = QStringLiteral("o");
    // The first table is finished before the second is added, so its reference is not used after
    // the list has grown.
    qbTable& c = qb.addTable(QStringLiteral("Customers"));
    // The captions serve as the aliases in the SQL text. The join and the grid rows name their
    // tables by them, so they have to be set first.
    c.caption = QStringLiteral("c");
    qb.tablesAdded();
    qb.addJoin(
        {QStringLiteral("o"), QStringLiteral("CustomerId"), QStringLiteral("c"), QStringLiteral("Id"), qbInnerJoin});
    QueryModel& m = qb.model();
    // Fills in only the expression and its table; all else in the row keeps its default until it
    // is set below.
    const auto column = [](const char* field, const char* table) {
        qbGridRow r;
        r.expression = QString::fromLatin1(field);
        r.table = QString::fromLatin1(table);
        return r;
    };
    qbGridRow name = column("Name", "c");
    name.sortType = qbSortAscending;
    // sortOrder ranks the sorted columns among each other: 1 and 2 give ORDER BY c.Name, o.Amount.
    name.sortOrder = 1;
    // The model holds patterns with the wildcard '*'; a syntax that needs '%' gets it when the
    // text is written.
    name.criteria = QStringLiteral("LIKE 'A*'");
    qbGridRow amount = column("Amount", "o");
    amount.sortType = qbSortAscending;
    amount.sortOrder = 2;
    qbGridRow date = column("OrderDate", "o");
    // The column takes part in the WHERE clause without appearing in the SELECT list.
    date.output = false;
    // A date stands between '#' signs in the model, whichever syntax is chosen for the text.
    date.criteria = QStringLiteral(">= #2024-01-05#");
    m.rows = {name, amount, date};
    qb.setDistinct(true);
    // TOP is a text and not a number; "0" stands for none, as the query file test below shows.
    qb.setTop(QStringLiteral("10"));
}

class QueryBuilderEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        m_fixture = std::make_unique<QueryFixture>(GetParam());
        // A fatal failure in SetUp keeps the test body from running, so a run without the
        // PostgreSQL server is reported as failed and not passed over.
        ASSERT_FALSE(m_fixture->connection().isEmpty()) << "QZ_TEST_PG_HOST is not set: no PostgreSQL server";
        // The connection comes before any table is added, because addTable reads the columns and
        // keys from the database.
        m_qb.connect(m_fixture->connection());
        m_qb.setSQLPane(&m_sql);
    }
    // Members are destroyed in reverse order, so the pane and the builder go before the fixture
    // that provides their database.
    std::unique_ptr<QueryFixture> m_fixture;
    qbQueryBuilder m_qb;
    qbSQLPane m_sql;
};

TEST_P(QueryBuilderEngines, AnAddedTableHasStarItsColumnsInOrderAndItsKey) {
    const qbTable& t = m_qb.addTable(QStringLiteral("Orders"));
    // The star takes index 0, so the columns of the table start at index 1.
    EXPECT_EQ(fieldNames(t), QStringList({"*", "Id(key)", "CustomerId", "Amount", "OrderDate"}));
    EXPECT_EQ(t.fields[0].pictureKey, QStringLiteral("allfields"));
    EXPECT_EQ(t.fields[1].pictureKey, QStringLiteral("keyfield"));
    EXPECT_EQ(t.fields[2].pictureKey, QStringLiteral("field"));
    // The foreign key is kept with the field as "table.column" of the table it refers to.
    EXPECT_EQ(t.fields[2].properties.value(QStringLiteral("FK")).toString(), QStringLiteral("Customers.Id"));
    EXPECT_EQ(qbQueryBuilder::dataTypeName(t.fields[1].type), QStringLiteral("Integer"));
    // A second copy has a caption of its own; a view has its columns, no key.
    EXPECT_EQ(m_qb.addTable(QStringLiteral("Orders")).caption, QStringLiteral("Orders_1"));
    const qbTable& v = m_qb.addTable(QStringLiteral("BigOrders"));
    EXPECT_EQ(fieldNames(v), QStringList({"*", "Id", "CustomerId", "Amount", "OrderDate"}));
    m_qb.tablesAdded();
    // With no grid rows the query selects everything, and tables without a join are listed with
    // commas. AS is written only where the caption differs from the table's name, here for the
    // second copy.
    EXPECT_EQ(m_sql.text(), QStringLiteral("SELECT *\nFROM Orders, Orders AS Orders_1, BigOrders"));
}

// One exact text per syntax, and each returns the same rows on either engine.
TEST_P(QueryBuilderEngines, EachSyntaxWritesItsOwnTextAndGivesTheSameRows) {
    buildJoinedModel(m_qb);
    const QString from = QStringLiteral("FROM Orders AS o INNER JOIN Customers AS c ON o.CustomerId = c.Id\n");
    const QString head = QStringLiteral("SELECT DISTINCT TOP 10 c.Name, o.Amount\n");
    const QString tail = QStringLiteral("ORDER BY c.Name, o.Amount");
    // The same model gives each of these texts. Oracle gets its table aliases without AS; Access
    // keeps '*' and the '#' dates of the model; the others write '%' and quoted dates.
    const struct {
        int syntax;
        QString text;
    } cases[] = {
        {qbGeneric, head + from + "WHERE c.Name LIKE 'A%' AND o.OrderDate >= '2024-01-05'\n" + tail},
        {qbMSSQL, head + from + "WHERE c.Name LIKE 'A%' AND o.OrderDate >= '2024-01-05'\n" + tail},
        {qbOracle,
         head + "FROM Orders o INNER JOIN Customers c ON o.CustomerId = c.Id\n" +
             "WHERE c.Name LIKE 'A%' AND o.OrderDate >= '2024-01-05'\n" + tail},
        {qbAccess, head + from + "WHERE c.Name LIKE 'A*' AND o.OrderDate >= #2024-01-05#\n" + tail},
        {qbOpenSQL, head + from + "WHERE c.Name LIKE 'A%' AND o.OrderDate >= '2024-01-05'\n" + tail},
    };
    for (const auto& c : cases) {
        m_sql.setSyntax(c.syntax);
        m_sql.reformat();
        EXPECT_EQ(m_sql.text(), c.text) << qbSyntaxName(c.syntax).toStdString();
        // Neither engine knows TOP itself, so the text has to be translated on its way there.
        // Values are joined by '|' and rows by ';', in the order the text asks for.
        EXPECT_EQ(QueryFixture::rows(m_qb.connection(), m_sql.text()), QStringLiteral("Acme|3;Acme|30;Alpha|20"))
            << qbSyntaxName(c.syntax).toStdString();
        // Read back in its own syntax, the text is the same.
        m_qb.parse(m_sql.text());
        // Parsing has replaced the model, so the next pass starts from what was read here. '%' and
        // quoted dates must have turned back into the neutral form, or the Access text that
        // follows the Oracle one would come out wrong.
        EXPECT_EQ(m_sql.text(), c.text) << qbSyntaxName(c.syntax).toStdString();
    }
}

// A name typed without its table, that two tables of the query hold, is written with the
// first of them wherever it stands (column, expression, criteria, sort): the engine would
// otherwise refuse it as ambiguous.
TEST_P(QueryBuilderEngines, ANameTwoTablesShareIsQualifiedWithItsTable) {
    // The order matters: Orders is added first, so a bare Id is taken to be Orders.Id.
    m_qb.addTable(QStringLiteral("Orders"));
    m_qb.addTable(QStringLiteral("Customers"));
    m_qb.tablesAdded();
    m_qb.addJoin({QStringLiteral("Orders"), QStringLiteral("CustomerId"), QStringLiteral("Customers"),
                  QStringLiteral("Id"), qbInnerJoin});
    qbGridRow id;
    id.expression = QStringLiteral("Id");
    id.criteria = QStringLiteral("> 4");
    id.sortType = qbSortAscending;
    id.sortOrder = 1;
    qbGridRow name;
    name.expression = QStringLiteral("Name");
    name.table = QStringLiteral("Customers");
    qbGridRow ten;
    // Within the expression only Id is qualified. Amount exists in Orders alone and stays as
    // typed.
    ten.expression = QStringLiteral("Id * 10 + Amount");
    ten.alias = QStringLiteral("Ten");
    m_qb.model().rows = {id, name, ten};
    m_sql.setSyntax(qbGeneric);
    // The rows were put straight into the model, so the pane is told to write its text anew.
    m_sql.reformat();
    EXPECT_EQ(m_sql.text(),
              QStringLiteral("SELECT Orders.Id, Customers.Name, Orders.Id * 10 + Amount AS Ten\n"
                             "FROM Orders INNER JOIN Customers ON Orders.CustomerId = Customers.Id\n"
                             "WHERE Orders.Id > 4\nORDER BY Orders.Id"));
    // Two orders have an Id above 4: 5 * 10 + 3 gives 53 and 6 * 10 + 30 gives 90.
    EXPECT_EQ(QueryFixture::rows(m_qb.connection(), m_sql.text()), QStringLiteral("5|Acme|53;6|Acme|90"));
}

TEST_P(QueryBuilderEngines, ParsingRebuildsTablesJoinsAndRows) {
    // The text mixes bracketed and plain names and aliases with and without AS; the model keeps
    // the bare names.
    m_qb.parse(QStringLiteral("SELECT [o].[Id], c.Name FROM Orders AS o INNER JOIN Customers c ON o.CustomerId = "
                              "c.Id WHERE o.Amount > 5 ORDER BY c.Name DESC"));
    const QueryModel& m = m_qb.model();
    ASSERT_EQ(m.tables.size(), 2u);
    EXPECT_EQ(m.tables[0].caption, QStringLiteral("o"));
    EXPECT_EQ(m.tables[0].name, QStringLiteral("Orders"));
    EXPECT_EQ(m.tables[1].caption, QStringLiteral("c"));
    EXPECT_EQ(fieldNames(m.tables[1]), QStringList({"*", "Id(key)", "Name"}));
    ASSERT_EQ(m.joins.size(), 1u);
    EXPECT_EQ(m.joins[0].type, qbInnerJoin);
    EXPECT_EQ(m.joins[0].source + "." + m.joins[0].sourceField + "=" + m.joins[0].target + "." + m.joins[0].targetField,
              QStringLiteral("o.CustomerId=c.Id"));
    // The two selected columns come first. The third row exists only for the condition on Amount,
    // so it has criteria but no output.
    ASSERT_EQ(m.rows.size(), 3u);
    EXPECT_EQ(m.rows[2].expression, QStringLiteral("Amount"));
    EXPECT_FALSE(m.rows[2].output);
    EXPECT_EQ(m.rows[2].criteria, QStringLiteral("> 5"));
    EXPECT_EQ(m.rows[1].sortType, qbSortDescending);
    EXPECT_EQ(m_sql.text(),
              QStringLiteral("SELECT o.Id, c.Name\nFROM Orders AS o INNER JOIN Customers AS c ON "
                             "o.CustomerId = c.Id\nWHERE o.Amount > 5\nORDER BY c.Name DESC"));
    // The rows come back joined by ';', so the number of pieces is the number of rows.
    EXPECT_EQ(QueryFixture::rows(m_qb.connection(), m_sql.text()).split(';').size(), 5);
    // Kept in order to return to the query with two tables after the lowercase query has replaced
    // it.
    const QString parsed = m_sql.text();

    // A name written in another case finds the table's columns.
    m_qb.parse(QStringLiteral("SELECT * FROM customers"));
    EXPECT_EQ(fieldNames(m_qb.model().tables[0]), QStringList({"*", "Id(key)", "Name"}));
    EXPECT_EQ(QueryFixture::rows(m_qb.connection(), m_sql.text()).split(';').size(), 3);
    m_qb.parse(parsed);

    // Anything else fails, and the query stays.
    const QString& before = parsed;
    for (const char* bad : {"SELECT 1 UNION SELECT 2", "UPDATE Orders SET Amount = 1", "SELECT * FROM",
                            "SELECT Id FROM Orders; DELETE FROM Orders", "SELECT * FROM Orders WHERE (Amount > 1"}) {
        EXPECT_THROW(m_qb.parse(QString::fromLatin1(bad)), vb::Error) << bad;
        // Text and tables must both survive, so a parse may not touch the model until the whole
        // text has been accepted. The last of the bad texts fails only at its end, where the
        // parenthesis is still open.
        EXPECT_EQ(m_sql.text(), before) << bad;
        EXPECT_EQ(m_qb.model().tables.size(), 2u) << bad;
    }
}

TEST_P(QueryBuilderEngines, ASavedQueryLoadsIntoAFreshEngine) {
    buildJoinedModel(m_qb);
    // The place of the table in the diagram belongs to the design and has to be saved with it.
    m_qb.model().tables[0].place = QPoint(600, 450);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("orders.qzq"));
    m_qb.saveQueryFile(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_FALSE(content.contains("Provider")) << "no connection string in a query file";
    // The file may be passed on to others, so the connection must not appear in any part of it.
    EXPECT_FALSE(content.contains(m_fixture->connection().toUtf8()));
    const QJsonObject o = QJsonDocument::fromJson(content).object();
    EXPECT_EQ(o.value("format").toString(), QStringLiteral("qzq"));
    EXPECT_EQ(o.value("version").toInt(), 1);

    qbQueryBuilder fresh;
    qbSQLPane pane;
    // Here the pane is attached before the connection is made, the other way round from SetUp;
    // both orders have to work.
    fresh.setSQLPane(&pane);
    fresh.connect(m_fixture->connection());
    ASSERT_TRUE(fresh.loadQueryFile(path));
    // Compares the text written from the loaded design with the one from the design that was
    // saved.
    EXPECT_EQ(pane.text(), m_sql.text());
    EXPECT_TRUE(fresh.distinct());
    EXPECT_EQ(fresh.top(), QStringLiteral("10"));
    ASSERT_EQ(fresh.model().tables.size(), 2u);
    EXPECT_EQ(fresh.model().tables[0].caption, QStringLiteral("o"));
    EXPECT_EQ(fresh.model().tables[0].place, QPoint(600, 450));
    EXPECT_EQ(fieldNames(fresh.model().tables[1]), QStringList({"*", "Id(key)", "Name"}));
    ASSERT_EQ(fresh.model().joins.size(), 1u);
    EXPECT_EQ(fresh.model().joins[0].sourceField, QStringLiteral("CustomerId"));

    // A text typed into the SQL pane and exported before it was read keeps what was typed,
    // even one the builder cannot show.
    const QString typed = QStringLiteral("SELECT Id FROM Orders UNION SELECT Id FROM Customers");
    // The text is replaced without being parsed, so pane and model now disagree: the model still
    // holds the joined query. A UNION is also something parse refuses, as the test above shows.
    m_sql.setPlainText(typed);
    m_qb.saveQueryFile(path);
    qbQueryBuilder again;
    qbSQLPane againPane;
    again.setSQLPane(&againPane);
    again.connect(m_fixture->connection());
    ASSERT_TRUE(again.loadQueryFile(path));
    // The file therefore carries the typed text next to the design, and loading must not overwrite
    // that text with one made from the design.
    EXPECT_EQ(againPane.text(), typed);
    EXPECT_EQ(again.model().tables.size(), 2u) << "the design itself loads as it was";
}

INSTANTIATE_TEST_SUITE_P(Backends, QueryBuilderEngines, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // The name becomes part of the test's name, where googletest accepts
                             // only letters, digits and underscores and wants each one to be
                             // unique.
                             return qdtest::engineName(info.param).toStdString();
                         });

TEST(QueryBuilder, ARefusedConnectionRaisesTheProvidersMessage) {
    qbQueryBuilder qb;
    try {
        // The folder does not exist, so the connection cannot be opened.
        qb.connect(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/folder/app.db"));
        // Reached only if connect returns normally; without it a connection that raises nothing
        // would pass.
        FAIL() << "connected";
    } catch (const vb::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
    }
    // A failed attempt must not leave the builder looking connected.
    EXPECT_FALSE(qb.isConnected());
}

TEST(QueryBuilder, NamesAreQuotedOnlyWhereNeededInEachSyntaxsWay) {
    QueryModel m;
    // The model parses without a database, so it knows no columns and has to go by the text alone.
    m.parse(QStringLiteral("SELECT [Order Lines].[Unit Price] AS [Net], [Order Lines].Qty FROM [Order Lines] "
                           "WHERE [Order Lines].[Unit Price] BETWEEN 1 AND 5 AND Qty <> 0 OR Qty IS NULL"),
            qbMSSQL);
    // AND binds more tightly than OR, so the condition has two alternatives, and each is written
    // in its own parentheses. %1 takes the price column as each syntax quotes it.
    const QString where = QStringLiteral("\nWHERE (%1 BETWEEN 1 AND 5 AND Qty <> 0) OR (Qty IS NULL)");
    // With a single table the qualifier is left out, and Net loses the brackets it does not need.
    EXPECT_EQ(m.sql(qbMSSQL),
              QStringLiteral("SELECT [Unit Price] AS Net, Qty\nFROM [Order Lines]") +
                  where.arg(QStringLiteral("[Unit Price]")));
    EXPECT_EQ(m.sql(qbGeneric),
              QStringLiteral("SELECT \"Unit Price\" AS Net, Qty\nFROM \"Order Lines\"") +
                  where.arg(QStringLiteral("\"Unit Price\"")));
    EXPECT_EQ(m.sql(qbOpenSQL),
              QStringLiteral("SELECT Unit Price AS Net, Qty\nFROM Order Lines") +
                  where.arg(QStringLiteral("Unit Price")));
    // A reserved word as a name is quoted too; grouping and HAVING come back as written.
    m.parse(
        QStringLiteral("SELECT \"Order\", SUM(Amount) AS Total FROM Sales GROUP BY \"Order\" HAVING SUM(Amount) > 10 "
                       "ORDER BY \"Order\""),
        qbGeneric);
    // Order is a keyword of SQL and would be misread without its quotes, although it has no space
    // in it.
    EXPECT_EQ(m.sql(qbGeneric),
              QStringLiteral("SELECT \"Order\", SUM(Amount) AS Total\nFROM Sales\nGROUP BY "
                             "\"Order\"\nHAVING SUM(Amount) > 10\nORDER BY \"Order\""));
    // The same model written for another syntax: only the quoting changes.
    EXPECT_EQ(m.sql(qbAccess),
              QStringLiteral("SELECT [Order], SUM(Amount) AS Total\nFROM Sales\nGROUP BY "
                             "[Order]\nHAVING SUM(Amount) > 10\nORDER BY [Order]"));
}

// Each text is read and written again in the same syntax.
TEST(QueryBuilder, ParsedTextsAreWrittenBackInTheirSyntax) {
    // The written form is the uniform one: keywords in capitals, AS added before table aliases,
    // OUTER, the closing semicolon and needless parentheses dropped. The Access date 1/31/2024 is
    // read as month, day, year and written as 2024-01-31.
    const struct {
        int syntax;
        const char* text;
        const char* written;
    } cases[] = {
        {qbGeneric, "select top 5 percent * from Orders", "SELECT TOP 5 PERCENT *\nFROM Orders"},
        {qbGeneric, "SELECT DISTINCT o.Amount AS Total FROM Orders o, Customers c WHERE o.CustomerId = c.Id",
         "SELECT DISTINCT o.Amount AS Total\nFROM Orders AS o, Customers AS c\nWHERE o.CustomerId = c.Id"},
        {qbGeneric, "SELECT c.Name FROM Customers c RIGHT OUTER JOIN Orders o ON c.Id = o.CustomerId AND c.Id = o.Id",
         "SELECT c.Name\nFROM Customers AS c RIGHT JOIN Orders AS o ON c.Id = o.CustomerId AND c.Id = o.Id"},
        {qbAccess,
         "SELECT o.Id FROM (Orders AS o LEFT JOIN Customers AS c ON o.CustomerId = c.Id) WHERE (o.OrderDate < "
         "#1/31/2024#) AND (c.Name LIKE 'B?av*' OR c.Name IS NULL)",
         "SELECT o.Id\nFROM Orders AS o LEFT JOIN Customers AS c ON o.CustomerId = c.Id\nWHERE o.OrderDate < "
         "#2024-01-31# AND (c.Name LIKE 'B?av*' OR c.Name IS NULL)"},
        {qbGeneric, "SELECT o.Id FROM Orders o WHERE o.Id IN (1, 2) OR o.Id = 5 OR o.Amount >= 10 ORDER BY 1",
         "SELECT o.Id\nFROM Orders AS o\nWHERE (o.Id IN (1, 2)) OR (o.Id = 5) OR (o.Amount >= 10)\nORDER BY 1"},
        {qbGeneric, "SELECT Amount * 2 AS Twice FROM Orders;", "SELECT Amount * 2 AS Twice\nFROM Orders"},
        // A subquery in the column list keeps its parentheses, or the text is no longer SQL.
        {qbGeneric, "SELECT Id, (SELECT SUM(Qty) FROM Lines WHERE Lines.OrderId = Orders.Id) AS Amount FROM Orders",
         "SELECT Id, (SELECT SUM(Qty) FROM Lines WHERE Lines.OrderId = Orders.Id) AS Amount\nFROM Orders"},
    };
    for (const auto& c : cases) {
        QueryModel m;
        m.parse(QString::fromLatin1(c.text), c.syntax);
        EXPECT_EQ(m.sql(c.syntax), QString::fromLatin1(c.written)) << c.text;
        QueryModel again;
        // The written text is read once more and must come out unchanged, so opening and saving a
        // query again does not keep altering it.
        again.parse(m.sql(c.syntax), c.syntax);
        EXPECT_EQ(again.sql(c.syntax), m.sql(c.syntax)) << c.text;
    }
    // More alternatives than the grid has columns for, or a join that is no comparison.
    for (const char* bad : {"SELECT * FROM Orders WHERE Id = 1 OR Id = 2 OR Id = 3 OR Id = 4",
                            "SELECT * FROM Orders o INNER JOIN Customers c ON o.Amount > c.Id",
                            "SELECT * FROM Orders INNER JOIN Orders ON Orders.Id = Orders.Id",
                            "SELECT * FROM (SELECT Id FROM Orders) AS x", "DELETE FROM Orders"}) {
        QueryModel m;
        // Three alternatives still fit, as the IN case above shows, and the fourth is refused. The
        // other texts fail for a join by '>', one table twice under the same name, a subquery in
        // FROM, and a statement that is no SELECT.
        EXPECT_THROW(m.parse(QString::fromLatin1(bad), qbGeneric), vb::Error) << bad;
    }
}

TEST(QueryBuilder, RefusedQueryFilesLoadAsFalseAndLeaveTheQuery) {
    QTemporaryDir dir;
    // Returns the full path for loadQueryFile. The file closes when the lambda returns, so its
    // content is on disk before the load.
    const auto write = [&dir](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    };
    qbQueryBuilder qb;
    qbSQLPane pane;
    qb.setSQLPane(&pane);
    // Gives the builder a query whose text can be compared after each refusal.
    qb.parse(QStringLiteral("SELECT Id FROM Orders"));
    const QString before = pane.text();
    // The closing brace is left off on purpose: each case appends it itself, and the last one can
    // add further keys before it.
    const QByteArray good = R"({"format":"qzq","version":1,"tables":[{"name":"Orders","caption":"Orders"}],"joins":[],)"
                            R"("rows":[{"expression":"Id","table":"Orders"}],"distinct":false,"top":"0","syntax":0)";
    // Each case alters one thing in the good text, so only one reason for refusal applies. Texts
    // ending in "(" expect a detail from the JSON reader behind them. The big file is valid JSON
    // followed by 17 MB of spaces, so nothing but its size speaks against it.
    const struct {
        const char* name;
        QString path;
        const char* why;
    } refused[] = {
        {"missing", dir.filePath(QStringLiteral("none.qzq")), "it does not exist"},
        {"foreign", write("foreign.qzq", QByteArray(good).replace("qzq", "xyz") + "}"), "it is not a query file"},
        {"damaged", write("damaged.qzq", good.left(40)), "it is not a query file ("},
        {"newer", write("newer.qzq", QByteArray(good).replace("\"version\":1", "\"version\":2") + "}"),
         "it was saved by a newer version of the program"},
        {"join to nothing",
         write("join.qzq", QByteArray(good).replace("\"joins\":[]", R"("joins":[{"source":"x"}])") + "}"),
         "a join is damaged"},
        {"row of no table", write("row.qzq", QByteArray(good).replace("\"table\":\"Orders\"", "\"table\":\"X\"") + "}"),
         "a row of the grid names a table the query has not"},
        {"bad TOP", write("top.qzq", QByteArray(good).replace("\"top\":\"0\"", "\"top\":\"all\"") + "}"),
         "its TOP value is damaged"},
        {"not JSON", write("binary.qzq", QByteArray("\x00\x01\x02", 3)), "it is not a query file ("},
        {"over 16 MB", write("big.qzq", good + "}" + QByteArray(17 * 1024 * 1024, ' ')), "it is larger than 16 MB"},
    };
    for (const auto& r : refused) {
        QString why;
        EXPECT_FALSE(qb.loadQueryFile(r.path, &why)) << r.name;
        // Only the beginning is compared, because a detail may follow the reason.
        EXPECT_TRUE(why.startsWith(QLatin1String(r.why))) << r.name << ": " << why.toStdString();
        // A file has to be checked as a whole before any of it is taken over, or a refusal at the
        // last key would leave half a query behind.
        EXPECT_EQ(pane.text(), before) << r.name;
    }
    // Keys it does not know are passed over.
    EXPECT_TRUE(qb.loadQueryFile(write("extra.qzq", good + R"(,"comment":"kept aside","future":[1,2]})")));
    // The file's TOP of "0" adds no TOP clause to the text.
    EXPECT_EQ(pane.text(), QStringLiteral("SELECT Id\nFROM Orders"));
}

// The grid shows a date bare as yyyy-mm-dd and reads one so; quoted texts and names stay.
TEST(QueryBuilder, TheGridShowsAndReadsDatesAsYearMonthDay) {
    const struct {
        const char* neutral; // as the query holds it
        const char* grid; // as the grid shows it
    } shown[] = {
        {">= #2024-01-05#", ">= 2024-01-05"},
        {"BETWEEN #2024-01-01# AND #2024-12-31 10:30:00#", "BETWEEN 2024-01-01 AND 2024-12-31 10:30:00"},
        {"= '#2024-01-05#'", "= '#2024-01-05#'"},
        {"= [#2024-01-05#]", "= [#2024-01-05#]"},
        {"LIKE 'A*'", "LIKE 'A*'"},
        {"> 2024", "> 2024"},
        {"= #not a date#", "= #not a date#"},
    };
    for (const auto& c : shown)
        EXPECT_EQ(qbGridText(QString::fromLatin1(c.neutral)), QString::fromLatin1(c.grid)) << c.neutral;
    // Only a real calendar date standing by itself is taken. 2024-1-5 9:15 is filled up to
    // 2024-01-05 9:15:00, while 30 February, a date with a letter or a fifth digit before it,
    // quoted text and the subtraction 2024 - 1 stay as typed. A date already between '#' signs is
    // not touched either.
    const struct {
        const char* typed;
        const char* neutral;
    } read[] = {
        {">= 2024-01-05", ">= #2024-01-05#"},
        {"< 2024-1-5 9:15", "< #2024-01-05 9:15:00#"},
        {">= #1/31/2024#", ">= #1/31/2024#"},
        {"= '2024-01-05'", "= '2024-01-05'"},
        {"= 2024-02-30", "= 2024-02-30"},
        {"= x2024-01-05", "= x2024-01-05"},
        {"= 12024-01-05", "= 12024-01-05"},
        {"> 2024 - 1", "> 2024 - 1"},
    };
    for (const auto& c : read)
        EXPECT_EQ(qbGridRead(QString::fromLatin1(c.typed)), QString::fromLatin1(c.neutral)) << c.typed;

    // Through the pane: shown bare, typed bare, written as each syntax writes a date.
    qbQueryBuilder qb;
    qbGridPane grid;
    qbSQLPane sql;
    qb.setGridPane(&grid);
    qb.setSQLPane(&sql);
    qb.parse(QStringLiteral("SELECT Id, OrderDate FROM Orders WHERE OrderDate >= '2024-01-05'"));
    // The selected column and its condition share one grid row, so OrderDate is row 1. Its quoted
    // date was recognised as a date and is shown without quotes.
    EXPECT_EQ(grid.item(1, qbGridPane::ColCriteria)->text(), QStringLiteral(">= 2024-01-05"));
    // Setting the cell's text stands for typing into the grid: it has to reach the model first and
    // then the SQL pane.
    grid.item(1, qbGridPane::ColOr1)->setText(QStringLiteral("< 2023-06-30"));
    EXPECT_EQ(qb.model().rows[1].or1, QStringLiteral("< #2023-06-30#"));
    // The cell is a second alternative, so its condition is joined with OR in parentheses of its
    // own.
    EXPECT_TRUE(sql.text().contains(QStringLiteral("OR (OrderDate < '2023-06-30')"))) << sql.text().toStdString();
    sql.setSyntax(qbAccess);
    // The model has not changed since the last text, only the syntax has.
    sql.reformat();
    EXPECT_TRUE(sql.text().contains(QStringLiteral("OR (OrderDate < #2023-06-30#)"))) << sql.text().toStdString();
}

// A grouped query shows the grid's Group By column, and keeps it while it groups: a COUNT
// row is told from its field there. Sort Type and Group By are picked from their values.
TEST(QueryBuilder, AGroupedQueryShowsItsGroupByColumnAndTheGridOffersItsValues) {
    qbQueryBuilder qb;
    qbGridPane grid;
    qb.setGridPane(&grid);
    EXPECT_FALSE(grid.showGroupBy());
    EXPECT_TRUE(grid.isColumnHidden(qbGridPane::ColGroupBy));
    qb.parse(QStringLiteral("SELECT CustomerId, COUNT(CustomerId) AS n FROM Orders GROUP BY CustomerId"));
    EXPECT_TRUE(grid.showGroupBy());
    EXPECT_FALSE(grid.isColumnHidden(qbGridPane::ColGroupBy));
    // Stops here if rows are missing, since item() returns null for a cell that does not exist and
    // the next lines dereference it.
    ASSERT_GE(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(0, qbGridPane::ColGroupBy)->text(), QStringLiteral("Group By"));
    // The function is split from its argument: the expression holds CustomerId and the Group By
    // column holds Count. Rows 0 and 1 thus show the same expression and differ only in that
    // column.
    EXPECT_EQ(grid.item(1, qbGridPane::ColExpression)->text(), QStringLiteral("CustomerId"));
    EXPECT_EQ(grid.item(1, qbGridPane::ColGroupBy)->text(), QStringLiteral("Count"));
    // The request to hide the column is ignored while the query groups, or the two rows could not
    // be told apart.
    grid.setShowGroupBy(false);
    EXPECT_TRUE(grid.showGroupBy());
    // Without grouping the column may go.
    qb.parse(QStringLiteral("SELECT CustomerId FROM Orders"));
    grid.setShowGroupBy(false);
    EXPECT_TRUE(grid.isColumnHidden(qbGridPane::ColGroupBy));

    // Each case names a column, the exact list its editor has to offer, and the value to choose
    // from it.
    const struct {
        int column;
        QStringList values;
        const char* pick;
    } picks[] = {
        {qbGridPane::ColSortType, {"", "Ascending", "Descending"}, "Descending"},
        {qbGridPane::ColGroupBy, {"", "Group By", "Sum", "Avg", "Min", "Max", "Count", "Expression", "Where"}, "Max"},
    };
    QStyleOptionViewItem option;
    for (const auto& p : picks) {
        const QModelIndex index = grid.model()->index(0, p.column);
        // Asks the delegate for the editor directly, as the grid would on editing a cell. The
        // pointer deletes the editor at the end of each pass, before the grid that is its parent
        // goes.
        std::unique_ptr<QWidget> editor(grid.itemDelegate()->createEditor(&grid, option, index));
        auto* box = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(box, nullptr) << p.column;
        QStringList values;
        for (int i = 0; i < box->count(); ++i)
            values << box->itemText(i);
        EXPECT_EQ(values, p.values);
        // A box without free typing keeps out values that the model has no meaning for.
        EXPECT_FALSE(box->isEditable());
        box->setCurrentText(QString::fromLatin1(p.pick));
        // This is the step by which the grid commits an edit; the choice has to travel on from
        // there into the query's model.
        grid.itemDelegate()->setModelData(box, grid.model(), index);
    }
    // The chosen word must arrive as the sort constant, whereas Group By is kept as the text
    // itself.
    EXPECT_EQ(qb.model().rows[0].sortType, qbSortDescending);
    EXPECT_EQ(qb.model().rows[0].groupBy, QStringLiteral("Max"));
}

// The join's kind is asked through the dialog seam: the current kind, the three choices.
TEST(QueryBuilder, JoinPropertiesAskThroughTheDialogSeam) {
    qbQueryBuilder qb;
    qbSQLPane sql;
    qb.setSQLPane(&sql);
    qb.parse(QStringLiteral("SELECT o.Id FROM Orders o INNER JOIN Customers c ON o.CustomerId = c.Id"));
    // The cases build on each other, as each starts with the join the one before it left. The
    // third needs a LEFT JOIN already in place to count as unchanged, and an answer that is no
    // known kind is treated like a cancel.
    const struct {
        QVariant answer;
        bool changed;
        int kind;
        const char* joinText;
    } cases[] = {
        {QVariant(int(qbLeftJoin)), true, qbLeftJoin, "LEFT JOIN"},
        {QVariant(), false, qbLeftJoin, "LEFT JOIN"}, // cancelled
        {QVariant(int(qbLeftJoin)), false, qbLeftJoin, "LEFT JOIN"}, // unchanged
        {QVariant(7), false, qbLeftJoin, "LEFT JOIN"}, // no such kind
        {QVariant(int(qbRightJoin)), true, qbRightJoin, "RIGHT JOIN"},
        {QVariant(int(qbInnerJoin)), true, qbInnerJoin, "INNER JOIN"},
    };
    // Holds the kind the dialog has to show as current, at first the INNER JOIN of the parsed
    // text.
    int before = qbInnerJoin;
    for (const auto& c : cases) {
        qztest::dialogs().clear();
        qztest::dialogs().expect(QStringLiteral("JoinProperties"), c.answer);
        // The result tells whether the join really changed, not whether the dialog was answered.
        EXPECT_EQ(qb.joinProperties(0), c.changed) << c.answer.toString().toStdString();
        ASSERT_EQ(qztest::dialogs().calls().size(), 1);
        const ui::DialogCall call = qztest::dialogs().calls()[0];
        EXPECT_EQ(call.title, QStringLiteral("Join Properties"));
        // The current kind is handed to the dialog in its flags.
        EXPECT_EQ(call.flags, before);
        // The choices name the tables by caption and spell out the joined fields, in the order
        // inner, left, right.
        EXPECT_EQ(call.extra, QStringList({"Only rows where o.CustomerId equals c.Id",
                                           "All rows of o and those of c that match",
                                           "All rows of c and those of o that match"}));
        EXPECT_EQ(qb.model().joins[0].type, c.kind);
        EXPECT_TRUE(sql.text().contains(QLatin1String(c.joinText))) << sql.text().toStdString();
        before = c.kind;
    }
    // An index without a join asks nothing.
    qztest::dialogs().clear();
    // The query has a single join, at index 0. No answer is prepared, since no dialog may appear.
    EXPECT_FALSE(qb.joinProperties(1));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST(QueryBuilder, TheSqlPaneSignalsUserEditsOnly) {
    qbQueryBuilder qb;
    qbSQLPane pane;
    qb.setSQLPane(&pane);
    int changes = 0;
    // The counter is captured by reference, so each signal up to the end of the test adds to the
    // same variable.
    QObject::connect(&pane, &qbSQLPane::change, [&changes] { ++changes; });
    // This and the next three calls change the text or its form from the program, each by a
    // different way, and none may count as an edit.
    pane.setText(QStringLiteral("SELECT 1"));
    qb.parse(QStringLiteral("SELECT * FROM Orders"));
    pane.setSyntax(qbAccess);
    pane.reformat();
    EXPECT_EQ(changes, 0);
    // Inserts at the cursor without going through the pane's own setters, which is how typed text
    // arrives.
    pane.insertPlainText(QStringLiteral(" "));
    EXPECT_EQ(changes, 1);
}

} // namespace
