/*
 * Checks the SQL translator without a server: Jet-style statements go through TranslateSql, and
 * the text that comes out is compared exactly with what SQLite or PostgreSQL should receive. Most
 * tests walk a local table of cases, so a new rule usually needs a new row and no new code. Where
 * the result depends on column types or spellings, the test fills a SqlNames by hand and passes
 * its address along. Refusals arrive as vb::Error, and the test searches the description for the
 * part that matters. The last two tests run their statements on SQLite, the final one over the
 * same runCases as the PostgreSQL suite.
 */
#include "platform/ado/DateText.h"
#include "platform/ado/SqlDialect.h"
#include "SqlTestDatabases.h"
#include "support/TestSupport.h"

#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <gtest/gtest.h>

using ado::SqlTarget;

namespace {

// Neither helper passes a SqlNames, so the translator knows no column types or spellings here. A
// double-quoted text then stays a name, and a date constant becomes a plain text or TIMESTAMP
// without the comparison by value tested further down.
QString lite(const char* sql) { return ado::TranslateSql(QString::fromUtf8(sql), SqlTarget::Sqlite); }
QString pg(const char* sql) { return ado::TranslateSql(QString::fromUtf8(sql), SqlTarget::Postgres); }

// One source text with the exact result expected for each engine. The source also feeds the
// truncation test, which cuts it at every position, so a new row is tested there as well.
struct Translation {
    const char* jet;
    const char* sqlite;
    const char* postgres;
};

// TOP with ORDER BY keeps rows tied with the last one. PostgreSQL has WITH TIES for this; on
// SQLite the limit is the count of rows whose rank is within n. With keys 1, 2, 2 and TOP 2 the
// ranks are 1, 2, 2, so the limit becomes 3. PostgreSQL sorts nulls last when ascending, SQLite
// first, hence the added NULLS FIRST, and NULLS LAST for descending keys. The percent form rounds
// up: 25 percent of 5 rows is (5 * 25 + 99) / 100, which is 2 in whole numbers.
const Translation translations[] = {
    // Names: brackets become quotes; on PostgreSQL every bare name is quoted in its exact case.
    {"SELECT * FROM qzGroup WHERE qzGroup <> 'System'", "SELECT * FROM qzGroup WHERE qzGroup <> 'System'",
     "SELECT * FROM \"qzGroup\" WHERE \"qzGroup\" <> 'System'"},
    {"SELECT %1.qzGroup, [Group Users].[qzUser]] Id] AS [Who], t.* FROM t",
     "SELECT %1.qzGroup, \"Group Users\".\"qzUser] Id\" AS \"Who\", t.* FROM t",
     "SELECT %1.\"qzGroup\", \"Group Users\".\"qzUser] Id\" AS \"Who\", \"t\".* FROM \"t\""},
    {"SELECT Max(qzSeq) As LastSeq FROM qzZSystemTempDetails WHERE NOT qzCaptionOverride IS NULL",
     "SELECT Max(qzSeq) As LastSeq FROM qzZSystemTempDetails WHERE NOT qzCaptionOverride IS NULL",
     "SELECT Max(\"qzSeq\") As \"LastSeq\" FROM \"qzZSystemTempDetails\" WHERE NOT \"qzCaptionOverride\" IS NULL"},
    {"SELECT User, [Date], Name FROM [a\"b]", "SELECT User, \"Date\", Name FROM \"a\"\"b\"",
     "SELECT \"User\", \"Date\", \"Name\" FROM \"a\"\"b\""},
    // TOP n becomes LIMIT n at the end of its own statement or subquery, before comments.
    {"SELECT TOP 5 [Order Id] FROM [My Orders] WHERE d > #12/31/2003# AND n = 'a' & 'b'",
     "SELECT \"Order Id\" FROM \"My Orders\" WHERE d > '2003-12-31 00:00:00' AND n = 'a' || 'b' LIMIT 5",
     "SELECT \"Order Id\" FROM \"My Orders\" WHERE \"d\" > TIMESTAMP '2003-12-31 00:00:00' AND \"n\" = CAST('a' || 'b' AS citext) LIMIT 5"},
    {"select distinct top (10) a from t order by a desc; -- last",
     "select distinct a from t order by a desc LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY qz_c1 desc) AS qz_rank "
     "FROM (SELECT DISTINCT a AS qz_c1 from t) AS qz_rows) AS qz_top WHERE qz_rank <= 10); -- last",
     "select distinct \"a\" from \"t\" order by \"a\" desc NULLS LAST FETCH FIRST 10 ROWS WITH TIES; -- last"},
    {"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u ORDER BY c) ORDER BY a ASC, b",
     "SELECT a FROM t WHERE b IN (SELECT b FROM u ORDER BY c LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY c) AS qz_rank FROM u) AS qz_top WHERE qz_rank <= 1)) ORDER BY a ASC, b",
     "SELECT \"a\" FROM \"t\" WHERE \"b\" IN (SELECT \"b\" FROM \"u\" ORDER BY \"c\" NULLS FIRST FETCH FIRST 1 ROWS WITH TIES) ORDER BY \"a\" ASC NULLS FIRST, \"b\" NULLS FIRST"},
    {"SELECT DISTINCTROW TOP 25 PERCENT a FROM t ORDER BY a; SELECT TOP 2.5 PERCENT b FROM u",
     "SELECT DISTINCT a FROM t ORDER BY a LIMIT (SELECT (count(*) * 25 + 99) / 100 FROM (SELECT DISTINCT a FROM t ORDER BY a) AS qz_top); SELECT TOP 2.5 PERCENT b FROM u",
     "SELECT DISTINCT \"a\" FROM \"t\" ORDER BY \"a\" NULLS FIRST LIMIT (SELECT (count(*) * 25 + 99) / 100 FROM (SELECT DISTINCT \"a\" FROM \"t\" ORDER BY \"a\" NULLS FIRST) AS qz_top); SELECT TOP 2.5 PERCENT \"b\" FROM \"u\""},
    // Dates in every form configurations and placeholders write them.
    {"WHERE d BETWEEN #1/1/03# AND #12/31/2003 11:59:59 PM# OR t = #1:30 PM# OR i = #2004-02-29#",
     "WHERE d BETWEEN '2003-01-01 00:00:00' AND '2003-12-31 23:59:59' OR t = '1899-12-30 13:30:00' OR i = '2004-02-29 00:00:00'",
     "WHERE \"d\" BETWEEN TIMESTAMP '2003-01-01 00:00:00' AND TIMESTAMP '2003-12-31 23:59:59' OR \"t\" = TIMESTAMP '1899-12-30 13:30:00' OR \"i\" = TIMESTAMP '2004-02-29 00:00:00'"},
    {"SELECT a # b, #2/30/2004# FROM t", "SELECT a # b, #2/30/2004# FROM t",
     "SELECT \"a\" # \"b\", #2/30/2004# FROM \"t\""},
    // Yes/no values: numbers on SQLite; on PostgreSQL compared with a column as '0'/'1'.
    {"SELECT * FROM g WHERE qzCatalogId=5 AND qzSelect <> 0 And [qzOn] = True AND 1 = qzX AND True",
     "SELECT * FROM g WHERE qzCatalogId=5 AND qzSelect <> 0 And \"qzOn\" = 1 AND 1 = qzX AND 1",
     "SELECT * FROM \"g\" WHERE \"qzCatalogId\"=5 AND \"qzSelect\" <> '0' And \"qzOn\" = '1' AND '1' = \"qzX\" AND TRUE"},
    {"UPDATE t SET f = False, n = 1, m = 10 WHERE 1=0", "UPDATE t SET f = 0, n = 1, m = 10 WHERE 1=0",
     "UPDATE \"t\" SET \"f\" = '0', \"n\" = '1', \"m\" = 10 WHERE 1=0"},
    // LIKE wildcards change only in the pattern after LIKE.
    {"SELECT '*?' FROM t WHERE [Name] LIKE '*smi?h*' AND b NOT LIKE 'x%' AND c LIKE '*' & [d] & '?'",
     "SELECT '*?' FROM t WHERE \"Name\" LIKE '%smi_h%' AND b NOT LIKE 'x%' AND c LIKE '%' || \"d\" || '_'",
     "SELECT '*?' FROM \"t\" WHERE \"Name\" LIKE '%smi_h%' AND \"b\" NOT LIKE 'x%' AND \"c\" LIKE CAST('%' || \"d\" || '_' AS citext)"},
    // & binds looser than arithmetic: compound operands keep their meaning under ||.
    {"SELECT a + 1 & 'x' & -b & t.c & Max(d) * 2 AS z, f & g h FROM t",
     "SELECT (a + 1) || 'x' || (-b) || t.c || (Max(d) * 2) AS z, f || g h FROM t",
     "SELECT (\"a\" + 1) || 'x' || (-\"b\") || \"t\".\"c\" || (Max(\"d\") * 2) AS \"z\", \"f\" || \"g\" \"h\" FROM \"t\""},
    // Functions.
    {"SELECT IIf(a > 1, UCase(b), LCase(Nz(c, 'x'))), Len(d), Mid(e, 2, 3), Mid(e, 2), Nz(f) FROM t",
     "SELECT CASE WHEN a > 1 THEN upper(b) ELSE lower(coalesce(c, 'x')) END, length(d), substr(e, 2, 3), substr(e, 2), coalesce(f, '') FROM t",
     "SELECT CASE WHEN \"a\" > 1 THEN upper(\"b\") ELSE lower(coalesce(\"c\", 'x')) END, length(\"d\"), substr(\"e\", 2, 3), substr(\"e\", 2), coalesce(\"f\", '') FROM \"t\""},
    {"SELECT Left(a, 2), Right(a, 2), InStr(a, 'x'), CharIndex('x', a), IsNull(a), ISNULL(a, 0), Round(p, 2) FROM t LEFT JOIN u ON t.k = u.k",
     "SELECT substr(a, 1, 2), substr(a, max(length(a) - (2) + 1, 1)), instr(upper(a), upper('x')), instr(upper(a), upper('x')), (a IS NULL), coalesce(a, 0), Round(p, 2) FROM t LEFT JOIN u ON t.k = u.k",
     "SELECT substr(\"a\", 1, 2), right(\"a\", 2), strpos(upper(\"a\"), upper('x')), strpos(upper(\"a\"), upper('x')), (\"a\" IS NULL), coalesce(\"a\", '0'), CAST(round(CAST(\"p\" AS numeric), 2) AS double precision) FROM \"t\" LEFT JOIN \"u\" ON \"t\".\"k\" = \"u\".\"k\""},
    {"SELECT * FROM t WHERE d < Now() AND e >= Date() AND f < GETDATE() AND Year(d) = 2004 AND a Mod 2 = 1",
     "SELECT * FROM t WHERE d < datetime('now', 'localtime') AND e >= datetime('now', 'localtime', 'start of day') AND f < datetime('now', 'localtime') AND CAST(strftime('%Y', d) AS INTEGER) = 2004 AND a % 2 = 1",
     "SELECT * FROM \"t\" WHERE \"d\" < LOCALTIMESTAMP(0) AND \"e\" >= CAST(CURRENT_DATE AS TIMESTAMP) AND \"f\" < LOCALTIMESTAMP(0) AND CAST(EXTRACT(YEAR FROM \"d\") AS INTEGER) = 2004 AND \"a\" % 2 = 1"},
    {"SELECT CAST(a AS INTEGER), b::text, N'caf\u00e9' FROM t",
     "SELECT CAST(a AS INTEGER), b::text, 'caf\u00e9' FROM t",
     "SELECT CAST(\"a\" AS INTEGER), \"b\"::text, 'caf\u00e9' FROM \"t\""},
    // Writes, parameters and table definitions.
    {"INSERT INTO [My T] (a, [b c]) VALUES (?, ?); DELETE FROM t WHERE k = ?",
     "INSERT INTO \"My T\" (a, \"b c\") VALUES (?, ?); DELETE FROM t WHERE k = ?",
     "INSERT INTO \"My T\" (\"a\", \"b c\") VALUES ($1, $2); DELETE FROM \"t\" WHERE \"k\" = $3"},
    {"CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name VARCHAR(50) NOT NULL, Active BOOLEAN DEFAULT False, Text TEXT)",
     "CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name VARCHAR(50) NOT NULL, Active BOOLEAN DEFAULT 0, Text TEXT)",
     "CREATE TABLE \"Customers\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(50) NOT NULL, \"Active\" BOOLEAN DEFAULT FALSE, Text TEXT)"},
};

// Some expected texts hold a reason that is easy to miss. SQLite binds || tighter than +, so a + 1
// & 'x' needs parentheses to keep its sum together. PostgreSQL gives a quoted '0' or '1' the type
// of the column beside it, so one text serves boolean and integer columns alike. Casting a joined
// text to citext makes its comparison ignore case. Right(a, 2) on a text of length 1 would start
// at position 0, which max(…, 1) lifts to 1.
TEST(SqlDialect, TranslatesConfigurationStyleForEachEngine) {
    // Parameters are numbered through the whole text and do not restart at a semicolon: two in the
    // INSERT and one in the DELETE after it become $1, $2 and $3.
    for (const Translation& t : translations) {
        EXPECT_EQ(lite(t.jet), QString::fromUtf8(t.sqlite)) << t.jet;
        EXPECT_EQ(pg(t.jet), QString::fromUtf8(t.postgres)) << t.jet;
    }
}

// Translating must leave finished SQL alone, since callers may hand over statements written for
// the engine itself. A PostgreSQL row belongs here only if its names are already quoted and its
// order keys state where nulls go: a bare key would gain NULLS FIRST, while DESC NULLS FIRST is
// kept as written.
TEST(SqlDialect, TextsAlreadyInTheTargetDialectPassUnchanged) {
    const struct {
        SqlTarget target;
        const char* sql;
    } cases[] = {
        {SqlTarget::Sqlite,
         "SELECT \"a b\", c FROM \"t\" WHERE c LIKE 'x%' AND d > '2003-12-31 00:00:00' ORDER BY c LIMIT 5 OFFSET 2"},
        {SqlTarget::Sqlite, "INSERT INTO t (a) VALUES (?1) ON CONFLICT DO NOTHING"},
        {SqlTarget::Sqlite, "SELECT coalesce(a, 'x') || b, x'00ff', -1.5e3 FROM t /* note */ -- more"},
        {SqlTarget::Sqlite, "SELECT substr(a, 1, 2) FROM (SELECT a FROM t) AS s WHERE a IS NOT NULL"},
        {SqlTarget::Postgres,
         "SELECT \"a b\", \"c\" FROM \"t\" WHERE \"c\" LIKE 'x%' AND \"d\" > TIMESTAMP '2003-12-31 00:00:00' LIMIT 5"},
        {SqlTarget::Postgres, "SELECT \"c\" FROM \"t\" ORDER BY \"c\" DESC NULLS FIRST FETCH FIRST 3 ROWS ONLY"},
        {SqlTarget::Postgres, "INSERT INTO \"t\" (\"a\") VALUES ($1) RETURNING \"id\""},
        {SqlTarget::Postgres, "SELECT E'it\\'s', $$a 'b' [c]$$, \"n\"::text FROM \"t\" WHERE \"f\" IS TRUE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ado::TranslateSql(QString::fromUtf8(c.sql), c.target), QString::fromUtf8(c.sql));
}

TEST(SqlDialect, QuotedTextsAndCommentsAreNeverAltered) {
    // One text puts the translator's triggers (TOP, brackets, &, True, * and # dates) inside a
    // string, a quoted name, a block comment and a line comment. The doubled quote in it''s must
    // not end the string early, or the rest would be read as code.
    const char* sql = "SELECT 'TOP 5 [x] & True * #1/1/2000# it''s', \"[y]\" /* [z] & #1/1/2000# */ -- TOP 1 'q' [w]";
    EXPECT_EQ(lite(sql), QString::fromUtf8(sql));
    EXPECT_EQ(pg(sql), QString::fromUtf8(sql));
    // Unterminated quotes and brackets are copied, not guessed at.
    EXPECT_EQ(lite("SELECT 'abc"), QStringLiteral("SELECT 'abc"));
    // An unclosed bracket takes the rest of the text as its name, and the result gets both quotes.
    EXPECT_EQ(pg("SELECT [abc"), QStringLiteral("SELECT \"abc\""));
    // Empty input gives empty output and no error; the truncation test relies on the same rule for
    // its cut at 0.
    EXPECT_EQ(lite(""), QString());
    // Without its closing parenthesis the call is not complete, so no CASE is started that could
    // not be finished.
    EXPECT_EQ(lite("SELECT IIf(a, b"), QStringLiteral("SELECT IIf(a, b"));
}

// Strings, names and comments end where the engine ends them, so nothing inside one is rewritten.
TEST(SqlDialect, EachEngineReadsItsOwnQuotesAndComments) {
    EXPECT_EQ(pg("SELECT 1 /* /* [b] */ [c] */ FROM [t]"), QStringLiteral("SELECT 1 /* /* [b] */ [c] */ FROM \"t\""));
    // The apostrophe in it's does not open a string inside $q$ … $q$, and in an E'' string the
    // backslash keeps the quote from closing it. Misreading either would shift where strings begin
    // and end, and [t] would no longer be seen as a name.
    EXPECT_EQ(pg("SELECT $q$it's [x]$q$, E'it\\'s [y]', $$[z]$$ FROM [t]"),
              QStringLiteral("SELECT $q$it's [x]$q$, E'it\\'s [y]', $$[z]$$ FROM \"t\""));
    EXPECT_EQ(lite("SELECT 1 /* /* */ [c] FROM [t]"), QStringLiteral("SELECT 1 /* /* */ \"c\" FROM \"t\""));
    // SQLite also accepts backticks around a name, so the apostrophe within them must not start a
    // string.
    EXPECT_EQ(lite("SELECT `it's` FROM [t]"), QStringLiteral("SELECT `it's` FROM \"t\""));
}

// Nesting deeper than any real statement is an error naming it, not a stack overflow.
TEST(SqlDialect, DeepNestingIsRefused) {
    // Builds a valid statement with balanced parentheses: depth 2 gives SELECT ((1)). Only the
    // depth can therefore be the reason for a refusal.
    const auto nested = [](int depth) {
        return QStringLiteral("SELECT ") + QStringLiteral("(").repeated(depth) + QStringLiteral("1") +
            QStringLiteral(")").repeated(depth);
    };
    for (SqlTarget target : {SqlTarget::Sqlite, SqlTarget::Postgres}) {
        try {
            ado::TranslateSql(nested(100000), target);
            // Reached only when no error was thrown; without it an accepted statement would pass
            // unnoticed.
            ADD_FAILURE() << "accepted 100000 levels";
        } catch (const vb::Error& e) {
            // The description quotes the start of the statement, so the user can tell which one
            // was meant. Only its first 100 characters are printed on failure, because the
            // statement itself is over 200000 characters long.
            EXPECT_TRUE(e.description().contains(QStringLiteral("nested too deeply to translate: SELECT (((")))
                << e.description().left(100).toStdString();
        }
        // The limit must leave ordinary statements room: 50 levels have to pass unchanged, so it
        // may lie anywhere from there up to below 100000.
        EXPECT_EQ(ado::TranslateSql(nested(50), target), nested(50));
    }
}

// Every cut of every statement above translates without harm: truncated input is common
// while a designer types a record source.
// Every cut translates, or is refused naming what cannot be carried over (an order key
// cut to "a d" that the DISTINCT list does not hold).
TEST(SqlDialect, TruncatedTextsTranslateWithoutHarm) {
    for (const Translation& t : translations) {
        const QString full = QString::fromUtf8(t.jet);
        // The bound is inclusive, so both the empty text and the full statement are tried.
        for (qsizetype n = 0; n <= full.size(); ++n)
            for (SqlTarget target : {SqlTarget::Sqlite, SqlTarget::Postgres}) {
                // The try sits inside the innermost loop, so a refused cut does not keep the
                // longer cuts or the other engine from being tried.
                try {
                    const QString out = ado::TranslateSql(full.left(n), target);
                    // Only the cut at 0 may give nothing. An empty result for a longer cut would
                    // mean that typed text was silently dropped.
                    EXPECT_EQ(out.isEmpty(), n == 0) << full.left(n).toStdString();
                } catch (const vb::Error& e) {
                    // A refusal is accepted only with this wording. Any other vb::Error, such as
                    // one for deep nesting, fails the test for that cut.
                    EXPECT_TRUE(e.description().contains(QLatin1String("cannot be translated")))
                        << full.left(n).toStdString();
                }
            }
    }
}

// With the database's names a "double-quoted" text is Jet's string unless it names
// something; where the statement uses a table the names do not hold it stays a name.
TEST(SqlDialect, DoubleQuotedTextIsAStringUnlessItNamesSomething) {
    // Only Orders with its two columns is known here. City is therefore a name even in double
    // quotes, while "x" and "Bern" match nothing and become strings. Scratch and New are not held,
    // so their statements keep double-quoted texts as names: the translator cannot tell which
    // columns such a table has. The alias "o" counts as a name because the statement itself
    // introduces it.
    ado::SqlNames names;
    names.add(QStringLiteral("Orders"), QStringLiteral("OrderID"), QStringLiteral("INTEGER"));
    names.add(QStringLiteral("Orders"), QStringLiteral("City"), QStringLiteral("TEXT"));
    const struct {
        const char* jet;
        // A null pointer means that the statement must come out exactly as it went in.
        const char* sqlite;
    } cases[] = {
        {"SELECT \"City\", \"x\" AS [K] FROM Orders WHERE City = \"Bern\"",
         "SELECT \"City\", 'x' AS \"K\" FROM Orders WHERE City = 'Bern'"},
        {"SELECT \"x\" FROM Scratch WHERE \"y\" = \"z\"", nullptr},
        {"CREATE TABLE \"New\" (\"Id\" INTEGER, \"Note\" TEXT)", nullptr},
        {"SELECT \"o\".\"City\" FROM \"Orders\" AS \"o\", \"Orders\"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ado::TranslateSql(QString::fromUtf8(c.jet), SqlTarget::Sqlite, &names),
                  QString::fromUtf8(c.sqlite ? c.sqlite : c.jet));
}

// A constant expression beside a date column is a date serial taken whole (2025-01-31
// written without quotes is 1993 days after 1899-12-30), on either side and in BETWEEN;
// elsewhere numbers stay as written.
TEST(SqlDialect, AConstantExpressionComparedWithADateColumnIsTheDateOfItsValue) {
    // Whether a number is read as a date depends on the type recorded for the column beside it, so
    // the same constant is tried against date columns and against Qty. For 1996-05-21 the
    // arithmetic is 1996 - 5 - 21 = 1970, and 1970 days after 1899-12-30 is 1905-05-23.
    ado::SqlNames names;
    names.add(QStringLiteral("Tasks"), QStringLiteral("Due"), QStringLiteral("DATETIME"));
    names.add(QStringLiteral("Tasks"), QStringLiteral("Qty"), QStringLiteral("INTEGER"));
    // As the engines report columns of tables made elsewhere: SQLite's declared types, the
    // names of PostgreSQL's types.
    names.add(QStringLiteral("Tasks"), QStringLiteral("Opened"), QStringLiteral("DATE"));
    names.add(QStringLiteral("Tasks"), QStringLiteral("Stamped"), QStringLiteral("TIMESTAMP"));
    // Type names must be recognised in lower case too, and timestamptz counts as a date type like
    // the others.
    names.add(QStringLiteral("Tasks"), QStringLiteral("Closed"), QStringLiteral("date"));
    names.add(QStringLiteral("Tasks"), QStringLiteral("Zoned"), QStringLiteral("timestamptz"));
    // Division keeps its fraction: 35431 + 0.5 * 2 - 1 / 4 is 35431.75, which is 18:00 on
    // 1997-01-01. For SQLite the range on the day's text comes first, and julianday decides only
    // for rows of the boundary day. With Due > 36526, a text from '2000-01-02' on is surely later,
    // and one below '2000-01-01' is surely not. A constant on the left is turned round for SQLite,
    // so 35430 + 1 <= Due becomes Due >= '1997-01-01'. Division by zero has no value and stays as
    // written.
    const struct {
        const char* where;
        const char* sqlite;
        const char* pg;
    } cases[] = {
        {"Due > 2025-01-31",
         "(Due >= '1905-06-15' AND (Due >= '1905-06-16' OR julianday(Due) > julianday('1905-06-15 00:00:00')))",
         "\"Due\" > TIMESTAMP '1905-06-15 00:00:00'"},
        {"Opened > 1996-05-21",
         "(Opened >= '1905-05-23' AND (Opened >= '1905-05-24' OR julianday(Opened) > julianday('1905-05-23 00:00:00')))",
         "\"Opened\" > TIMESTAMP '1905-05-23 00:00:00'"},
        {"Stamped <= 1996-05-21",
         "(Stamped < '1905-05-24' AND (Stamped < '1905-05-23' OR julianday(Stamped) <= julianday('1905-05-23 00:00:00')))",
         "\"Stamped\" <= TIMESTAMP '1905-05-23 00:00:00'"},
        {"1996-05-21 < Closed",
         "(Closed >= '1905-05-23' AND (Closed >= '1905-05-24' OR julianday(Closed) > julianday('1905-05-23 00:00:00')))",
         "TIMESTAMP '1905-05-23 00:00:00' < \"Closed\""},
        {"Zoned BETWEEN 35206 AND 35206 + 1",
         "(Zoned >= '1996-05-21' AND (Zoned < '1996-05-23' AND (Zoned < '1996-05-22' OR julianday(Zoned) <= "
         "julianday('1996-05-22 00:00:00'))))",
         "\"Zoned\" BETWEEN TIMESTAMP '1996-05-21 00:00:00' AND TIMESTAMP '1996-05-22 00:00:00'"},
        {"35430 + 1 <= Due AND Due < 35431 + 0.5 * 2 - 1 / 4",
         "Due >= '1997-01-01' AND (Due < '1997-01-02' AND (Due < '1997-01-01' OR julianday(Due) < "
         "julianday('1997-01-01 18:00:00')))",
         "TIMESTAMP '1997-01-01 00:00:00' <= \"Due\" AND \"Due\" < TIMESTAMP '1997-01-01 18:00:00'"},
        {"Due BETWEEN 35000 + 431 AND 2 * 17716",
         "(Due >= '1997-01-01' AND (Due < '1997-01-03' AND (Due < '1997-01-02' OR julianday(Due) <= "
         "julianday('1997-01-02 00:00:00'))))",
         "\"Due\" BETWEEN TIMESTAMP '1997-01-01 00:00:00' AND TIMESTAMP '1997-01-02 00:00:00'"},
        {"Due > 36526",
         "(Due >= '2000-01-01' AND (Due >= '2000-01-02' OR julianday(Due) > julianday('2000-01-01 00:00:00')))",
         "\"Due\" > TIMESTAMP '2000-01-01 00:00:00'"},
        // Not a constant beside the date: as written.
        {"Qty > 2025-01-31", "Qty > 2025-01-31", "\"Qty\" > 2025-01-31"},
        {"Due > 36526 / 0", "Due > 36526 / 0", "\"Due\" > 36526 / 0"},
        {"Due - 2 > Qty - 5", "Due - 2 > Qty - 5", "\"Due\" - 2 > \"Qty\" - 5"},
    };
    for (const auto& c : cases) {
        // The select list names only Qty, so the date rules have nothing to act on outside the
        // condition under test.
        const QString sql = QStringLiteral("SELECT Qty FROM Tasks WHERE ") + QString::fromUtf8(c.where);
        EXPECT_EQ(ado::TranslateSql(sql, SqlTarget::Sqlite, &names),
                  QStringLiteral("SELECT Qty FROM Tasks WHERE ") + QString::fromUtf8(c.sqlite));
        // PostgreSQL gets a TIMESTAMP in place of the constant and keeps the operator and the
        // order of the operands, since it compares such values itself.
        EXPECT_EQ(ado::TranslateSql(sql, SqlTarget::Postgres, &names),
                  QStringLiteral("SELECT \"Qty\" FROM \"Tasks\" WHERE ") + QString::fromUtf8(c.pg));
    }
}

// On SQLite a date column may hold "1996-05-20" or "1996-05-20T13:45:00.123" as well as the
// program's "1996-05-20 00:00:00": a date constant beside it becomes texts and ranges of
// texts (which the column's index serves) decided by value where the texts alone cannot.
// Anything that is no plain comparison of the column with a constant keeps the texts.
TEST(SqlDialect, ADateConstantBesideADateColumnIsComparedByValueOnSqlite) {
    // Two columns are enough: Due, declared as a date, brings in the comparison by value, and Qty
    // shows when it must stay out.
    ado::SqlNames names;
    names.add(QStringLiteral("Tasks"), QStringLiteral("Due"), QStringLiteral("DATE"));
    names.add(QStringLiteral("Tasks"), QStringLiteral("Qty"), QStringLiteral("INTEGER"));
    // Equal: the texts that write the date looked up, those with a fraction decided by value.
    const auto same = [](const char* column) {
        // In ASCII '/' follows directly after '.', so the range from '….' to '…/' holds just the
        // texts that go on with a fraction. There julianday accepts 00:00:00.000 as equal and
        // turns down 00:00:00.123. Midnight can be written in five ways, as the bare date and with
        // or without seconds after a space or a T. A time such as 13:45:30 leaves only two,
        // because its seconds cannot be dropped.
        return QStringLiteral("(%1 IN ('1996-05-20', '1996-05-20 00:00:00', '1996-05-20 00:00', "
                              "'1996-05-20T00:00:00', '1996-05-20T00:00') OR (%1 > '1996-05-20 00:00:00.' AND %1 < "
                              "'1996-05-20 00:00:00/' AND julianday(%1) = julianday('1996-05-20 00:00:00')) OR (%1 > "
                              "'1996-05-20T00:00:00.' AND %1 < '1996-05-20T00:00:00/' AND julianday(%1) = "
                              "julianday('1996-05-20 00:00:00')))")
            .arg(QString::fromUtf8(column));
    };
    // A midnight bound needs no julianday for < and >=: a text for that day begins with
    // '1996-05-20' and so sorts at or after it. A bound of 1:45 PM falls within a day, and rows of
    // that day are then decided by value. Inequality is written as NOT around the whole equality,
    // so a null column still yields null and the row stays out. If one member of an IN list is not
    // a constant, the whole list keeps its plain texts.
    const struct {
        const char* where;
        // A QString here, unlike the other case tables, because many expected texts are put
        // together at run time from same().
        QString sqlite;
    } cases[] = {
        {"Due = #5/20/1996#", same("Due")},
        {"[Tasks].[Due] == '19960520'", same("\"Tasks\".\"Due\"")},
        {"Due <> #5/20/1996#", QStringLiteral("NOT ") + same("Due")},
        {"Due != \"1996-05-20\"", QStringLiteral("NOT ") + same("Due")},
        {"Due = #5/20/1996 1:45:30 PM#",
         QStringLiteral("(Due IN ('1996-05-20 13:45:30', '1996-05-20T13:45:30') OR (Due > '1996-05-20 13:45:30.' AND "
                        "Due < '1996-05-20 13:45:30/' AND julianday(Due) = julianday('1996-05-20 13:45:30')) OR (Due > "
                        "'1996-05-20T13:45:30.' AND Due < '1996-05-20T13:45:30/' AND julianday(Due) = "
                        "julianday('1996-05-20 13:45:30')))")},
        {"Due < #5/20/1996#", QStringLiteral("Due < '1996-05-20'")},
        {"Due >= #5/20/1996#", QStringLiteral("Due >= '1996-05-20'")},
        {"Due >= #5/20/1996 1:45 PM#",
         QStringLiteral("(Due >= '1996-05-20' AND (Due >= '1996-05-21' OR julianday(Due) >= "
                        "julianday('1996-05-20 13:45:00')))")},
        {"Due NOT BETWEEN #5/20/1996# AND #5/20/1996#",
         QStringLiteral("NOT (Due >= '1996-05-20' AND (Due < '1996-05-21' AND (Due < '1996-05-20' OR julianday(Due) "
                        "<= julianday('1996-05-20 00:00:00'))))")},
        {"Due IN (#5/20/1996#, '1996-05-20')", u'(' + same("Due") + QStringLiteral(" OR ") + same("Due") + u')'},
        {"Due NOT IN (#5/20/1996#)", QStringLiteral("NOT (") + same("Due") + u')'},
        {"Qty = 1 OR NOT Due = #5/20/1996#", QStringLiteral("Qty = 1 OR NOT ") + same("Due")},
        {"Due < Date()",
         QStringLiteral("Due < date(datetime('now', 'localtime', 'start of day'))")},
        {"Due > Now()",
         QStringLiteral("(Due >= date(datetime('now', 'localtime')) AND (Due >= date(datetime('now', 'localtime'), "
                        "'+1 day') OR julianday(Due) > julianday(datetime('now', 'localtime'))))")},
        // No plain comparison of the column with a constant: the texts as before.
        {"Due = #5/20/1996# + 1", QStringLiteral("Due = '1996-05-20 00:00:00' + 1")},
        {"Qty + Due = #5/20/1996#", QStringLiteral("Qty + Due = '1996-05-20 00:00:00'")},
        {"Due = Qty", QStringLiteral("Due = Qty")},
        {"Due IN (#5/20/1996#, Qty)", QStringLiteral("Due IN ('1996-05-20 00:00:00', Qty)")},
        {"Due LIKE '1996*'", QStringLiteral("Due LIKE '1996%'")},
    };
    // The condition is printed on failure because the expected texts are long and much alike, and
    // the short source shows at once which row is meant.
    for (const auto& c : cases)
        EXPECT_EQ(ado::TranslateSql(QStringLiteral("SELECT Qty FROM Tasks WHERE ") + QString::fromUtf8(c.where),
                                    SqlTarget::Sqlite, &names),
                  QStringLiteral("SELECT Qty FROM Tasks WHERE ") + c.sqlite)
            << c.where;
    // An assignment and a table's rule are no comparisons.
    for (const char* sql : {"UPDATE Tasks SET Qty = 1, Due = '1996-05-20 00:00:00' WHERE Qty = 2",
                            "CREATE TABLE Later (Due DATE CHECK (Due >= '1996-05-20 00:00:00'))"})
        EXPECT_EQ(ado::TranslateSql(QString::fromUtf8(sql), SqlTarget::Sqlite, &names), QString::fromUtf8(sql));
    // PostgreSQL compares its dates by value itself.
    EXPECT_EQ(ado::TranslateSql(QStringLiteral("SELECT Qty FROM Tasks WHERE Due = #5/20/1996#"), SqlTarget::Postgres,
                                &names),
              QStringLiteral("SELECT \"Qty\" FROM \"Tasks\" WHERE \"Due\" = TIMESTAMP '1996-05-20 00:00:00'"));
}

// Two tables spelling one column differently: each statement takes its own table's spelling;
// an alias is spelled as where it is first written.
TEST(SqlDialect, AColumnTakesTheSpellingOfTheStatementsTable) {
    // Spelling matters on PostgreSQL, where a quoted name must match the stored one in exact case.
    // Tool has qzToolID and ToolParams has qzToolId, so one spelling for the whole database would
    // make one of the two tables fail. SQLite ignores the case of ASCII letters even in quoted
    // names, so only PostgreSQL is tested.
    ado::SqlNames names;
    names.add(QStringLiteral("Tool"), QStringLiteral("qzToolID"), QStringLiteral("int4"));
    names.add(QStringLiteral("ToolParams"), QStringLiteral("qzToolId"), QStringLiteral("int4"));
    names.add(QStringLiteral("Kunden"), QStringLiteral("Straße"), QStringLiteral("text"));
    const struct {
        const char* sql;
        const char* pg;
    } cases[] = {
        {"SELECT qzToolId FROM Tool", "SELECT \"qzToolID\" FROM \"Tool\""},
        {"SELECT ToolParams.qzToolID FROM ToolParams", "SELECT \"ToolParams\".\"qzToolId\" FROM \"ToolParams\""},
        {"INSERT INTO Tool (qzToolId) VALUES (2)", "INSERT INTO \"Tool\" (\"qzToolID\") VALUES (2)"},
        // Beyond ASCII a name matches as its upper case does (ß as SS).
        {"SELECT STRASSE, kunden.straße FROM KUNDEN", "SELECT \"Straße\", \"Kunden\".\"Straße\" FROM \"Kunden\""},
        // A name the database does not hold keeps the spelling of its first use.
        {"SELECT qzToolId AS Total FROM Tool ORDER BY total",
         "SELECT \"qzToolID\" AS \"Total\" FROM \"Tool\" ORDER BY \"Total\" NULLS FIRST"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ado::TranslateSql(QString::fromUtf8(c.sql), SqlTarget::Postgres, &names), QString::fromUtf8(c.pg))
            << c.sql;
}

// What cannot be carried over is refused with the construct named, never passed on.
TEST(SqlDialect, RefusesWhatItCannotTranslateNamingIt) {
    // DISTINCT TOP 2 a ORDER BY b shows why some shapes are refused: after DISTINCT one value of a
    // may stand for rows with several values of b, so no single rank exists from which to count
    // ties. Some rows name only one engine because the construct is tried just there; that says
    // nothing about the other.
    const struct {
        SqlTarget target;
        const char* sql;
        // Needs only to occur somewhere in the description, so the wording around it may change
        // without breaking the test. It is read as UTF-8 because of the ellipsis.
        const char* named;
    } cases[] = {
        {SqlTarget::Sqlite, "SELECT CONVERT(varchar(10), d, 120) FROM t", "CONVERT with a style"},
        {SqlTarget::Postgres, "SELECT CONVERT(xml, d) FROM t", "CONVERT to xml"},
        {SqlTarget::Postgres, "SELECT Format(d, 'ww/yyyy') FROM t", "Format(…, \"ww/yyyy\")"},
        {SqlTarget::Postgres, "SELECT Format(d, f) FROM t", "Format with a format that is not a text literal"},
        {SqlTarget::Postgres, "SELECT DatePart(i, d) FROM t", "DatePart with a computed interval"},
        {SqlTarget::Postgres, "SELECT DatePart('x', d) FROM t", "DatePart(\"x\", …)"},
        {SqlTarget::Sqlite, "TRANSFORM Sum(a) SELECT b FROM t GROUP BY b PIVOT c", "TRANSFORM … PIVOT without IN (…)"},
        {SqlTarget::Postgres, "TRANSFORM Sum(a) SELECT b GROUP BY b", "TRANSFORM without SELECT … FROM … PIVOT"},
        {SqlTarget::Postgres, "TRANSFORM a SELECT b FROM t GROUP BY b PIVOT c IN (1)", "TRANSFORM a"},
        // TOP shapes whose tied rows cannot be counted the same way on both engines.
        {SqlTarget::Sqlite, "SELECT DISTINCT TOP 2 a FROM t ORDER BY b", "TOP 2 with DISTINCT ordered by b"},
        {SqlTarget::Sqlite, "SELECT TOP 2 a FROM t UNION SELECT b FROM u ORDER BY c DESC",
         "TOP 2 with UNION ordered by c"},
        {SqlTarget::Sqlite, "SELECT TOP 2 a, b FROM t ORDER BY 3", "ORDER BY 3 beyond the selected columns"},
        {SqlTarget::Postgres, "SELECT a FROM t UNION SELECT TOP 2 b FROM u ORDER BY 1", "TOP 2 after UNION"},
        {SqlTarget::Sqlite, "SELECT TOP 2 a FROM t ORDER BY a LIMIT 5", "TOP 2 together with LIMIT"},
    };
    for (const auto& c : cases) {
        try {
            const QString out = ado::TranslateSql(QString::fromUtf8(c.sql), c.target);
            // Printing the translation shows what would have reached the engine in place of the
            // refusal.
            ADD_FAILURE() << c.sql << " gave " << out.toStdString();
        } catch (const vb::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named))) << e.description().toStdString();
        }
    }
}

// Dates with slashes are read month first, and 13/1/2004 is refused rather than turned round.
// Two-digit years split between 29 and 30: 1/2/29 is 2029, 1/2/30 is 1930. A time alone falls on
// 1899-12-30, the day numbered zero. On the twelve-hour clock 12:00 AM is 00:00 and 12:30 pm stays
// 12:30, while 13:00 PM is no time at all.
TEST(SqlDialect, DateTextsReadAsTheyAreWritten) {
    const struct {
        const char* text;
        // A null pointer marks a text that must not be read as a date.
        const char* sqlite;
    } cases[] = {
        {"12/31/2003", "2003-12-31 00:00:00"},
        {" 1/2/2004 ", "2004-01-02 00:00:00"},
        {"1/2/29", "2029-01-02 00:00:00"},
        {"1/2/30", "1930-01-02 00:00:00"},
        {"12/31/2003 1:05:09 PM", "2003-12-31 13:05:09"},
        {"12/31/2003 12:00 AM", "2003-12-31 00:00:00"},
        {"12/31/2003 12:30:00 pm", "2003-12-31 12:30:00"},
        {"12/31/2003 23:15", "2003-12-31 23:15:00"},
        {"2004-02-29", "2004-02-29 00:00:00"},
        {"2004-02-29T08:00:00", "2004-02-29 08:00:00"},
        {"1:30 PM", "1899-12-30 13:30:00"},
        {"0:00:00", "1899-12-30 00:00:00"},
        {"2/30/2004", nullptr},
        {"13/1/2004", nullptr},
        {"12/31/203", nullptr},
        {"12/31", nullptr},
        {"13:00 PM", nullptr},
        {"12/31/2003 25:00", nullptr},
        {"a", nullptr},
        {"", nullptr},
        {"12/31/2003 1:05 PM x", nullptr},
        {"2004-2-29x", nullptr},
    };
    for (const auto& c : cases) {
        const auto parts = ado::ParseDateText(QString::fromUtf8(c.text));
        if (!c.sqlite) {
            EXPECT_FALSE(parts) << c.text;
            // There is no result to compare for a refused text, and reading the empty value would
            // be undefined.
            continue;
        }
        // This has to be fatal, because the next line reads through parts.
        ASSERT_TRUE(parts) << c.text;
        EXPECT_EQ(ado::SqliteDateText(parts->date, parts->time), QString::fromUtf8(c.sqlite)) << c.text;
    }
}

TEST(SqlDialect, LiteralsForEachEngine) {
    const QVariant null = vb::Null();
    // An empty QString is a text and gives '', whereas Empty, Null and an invalid QDateTime give
    // NULL. The integer -9007199254740993 is one beyond 2 to the 53rd in size, which a double
    // cannot hold, so a detour through floating point would change its last digit. Backslashes
    // stay single, since neither engine treats them as escapes in a plain literal under standard
    // settings.
    const struct {
        QVariant value;
        const char* sqlite;
        const char* postgres;
    } cases[] = {
        {vb::Empty(), "NULL", "NULL"},
        {null, "NULL", "NULL"},
        {QStringLiteral("it's \"x\" \\n"), "'it''s \"x\" \\n'", "'it''s \"x\" \\n'"},
        {QString(), "''", "''"},
        {true, "1", "TRUE"},
        {false, "0", "FALSE"},
        {42, "42", "42"},
        {qlonglong(-9007199254740993LL), "-9007199254740993", "-9007199254740993"},
        {0.1, "0.1", "0.1"},
        {-1234567.25, "-1234567.25", "-1234567.25"},
        {1e300, "1e+300", "1e+300"},
        {QDateTime(QDate(2003, 12, 31), QTime(13, 5, 9)), "'2003-12-31 13:05:09'", "TIMESTAMP '2003-12-31 13:05:09'"},
        {QDate(2004, 2, 29), "'2004-02-29 00:00:00'", "TIMESTAMP '2004-02-29 00:00:00'"},
        {QTime(8, 30), "'1899-12-30 08:30:00'", "TIMESTAMP '1899-12-30 08:30:00'"},
        {QDateTime(), "NULL", "NULL"},
        {QByteArray("\x00\xffPK", 4), "X'00ff504b'", "decode('00ff504b', 'hex')"},
    };
    // German writes a decimal comma, and 0,1 inside a statement would read as two values.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // numbers never follow the locale
    for (const auto& c : cases) {
        EXPECT_EQ(ado::SqlLiteral(c.value, SqlTarget::Sqlite), QString::fromUtf8(c.sqlite)) << c.sqlite;
        EXPECT_EQ(ado::SqlLiteral(c.value, SqlTarget::Postgres), QString::fromUtf8(c.postgres)) << c.postgres;
    }
    // The default locale belongs to the whole process, so it is set again for the tests that
    // follow. The checks in the loop are not fatal, so a mismatch there does not skip this line.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Neither value has a plain numeric literal in SQL, so both must raise an error and not end up
    // as the words nan or inf in a statement.
    EXPECT_THROW(ado::SqlLiteral(std::numeric_limits<double>::quiet_NaN(), SqlTarget::Sqlite), vb::Error);
    EXPECT_THROW(ado::SqlLiteral(std::numeric_limits<double>::infinity(), SqlTarget::Postgres), vb::Error);
    EXPECT_EQ(ado::QuoteIdentifier(QStringLiteral("My \"Orders\""), SqlTarget::Postgres),
              QStringLiteral("\"My \"\"Orders\"\"\""));
    // Quotes are added even where a plain name would do, unlike in TranslateSql, which leaves bare
    // names unquoted for SQLite.
    EXPECT_EQ(ado::QuoteIdentifier(QStringLiteral("qzGroup"), SqlTarget::Sqlite), QStringLiteral("\"qzGroup\""));
}

// A text value that tries to end its literal stays one value.
TEST(SqlDialect, LiteralsStayValuesOnSqlite) {
    sqltest::SqliteDb db;
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --\n'' \\' \u00e9\u4e2d");
    // The explicit length keeps the leading zero byte. The quote among the bytes would end a
    // literal if they were written out as raw text, and 4 bytes must come back as 8 hex digits.
    const QByteArray bytes("\x00\x01'\xff", 4);
    ASSERT_TRUE(db.run(QStringLiteral("CREATE TABLE t (s TEXT, b BLOB, d REAL)")).ok);
    // Both uses of %1 take the same literal, so the value is written once and then compared by the
    // engine itself. A result of 1 means that quotes, line break, backslash and non-ASCII letters
    // all came through.
    const auto r =
        db.run(QStringLiteral("INSERT INTO t VALUES (%1, %2, %3); SELECT s = %1, hex(b), d FROM t")
                   .arg(ado::SqlLiteral(hostile, SqlTarget::Sqlite), ado::SqlLiteral(bytes, SqlTarget::Sqlite),
                        ado::SqlLiteral(0.1 + 0.2, SqlTarget::Sqlite)));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // SQLite's hex() writes capitals, where PostgreSQL's encode() writes small letters. The sum
    // 0.1 + 0.2 shows as 0.3 because SQLite turns a REAL into text with 15 significant digits.
    EXPECT_EQ(r.rows, QStringLiteral("1|000127FF|0.3"));
    // Fails if the DROP TABLE inside the value was run as a statement, because t would then be
    // gone.
    EXPECT_TRUE(db.run(QStringLiteral("SELECT count(*) FROM t")).ok);
}

TEST(SqlDialect, TranslatedStatementsRunOnSqlite) {
    for (const sqltest::RunCase& c : sqltest::runCases) {
        // A new database for each case takes the place of the transaction and rollback used on
        // PostgreSQL: rows changed by one case cannot reach the next.
        sqltest::SqliteDb db;
        const auto setup = db.run(sqltest::fixture(SqlTarget::Sqlite));
        ASSERT_TRUE(setup.ok) << setup.error.toStdString();
        const QString sql = lite(c.sql);
        // The translated text is searched, not the source, and an ORDER BY in a subquery or window
        // counts as well. For such a case the expected rows must be listed in the sequence in
        // which the engine returns them.
        const auto r = db.run(sql, !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive));
        EXPECT_TRUE(r.ok) << c.sql << "\n" << sql.toStdString() << "\n" << r.error.toStdString();
        // The PostgreSQL suite compares with the same c.rows, so an expected value changed to suit
        // one engine must hold for the other too.
        EXPECT_EQ(r.rows, QString::fromUtf8(c.rows)) << c.sql;
    }
}

} // namespace
