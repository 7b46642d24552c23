// Which result columns of a record source are expressions without a name of their own.
#include "catalog/build/UnnamedColumns.h"

#include <gtest/gtest.h>

using catalog::build::ClearGeneratedNames;
using catalog::build::UnnamedColumns;

TEST(UnnamedColumns, AliasesColumnsAndExpressions) {
    const struct {
        const char* sql;
        int columns;
        QList<bool> unnamed;
    } cases[] = {
        {"SELECT Id, Price*2, Count(*) AS N FROM T", 3, {false, true, false}},
        {"SELECT T.Id, [Unit Price], \"Name\", dbo.T.Code FROM T", 4, {false, false, false, false}},
        {"SELECT Price * 2 Twice, Price * 2 [Two Times], -Price, NOT Done FROM T", 4, {false, false, true, true}},
        {"SELECT CASE WHEN a > 1 THEN 'x' ELSE 'y' END, CASE WHEN a THEN 1 END Kind FROM T", 2, {true, false}},
        {"SELECT a IS NULL, 'text', 'text' AS Label, #1/2/2003# AS D FROM T", 4, {true, true, false, false}},
        {"SELECT DISTINCT TOP 5 PERCENT Id, Len(Name) FROM T ORDER BY 2", 2, {false, true}},
        {"SELECT (SELECT MAX(x) FROM U WHERE U.a = T.a), Id FROM T", 2, {true, false}},
        {"SELECT Id, 'a,b' FROM T UNION SELECT 1, 'c' AS Z FROM U", 2, {false, true}},
        {"SELECT 1+1", 1, {true}},
        // "*" stands for the table's columns: the items around it are matched from either end.
        {"SELECT *, Price+1 FROM T", 4, {false, false, false, true}},
        {"SELECT Price+1, T.* FROM T", 3, {true, false, false}},
        {"SELECT A.*, B.* FROM A, B", 5, {false, false, false, false, false}},
        // Cannot be placed: nothing is taken for unnamed.
        {"SELECT A.*, Price+1, B.* FROM A, B", 4, {false, false, false, false}},
        {"SELECT Id, Price*2 FROM T", 3, {false, false, false}},
        {"DELETE FROM T", 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnnamedColumns(QString::fromLatin1(c.sql), c.columns, ado::SqlTarget::Sqlite), c.unnamed) << c.sql;
}

TEST(UnnamedColumns, EngineMadeNamesAreCleared) {
    QList<ado::ColumnInfo> columns(3);
    columns[0].name = QStringLiteral("Id");
    columns[0].baseColumn = QStringLiteral("Id");
    columns[1].name = QStringLiteral("?column?");
    columns[2].name = QStringLiteral("upper");
    // The SQL is not readable here: only PostgreSQL's own made-up name is known.
    ClearGeneratedNames(QStringLiteral("EXEC something"), columns, ado::SqlTarget::Postgres);
    EXPECT_EQ(columns[0].name, QStringLiteral("Id"));
    EXPECT_EQ(columns[1].name, QString());
    EXPECT_EQ(columns[2].name, QStringLiteral("upper"));
    ClearGeneratedNames(QStringLiteral("SELECT Id, 1, upper(Name) FROM T"), columns, ado::SqlTarget::Postgres);
    EXPECT_EQ(columns[2].name, QString());
}
