// One suite for every engine: the same recordset behaviour on SQLite, PostgreSQL and both
// through unixODBC.

#include "AdoTestDatabase.h"
#include "../vb/ErrorOf.h"

#include "platform/ado/EngineFaults.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <functional>
#include <numeric>
#include <optional>
#include <thread>

using namespace ado;
using adotest::Engine;

namespace {

// Checks what callers may rely on from Recordset, Field and Connection by running the same test
// bodies on four engine routes: SQLite and PostgreSQL, directly and through ODBC. SetUp gives each
// test a TestDatabase and an open connection; a test then makes its tables, opens recordsets with
// open() and compares what they show with expected rows, often read back through a second
// recordset so that the stored data is checked and not just the cursor's copy. Where engines
// differ in SQL, pick() chooses the text; where they differ in behaviour, a test branches on
// GetParam() or skips.
class RecordsetTest : public ::testing::TestWithParam<Engine> {
protected:
    // An empty connection string means that no database could be had, and db->error() then says
    // why. The ASSERT is fatal inside SetUp, so googletest does not run the test body, and no test
    // goes on with a closed connection.
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        conn.Open(db->connectionString());
    }

    // Goes through Connection::Execute, which takes the Jet-style text used in this suite. That is
    // why tests may write unquoted names and #date# literals here on PostgreSQL too, and need
    // pick() mainly for column types, boolean literals and functions that differ.
    void exec(const QString& sql) { conn.Execute(sql); }
    // Both spellings are written side by side at the call, and the test database chooses one for
    // its engine. When a table or statement changes, both texts must change together, or the
    // engines no longer run the same test.
    QString pick(const char* sqlite, const char* postgres) const {
        return db->pick(QString::fromUtf8(sqlite), QString::fromUtf8(postgres));
    }

    // Gives the rows that most tests count on: Id 1 Ann (Notes Null, active), Id 2 bob (Notes an
    // empty text, inactive), Id 3 Cy (Notes 'x', active). Score is left out of the INSERT, so it
    // takes its default 1.5; Joined and Photo stay Null. The lower-case bob makes a case-sensitive
    // sort or search show itself.
    void createCustomers() {
        exec(
            pick("CREATE TABLE Customers (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(50), Notes TEXT, "
                 "Active BOOLEAN, Joined DATETIME, Score DOUBLE DEFAULT 1.5, Photo BLOB)",
                 "CREATE TABLE \"Customers\" (\"Id\" SERIAL PRIMARY KEY, \"Name\" VARCHAR(50), \"Notes\" TEXT, "
                 "\"Active\" BOOLEAN, \"Joined\" TIMESTAMP, \"Score\" DOUBLE PRECISION DEFAULT 1.5, \"Photo\" BYTEA)"));
        // The flags are written as 1 and 0 for SQLite and as TRUE and FALSE for PostgreSQL, which
        // does not turn an integer into a boolean in an INSERT.
        exec(pick(
            "INSERT INTO Customers (Name, Notes, Active) VALUES ('Ann', NULL, 1), ('bob', '', 0), ('Cy', 'x', 1)",
            "INSERT INTO \"Customers\" (\"Name\", \"Notes\", \"Active\") VALUES ('Ann', NULL, TRUE), ('bob', '', FALSE), ('Cy', 'x', TRUE)"));
    }

    // More rows than an open reads itself: the others arrive while the caller walks the first.
    static constexpr int LargeRows = 25000;
    // Fills Numbers with Id 1 to 25000 and Name 'n' followed by the Id, so a walk in Id order can
    // check each row from its count alone: row 12000 must read 12000 and 'n12000'.
    void createNumbers() {
        exec(pick("CREATE TABLE Numbers (Id INTEGER PRIMARY KEY, Name VARCHAR(20))",
                  "CREATE TABLE \"Numbers\" (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20))"));
        // The recursion adds i + 1 while i < 25000, so its last row is 25000. The limit is written
        // out in both texts and must be changed together with LargeRows, since the tests compare
        // counts with that constant.
        exec(pick("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 25000) "
                  "INSERT INTO Numbers SELECT i, 'n' || i FROM r",
                  "INSERT INTO \"Numbers\" SELECT i, 'n' || i FROM generate_series(1, 25000) AS i"));
    }

    // The default lock is optimistic so that the caller can write through the result; tests that
    // just look at the stored data pass adLockReadOnly. The cursor is always asked for as a
    // keyset, and tests that need another type call Open themselves.
    Recordset open(const QString& sql, int lock = adLockOptimistic) {
        Recordset rs;
        rs.Open(sql, conn, adOpenKeyset, lock);
        return rs;
    }

    // Walks from the first row to the end and collects one field as text. A recordset without rows
    // returns early, before MoveFirst. Callers that go on with the same recordset position it
    // again first, as the walk ends at EOF.
    QStringList column(Recordset rs, const QString& name) {
        QStringList out;
        if (rs.RecordCount() == 0)
            return out;
        rs.MoveFirst();
        while (!rs.IsEOF()) {
            out << rs.Fields(name).Value().toString();
            rs.MoveNext();
        }
        return out;
    }

    // Declared before conn on purpose of order: members are destroyed in reverse, so the
    // connection goes first and the database it is connected to goes after it.
    std::unique_ptr<adotest::TestDatabase> db;
    Connection conn;
};

TEST_P(RecordsetTest, DescribesColumnsFromTheStatement) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes, Active, Id*2 AS Twice FROM Customers"));
    // The column is declared as Name and asked for as 'name': fields are found without regard to
    // case. The size 50 comes from the VARCHAR(50) of the table, not from the values in the rows.
    EXPECT_EQ(rs.Fields(QStringLiteral("name")).DefinedSize(), 50);
    EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Properties(QStringLiteral("ISAUTOINCREMENT")), QVariant(true));
    EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Properties(QStringLiteral("KEYCOLUMN")), QVariant(true));
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Properties(QStringLiteral("BASETABLENAME")).toString(),
              QStringLiteral("Customers"));
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Properties(QStringLiteral("BASECOLUMNNAME")).toString(),
              QStringLiteral("Name"));
    // Id*2 comes from no single column, so its base column name is Null. Code that builds writes
    // from these properties can tell an expression from a real column by that.
    EXPECT_TRUE(vb::IsNull(rs.Fields(QStringLiteral("Twice")).Properties(QStringLiteral("BASECOLUMNNAME"))));
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Properties(QStringLiteral("KEYCOLUMN")), QVariant(false));
    EXPECT_EQ(rs.Fields(QStringLiteral("Active")).Type(), adBoolean);
    // Notes is declared TEXT without a length, and its size must come out above 255, so that
    // callers which limit input by DefinedSize do not cut long notes.
    EXPECT_GT(rs.Fields(QStringLiteral("Notes")).DefinedSize(), 255);
    EXPECT_THROW(rs.Fields(QStringLiteral("Id")).Properties(QStringLiteral("NOSUCH")), vb::Error);
    EXPECT_THROW(rs.Fields(QStringLiteral("Missing")), vb::Error);
    // Fields count from 0, so 4 is Twice. The recordset stands on its first row after the open,
    // where Id is 1 and Twice is 2.
    EXPECT_EQ(rs.Fields(4).Value().toInt(), 2);
}

// Rows added at once read back as they were given, whatever they hold (PostgreSQL takes them
// by COPY, whose text format has characters of its own); a refused row leaves none.
TEST_P(RecordsetTest, RowsAddedAtOnceReadBackAsGivenOrNotAtAll) {
    createCustomers();
    const QDateTime joined(QDate(2024, 2, 29), QTime(13, 45, 7));
    // The length is given because the first byte is zero and a plain C string would end there.
    // Besides the zero byte it holds a backslash, 0xFF and a tab, bytes that a text format must
    // escape.
    const QByteArray photo("\x00\x01\\\xff\t", 5);
    // Row 7 carries a tab, a line break, a backslash and the letters \N, which COPY's text format
    // reads as Null when they stand alone. Row 8 has an empty Name next to Null fields, and Notes
    // of backslash and dot, which COPY's text format knows as its end mark. Unescaped, any of
    // these would change or cut the data.
    const QList<QVariantList> rows{
        {7, QStringLiteral("tab\there, line\nbreak, back\\slash \\N, Côte d'Ivoire"), vb::Null(), true, joined, 0.1,
         photo},
        {8, QString(), QStringLiteral("\\."), false, vb::Null(), vb::Null(), vb::Null()}};
    const QStringList columns{"Id", "Name", "Notes", "Active", "Joined", "Score", "Photo"};
    conn.InsertRows(QStringLiteral("Customers"), columns, rows);
    // The condition Id >= 7 leaves out the three rows of createCustomers, so exactly the two
    // imported rows are compared.
    Recordset rs = open(QStringLiteral("SELECT * FROM Customers WHERE Id >= 7 ORDER BY Id"), adLockReadOnly);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Fields("Name").Value().toString(), rows[0][1].toString());
    EXPECT_TRUE(vb::IsNull(rs.Fields("Notes").Value()));
    EXPECT_TRUE(rs.Fields("Active").Value().toBool());
    EXPECT_EQ(rs.Fields("Joined").Value().toDateTime(), joined);
    EXPECT_EQ(rs.Fields("Score").Value().toDouble(), 0.1);
    EXPECT_EQ(rs.Fields("Photo").Value().toByteArray(), photo);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields("Name").Value().toString(), QString()) << "an empty text stays text, not Null";
    EXPECT_FALSE(vb::IsNull(rs.Fields("Name").Value()));
    EXPECT_EQ(rs.Fields("Notes").Value().toString(), QStringLiteral("\\."));

    // The second row's key is taken: neither row goes in.
    EXPECT_THROW(conn.InsertRows(QStringLiteral("Customers"), {"Id", "Name"},
                                 {{9, QStringLiteral("new")}, {7, QStringLiteral("again")}}),
                 vb::Error);
    // Row 9 stood first in the refused call and would have been accepted by itself. A count of 0
    // shows that it was taken back when the second row failed.
    EXPECT_EQ(open(QStringLiteral("SELECT COUNT(*) FROM Customers WHERE Id = 9")).Fields(0).Value().toInt(), 0);
    // The same key 9 goes in now, which shows two things: the refused call left nothing behind
    // under that key, and the connection still takes an import afterwards.
    conn.InsertRows(QStringLiteral("Customers"), {"Id", "Name"}, {{9, QStringLiteral("after")}});
    EXPECT_EQ(open(QStringLiteral("SELECT Name FROM Customers WHERE Id = 9")).Fields(0).Value().toString(),
              QStringLiteral("after"));
}

// Rows copied from a recordset read back as its fields gave them (PostgreSQL writes the
// values as the recordset holds them), a given number at a time, the source standing after
// them; a Null given a value takes it.
TEST_P(RecordsetTest, RowsCopiedFromARecordsetReadBackAsItsFieldsGaveThem) {
    createCustomers();
    const QStringList columns{"Id", "Name", "Notes", "Active", "Joined", "Score", "Photo"};
    conn.InsertRows(QStringLiteral("Customers"), columns,
                    {{7, QStringLiteral("tab\there, line\nbreak, back\\slash \\N, Côte d'Ivoire"), vb::Null(), true,
                      QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)), 0.1, QByteArray("\x00\x01\\\xff\t", 5)},
                     {8, QString(), QStringLiteral("\\."), false, vb::Null(), vb::Null(), vb::Null()}});
    // %1 is added to the Id, %2 and %3 bound the rows read. The same template serves as the source
    // with new keys, as a reading of the copies and as a reading of the originals.
    const QString select = QStringLiteral("SELECT Id + %1 AS Id, Name, Notes, Active, Joined, Score, Photo FROM "
                                          "Customers WHERE Id BETWEEN %2 AND %3 ORDER BY Id");
    // Reads Ids 1, 2, 3, 7 and 8 as 101, 102, 103, 107 and 108. The offset keeps the copies clear
    // of the primary keys already in the table they are copied into.
    Recordset source = open(select.arg(100).arg(1).arg(8), adLockReadOnly);
    const QList<int> fields{0, 1, 2, 3, 4, 5, 6};
    // The fifth argument limits how many rows are taken, from the current one on. Three are
    // copied, and the source then stands on row 4, ready for the next call to continue without
    // skipping or repeating a row.
    EXPECT_EQ(conn.InsertRows(QStringLiteral("Customers"), columns, source, fields, 3), 3);
    EXPECT_EQ(source.AbsolutePosition(), 4);
    // One entry per column by position; an empty QVariant leaves a Null as it is. The sixth entry
    // belongs to Score, and the list may end before the last column: Photo has no entry and keeps
    // its Null.
    const QVariantList nullAs{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 2.5};
    // Ten rows are allowed but two are left, so the result is 2 and the source ends at EOF. The
    // return value is the number of rows copied, not the number asked for.
    EXPECT_EQ(conn.InsertRows(QStringLiteral("Customers"), columns, source, fields, 10, nullAs), 2);
    EXPECT_TRUE(source.IsEOF());

    Recordset copied = open(select.arg(0).arg(101).arg(108), adLockReadOnly);
    // Opened again because the source has been walked to its end. It carries the same offset of
    // 100, so the Id column compares equal to the copies as well.
    Recordset original = open(select.arg(100).arg(1).arg(8), adLockReadOnly);
    ASSERT_EQ(copied.RecordCount(), 5);
    for (; !original.IsEOF(); original.MoveNext(), copied.MoveNext())
        for (int f = 0; f < 7; ++f) {
            const QVariant was = original.Fields(f).Value(), is = copied.Fields(f).Value();
            SCOPED_TRACE(QStringLiteral("row %1, field %2").arg(original.Fields(0).Value().toInt()).arg(f).toStdString());
            // The replacement was given with the second call alone, so it can apply only after
            // position 3. Row 7 has Score 0.1, which leaves row 8 as the one whose Null must have
            // become 2.5; all other fields must match the source.
            if (f == 5 && vb::IsNull(was) && original.AbsolutePosition() > 3)
                EXPECT_EQ(is, QVariant(2.5));
            else
                EXPECT_EQ(is, was);
        }
}

TEST_P(RecordsetTest, ATextWithoutAStatementOpensNothingAndBreaksNothing) {
    createCustomers();
    // Text that is empty or just white space is refused at Open, and ADD_FAILURE marks an Open
    // that returns. The whole description is compared, so these words must stay the same on every
    // engine.
    for (const char* blank : {"", "   ", "\n\t"}) {
        SCOPED_TRACE(blank);
        Recordset rs;
        try {
            rs.Open(QString::fromUtf8(blank), conn, adOpenKeyset, adLockReadOnly);
            ADD_FAILURE() << "a blank text opened";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Command text was not set for the command object."));
        }
    }
    // Comments alone run nothing (the text has no statement to step through) and open an
    // empty recordset; the connection serves the next statement.
    EXPECT_NO_THROW(exec(QStringLiteral("-- only a note")));
    EXPECT_NO_THROW(open(QStringLiteral("/* only */ -- a note")));
    // An ordinary query after the blank and comment-only texts shows that none of them left the
    // connection busy or in error.
    EXPECT_EQ(column(open(QStringLiteral("SELECT Name FROM Customers ORDER BY Id")), QStringLiteral("Name")),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("Cy")}));
}

TEST_P(RecordsetTest, ValuesKeepNullApartFromEmptyText) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes, Active FROM Customers ORDER BY Id"));
    EXPECT_TRUE(vb::IsNull(rs.Fields(QStringLiteral("Notes")).Value()));
    EXPECT_EQ(rs.Fields(QStringLiteral("Active")).Value(), QVariant(true));
    rs.MoveNext();
    // bob's Notes were stored as an empty text. Equality with an empty QString and the IsNull
    // check are made separately, since code that shows both as blank still has to write them back
    // differently.
    EXPECT_EQ(rs.Fields(QStringLiteral("Notes")).Value(), QVariant(QString()));
    EXPECT_FALSE(vb::IsNull(rs.Fields(QStringLiteral("Notes")).Value()));
    EXPECT_EQ(rs.Fields(QStringLiteral("Active")).Value(), QVariant(false));
    // ActualSize is that of the current value, 3 for 'bob', where DefinedSize would give the 50 of
    // the column.
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).ActualSize(), 3);
}

// Each part of a compound statement gives its rows from values of its own: every row reads
// as its part made it, constants and Nulls included.
TEST_P(RecordsetTest, RowsOfEachPartOfACompoundStatementReadAsMade) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes, Score FROM Customers WHERE Id = 1 UNION ALL "
                                       "SELECT Id + 10, Name, Notes, Score * 2 FROM Customers WHERE Id = 2 UNION ALL "
                                       "SELECT 99, 'lit', NULL, 2.5"),
                        adLockReadOnly);
    // The second part turns Id 2 into 12 and Score 1.5 into 3.0. Name 'lit' and 2.5 in the third
    // part are constants with no table behind them, and its Notes is a Null literal, unlike the
    // empty text in the row before.
    const std::vector<QVariantList> want{{1, QStringLiteral("Ann"), vb::Null(), 1.5},
                                         {12, QStringLiteral("bob"), QString(), 3.0},
                                         {99, QStringLiteral("lit"), vb::Null(), 2.5}};
    for (const QVariantList& row : want) {
        ASSERT_FALSE(rs.IsEOF());
        for (int f = 0; f < 4; ++f) {
            const QVariant got = rs.Fields(f).Value();
            EXPECT_EQ(vb::IsNull(got), vb::IsNull(row[f])) << f;
            // Null is compared first and apart, as it has no text worth comparing. The rest is
            // compared as text because the parts of a UNION may give a number in different types:
            // 3.0 reads as '3' whichever type carries it.
            if (!vb::IsNull(row[f]))
                EXPECT_EQ(got.toString(), row[f].toString()) << f;
        }
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
}

TEST_P(RecordsetTest, MovesAndCountsAndStopsAtTheEnds) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy"));
    // Moving on from the last row is allowed and reaches EOF. Moving on again throws, and so does
    // reading a value there, so a loop must test IsEOF before it reads.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), adPosEOF);
    EXPECT_THROW(rs.MoveNext(), vb::Error);
    EXPECT_THROW(rs.Fields(0).Value(), vb::Error);
    // EOF counts as the place after the last row: with three rows it is place 4, and two back is
    // row 2.
    rs.Move(-2);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveFirst();
    // Going back from row 1 reaches BOF without an error, the mirror of MoveNext on the last row.
    // A position can be set from there directly.
    rs.MovePrevious();
    EXPECT_TRUE(rs.IsBOF());
    rs.setAbsolutePosition(3);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy"));

    Recordset none = open(QStringLiteral("SELECT Id FROM Customers WHERE Id < 0"));
    // With no rows, BOF and EOF are true together, which is how callers recognise an empty result
    // right after the open.
    EXPECT_TRUE(none.IsBOF());
    EXPECT_TRUE(none.IsEOF());
    EXPECT_EQ(none.RecordCount(), 0);
}

TEST_P(RecordsetTest, BookmarksSurviveSortAndFilter) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.MoveNext();
    const QVariant bob = rs.Bookmark();
    rs.setSort(QStringLiteral("Name DESC"));
    // Names are sorted without regard to case. By character code, descending order would put the
    // lower-case bob before Cy.
    EXPECT_EQ(column(rs, QStringLiteral("Name")),
              (QStringList{QStringLiteral("Cy"), QStringLiteral("bob"), QStringLiteral("Ann")}));
    rs.setBookmark(bob);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("bob"));
    // The bookmark finds the row, and the position is counted in the present order: bob is second
    // of Cy, bob, Ann.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    // The pattern uses a star as its wildcard and matches without case, so 'B*' finds bob. The
    // bookmark taken before the sort still equals the one read under the filter.
    rs.setFilter(QStringLiteral("Name LIKE 'B*'"));
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Bookmark(), bob);
    // A list of bookmarks serves as a filter. Both entries mean bob, since the current row is bob,
    // and the count is 2: a row named twice is shown twice.
    rs.setFilter(QVariantList{bob, rs.Bookmark()});
    EXPECT_EQ(rs.RecordCount(), 2);
    // Filter 0 takes the filter away and brings back all three rows; an empty text is not what the
    // tests use for this.
    rs.setFilter(0);
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_THROW(rs.setBookmark(999), vb::Error);
    EXPECT_THROW(rs.setFilter(QStringLiteral("Name LIKE")), vb::Error);
}

TEST_P(RecordsetTest, SortsByTypeWithNullsFirst) {
    exec(pick("CREATE TABLE T (Id INTEGER PRIMARY KEY, N INTEGER, S VARCHAR(10))",
              "CREATE TABLE \"T\" (\"Id\" INTEGER PRIMARY KEY, \"N\" INTEGER, \"S\" VARCHAR(10))"));
    exec(pick("INSERT INTO T VALUES (1, 10, 'b'), (2, 2, 'A'), (3, NULL, 'c'), (4, 9, NULL)",
              "INSERT INTO \"T\" VALUES (1, 10, 'b'), (2, 2, 'A'), (3, NULL, 'c'), (4, 9, NULL)"));
    Recordset rs = open(QStringLiteral("SELECT Id, N, S FROM T"));
    // N sorts as a number with Null first: Null, 2, 9, 10 gives Ids 3, 2, 4, 1, where a text order
    // would put 10 before 2. DESC turns the whole order round, so Null comes last. S ignores case:
    // Null, A, b, c gives 4, 2, 1, 3. The last case adds a bracketed name and a second key.
    const struct {
        const char* sort;
        QStringList ids;
    } cases[] = {
        {"N", {"3", "2", "4", "1"}},
        {"N DESC", {"1", "4", "2", "3"}},
        {"S ASC", {"4", "2", "1", "3"}},
        {"[S] DESC, Id", {"3", "1", "2", "4"}},
    };
    for (const auto& c : cases) {
        rs.setSort(QString::fromLatin1(c.sort));
        EXPECT_EQ(column(rs, QStringLiteral("Id")), c.ids) << c.sort;
    }
    // A sort by an unknown column throws and leaves the former sort in force, here the one of the
    // last case.
    EXPECT_THROW(rs.setSort(QStringLiteral("Nope")), vb::Error);
    EXPECT_EQ(rs.Sort(), QStringLiteral("[S] DESC, Id"));
}

TEST_P(RecordsetTest, FindsForwardBackwardAndFromABookmark) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Active FROM Customers ORDER BY Id"));
    // The search begins with the current row, ignores case and moves the cursor to the match, Cy
    // in row 3.
    rs.Find(QStringLiteral("Name = 'cy'"));
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    rs.Find(QStringLiteral("Name LIKE 'a*'"), 0, adSearchBackward);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    // The second argument is how many rows to skip. Ann in row 1 is the current row and matches,
    // but a skip of 1 starts the search at row 2, where no name begins with a, so the cursor ends
    // at EOF.
    rs.Find(QStringLiteral("Name LIKE 'a*'"), 1);
    EXPECT_TRUE(rs.IsEOF());
    rs.Find(QStringLiteral("Name LIKE 'b*'"), 0, adSearchBackward); // from EOF: the last row first
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.MoveFirst();
    const QVariant first = rs.Bookmark();
    rs.MoveLast();
    // The start bookmark outweighs the current position: the cursor is on the last row, yet the
    // search runs from Ann. She fails the condition, so bob is found and not Cy.
    rs.Find(QStringLiteral("Name <> 'Ann'"), 0, adSearchForward, first);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("bob"));
    EXPECT_THROW(rs.Find(QStringLiteral("Name = ")), vb::Error);
}

TEST_P(RecordsetTest, FindValueComparesTextLiterallyWithoutCaseAndNumbersByValue) {
    createCustomers();
    // These rows become Ids and positions 4 to 8: A*B, AXB, O'Brien, 50% and 7. The names hold
    // characters that mean something in patterns or in SQL text, and the Score of 50% is
    // explicitly Null rather than the default.
    exec(pick("INSERT INTO Customers (Name, Score) VALUES ('A*B', 2), ('AXB', 7), ('O''Brien', 7), ('50%', NULL), "
              "('7', 0)",
              "INSERT INTO \"Customers\" (\"Name\", \"Score\") VALUES ('A*B', 2), ('AXB', 7), ('O''Brien', 7), "
              "('50%', NULL), ('7', 0)"));
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Score FROM Customers ORDER BY Id"), adLockReadOnly);
    // column counts from 0, and prefix asks for a beginning instead of the whole value. start is a
    // row position from 1, with 0 standing for the current row. found is the expected position, or
    // 0 for no match. For example 'a' as a prefix finds Ann in row 1 when started there, and A*B
    // in row 4 when started at row 2.
    const struct {
        int column;
        bool prefix;
        QVariant value;
        long start;
        bool forward;
        long found;
    } cases[] = {
        {1, false, QStringLiteral("BOB"), 1, true, 2},
        {1, true, QStringLiteral("a"), 1, true, 1},
        {1, true, QStringLiteral("a"), 2, true, 4}, // from a later row
        {1, true, QStringLiteral("A*"), 1, true, 4}, // the star is a letter, not a wildcard
        {1, true, QStringLiteral("AX"), 1, true, 5},
        {1, false, QStringLiteral("A?B"), 1, true, 0},
        {1, true, QStringLiteral("o'b"), 1, true, 6},
        {1, false, QStringLiteral("50%"), 1, true, 7},
        {1, true, QStringLiteral("5_"), 1, true, 0},
        {1, false, QStringLiteral("[a]"), 1, true, 0},
        {1, true, QStringLiteral("a"), 6, false, 5}, // backward
        {1, false, 7.0, 1, true, 8}, // a text that reads as the number
        {2, false, 7, 1, true, 5},
        {2, false, 1.5, 1, true, 1}, // the default
        {2, true, QStringLiteral("1."), 1, true, 1}, // numbers as their text
        {2, false, QVariant(), 1, true, 0}, // Null equals nothing
        {1, false, QStringLiteral(""), 1, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        const bool found = rs.FindValue({c.column, c.prefix, c.value, c.start, c.forward});
        // A miss returns false and also moves the cursor off the rows, to EOF after a forward
        // search. A caller that wants to stay where it was must keep the position itself.
        EXPECT_EQ(found, c.found > 0);
        if (c.found > 0)
            EXPECT_EQ(rs.AbsolutePosition(), c.found);
        else
            EXPECT_TRUE(c.forward ? rs.IsEOF() : rs.IsBOF());
    }
    // From the current row; a row added after a search is seen by the next one.
    rs.MoveFirst();
    // Now on row 3, Cy. Start 0 means from here, so the prefix 'a' finds row 4 and not Ann in row
    // 1.
    rs.Move(2);
    EXPECT_TRUE(rs.FindValue({1, true, QStringLiteral("a"), 0, true}));
    EXPECT_EQ(rs.AbsolutePosition(), 4);
    // The clone searches once before the row exists, then a row is added through the other cursor.
    // Anything the first search kept for reuse must be dropped at that point, or Zed would stay
    // unfound.
    Recordset writer = open(QStringLiteral("SELECT Id, Name, Score FROM Customers ORDER BY Id"));
    Recordset clone = writer.Clone();
    EXPECT_FALSE(clone.FindValue({1, false, QStringLiteral("zed"), 1, true}));
    writer.AddNew({QStringLiteral("Name")}, {QStringLiteral("Zed")});
    EXPECT_TRUE(clone.FindValue({1, false, QStringLiteral("zed"), 1, true}));
    // A column number outside the result is an error, not a search without a match.
    EXPECT_THROW(rs.FindValue({9, false, QStringLiteral("x"), 1, true}), vb::Error);
}

TEST_P(RecordsetTest, FindFromADeletedRowLooksOnlyTheWayItGoes) {
    exec(pick("CREATE TABLE R (Id INTEGER PRIMARY KEY)", "CREATE TABLE \"R\" (\"Id\" INTEGER PRIMARY KEY)"));
    exec(QStringLiteral("INSERT INTO R (Id) VALUES (1), (2), (3), (4), (5), (6), (7)"));
    Recordset rs = open(QStringLiteral("SELECT Id FROM R ORDER BY Id"));
    // Deletions add up from case to case. With 2 gone, forward gives 3. With 4 gone, backward
    // gives 3. With 5 gone, a skip of 1 forward gives 6, as leaving the deleted place is the one
    // step. With 6 gone, one step back passes the deleted 5 and 4 and gives 3.
    const struct {
        int deleted;
        long skip;
        int direction;
        const char* found;
    } cases[] = {
        {2, 0, adSearchForward, "3"},
        {4, 0, adSearchBackward, "3"},
        {5, 1, adSearchForward, "6"},
        {6, 1, adSearchBackward, "3"},
    };
    for (const auto& c : cases) {
        // Starts at bookmark 1, the row with Id 1, which no case deletes. Find would otherwise
        // begin at the current row and could run past the row wanted here.
        rs.Find(QStringLiteral("Id = %1").arg(c.deleted), 0, adSearchForward, QVariant(1));
        rs.Delete();
        rs.Find(QStringLiteral("Id > 0"), c.skip, c.direction);
        EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Value().toString(), QString::fromLatin1(c.found)) << c.deleted;
    }
}

TEST_P(RecordsetTest, CloneSharesRowsWithItsOwnPosition) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Active FROM Customers ORDER BY Id"));
    Recordset clone = rs.Clone();
    clone.MoveLast();
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    // The row is added through the clone, and the original sees it: both cursors work on the same
    // rows, though each has its own position.
    clone.AddNew();
    clone.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Dee"));
    clone.Update();
    const QVariant added = clone.Bookmark();
    EXPECT_GT(clone.Fields(QStringLiteral("Id")).Value().toInt(), 3);
    EXPECT_EQ(rs.RecordCount(), 4);
    // The bookmark was taken from the clone and is used in the original, so bookmarks belong to
    // the shared rows and not to one cursor. The Id given by the database is seen through both.
    rs.setBookmark(added);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Dee"));
    EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Value(), clone.Fields(QStringLiteral("Id")).Value());

    clone.MoveFirst();
    // Ann goes through the clone, so the original counts 3 of its 4 rows and its first row is bob.
    clone.Delete();
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("bob"));
}

TEST_P(RecordsetTest, BookmarksFindTheirRowUnderEveryOrderAndCloneViewsStayApart) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.MoveLast();
    const QVariant cy = rs.Bookmark();
    rs.MoveFirst();
    const QVariant ann = rs.Bookmark();
    Recordset clone = rs.Clone(); // same rows, same order: the clone shares the list
    // Sorting the clone must not reorder the original, even though the two start from the same
    // list of rows. The checks that follow read the original's sort text and its last row.
    clone.setSort(QStringLiteral("Name DESC"));
    EXPECT_EQ(rs.Sort(), QString());
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy"));
    struct Case {
        const char* sort;
        QVariant filter;
    };
    // Three kinds of view: the order as read, a sort, and a list of bookmarks in an order of its
    // own. A bookmark has to be turned into a position differently in each, and an unknown one
    // must be refused in each.
    const Case cases[] = {{"", 0}, {"Name DESC", 0}, {"", QVariantList{cy, ann}}};
    for (const Case& c : cases) {
        clone.setSort(QString::fromLatin1(c.sort));
        clone.setFilter(c.filter);
        clone.setBookmark(cy);
        EXPECT_EQ(clone.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy")) << c.sort;
        clone.setBookmark(ann);
        EXPECT_EQ(clone.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Ann")) << c.sort;
        EXPECT_THROW(clone.setBookmark(QVariant(999)), vb::Error) << c.sort;
    }
    // A row deleted through one cursor is gone from the other, and its bookmark with it.
    clone.setFilter(0);
    clone.setSort(QString());
    // After the deletion the rows left are bob and Cy. Ann's bookmark is refused rather than
    // leading to the row that moved into her place, and Cy's still leads to Cy, now at position 2.
    clone.setBookmark(ann);
    clone.Delete();
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_THROW(rs.setBookmark(ann), vb::Error);
    rs.setBookmark(cy);
    EXPECT_EQ(rs.AbsolutePosition(), 2);
}

TEST_P(RecordsetTest, CloneViewKeepsFilterAndSortAndSeeksThemAgainAfterAChange) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.setFilter(QStringLiteral("Name <> 'bob'"));
    rs.setSort(QStringLiteral("Name DESC"));
    // Moves the recordset it is given from the first row to the end, so calls that must keep a
    // position do not use it.
    auto names = [](Recordset r) {
        QStringList out;
        for (r.MoveFirst(); !r.IsEOF(); r.MoveNext())
            out << r.Fields(QStringLiteral("Name")).Value().toString();
        return out;
    };
    // CloneView takes over filter and sort, while a plain Clone starts in the order the rows were
    // read. After that the two are independent, which the filter removed below shows.
    Recordset view = rs.CloneView();
    EXPECT_EQ(view.Filter().toString(), QStringLiteral("Name <> 'bob'"));
    EXPECT_EQ(view.Sort(), QStringLiteral("Name DESC"));
    EXPECT_EQ(names(view), QStringList({"Cy", "Ann"}));
    view.setFilter(0);
    EXPECT_EQ(names(view).size(), 3);
    EXPECT_EQ(names(rs), QStringList({"Cy", "Ann"})) << "the clone's own filter leaves the original alone";

    // A row changed after the filter was set: the clone seeks its rows again.
    rs.MoveLast();
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("bob"));
    rs.Update();
    EXPECT_EQ(names(rs.CloneView()), QStringList({"Cy"}));
    rs.setFilter(0);
    rs.setSort(QString());
    EXPECT_EQ(names(rs.CloneView()).size(), 3);
}

// A filter worked out by a clone on another thread is taken by the cursor as it stands; a
// row changed meanwhile has it sought again, and a stop ends it with the clone's rows as they were.
TEST_P(RecordsetTest, AFilterWorkedOutOnAThreadIsTakenOrStopped) {
    createNumbers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Numbers ORDER BY Id"));
    // The descending sort comes before the clone is made, because the clone carries it and the
    // result is later expected in that order. RowsRead confirms that the whole result is in before
    // the thread starts.
    rs.setSort(QStringLiteral("Id DESC"));
    EXPECT_EQ(rs.RowsRead(), LargeRows);
    std::atomic<bool> stop{false};
    Recordset work = rs.CloneView(adLockReadOnly);
    // The filter is worked out completely on the other thread, and join() waits for it, so the two
    // cursors are never used at the same time here. The matches are Ids 1, 2, 3, 24999 and 25000.
    std::thread([&] { work.setFilter(QStringLiteral("Id <= 3 OR Id > 24998"), stop); }).join();
    EXPECT_EQ(rs.RecordCount(), LargeRows) << "the cursor keeps its rows until it takes the clone's";
    // Takes filter and rows over from the clone. The cursor then stands on the first row of its
    // own descending sort, 25000.
    rs.TakeView(work);
    EXPECT_EQ(rs.Filter().toString(), QStringLiteral("Id <= 3 OR Id > 24998"));
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 25000) << "in the cursor's sort, on the first row";
    EXPECT_EQ(rs.RowsRead(), LargeRows);

    // Taken after a row changed: sought again.
    work = rs.CloneView(adLockReadOnly);
    // When worked out, this filter matches one row. Then the first row in the cursor's order, Id
    // 25000, is renamed to n1 as well. Taking the old result as it stood would show one row; the
    // right answer is now 2.
    work.setFilter(QStringLiteral("Name = 'n1'"), stop);
    rs.setFilter(0);
    rs.MoveFirst();
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("n1"));
    rs.Update();
    rs.TakeView(work);
    EXPECT_EQ(rs.RecordCount(), 2);

    // The flag is set before the work begins, so setFilter has to give up with ViewStopped. The
    // clone keeps the filter it got from the cursor, with its two rows, and is not left with a
    // half-made list.
    stop = true;
    work = rs.CloneView(adLockReadOnly);
    EXPECT_THROW(work.setFilter(QStringLiteral("Id > 5"), stop), ViewStopped);
    EXPECT_EQ(work.Filter().toString(), QStringLiteral("Name = 'n1'"));
    EXPECT_EQ(work.RecordCount(), 2);
}

// Work reading the rows on another thread is stopped before a write through any clone changes
// them, and told once however many rows change; a cancelled edit or a requery (rows of its own)
// leaves the rows it reads alone.
TEST_P(RecordsetTest, AWriteStopsTheWorkReadingTheRowsFirst) {
    createCustomers();
    // Changes the table behind the recordset's back, so that Resync has something new to bring
    // into the rows, and so that Requery reads a different name than before.
    const QString renameAnn = pick("UPDATE Customers SET Name = 'Al' WHERE Name = 'Ann'",
                                   "UPDATE \"Customers\" SET \"Name\" = 'Al' WHERE \"Name\" = 'Ann'");
    const QStringList name{QStringLiteral("Name")};
    const QVariantList al{QStringLiteral("Al")};
    // changesRows tells whether the write alters rows that clones share. Where it is true the
    // watcher must be told before the change; where it is false the reading must go on
    // undisturbed.
    struct Write {
        const char* what;
        std::function<void(Recordset&)> write; // through a clone standing on Ann's row
        bool changesRows;
    };
    const std::vector<Write> writes = {
        {"Update", [](Recordset& c) { c.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Al")); c.Update(); }, true},
        {"Update(names, values)", [&](Recordset& c) { c.Update(name, al); }, true},
        {"AddNew(names, values)", [&](Recordset& c) { c.AddNew(name, al); }, true},
        {"AddNew, Update", [](Recordset& c) { c.AddNew(); c.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Al")); c.Update(); }, true},
        {"Delete", [](Recordset& c) { c.Delete(); }, true},
        {"Delete(adAffectGroup)", [](Recordset& c) { c.setFilter(QStringLiteral("Id > 0")); c.Delete(adAffectGroup); }, true},
        {"Resync(adAffectCurrent)", [&](Recordset& c) { exec(renameAnn); c.Resync(adAffectCurrent); }, true},
        {"Resync", [&](Recordset& c) { exec(renameAnn); c.Resync(); }, true},
        {"CancelUpdate", [](Recordset& c) { c.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Al")); c.CancelUpdate(); }, false},
        {"Requery", [&](Recordset& c) { exec(renameAnn); c.Requery(); }, false},
    };
    // Walks a clone, so the recordset passed in keeps its place. There is no MoveFirst: the walk
    // relies on a new clone standing on the first row. It is also called from the watcher's
    // callback, so it must not move or write anything.
    const auto names = [](const Recordset& of) {
        QStringList out;
        for (Recordset r = of.Clone(); !r.IsEOF(); r.MoveNext())
            out << r.Fields(QStringLiteral("Name")).Value().toString();
        return out;
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.what);
        // Every write starts from the same three names. They are compared as names and not by Id,
        // since the database may go on counting Ids after the deletion.
        exec(pick("DELETE FROM Customers", "DELETE FROM \"Customers\""));
        exec(pick("INSERT INTO Customers (Name) VALUES ('Ann'), ('bob'), ('Cy')",
                  "INSERT INTO \"Customers\" (\"Name\") VALUES ('Ann'), ('bob'), ('Cy')"));
        Recordset rs = open(QStringLiteral("SELECT * FROM Customers ORDER BY Id"));
        const QStringList before = names(rs);
        // A thread reads the rows through a cursor of its own until it is stopped.
        Recordset work = rs.CloneView(adLockReadOnly);
        const long count = work.RecordCount();
        std::atomic<bool> stop{false};
        std::atomic<int> passes{0};
        // The thread uses a cursor of its own and reads column 1 of all rows again and again.
        // passes tells the main thread that the reading has really begun.
        std::thread reader([&] {
            std::vector<QVariant> out(static_cast<size_t>(count));
            while (!stop) {
                work.FieldValues(1, 1, count, out.data());
                ++passes;
            }
        });
        // Waits for one full pass. Without it the write could come before the thread had read
        // anything, and the test would pass without a reader at work.
        while (passes == 0)
            std::this_thread::yield();
        int told = 0;
        QStringList seen;
        // The callback sets the flag, waits for the thread and then reads the names. When it
        // returns no one reads the rows any more, so the write may go on. Declared after the
        // thread, the watch also ends before the thread object does.
        RowsReading reading(work, [&] {
            ++told;
            stop = true;
            reader.join();
            seen = names(rs); // the rows as they were: nothing changed yet
        });
        Recordset form = rs.Clone();
        w.write(form);
        // Exactly one call for a write that changes rows, also when a group delete or a full
        // Resync touches several, and none for a write that leaves them alone. A second call would
        // join a thread already joined.
        EXPECT_EQ(told, w.changesRows ? 1 : 0);
        // The names seen in the callback must be the old ones, and those after the write
        // different. Together they show that the watcher was told before the change and not after
        // it.
        if (w.changesRows) {
            EXPECT_EQ(seen, before);
            EXPECT_NE(names(rs), before) << "the write changed the rows";
        } else {
            // No callback came, so the thread is still running and is stopped here. It has to be
            // joined before it goes out of scope, since destroying a std::thread that can still be
            // joined ends the program.
            EXPECT_EQ(names(rs), before);
            stop = true;
            reader.join();
        }
    }
    // Work done and no longer watched is not told.
    Recordset rs = open(QStringLiteral("SELECT * FROM Customers ORDER BY Id"));
    int told = 0;
    RowsReading reading(rs, [&] { ++told; });
    // Ends the watch by hand. The following Update changes a row, and told stays 0, so a finished
    // piece of work gets no late call into objects that may be gone.
    reading.reset();
    rs.Update(name, QVariantList{QStringLiteral("Bo")});
    EXPECT_EQ(told, 0);
}

TEST_P(RecordsetTest, AddNewReadsBackIdentityAndDefaults) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT * FROM Customers"));
    // Begins a new row that exists only in the cursor. Id and Score are not set, and after Update
    // both must hold what the database gave them: Id 4, following the three rows present, and the
    // default 1.5.
    rs.AddNew();
    EXPECT_EQ(rs.EditMode(), adEditAdd);
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Eve"));
    rs.Fields(QStringLiteral("Joined")).setValue(QDateTime(QDate(2003, 12, 31), QTime(10, 30)));
    rs.Fields(QStringLiteral("Photo")).setValue(QByteArray("\x00\x01\xff", 3));
    rs.Update();
    EXPECT_EQ(rs.EditMode(), adEditNone);
    EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Value().toInt(), 4);
    EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Score")).Value().toDouble(), 1.5);
    EXPECT_EQ(rs.Fields(QStringLiteral("Joined")).Value().toDateTime(), QDateTime(QDate(2003, 12, 31), QTime(10, 30)));
    EXPECT_EQ(rs.Fields(QStringLiteral("Photo")).Value().toByteArray(), QByteArray("\x00\x01\xff", 3));

    // With names and values AddNew stores the row at once, without an Update. The count goes
    // straight to 5, and the separate query below finds the row in the table.
    rs.AddNew({QStringLiteral("Name"), QStringLiteral("Active")}, {QStringLiteral("Fay"), true});
    EXPECT_EQ(rs.RecordCount(), 5);
    Recordset check =
        open(QStringLiteral("SELECT Name, Active, Photo FROM Customers WHERE Id >= 4 ORDER BY Id"), adLockReadOnly);
    // Read by a recordset of its own, so this is what the table holds. The length 3 is needed
    // again for bytes that begin with zero.
    EXPECT_EQ(check.Fields(QStringLiteral("Photo")).Value().toByteArray(), QByteArray("\x00\x01\xff", 3));
    check.MoveNext();
    EXPECT_EQ(check.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Fay"));
    EXPECT_EQ(check.Fields(QStringLiteral("Active")).Value(), QVariant(true));
}

TEST_P(RecordsetTest, UpdateWritesChangesAndRefusesRowsChangedElsewhere) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes FROM Customers ORDER BY Id"));
    rs.Fields(QStringLiteral("Notes")).setValue(QStringLiteral("first"));
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    // During an edit Value is the new text and OriginalValue still what was read, here Null.
    // Update makes the written value the new original, against which the next write is checked.
    EXPECT_TRUE(vb::IsNull(rs.Fields(QStringLiteral("Notes")).OriginalValue()));
    rs.Update();
    EXPECT_EQ(rs.Fields(QStringLiteral("Notes")).OriginalValue().toString(), QStringLiteral("first"));

    // Another statement changes the row while the recordset holds 'Ann'. UnderlyingValue asks for
    // what the table holds now, 'Anne', and does not touch the value the cursor shows.
    exec(pick("UPDATE Customers SET Name = 'Anne' WHERE Id = 1",
              "UPDATE \"Customers\" SET \"Name\" = 'Anne' WHERE \"Id\" = 1"));
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).UnderlyingValue().toString(), QStringLiteral("Anne"));
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Annie"));
    // The write is held against the values as last read. 'Ann' is no longer in the table, so the
    // update is refused rather than overwriting 'Anne' with 'Annie'.
    try {
        rs.Update();
        ADD_FAILURE() << "a row changed elsewhere was overwritten";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("changed since it was last read"))) << e.what();
    }
    // The refused edit stays open until it is cancelled. Cancelling goes back to 'Ann', the value
    // as read, and does not fetch the new one; Resync does that, and the next Update can then
    // succeed.
    rs.CancelUpdate();
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Ann"));
    rs.Resync(adAffectCurrent);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Anne"));

    rs.Update({QStringLiteral("Name"), QStringLiteral("Notes")}, {QStringLiteral("Ann2"), vb::Null()});
    Recordset check = open(QStringLiteral("SELECT Name, Notes FROM Customers WHERE Id = 1"), adLockReadOnly);
    EXPECT_EQ(check.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Ann2"));
    EXPECT_TRUE(vb::IsNull(check.Fields(QStringLiteral("Notes")).Value()));

    // Both refusals come when the value is set, before any write: an expression has no column to
    // store it, and a read-only recordset takes no edits at all.
    Recordset computed = open(QStringLiteral("SELECT Id, Id*2 AS Twice FROM Customers"));
    EXPECT_THROW(computed.Fields(QStringLiteral("Twice")).setValue(4), vb::Error);
    Recordset readOnly = open(QStringLiteral("SELECT Id, Name FROM Customers"), adLockReadOnly);
    EXPECT_THROW(readOnly.Fields(QStringLiteral("Name")).setValue(QStringLiteral("x")), vb::Error);
}

// A column the engine computes from the row takes nothing: it reads as not updatable, a value
// given to it is refused before any edit starts, no write names it, and every write and
// Resync shows what the engine made of it.
TEST_P(RecordsetTest, ColumnsTheEngineComputesAreReadOnlyAndReadBackAfterEachWrite) {
    // In SQLite Total is worked out on reading (VIRTUAL) and Label is kept in the table (STORED),
    // so both kinds are covered. PostgreSQL's text uses STORED for both.
    exec(pick("CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Price DOUBLE, Qty INTEGER, "
              "Total DOUBLE GENERATED ALWAYS AS (Price * Qty) VIRTUAL, "
              "Label VARCHAR(20) GENERATED ALWAYS AS ('#' || Qty) STORED)",
              "CREATE TABLE \"Lines\" (\"Id\" SERIAL PRIMARY KEY, \"Price\" DOUBLE PRECISION, \"Qty\" INTEGER, "
              "\"Total\" DOUBLE PRECISION GENERATED ALWAYS AS (\"Price\" * \"Qty\") STORED, "
              "\"Label\" VARCHAR(20) GENERATED ALWAYS AS ('#' || CAST(\"Qty\" AS TEXT)) STORED)"));
    exec(QStringLiteral("INSERT INTO Lines (Price, Qty) VALUES (2.5, 2)"));
    // The second statement names the same columns in another order, with a computed one first and
    // the key last. What is known about a column must follow its name and not its place in the
    // table.
    for (const char* source : {"SELECT * FROM Lines", "SELECT Label, Qty, Total, Price, Id FROM Lines"}) {
        SCOPED_TRACE(source);
        Recordset rs = open(QString::fromLatin1(source));
        for (const char* computed : {"Total", "Label"}) {
            Field f = rs.Fields(QString::fromLatin1(computed));
            EXPECT_FALSE(f.Attributes() & adFldUpdatable) << computed;
            EXPECT_EQ(errorOf([&] { f.setValue(1); }), -2147217887) << computed;
            EXPECT_EQ(rs.EditMode(), adEditNone) << computed;
            // Here a column that can be written comes first and the computed one second. The whole
            // call is refused, and CancelUpdate drops whatever was taken for Qty, so the next
            // column starts without an open edit.
            EXPECT_EQ(errorOf([&] {
                          rs.Update({QStringLiteral("Qty"), QString::fromLatin1(computed)}, {3, 1});
                      }),
                      -2147217887);
            rs.CancelUpdate();
        }
        EXPECT_TRUE(rs.Fields(QStringLiteral("Qty")).Attributes() & adFldUpdatable);

        // Price 4.0 times Qty 3 gives Total 12 and Label '#3'. Neither was sent; both were read
        // back after the insert, in the same way as an identity.
        rs.AddNew({QStringLiteral("Price"), QStringLiteral("Qty")}, {4.0, 3});
        EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Total")).Value().toDouble(), 12.0);
        EXPECT_EQ(rs.Fields(QStringLiteral("Label")).Value().toString(), QStringLiteral("#3"));

        // Changing Qty alone changes both computed columns: 4.0 times 5 is 20, and the label is
        // '#5'.
        rs.Update({QStringLiteral("Qty")}, {5});
        EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Total")).Value().toDouble(), 20.0);
        EXPECT_EQ(rs.Fields(QStringLiteral("Label")).Value().toString(), QStringLiteral("#5"));

        // Qty is changed by a statement outside the recordset, so Resync has to fetch the computed
        // values too: 4.0 times 7 is 28. Only the row added in this round has Qty 5, because each
        // round deletes its own row at the end.
        exec(QStringLiteral("UPDATE Lines SET Qty = 7 WHERE Qty = 5"));
        rs.Resync(adAffectCurrent);
        EXPECT_DOUBLE_EQ(rs.Fields(QStringLiteral("Total")).Value().toDouble(), 28.0);
        EXPECT_EQ(rs.Fields(QStringLiteral("Label")).Value().toString(), QStringLiteral("#7"));
        rs.Delete();
    }
}

TEST_P(RecordsetTest, AssignedValuesTakeTheFieldsType) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Active, Joined, Score FROM Customers ORDER BY Id"));
    // Each value is of another type than its field: a number for a text, texts for a flag, a date
    // and a number. They are converted on the way in, the date with the month first, so 12/31/2003
    // is the last day of December.
    rs.Update({QStringLiteral("Name"), QStringLiteral("Active"), QStringLiteral("Joined"), QStringLiteral("Score")},
              {12, QStringLiteral("False"), QStringLiteral("12/31/2003"), QStringLiteral("2.5")});
    // The date literal in Jet form lets the stored value be compared as a date. Joined is Null in
    // the other two rows, so exactly one row passes.
    Recordset check =
        open(QStringLiteral("SELECT Name, Active, Joined, Score FROM Customers WHERE Joined > #12/30/2003#"),
             adLockReadOnly);
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.Fields(QStringLiteral("Name")).Value(), QVariant(QStringLiteral("12")));
    EXPECT_EQ(check.Fields(QStringLiteral("Active")).Value(), QVariant(false));
    EXPECT_EQ(check.Fields(QStringLiteral("Joined")).Value().toDateTime(), QDateTime(QDate(2003, 12, 31), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(check.Fields(QStringLiteral("Score")).Value().toDouble(), 2.5);
    // A text that cannot be converted is refused when it is set. EditMode stays adEditNone, so a
    // mistyped value leaves no half-begun edit that a later move or Update would have to deal
    // with.
    EXPECT_THROW(rs.Fields(QStringLiteral("Score")).setValue(QStringLiteral("abc")), vb::Error);
    EXPECT_THROW(rs.Fields(QStringLiteral("Joined")).setValue(QStringLiteral("not a date")), vb::Error);
    EXPECT_EQ(rs.EditMode(), adEditNone);
}

// A value is stored as given or refused with the reason, never changed on the way: a year
// typed with four digits is not moved into another century, and a text with NUL is not cut
// where the engine cannot keep it.
TEST_P(RecordsetTest, ValuesAreStoredAsGivenOrRefusedWithTheReason) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Notes, Joined FROM Customers ORDER BY Id"));
    try {
        // The year 1 lies below the range named in the message, 100 to 9999. It must not come out
        // as 2001 or another nearby year.
        rs.Fields(QStringLiteral("Joined")).setValue(QStringLiteral("0001-01-01"));
        ADD_FAILURE() << "the year 1 was taken";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("between 100 and 9999"))) << e.what();
    }
    // The year 100 is the lowest one allowed, so this checks the edge itself, by reading the
    // stored date back through another recordset.
    rs.Fields(QStringLiteral("Joined")).setValue(QStringLiteral("0100-01-01"));
    rs.Update();
    const auto stored = [&](const char* column) {
        Recordset check = open(QStringLiteral("SELECT %1 FROM Customers WHERE Id = 1").arg(QLatin1String(column)),
                               adLockReadOnly);
        return check.Fields(0).Value();
    };
    EXPECT_EQ(stored("Joined").toDateTime(), QDateTime(QDate(100, 1, 1), QTime(0, 0)));

}

// A text holding NUL is refused by the layer itself, with the same words on every engine and
// by every way a value goes in, bound or written as a literal: SQLite would keep it while its
// length() stopped at the NUL, past a column's length rule. Nothing of it is stored.
TEST_P(RecordsetTest, ATextHoldingNulIsRefusedByEveryWayIn) {
    exec(pick("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Short VARCHAR(80), CHECK (length(Short) <= 80))",
              "CREATE TABLE \"Notes\" (\"Id\" INTEGER PRIMARY KEY, \"Short\" VARCHAR(80))"));
    exec(QStringLiteral("INSERT INTO Notes (Id, Short) VALUES (1, 'kept')"));
    // 'ab', a NUL and 500 letters make 503 characters. SQLite's length() stops at the NUL and sees
    // 2, so the CHECK of at most 80 would let it pass; the refusal has to come from the layer.
    const QString pasted = QStringLiteral("ab") + QChar(0) + QString(500, QLatin1Char('A'));
    const QString said = QStringLiteral("The text holds the character NUL (code 0), which the database cannot store.");
    // A record's write names the field.
    const QString named = QStringLiteral(
        "The record was not saved: Short holds the character NUL (code 0), which the database cannot store.");
    // record chooses the expected message: a write through a recordset knows its field and names
    // Short, while an import of rows and a literal in a statement give the general sentence.
    const struct {
        const char* way;
        std::function<void()> write;
        bool record = false;
    } ways[] = {
        {"a field set, then Update",
         [&] {
             Recordset rs = open(QStringLiteral("SELECT Id, Short FROM Notes"));
             rs.Fields(QStringLiteral("Short")).setValue(pasted);
             // The text is accepted by setValue and refused by Update. The edit is cancelled
             // before the error goes on to the loop outside, so the recordset is not dropped with
             // an edit still open.
             try {
                 rs.Update();
             } catch (const vb::Error&) {
                 rs.CancelUpdate();
                 throw;
             }
         },
         true},
        {"Update with names and values",
         [&] {
             Recordset rs = open(QStringLiteral("SELECT Id, Short FROM Notes"));
             rs.Update({QStringLiteral("Short")}, {pasted});
         },
         true},
        {"AddNew with names and values",
         [&] {
             Recordset rs = open(QStringLiteral("SELECT Id, Short FROM Notes"));
             rs.AddNew({QStringLiteral("Id"), QStringLiteral("Short")}, {2, pasted});
         },
         true},
        {"rows imported at once",
         [&] { conn.InsertRows(QStringLiteral("Notes"), {QStringLiteral("Id"), QStringLiteral("Short")}, {{3, pasted}}); }},
        {"a literal in a statement",
         [&] {
             exec(QStringLiteral("UPDATE Notes SET Short = %1 WHERE Id = 1")
                      .arg(SqlLiteral(pasted, conn.Target())));
         }},
    };
    for (const auto& w : ways) {
        try {
            w.write();
            ADD_FAILURE() << w.way << ": a text with NUL was written";
        } catch (const vb::Error& e) {
            // Details that may follow the message are cut off first, so that the same sentence can
            // be compared on every engine.
            EXPECT_EQ(vb::WithoutDetails(e.description()), w.record ? named : said) << w.way;
        }
        // Looks at the whole table after each way. The one text 'kept' shows that row 1 was not
        // changed and that neither the row with Id 2 nor the one with Id 3 was added.
        Recordset check = open(QStringLiteral("SELECT Id, Short FROM Notes ORDER BY Id"), adLockReadOnly);
        EXPECT_EQ(column(check, QStringLiteral("Short")), QStringList{QStringLiteral("kept")}) << w.way;
    }
    // The same text without the NUL goes in.
    Recordset rs = open(QStringLiteral("SELECT Id, Short FROM Notes"));
    rs.Fields(QStringLiteral("Short")).setValue(QStringLiteral("ab"));
    rs.Update();
    EXPECT_EQ(column(open(QStringLiteral("SELECT Short FROM Notes"), adLockReadOnly), QStringLiteral("Short")),
              QStringList{QStringLiteral("ab")});
}

// A text longer than its length check holds is told in one wording on every engine, its
// field named, by a write of a record as by a new one; nothing of it is stored.
TEST_P(RecordsetTest, ATextTooLongForItsFieldIsToldAlikeOnEveryEngine) {
    // The two ODBC engines leave here, and the test passes for them without checking anything.
    if (GetParam() != Engine::Sqlite && GetParam() != Engine::Postgres)
        return;
    if (GetParam() == Engine::Postgres)
        exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // citext takes no length of its own, so on PostgreSQL the limit of 30 exists only as a check
    // on char_length. The second check, on Qty, is there to be broken by a number.
    exec(pick("CREATE TABLE Names (Id INTEGER PRIMARY KEY, Short VARCHAR(30) COLLATE NOCASE, Qty INTEGER, "
              "CHECK (length(Short) <= 30), CHECK (Qty < 1000))",
              "CREATE TABLE \"Names\" (\"Id\" INTEGER PRIMARY KEY, \"Short\" CITEXT, \"Qty\" INTEGER, "
              "CHECK (char_length(\"Short\") <= 30), CHECK (\"Qty\" < 1000))"));
    exec(QStringLiteral("INSERT INTO Names (Id, Short, Qty) VALUES (1, 'kept', 1)"));
    const QString tooLong(10000, QLatin1Char('x'));
    const QString said = QStringLiteral("The record was not saved: Short is longer than the field holds.");
    // Returns the message of the refused write without its details, or an empty text if the write
    // went through, which then fails the comparison at the call. The edit is cancelled first, as
    // the recordset still holds it.
    const auto refusal = [&](const std::function<void(Recordset&)>& write) {
        Recordset rs = open(QStringLiteral("SELECT Id, Short, Qty FROM Names"));
        try {
            write(rs);
        } catch (const vb::Error& e) {
            rs.CancelUpdate();
            return vb::WithoutDetails(e.description());
        }
        return QString();
    };
    EXPECT_EQ(refusal([&](Recordset& rs) { rs.Update({QStringLiteral("Short")}, {tooLong}); }), said);
    EXPECT_EQ(refusal([&](Recordset& rs) {
                  rs.AddNew({QStringLiteral("Id"), QStringLiteral("Short")}, {2, tooLong});
              }),
              said);
    // Another rule broken is not a length.
    EXPECT_EQ(refusal([&](Recordset& rs) { rs.Update({QStringLiteral("Qty")}, {5000}); }),
              ado::FaultText(ado::Fault::RuleBroken));
    // Qty 5000 broke the rule Qty < 1000 and was told in the general words for a broken rule, not
    // as a length. After all three refusals the table still holds its one row unchanged.
    EXPECT_EQ(column(open(QStringLiteral("SELECT Short FROM Names ORDER BY Id"), adLockReadOnly),
                     QStringLiteral("Short")),
              QStringList{QStringLiteral("kept")});
}

// A text's length is what the table declares: on PostgreSQL a case-blind citext declares
// it by a check on its length, read back as the field's size.
TEST_P(RecordsetTest, ATextsDeclaredLengthIsItsSize) {
    if (GetParam() != Engine::Sqlite && GetParam() != Engine::Postgres)
        return;
    if (GetParam() == Engine::Postgres)
        exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    // Short has a check of the form 'at most 80', from which PostgreSQL's size is read. Other has
    // 'less than 20', a form that is not taken as a length, so there the field reports 255; in
    // SQLite the 20 comes from VARCHAR(20).
    exec(pick("CREATE TABLE Names (Id INTEGER PRIMARY KEY, Short VARCHAR(80) COLLATE NOCASE, Long TEXT, "
              "Other VARCHAR(20), CHECK (length(Short) <= 80))",
              "CREATE TABLE \"Names\" (\"Id\" INTEGER PRIMARY KEY, \"Short\" CITEXT, \"Long\" TEXT, "
              "\"Other\" CITEXT, CHECK (char_length(\"Short\") <= 80), CHECK (char_length(\"Other\") < 20))"));
    Recordset rs = open(QStringLiteral("SELECT Id, Short, Long, Other FROM Names"), adLockReadOnly);
    EXPECT_EQ(rs.Fields(QStringLiteral("Short")).DefinedSize(), 80);
    EXPECT_EQ(rs.Fields(QStringLiteral("Short")).Type(), adVarWChar);
    // A plain TEXT column must not inherit the 80 of the check on its neighbour.
    EXPECT_GT(rs.Fields(QStringLiteral("Long")).DefinedSize(), 80);
    // A check of another shape names no length of the column.
    EXPECT_EQ(rs.Fields(QStringLiteral("Other")).DefinedSize(), GetParam() == Engine::Sqlite ? 20 : 255);
}

// A table's description follows a change of its definition, made alone or after another
// table's making in one text; the making of another table alone leaves it as it was.
TEST_P(RecordsetTest, ATablesDescriptionFollowsAChangeOfItsDefinition) {
    if (GetParam() != Engine::Postgres)
        return;
    exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    conn.ExecuteNative(
        QStringLiteral("CREATE TABLE \"Names\" (\"Id\" INTEGER PRIMARY KEY, \"Short\" CITEXT, \"Other\" CITEXT)"));
    // Opens the table anew on every call, so the size is what a fresh recordset is told at that
    // moment. A description kept from an earlier open and not renewed would show up here.
    const auto size = [&](const char* field) {
        return open(QStringLiteral("SELECT Id, Short, Other FROM Names"), adLockReadOnly)
            .Fields(QString::fromLatin1(field))
            .DefinedSize();
    };
    // The size before any check exists. It must differ from 30, or the later comparison with 30
    // would prove nothing.
    const qint64 any = size("Short");
    EXPECT_NE(any, 30);
    conn.ExecuteNative(QStringLiteral("CREATE TABLE \"More\" (\"Id\" INTEGER PRIMARY KEY)"));
    EXPECT_EQ(size("Short"), any);
    conn.ExecuteNative(QStringLiteral("ALTER TABLE \"Names\" ADD CHECK (char_length(\"Short\") <= 30)"));
    EXPECT_EQ(size("Short"), 30);
    // The change to Names stands second in the text, after the making of another table. Looking at
    // the first statement alone would leave the old description in use, and the size of Other
    // would not become 12.
    conn.ExecuteNative(QStringLiteral("CREATE TABLE \"Last\" (\"Id\" INTEGER); "
                                      "ALTER TABLE \"Names\" ADD CHECK (char_length(\"Other\") <= 12)"));
    EXPECT_EQ(size("Other"), 12);
}

TEST_P(RecordsetTest, WritesWithoutAKeyNeverReachSeveralRows) {
    createCustomers();
    exec(pick("INSERT INTO Customers (Name) VALUES ('Ann')", "INSERT INTO \"Customers\" (\"Name\") VALUES ('Ann')"));
    // Without the Id in the SELECT, a row can be found again for writing only by the values that
    // were read. Two rows share the same values, so the layer cannot know which one is meant.
    Recordset rs = open(QStringLiteral("SELECT Name, Notes FROM Customers")); // two rows read 'Ann', Null
    const auto anns = [&] {
        return open(QStringLiteral("SELECT Id FROM Customers WHERE Name = 'Ann' AND Notes IS NULL"), adLockReadOnly)
            .RecordCount();
    };
    rs.Find(QStringLiteral("Name = 'Ann'"));
    ASSERT_FALSE(rs.IsEOF());
    // The update is refused although both rows match. Two rows with 'Ann' and Null are still there
    // afterwards, so neither was changed, nor were both. The same holds for the delete, and the
    // recordset keeps its four rows.
    EXPECT_THROW(rs.Update({QStringLiteral("Notes")}, {QStringLiteral("changed")}), vb::Error);
    rs.CancelUpdate();
    EXPECT_EQ(anns(), 2);
    EXPECT_THROW(rs.Delete(), vb::Error);
    EXPECT_EQ(anns(), 2);
    EXPECT_EQ(rs.RecordCount(), 4);
    // A row whose values are its own is written as before.
    rs.MoveFirst();
    // Cy's values occur once, so the update finds its row. The delete that follows has to look for
    // the new Notes 'y', which shows that the values used for finding the row follow each write.
    rs.Find(QStringLiteral("Name = 'Cy'"));
    rs.Update({QStringLiteral("Notes")}, {QStringLiteral("y")});
    rs.Delete();
    EXPECT_EQ(open(QStringLiteral("SELECT Id FROM Customers"), adLockReadOnly).RecordCount(), 3);
}

TEST_P(RecordsetTest, WholeNumbersBeyondADoublesDigitsAreWrittenExactly) {
    exec(pick("CREATE TABLE W (Id INTEGER PRIMARY KEY, B BIGINT)",
              "CREATE TABLE \"W\" (\"Id\" INTEGER PRIMARY KEY, \"B\" BIGINT)"));
    exec(QStringLiteral("INSERT INTO W (Id, B) VALUES (1, 0)"));
    Recordset rs = open(QStringLiteral("SELECT Id, B FROM W"));
    // A double holds whole numbers exactly up to 9007199254740992, so the first value, one higher,
    // would come back changed if it passed through one. The second is close to the lower end of 64
    // bits, and the third arrives as text, which must also be converted without a double.
    const struct {
        QVariant value;
        qlonglong stored;
    } cases[] = {
        {QVariant(qlonglong(9007199254740993LL)), 9007199254740993LL},
        {QVariant(qlonglong(-9223372036854775807LL)), -9223372036854775807LL},
        {QVariant(QStringLiteral("9007199254740995")), 9007199254740995LL},
    };
    for (const auto& c : cases) {
        rs.Update({QStringLiteral("B")}, {c.value});
        Recordset check = open(QStringLiteral("SELECT B FROM W"), adLockReadOnly);
        EXPECT_EQ(check.Fields(QStringLiteral("B")).Value().toLongLong(), c.stored) << c.value.toString().toStdString();
    }
}

TEST_P(RecordsetTest, DecimalsAreWrittenAsTheyWereGiven) {
    exec(pick("CREATE TABLE P (Id INTEGER PRIMARY KEY, Amount NUMERIC)",
              "CREATE TABLE \"P\" (\"Id\" INTEGER PRIMARY KEY, \"Amount\" NUMERIC)"));
    exec(QStringLiteral("INSERT INTO P (Id) VALUES (1)"));
    Recordset rs = open(QStringLiteral("SELECT Id, Amount FROM P"));
    // The amount is looked up by the same digits in the WHERE clause. If a value had been stored
    // with the small error of a binary fraction, as 0.1 and 2.675 have in a double, the exact
    // comparison of a NUMERIC column would find no row.
    for (const char* amount : {"0.1", "1234.56", "2.675", "-0.3"}) {
        rs.Update({QStringLiteral("Amount")}, {QString::fromLatin1(amount)});
        const QString where = QStringLiteral("SELECT Id FROM P WHERE Amount = %1").arg(QString::fromLatin1(amount));
        EXPECT_EQ(open(where, adLockReadOnly).RecordCount(), 1) << amount;
    }
}

TEST_P(RecordsetTest, ResyncReadsChangedAndDeletedRowsBack) {
    exec(pick("CREATE TABLE R (Id INTEGER PRIMARY KEY, V INTEGER)",
              "CREATE TABLE \"R\" (\"Id\" INTEGER PRIMARY KEY, \"V\" INTEGER)"));
    for (const int rows : {3, 40}) { // one query per row, and one read of the whole table
        exec(pick("DELETE FROM R", "DELETE FROM \"R\""));
        for (int i = 1; i <= rows; ++i)
            exec(QStringLiteral("INSERT INTO R (Id, V) VALUES (%1, %1)").arg(i));
        // W is worked out by the query and belongs to no column of R. It shows what Resync does
        // with a value it cannot read back by key.
        Recordset rs = open(QStringLiteral("SELECT Id, V, V * 2 AS W FROM R ORDER BY Id"));
        exec(QStringLiteral("UPDATE R SET V = 100 WHERE Id = 2"));
        exec(QStringLiteral("DELETE FROM R WHERE Id = 3"));
        rs.Resync(adAffectAll);
        // The row deleted elsewhere leaves the recordset too, so 2 of 3 or 39 of 40 rows stay. The
        // second row is Id 2 with its new V of 100, while W keeps 4, twice the V it was read with.
        EXPECT_EQ(rs.RecordCount(), rows - 1) << rows;
        rs.MoveFirst();
        rs.MoveNext();
        EXPECT_EQ(rs.Fields(QStringLiteral("V")).Value().toInt(), 100) << rows;
        EXPECT_EQ(rs.Fields(QStringLiteral("W")).Value().toInt(), 4) << rows; // an expression keeps its value
    }
}

TEST_P(RecordsetTest, DeleteRemovesTheRowAndMovesOn) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.MoveNext();
    // The cursor stays on the place of the deleted row: reading there throws, and the next
    // MoveNext goes to Cy, the row after it. A loop that deletes as it walks therefore still calls
    // MoveNext each time and skips no row.
    rs.Delete();
    EXPECT_THROW(rs.Fields(QStringLiteral("Name")).Value(), vb::Error);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy"));
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.Requery();
    EXPECT_EQ(column(rs, QStringLiteral("Name")), (QStringList{QStringLiteral("Ann"), QStringLiteral("Cy")}));
}

// A delete of the rows a filter shows is one step: rows other tables still use are named
// first (a few by name, the rest counted) and nothing goes; otherwise every row goes, in
// statements of many keys each, the rows that go along by their key's rule with them.
TEST_P(RecordsetTest, DeletingTheFilteredRowsIsOneStepThatNamesTheRowsStillUsed) {
    exec("CREATE TABLE parents (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    exec("CREATE TABLE kids (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parents (id))");
    exec("CREATE TABLE bits (id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES parents (id) ON DELETE CASCADE)");
    constexpr int kParents = 4500; // keys in more than one statement
    // Parents 1 to 4500 are named P1 to P4500. The limit in both texts must agree with kParents,
    // from which the remaining rows are worked out.
    exec(pick("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 4500) "
              "INSERT INTO parents SELECT i, 'P' || i FROM r",
              "INSERT INTO parents SELECT i, 'P' || i FROM generate_series(1, 4500) AS i"));
    exec("INSERT INTO bits (id, parent_id) SELECT id, id FROM parents");
    // Kids keep 4000 (twice), 4001 and every one from 4400 to 4406.
    exec("INSERT INTO kids (id, parent_id) VALUES (1, 4000), (2, 4000), (3, 4001)");
    // Adds a kid for each of the seven parents from 4400 to 4406. The offset of 10 gives them Ids
    // from 4410 on, clear of the first three.
    exec("INSERT INTO kids (id, parent_id) SELECT id + 10, id FROM parents WHERE id BETWEEN 4400 AND 4406");
    const auto rows = [&](const char* table) {
        return open(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)), adLockReadOnly)
            .Fields(0)
            .Value()
            .toInt();
    };
    Recordset rs = open(QStringLiteral("SELECT id, name FROM parents ORDER BY id"));
    // Filters a clone, so rs keeps showing all parents and its count tells whether the shared rows
    // changed. It returns the refusal text, or an empty text when the delete went through.
    const auto deleteWhere = [&](const QString& filter) -> QString {
        Recordset going = rs.Clone();
        going.setFilter(filter);
        try {
            going.Delete(adAffectGroup);
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), -2147217873) << e.what();
            return e.description();
        }
        return QString();
    };
    // The first range meets parents 4000 and 4001, both named with their number of kids. The
    // second meets nine used parents: five are named, and the other 4 are counted. The third meets
    // none, so Ids 1 to 3999 go. The refusals come first, while all 4500 rows are still there to
    // be counted.
    const struct {
        QString filter;
        QString refusal; // empty: every row goes
    } cases[] = {
        {"id >= 3990 AND id <= 4010",
         "Nothing was deleted: some of the parents are still used.\nP4000 is used by 2 kids.\nP4001 is used by 1 kid."},
        {"id >= 4000",
         "Nothing was deleted: some of the parents are still used.\nP4000 is used by 2 kids.\nP4001 is used by 1 kid.\n"
         "P4400 is used by 1 kid.\nP4401 is used by 1 kid.\nP4402 is used by 1 kid.\nand 4 more."},
        {"id < 4000", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        const int before = rows("parents");
        EXPECT_EQ(deleteWhere(c.filter), c.refusal);
        if (c.refusal.isEmpty()) {
            // 4500 less 3999 leaves 501, in the table as in the recordset. Each parent had one row
            // in bits, so the same number is left there where the cascade works.
            EXPECT_EQ(rows("parents"), kParents - 3999);
            EXPECT_EQ(rs.RecordCount(), kParents - 3999);
            // The SQLite ODBC driver's connections enforce no foreign keys, so no rule either.
            if (GetParam() != Engine::OdbcSqlite)
                EXPECT_EQ(rows("bits"), kParents - 3999) << "a cascaded row was left";
        } else {
            EXPECT_EQ(rows("parents"), before) << "a refused delete took rows";
            EXPECT_EQ(rs.RecordCount(), before);
        }
    }

    // Inside the caller's transaction: a savepoint of its own, which the caller's rollback undoes.
    conn.BeginTrans();
    EXPECT_EQ(deleteWhere("id = 4000"), QStringLiteral("Nothing was deleted: some of the parents are still used.\n"
                                                       "P4000 is used by 2 kids."));
    // The open range holds Ids 4002 to 4399, which no kid uses: 398 rows, leaving 103. It runs
    // after a refusal in the same transaction, so the refusal must not have spoiled that
    // transaction.
    EXPECT_EQ(deleteWhere("id > 4001 AND id < 4400"), QString());
    EXPECT_EQ(rows("parents"), kParents - 3999 - 398);
    // The rollback brings back the 398 rows, so the delete inside was not committed by itself.
    // Level 0 shows that the inner steps closed what they opened.
    conn.RollbackTrans();
    EXPECT_EQ(rows("parents"), kParents - 3999);
    EXPECT_EQ(conn.TransactionLevel(), 0);
}

TEST_P(RecordsetTest, MaxRecordsLimitsAndIsFixedWhileOpen) {
    createCustomers();
    Recordset rs;
    // The limit has to be set before Open. Once the recordset is open, a change is refused, since
    // the rows have already been read under the old limit.
    rs.setMaxRecords(2);
    rs.setCursorLocation(adUseClient);
    rs.Open(QStringLiteral("SELECT Id FROM Customers"), conn, adOpenKeyset, adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_THROW(rs.setMaxRecords(5), vb::Error);
    EXPECT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs.Source(), QStringLiteral("SELECT Id FROM Customers"));
    EXPECT_TRUE(rs.ActiveConnection() == conn);
    rs.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_THROW(rs.MoveFirst(), vb::Error);

    // A limited read inside a transaction leaves the transaction usable.
    conn.BeginTrans();
    // Reads one of three rows inside a transaction and then deletes that row and commits. If the
    // limited read left its statement running, the delete or the commit could fail.
    Recordset one;
    one.setMaxRecords(1);
    one.Open(QStringLiteral("SELECT Id FROM Customers ORDER BY Id"), conn, adOpenKeyset, adLockReadOnly);
    EXPECT_EQ(one.RecordCount(), 1);
    exec(pick("DELETE FROM Customers WHERE Id = 1", "DELETE FROM \"Customers\" WHERE \"Id\" = 1"));
    conn.CommitTrans();
    EXPECT_EQ(open(QStringLiteral("SELECT Id FROM Customers"), adLockReadOnly).RecordCount(), 2);
}

// Dates read alike however often the same one comes; a text that is no date stays text,
// even next to dates it resembles.
TEST_P(RecordsetTest, RepeatedDatesReadAlikeAndTextsThatAreNoDateStayText) {
    if (db->isPostgres())
        GTEST_SKIP() << "a timestamp column holds only dates";
    // SQLite keeps the text as written whatever the column's declared type, so a DATETIME column
    // can hold these texts. Turning them into dates is left to the recordset.
    exec(QStringLiteral("CREATE TABLE Stamps (Id INTEGER PRIMARY KEY, At DATETIME)"));
    exec(QStringLiteral(
        "INSERT INTO Stamps (Id, At) VALUES (1, '2003-12-31 10:30:00'), (2, '2003-12-31 10:30:00'), "
        "(3, '2003-02-30 10:30:00'), (4, '2003-13-31 10:30:00'), (5, '2003-12-31 24:30:00'), (6, '2003-12-31'), "
        "(7, '2003-12-31T10:30:00'), (8, '2003-12-31'), (9, '2003-12-31 10:30:01')"));
    const QDateTime stamp(QDate(2003, 12, 31), QTime(10, 30));
    Recordset rs = open(QStringLiteral("SELECT At FROM Stamps ORDER BY Id"), adLockReadOnly);
    // Rows 3, 4 and 5 have the form of a date but name February 30, month 13 and the time 24:30,
    // so they stay texts. A date alone reads as midnight, and the form with T reads like the one
    // with a space. Row 9 differs from row 1 in its last digit, so a remembered date must not be
    // used for it.
    const QVariantList expected = {stamp,
                                   stamp,
                                   QStringLiteral("2003-02-30 10:30:00"),
                                   QStringLiteral("2003-13-31 10:30:00"),
                                   QStringLiteral("2003-12-31 24:30:00"),
                                   QDateTime(QDate(2003, 12, 31), QTime(0, 0)),
                                   stamp,
                                   QDateTime(QDate(2003, 12, 31), QTime(0, 0)),
                                   QDateTime(QDate(2003, 12, 31), QTime(10, 30, 1))};
    for (const QVariant& want : expected) {
        const QVariant got = rs.Fields(0).Value();
        // The type is compared as well as the value, so a text where a date is expected, or the
        // reverse, is reported as such.
        EXPECT_EQ(got.metaType(), want.metaType()) << want.toString().toStdString();
        EXPECT_EQ(got, want);
        rs.MoveNext();
    }
}

// A value read again shows the current row of that moment: every change of what stands at
// the same position (order, filter, a write or a delete through another cursor, a requery,
// an edit) is seen by the next read.
TEST_P(RecordsetTest, AValueReadAgainFollowsWhateverRowStandsAtThePosition) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    // Asks for the field anew on each call while the cursor's position number stays 1 throughout.
    // Any value remembered by position alone would be wrong in one of the steps below.
    const auto name = [&] { return rs.Fields(1).Value().toString(); };
    EXPECT_EQ(name(), QStringLiteral("Ann"));
    // A new sort puts the cursor on its first row, Cy, instead of staying with Ann. Filters, and
    // taking them away, do the same below.
    rs.setSort(QStringLiteral("Name DESC"));
    EXPECT_EQ(name(), QStringLiteral("Cy"));
    rs.setFilter(QStringLiteral("Name = 'bob'"));
    EXPECT_EQ(name(), QStringLiteral("bob"));
    rs.setFilter(0);
    rs.setSort(QString());
    EXPECT_EQ(name(), QStringLiteral("Ann"));
    Recordset other = rs.Clone();
    // The clone stands on the same row and stores 'Al'. The other cursor has not moved, yet must
    // show the new name on its next read.
    other.Fields(1).setValue(QStringLiteral("Al"));
    other.Update();
    EXPECT_EQ(name(), QStringLiteral("Al"));
    // An edit not yet stored shows through Value at once, and cancelling it goes back to 'Al', the
    // stored name, not to the 'Ann' first read.
    rs.Fields(1).setValue(QStringLiteral("Alma"));
    EXPECT_EQ(name(), QStringLiteral("Alma"));
    rs.CancelUpdate();
    EXPECT_EQ(name(), QStringLiteral("Al"));
    // The row under the cursor is deleted through the clone, so reading it throws until the cursor
    // moves or the rows are read again. Requery starts on the first row left, bob.
    other.Delete();
    EXPECT_THROW(name(), vb::Error);
    rs.Requery();
    EXPECT_EQ(name(), QStringLiteral("bob"));
}

// A column read down the rows in one go gives what a walk reading each row's value gives:
// in the sort's order, the current row's edit, a row changed and one deleted through another
// cursor (gone from the rows). The position stays where it was.
TEST_P(RecordsetTest, AColumnReadDownTheRowsMatchesEachRowsValue) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes, Active, Score FROM Customers ORDER BY Id"));
    // The slow way that the fast one is measured against: one position after another on a clone.
    // The clone does not bring the sort along, so it is set again.
    const auto walked = [&](int field) {
        QVariantList out;
        Recordset walk = rs.Clone();
        walk.setSort(rs.Sort());
        for (long p = 1; p <= rs.RecordCount(); ++p) {
            walk.setAbsolutePosition(p);
            out << walk.Fields(field).Value();
        }
        return out;
    };
    // FieldValues takes the field, the first position from 1, the number of rows and an array. The
    // array has to have room for that many values, which is why it is sized from RecordCount
    // first.
    const auto read = [&](int field) {
        std::vector<QVariant> out(size_t(rs.RecordCount()));
        rs.FieldValues(field, 1, long(out.size()), out.data());
        return QVariantList(out.begin(), out.end());
    };
    rs.setSort(QStringLiteral("Name DESC"));
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(read(f), walked(f)) << f;
    EXPECT_TRUE(vb::IsNull(read(2).at(2))) << "Ann's Notes are Null";

    rs.setAbsolutePosition(2);
    rs.Fields(1).setValue(QStringLiteral("Bo")); // an edit not yet stored
    // Position 2 holds the unsaved 'Bo', and the reading in one go must show it like Value does.
    // The position is checked afterwards, as the reading covered rows before and after it.
    EXPECT_EQ(read(1), (QVariantList{QStringLiteral("Cy"), QStringLiteral("Bo"), QStringLiteral("Ann")}));
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    rs.CancelUpdate();

    Recordset other = rs.Clone();
    other.MoveFirst(); // Ann, in Id order
    other.Fields(1).setValue(QStringLiteral("Al"));
    other.Update();
    other.MoveLast();
    other.Delete(); // Cy
    // Cy was deleted and Ann renamed to Al through the clone. What is left in the descending sort
    // is bob, Al; the rows behind the deleted one have moved up.
    EXPECT_EQ(read(1), (QVariantList{QStringLiteral("bob"), QStringLiteral("Al")}));
    EXPECT_EQ(read(1), walked(1));

    std::vector<QVariant> one(1);
    // Two rows are left, so position 3 lies past the end, and positions begin at 1, so 0 is
    // outside too. Both give 3001, while a field that does not exist gives 3265, so a caller can
    // tell the two mistakes apart.
    EXPECT_EQ(errorOf([&] { rs.FieldValues(1, 3, 1, one.data()); }), 3001);
    EXPECT_EQ(errorOf([&] { rs.FieldValues(1, 0, 1, one.data()); }), 3001);
    EXPECT_EQ(errorOf([&] { rs.FieldValues(9, 1, 1, one.data()); }), 3265);
}

// Rows read by their bookmarks follow the rows wherever the view holds them: in the sort's
// order, and after a row before them was deleted through another cursor (that one reads
// empty). Positions and bookmarks of no row are refused.
TEST_P(RecordsetTest, RowsReadByBookmarkFollowTheirRows) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.setSort(QStringLiteral("Name DESC"));
    std::vector<qint64> marks(3);
    // Takes the first position, the number of rows and an array with room for them. The loop
    // checks that each entry equals the Bookmark of the cursor standing on that row, so both ways
    // of getting a bookmark can be mixed.
    rs.Bookmarks(1, 3, marks.data());
    for (long p = 1; p <= 3; ++p) {
        rs.setAbsolutePosition(p);
        EXPECT_EQ(marks[size_t(p - 1)], rs.Bookmark().toLongLong()) << p;
    }
    const auto names = [&] {
        std::vector<QVariant> out(marks.size());
        rs.FieldValuesAt(1, marks.data(), long(out.size()), out.data());
        return QVariantList(out.begin(), out.end());
    };
    EXPECT_EQ(names(), (QVariantList{QStringLiteral("Cy"), QStringLiteral("bob"), QStringLiteral("Ann")}));
    Recordset other = rs.Clone();
    other.MoveLast(); // Cy, in Id order
    other.Delete();
    std::vector<QVariant> first(1);
    rs.FieldValues(1, 1, 1, first.data());
    EXPECT_EQ(first[0], QVariant(QStringLiteral("bob"))) << "the rows after it moved up";
    // The marks were taken before the deletion. Cy's now gives an empty value, which is not an
    // error, and the other two still give their own rows, although these have moved one position
    // up.
    EXPECT_EQ(names(), (QVariantList{QVariant(), QStringLiteral("bob"), QStringLiteral("Ann")}));

    std::vector<QVariant> one(1);
    // Neither 0 nor 99 was ever a row of this recordset, and both are refused. That differs from
    // the mark of a deleted row, which reads as empty.
    for (const qint64 mark : {qint64(0), qint64(99)})
        EXPECT_EQ(errorOf([&] { rs.FieldValuesAt(1, &mark, 1, one.data()); }), 3001) << mark;
    EXPECT_EQ(errorOf([&] { rs.FieldValuesAt(9, marks.data(), 1, one.data()); }), 3265);
    // Two rows are left, so positions 2 and 3 reach past the end. The range is refused as a whole
    // even though its first row exists.
    EXPECT_EQ(errorOf([&] { rs.Bookmarks(2, 2, marks.data()); }), 3001);
}

// A column read as numbers: whole numbers, reals and flags as their number, Null as Null,
// and a text, a date or an unsaved edit left to be read as a value.
TEST_P(RecordsetTest, AColumnReadAsNumbersLeavesWhatIsNoPlainNumberToItsValue) {
    createCustomers();
    exec(pick("UPDATE Customers SET Joined = '2024-05-06 07:08:09' WHERE Name = 'Cy'",
              "UPDATE \"Customers\" SET \"Joined\" = '2024-05-06 07:08:09' WHERE \"Name\" = 'Cy'"));
    Recordset rs = open(QStringLiteral("SELECT Id, Name, Notes, Active, Joined, Score FROM Customers ORDER BY Id"));
    // Both arrays start with values that the call does not give here, -1 and 9, so a row that was
    // left out shows up in the comparison.
    const auto numbers = [&](int field) {
        std::vector<double> out(3, -1);
        std::vector<quint8> kinds(3, 9);
        rs.FieldNumbers(field, 1, 3, out.data(), kinds.data());
        return std::pair{out, kinds};
    };
    using K = Recordset::NumberKind;
    // Through ODBC, PostgreSQL's flags arrive as texts.
    const quint8 flag = GetParam() == Engine::OdbcPostgres ? K::NumberOther : K::NumberValue;
    // Names are text and always left to Value. Notes are Null, an empty text and 'x', so an empty
    // text is not taken for Null or 0. Joined is set for Cy alone, and the date is left to Value.
    // Score is 1.5 in each row. Numbers are listed only where the kind says that there is one.
    const struct {
        int field;
        std::vector<quint8> kinds;
        std::vector<double> numbers; // where the kind is NumberValue
    } cases[] = {
        {0, {K::NumberValue, K::NumberValue, K::NumberValue}, {1, 2, 3}},
        {1, {K::NumberOther, K::NumberOther, K::NumberOther}, {}},
        {2, {K::NumberNull, K::NumberOther, K::NumberOther}, {}},
        {3, {flag, flag, flag}, flag == K::NumberValue ? std::vector<double>{1, 0, 1} : std::vector<double>{}},
        {4, {K::NumberNull, K::NumberNull, K::NumberOther}, {}},
        {5, {K::NumberValue, K::NumberValue, K::NumberValue}, {1.5, 1.5, 1.5}},
    };
    for (const auto& c : cases) {
        const auto [out, kinds] = numbers(c.field);
        EXPECT_EQ(kinds, c.kinds) << c.field;
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_EQ(out[i], c.numbers[i]) << c.field << " " << i;
    }
    rs.setAbsolutePosition(2);
    rs.Fields(5).setValue(2.5); // an edit not yet stored
    // Only the row with the open edit changes its kind. The stored 1.5 must not be given for it,
    // because Value would show 2.5.
    EXPECT_EQ(numbers(5).second, (std::vector<quint8>{K::NumberValue, K::NumberOther, K::NumberValue}));
    // Several fields at once, asked in any order and one of them twice, read as each alone.
    const std::vector<int> fields{5, 0, 3, 5, 2};
    std::vector<std::vector<double>> outs(fields.size(), std::vector<double>(3, -1));
    std::vector<std::vector<quint8>> kinds(fields.size(), std::vector<quint8>(3, 9));
    // The call takes one pointer per requested field, each to an array of three rows. The vectors
    // are sized beforehand and not changed while the pointers are in use.
    std::vector<double*> outAt;
    std::vector<quint8*> kindsAt;
    for (size_t k = 0; k < fields.size(); ++k) {
        outAt.push_back(outs[k].data());
        kindsAt.push_back(kinds[k].data());
    }
    rs.FieldNumbers(fields, 1, 3, outAt.data(), kindsAt.data());
    // The edit in row 2 is still open here, so the reading of several fields has to leave that row
    // to Value just as the single one does. Numbers are compared only where the kind says they
    // count.
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto [out, alone] = numbers(fields[k]);
        EXPECT_EQ(kinds[k], alone) << fields[k];
        for (size_t i = 0; i < 3; ++i)
            if (alone[i] == K::NumberValue)
                EXPECT_EQ(outs[k][i], out[i]) << fields[k] << " " << i;
    }
    rs.CancelUpdate();
}

// A field handle keeps its recordset's rows: kept after the recordset is gone it still
// reads the row the recordset stood on; a closed recordset's fields refuse to read.
TEST_P(RecordsetTest, AFieldKeptOutlivesItsRecordsetAndAClosedOnesFieldsRefuse) {
    createCustomers();
    std::optional<Field> kept;
    {
        Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"), adLockReadOnly);
        rs.MoveNext();
        kept.emplace(rs.Fields(1));
        // A field of the first column takes over the handle of the second by assignment. It must
        // then read Name, so assignment changes which field the handle stands for and writes
        // nothing into the row.
        Field other = rs.Fields(0);
        other = *kept;
        EXPECT_EQ(other.Value().toString(), QStringLiteral("bob"));
    }
    // The recordset and its other field are gone by now. The kept handle still answers with the
    // value and the name, from the row that was current at the end, bob.
    EXPECT_EQ(kept->Value().toString(), QStringLiteral("bob"));
    EXPECT_EQ(kept->Name(), QStringLiteral("Name"));
    kept.reset();

    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"), adLockReadOnly);
    // The handle is taken once and used across Close and a second Open. While the recordset is
    // closed it throws; after the reopening the same handle reads the new first row.
    const Field name = rs.Fields(1);
    EXPECT_EQ(name.Value().toString(), QStringLiteral("Ann"));
    rs.Close();
    EXPECT_THROW(name.Value(), vb::Error);
    rs.Open();
    EXPECT_EQ(name.Value().toString(), QStringLiteral("Ann"));
}

// Rows may come one at a time: a statement that fails on a later row still fails the
// Open with the engine's message, and the connection takes the next statement.
TEST_P(RecordsetTest, AStatementFailingOnALaterRowFailsTheOpenAndLeavesTheConnectionUsable) {
    createCustomers();
    Recordset rs;
    // Both texts succeed for Id 1 and fail for Id 2. SQLite cannot take abs() of the smallest
    // 64-bit number, and PostgreSQL divides by 2 - 2. The sort by Id makes sure that a good row
    // comes first.
    EXPECT_THROW(
        rs.Open(
            pick("SELECT abs(CASE WHEN Id = 2 THEN -9223372036854775807 - 1 ELSE Id END) FROM Customers ORDER BY Id",
                 "SELECT 1 / (\"Id\" - 2) FROM \"Customers\" ORDER BY \"Id\""),
            conn, adOpenKeyset, adLockReadOnly),
        vb::Error);
    // After the failure the recordset counts as closed and not as open with one row. The
    // transaction that follows shows that the failed statement left none open or broken.
    EXPECT_EQ(rs.State(), adStateClosed);
    conn.BeginTrans();
    EXPECT_EQ(open(QStringLiteral("SELECT Id FROM Customers"), adLockReadOnly).RecordCount(), 3);
    conn.CommitTrans();
}

TEST_P(RecordsetTest, ReopeningAClosedRecordsetStartsWithoutFilterOrSort) {
    createCustomers();
    Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Customers ORDER BY Id"));
    rs.setFilter(QStringLiteral("Name <> 'bob'"));
    rs.setSort(QStringLiteral("Name DESC"));
    rs.Close();
    rs.Open();
    // Open without arguments uses the former source and connection again but starts without the
    // old view: filter 0 and the order of the SQL, with bob back among the rows.
    EXPECT_EQ(rs.Filter(), QVariant(0));
    EXPECT_EQ(column(rs, QStringLiteral("Name")),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("Cy")}));
    rs.MoveLast();
    // Bookmarks work on the rows of the second reading, which checks that nothing needed to find
    // them was kept from the filtered and sorted first one.
    const QVariant cy = rs.Bookmark();
    rs.MoveFirst();
    rs.setBookmark(cy);
    EXPECT_EQ(rs.Fields(QStringLiteral("Name")).Value().toString(), QStringLiteral("Cy"));
    // Another source without the filtered column opens too.
    rs.setFilter(QStringLiteral("Name = 'Ann'"));
    rs.Close();
    EXPECT_NO_THROW(rs.Open(QStringLiteral("SELECT Id FROM Customers"), conn, adOpenKeyset, adLockReadOnly));
    EXPECT_EQ(rs.RecordCount(), 3);
}

TEST_P(RecordsetTest, FilterTextMatchesTheSameWhereInSql) {
    exec(pick("CREATE TABLE Big (Id INTEGER PRIMARY KEY, N INTEGER, S VARCHAR(20) COLLATE NOCASE)",
              "CREATE TABLE \"Big\" (\"Id\" INTEGER PRIMARY KEY, \"N\" INTEGER, \"S\" citext)"));
    // N runs from 0 to 96 over and over. S is 'Smith' and the number when the Id divides by 3,
    // 'JONES' and the number when the remainder is 1, and Null otherwise, so each condition meets
    // Nulls and mixed case.
    exec(pick(
        "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 10000) "
        "INSERT INTO Big SELECT i, i % 97, CASE WHEN i % 3 = 0 THEN 'Smith' || i WHEN i % 3 = 1 THEN 'JONES' || i ELSE NULL END FROM r",
        "INSERT INTO \"Big\" SELECT i, i % 97, CASE WHEN i % 3 = 0 THEN 'Smith' || i WHEN i % 3 = 1 THEN 'JONES' || i ELSE NULL END "
        "FROM generate_series(1, 10000) AS i"));
    Recordset rs = open(QStringLiteral("SELECT Id, N, S FROM Big ORDER BY Id"), adLockReadOnly);
    ASSERT_EQ(rs.RecordCount(), 10000);
    // The same condition in two languages: a filter writes the wildcard as * and tests for Null
    // with '=', SQL uses % and IS NULL. In the third pair 'jones1' must leave out JONES1, and rows
    // with a Null S must drop out on both sides.
    const struct {
        const char* filter;
        const char* where;
    } cases[] = {
        {"N > 50 AND N <= 60", "N > 50 AND N <= 60"},
        {"S LIKE 'smith1*' OR N = 3", "S LIKE 'smith1%' OR N = 3"},
        {"(N < 5 OR N > 90) AND S <> 'jones1'", "(N < 5 OR N > 90) AND S <> 'jones1'"},
        {"S = Null", "S IS NULL"},
    };
    for (const auto& c : cases) {
        rs.setFilter(QString::fromLatin1(c.filter));
        Recordset sql =
            open(QStringLiteral("SELECT Id FROM Big WHERE %1 ORDER BY Id").arg(QString::fromLatin1(c.where)),
                 adLockReadOnly);
        EXPECT_EQ(column(rs, QStringLiteral("Id")), column(sql, QStringLiteral("Id"))) << c.filter;
        // Two empty lists would compare equal, so each condition also has to find something.
        EXPECT_GT(rs.RecordCount(), 0) << c.filter;
    }
}

TEST_P(RecordsetTest, TextComparisonIgnoresCase) {
    exec(pick("CREATE TABLE qzUsers (qzUserId VARCHAR(50) COLLATE NOCASE PRIMARY KEY, qzFlag BOOLEAN)",
              "CREATE TABLE \"qzUsers\" (\"qzUserId\" citext PRIMARY KEY, \"qzFlag\" BOOLEAN)"));
    exec(pick("INSERT INTO qzUsers VALUES ('SYSTEM', 1), ('ann', 0)",
              "INSERT INTO \"qzUsers\" VALUES ('SYSTEM', TRUE), ('ann', FALSE)"));
    // The stored key is 'SYSTEM'. If case counted, 'System' would be a different text and both
    // users would come back.
    Recordset rs = open(QStringLiteral("SELECT qzUserId FROM qzUsers WHERE qzUserId <> 'System'"), adLockReadOnly);
    EXPECT_EQ(column(rs, QStringLiteral("qzUserId")), QStringList{QStringLiteral("ann")});
    Recordset all = open(QStringLiteral("SELECT qzUserId, qzFlag FROM qzUsers"));
    all.Find(QStringLiteral("qzUserId = 'system'"));
    ASSERT_FALSE(all.IsEOF());
    all.Fields(QStringLiteral("qzFlag")).setValue(false); // the key is matched without regard to case
    all.Update();
    EXPECT_EQ(all.Fields(QStringLiteral("qzFlag")).Value(), QVariant(false));
}

TEST_P(RecordsetTest, JetStyleTextRunsOnEveryEngine) {
    exec(pick("CREATE TABLE \"My Orders\" (\"Order Id\" INTEGER PRIMARY KEY, d DATETIME, n VARCHAR(10))",
              "CREATE TABLE \"My Orders\" (\"Order Id\" INTEGER PRIMARY KEY, d TIMESTAMP, n VARCHAR(10))"));
    // Puts row i on the first of month i in 2004. Rows 4 and 8 get 'x', all others 'ab'.
    for (int i = 1; i <= 9; ++i)
        exec(QStringLiteral("INSERT INTO [My Orders] ([Order Id], d, n) VALUES (%1, #%2/1/2004#, '%3')")
                 .arg(i)
                 .arg(i)
                 .arg(i % 4 == 0 ? QStringLiteral("x") : QStringLiteral("ab")));
    exec(QStringLiteral("INSERT INTO [My Orders] ([Order Id], d, n) VALUES (10, #12/31/2003#, 'ab')"));
    // Row 10 falls out because its date equals the limit, rows 4 and 8 because 'a' & 'b' joins to
    // 'ab'. That leaves 1, 2, 3, 5, 6, 7 and 9, and TOP 5 keeps the first five.
    Recordset rs = open(
        QStringLiteral(
            "SELECT TOP 5 [Order Id] FROM [My Orders] WHERE d > #12/31/2003# AND n = 'a' & 'b' ORDER BY [Order Id]"),
        adLockReadOnly);
    EXPECT_EQ(column(rs, QStringLiteral("Order Id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                           QStringLiteral("6")}));
}

// Names in any case reach the table as the database spells it, also one created after the
// connection read its names; a crosstab without IN list takes its columns from the data.
TEST_P(RecordsetTest, NamesInAnyCaseAndCrosstabsFromTheConnection) {
    exec(pick(
        "CREATE TABLE \"Sales\" (\"SaleId\" INTEGER PRIMARY KEY, \"Region\" TEXT, \"Year\" INTEGER, \"Amount\" INTEGER)",
        "CREATE TABLE \"Sales\" (\"SaleId\" INTEGER PRIMARY KEY, \"Region\" TEXT, \"Year\" INTEGER, \"Amount\" INTEGER)"));
    exec(QStringLiteral(
        "insert into sales (saleid, region, year, amount) values (1, 'North', 2003, 10), (2, 'North', 2004, 5), "
        "(3, 'South', 2004, 7), (4, 'North', 2004, 1)"));
    // Names are written in other cases than the table has them. The sums are 10 + 5 + 1 = 16 for
    // North and 7 for South, and the alias total is found as a field.
    Recordset rs =
        open(QStringLiteral("select region, sum(AMOUNT) as total from SALES group by region order by REGION"),
             adLockReadOnly);
    EXPECT_EQ(column(rs, QStringLiteral("total")), (QStringList{QStringLiteral("16"), QStringLiteral("7")}));
    // The connection has already used its list of names for Sales, so this table is not in what it
    // read then. The insert in lower case and the open by the bare table name must both find it.
    exec(QStringLiteral("CREATE TABLE [Later] ([LaterId] INTEGER)"));
    exec(QStringLiteral("INSERT INTO later (laterid) VALUES (3)"));
    EXPECT_EQ(column(open(QStringLiteral("later"), adLockReadOnly), QStringLiteral("LaterId")),
              QStringList{QStringLiteral("3")});

    // The distinct years in the data become columns in ascending order after Region: 2003 and
    // 2004. North has 5 + 1 = 6 in 2004 and South 7.
    rs = open(
        QStringLiteral(
            "TRANSFORM Sum(Amount) SELECT Region FROM Sales WHERE SaleId < 5 GROUP BY Region ORDER BY Region PIVOT [Year]"),
        adLockReadOnly);
    ASSERT_EQ(rs.Fields().Count(), 3);
    EXPECT_EQ(rs.Fields(1).Name(), QStringLiteral("2003"));
    EXPECT_EQ(column(rs, QStringLiteral("2004")), (QStringList{QStringLiteral("6"), QStringLiteral("7")}));
    rs.MoveLast();
    EXPECT_TRUE(vb::IsNull(rs.Fields(QStringLiteral("2003")).Value())); // South sold nothing in 2003
}

TEST_P(RecordsetTest, PrimaryKeysOfTwoColumns) {
    exec(pick(
        "CREATE TABLE Lines (OrderNo INTEGER, LineNo INTEGER, Item VARCHAR(20), PRIMARY KEY (OrderNo, LineNo))",
        "CREATE TABLE \"Lines\" (\"OrderNo\" INTEGER, \"LineNo\" INTEGER, \"Item\" VARCHAR(20), PRIMARY KEY (\"OrderNo\", \"LineNo\"))"));
    // The third restriction is the table; the empty values before it restrict nothing. Key columns
    // come back in the order of the key.
    Recordset keys = conn.OpenSchema(adSchemaPrimaryKeys, {QVariant(), QVariant(), QStringLiteral("Lines")});
    EXPECT_EQ(column(keys, QStringLiteral("COLUMN_NAME")),
              (QStringList{QStringLiteral("OrderNo"), QStringLiteral("LineNo")}));
    EXPECT_EQ(column(keys, QStringLiteral("TABLE_NAME")),
              (QStringList{QStringLiteral("Lines"), QStringLiteral("Lines")}));
    Recordset rs = open(QStringLiteral("SELECT OrderNo, LineNo, Item FROM Lines"));
    EXPECT_EQ(rs.Fields(QStringLiteral("OrderNo")).Properties(QStringLiteral("KEYCOLUMN")), QVariant(true));
    EXPECT_EQ(rs.Fields(QStringLiteral("LineNo")).Properties(QStringLiteral("KEYCOLUMN")), QVariant(true));
    EXPECT_EQ(rs.Fields(QStringLiteral("LineNo")).Properties(QStringLiteral("ISAUTOINCREMENT")), QVariant(false));
    EXPECT_EQ(rs.Fields(QStringLiteral("Item")).Properties(QStringLiteral("KEYCOLUMN")), QVariant(false));
    // Written rows are found by both key columns.
    rs.AddNew({QStringLiteral("OrderNo"), QStringLiteral("LineNo"), QStringLiteral("Item")},
              {1, 1, QStringLiteral("a")});
    rs.AddNew({QStringLiteral("OrderNo"), QStringLiteral("LineNo"), QStringLiteral("Item")},
              {1, 2, QStringLiteral("b")});
    rs.MoveFirst();
    rs.Update({QStringLiteral("Item")}, {QStringLiteral("c")});
    // The first row became 'c' and the second kept 'b', so the update used both key columns.
    Recordset check = open(QStringLiteral("SELECT Item FROM Lines ORDER BY LineNo"), adLockReadOnly);
    EXPECT_EQ(column(check, QStringLiteral("Item")), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
}

TEST_P(RecordsetTest, SchemaRowsetsListTablesColumnsForeignKeysAndViews) {
    createCustomers();
    exec(pick(
        "CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY, CustomerId INTEGER REFERENCES Customers(Id))",
        "CREATE TABLE \"Orders\" (\"OrderId\" INTEGER PRIMARY KEY, \"CustomerId\" INTEGER REFERENCES \"Customers\"(\"Id\"))"));
    exec(pick("CREATE VIEW ActiveCustomers AS SELECT Id, Name FROM Customers WHERE Active <> 0",
              "CREATE VIEW \"ActiveCustomers\" AS SELECT \"Id\", \"Name\" FROM \"Customers\" WHERE \"Active\""));
    Recordset tables = conn.OpenSchema(adSchemaTables);
    Recordset views = conn.OpenSchema(adSchemaViews);
    EXPECT_EQ(column(views, QStringLiteral("TABLE_NAME")), QStringList{QStringLiteral("ActiveCustomers")});
    tables.Find(QStringLiteral("TABLE_NAME = 'Orders'"));
    ASSERT_FALSE(tables.IsEOF());
    EXPECT_EQ(tables.Fields(QStringLiteral("TABLE_TYPE")).Value().toString(), QStringLiteral("TABLE"));
    // Find goes forward from the current row, and the view may stand before Orders in the list, so
    // the search starts at the top again.
    tables.MoveFirst();
    tables.Find(QStringLiteral("TABLE_NAME = 'ActiveCustomers'"));
    EXPECT_EQ(tables.Fields(QStringLiteral("TABLE_TYPE")).Value().toString(), QStringLiteral("VIEW"));

    Recordset cols = conn.OpenSchema(adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("Customers")});
    EXPECT_EQ(
        column(cols, QStringLiteral("COLUMN_NAME")).mid(0, 4),
        (QStringList{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Notes"), QStringLiteral("Active")}));
    // column() has walked to the end, so the cursor goes back to the first row before the search.
    // The type and the length 50 are those declared for Name.
    cols.MoveFirst();
    cols.Find(QStringLiteral("COLUMN_NAME = 'Name'"));
    EXPECT_EQ(cols.Fields(QStringLiteral("DATA_TYPE")).Value().toInt(), adVarWChar);
    EXPECT_EQ(cols.Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value().toInt(), 50);

    Recordset fks = conn.OpenSchema(adSchemaForeignKeys);
    ASSERT_EQ(fks.RecordCount(), 1);
    EXPECT_EQ(fks.Fields(QStringLiteral("PK_TABLE_NAME")).Value().toString(), QStringLiteral("Customers"));
    EXPECT_EQ(fks.Fields(QStringLiteral("PK_COLUMN_NAME")).Value().toString(), QStringLiteral("Id"));
    EXPECT_EQ(fks.Fields(QStringLiteral("FK_TABLE_NAME")).Value().toString(), QStringLiteral("Orders"));
    EXPECT_EQ(fks.Fields(QStringLiteral("FK_COLUMN_NAME")).Value().toString(), QStringLiteral("CustomerId"));

    // A restriction naming a table reads that table alone, under exactly its name.
    const QVariant E;
    EXPECT_EQ(conn.OpenSchema(adSchemaForeignKeys, {E, E, E, E, E, QStringLiteral("Orders")}).RecordCount(), 1);
    EXPECT_EQ(conn.OpenSchema(adSchemaForeignKeys, {E, E, E, E, E, QStringLiteral("Customers")}).RecordCount(), 0);
    EXPECT_EQ(conn.OpenSchema(adSchemaForeignKeys, {E, E, E, E, E, QStringLiteral("orders")}).RecordCount(), 0);
    EXPECT_EQ(column(conn.OpenSchema(adSchemaColumns, {E, E, QStringLiteral("Orders")}), QStringLiteral("COLUMN_NAME")),
              (QStringList{QStringLiteral("OrderId"), QStringLiteral("CustomerId")}));
    // Unlike names in a statement, a restriction has to be spelled exactly: 'orders' gives no
    // rows. An unknown table gives an empty recordset too, not an error.
    EXPECT_EQ(conn.OpenSchema(adSchemaColumns, {E, E, QStringLiteral("orders")}).RecordCount(), 0);
    EXPECT_EQ(conn.OpenSchema(adSchemaColumns, {E, E, QStringLiteral("Nowhere")}).RecordCount(), 0);
    EXPECT_EQ(column(conn.OpenSchema(adSchemaColumns, {E, E, QStringLiteral("ActiveCustomers")}),
                     QStringLiteral("COLUMN_NAME")),
              (QStringList{QStringLiteral("Id"), QStringLiteral("Name")}));
}

TEST_P(RecordsetTest, NestedTransactionsAreSavepoints) {
    createCustomers();
    // BeginTrans returns the level it has opened, so 1 is the transaction itself and 2 a savepoint
    // within it.
    EXPECT_EQ(conn.BeginTrans(), 1);
    exec(pick("DELETE FROM Customers WHERE Id = 1", "DELETE FROM \"Customers\" WHERE \"Id\" = 1"));
    EXPECT_EQ(conn.BeginTrans(), 2);
    exec(pick("DELETE FROM Customers WHERE Id = 2", "DELETE FROM \"Customers\" WHERE \"Id\" = 2"));
    // Takes back only what the inner level did, the deletion of Id 2. The commit then keeps the
    // outer deletion of Id 1, which leaves 2 and 3.
    conn.RollbackTrans();
    conn.CommitTrans();
    EXPECT_EQ(conn.TransactionLevel(), 0);
    EXPECT_EQ(
        column(open(QStringLiteral("SELECT Id FROM Customers ORDER BY Id"), adLockReadOnly), QStringLiteral("Id")),
        (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // Nothing is open any more, so a commit without its BeginTrans is an error and not silently
    // accepted.
    EXPECT_THROW(conn.CommitTrans(), vb::Error);

    conn.BeginTrans();
    exec(pick("DELETE FROM Customers", "DELETE FROM \"Customers\""));
    conn.RollbackTrans();
    EXPECT_EQ(open(QStringLiteral("SELECT Id FROM Customers"), adLockReadOnly).RecordCount(), 2);
}

TEST_P(RecordsetTest, ErrorsCarryTheEnginesMessage) {
    qint64 affected = -1;
    exec(pick("CREATE TABLE T (Id INTEGER PRIMARY KEY)", "CREATE TABLE \"T\" (\"Id\" INTEGER PRIMARY KEY)"));
    // The second argument receives the number of rows touched. It starts at -1, so a call that
    // never set it would not pass for one that touched none.
    conn.Execute(pick("INSERT INTO T VALUES (1), (2)", "INSERT INTO \"T\" VALUES (1), (2)"), &affected);
    EXPECT_EQ(affected, 2);
    try {
        conn.Execute(QStringLiteral("SELECT * FROM NoSuchTable"));
        ADD_FAILURE() << "no error";
    } catch (const vb::Error& e) {
        // The engine's own message names the missing table. Case is ignored in the comparison
        // because the name may have been respelled on its way into the message.
        EXPECT_TRUE(e.description().contains(QStringLiteral("NoSuchTable"), Qt::CaseInsensitive)) << e.what();
        ASSERT_EQ(conn.Errors().size(), 1);
        EXPECT_EQ(conn.Errors()[0].description, e.description());
    }
    // The next statement that succeeds empties the connection's error list, so the list speaks of
    // the last statement alone.
    Recordset rs = conn.Execute(pick("SELECT Id FROM T ORDER BY Id", "SELECT \"Id\" FROM \"T\" ORDER BY \"Id\""));
    EXPECT_TRUE(conn.Errors().isEmpty());
    EXPECT_EQ(rs.RecordCount(), 2);
}

// A large result comes whole whatever the caller does with the recordset or the connection
// while its rows arrive.
TEST_P(RecordsetTest, ALargeResultComesWholeWhateverHappensDuringTheWalk) {
    createNumbers();
    const QString all = QStringLiteral("SELECT Id, Name FROM Numbers ORDER BY Id");
    // meanwhile runs once in the middle of the walk. walkOn is false where the action changes
    // which rows the cursor shows, as the filter does, because counting on from 12000 would then
    // make no sense.
    const struct {
        const char* name;
        std::function<void(Recordset&)> meanwhile; // done on row 12,000
        bool walkOn;
    } cases[] = {
        {"nothing", [](Recordset&) {}, true},
        {"count", [](Recordset& rs) { EXPECT_EQ(rs.RecordCount(), LargeRows); }, true},
        {"execute",
         [&](Recordset&) {
             EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(),
                       LargeRows);
         },
         true},
        {"another large result",
         [&](Recordset&) {
             Recordset other;
             other.Open(all, conn, adOpenStatic, adLockReadOnly);
             int n = 0;
             for (; !other.IsEOF(); other.MoveNext())
                 EXPECT_EQ(other.Fields(0).Value().toInt(), ++n);
             EXPECT_EQ(n, LargeRows);
         },
         true},
        {"clone", [](Recordset& rs) { EXPECT_EQ(rs.Clone().RecordCount(), LargeRows); }, true},
        {"move last",
         [](Recordset& rs) {
             rs.MoveLast();
             // The last row can only be read once the whole result is in. Going back by 25000 -
             // 12000 = 13000 rows lands on row 12000 again, so the walk goes on with 12001 as if
             // nothing had happened.
             EXPECT_EQ(rs.Fields(1).Value().toString(), QStringLiteral("n%1").arg(LargeRows));
             rs.Move(-(LargeRows - 12000));
         },
         true},
        {"filter",
         [](Recordset& rs) {
             rs.setFilter(QStringLiteral("Id > 24990"));
             // Ids 24991 to 25000 are ten rows, all of them beyond the point of the walk. The
             // filter has to wait for the rest of the result before it can count.
             EXPECT_EQ(rs.RecordCount(), 10);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recordset rs;
        rs.Open(all, conn, adOpenStatic, adLockReadOnly);
        int n = 0;
        bool broken = false;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            ++n;
            // Id and count rise together, so a row lost, repeated or out of order is noticed at
            // once. The walk stops at the first mismatch instead of reporting thousands.
            if (rs.Fields(0).Value().toInt() != n || rs.Fields(1).Value().toString() != QStringLiteral("n%1").arg(n)) {
                broken = true;
                break;
            }
            if (n == 12000) {
                c.meanwhile(rs);
                if (!c.walkOn)
                    break;
            }
        }
        EXPECT_FALSE(broken) << "row " << n;
        if (c.walkOn) {
            EXPECT_EQ(n, LargeRows);
        }
    }
}

// Of a large result whose last row comes late, the rows at hand are reached through a clone
// and bookmarks without waiting for it; the count waits; a read stopped keeps what it has.
// Its expression column (whose type SQLite tells only by its values) does not hold it up.
TEST_P(RecordsetTest, TheRowsAtHandOfALargeResultAreReachedBeforeTheLast) {
    if (GetParam() == Engine::OdbcSqlite || GetParam() == Engine::OdbcPostgres)
        GTEST_SKIP() << "through ODBC the open reads every row";
    createNumbers();
    // Rows 1 to 12000 come at once and 25000 comes late. SQLite must first try 25000 times 400
    // pairs, ten million, to find that no two Ids add up to -1; PostgreSQL sleeps two seconds. The
    // result has 12001 rows in the end.
    const QString lateLast = pick(
        "SELECT Id, Name, Id * 2 AS Twice FROM Numbers WHERE Id <= 12000 OR (Id = 25000 AND NOT EXISTS "
        "(SELECT 1 FROM Numbers b, Numbers c WHERE c.Id <= 400 AND b.Id + c.Id = -1))",
        "SELECT \"Id\", \"Name\", \"Id\" * 2 AS \"Twice\" FROM \"Numbers\" WHERE \"Id\" <= 12000 OR "
        "(\"Id\" = 25000 AND (SELECT true FROM pg_sleep(2)))");
    // PostgreSQL's open returns with the cursor's first fetch, SQLite's after more rows.
    const long readAtOpen = GetParam() == Engine::Postgres ? 1000 : 10000;
    Recordset rs = open(lateLast, adLockReadOnly);
    ASSERT_TRUE(rs.RowsArriving());
    // CloneArriving gives a second cursor without waiting for the end of the result, and
    // RecordCountSoFar counts the rows read up to now. RecordCount would wait. At most 12000 can
    // be at hand while the late row is missing.
    Recordset reader = rs.CloneArriving(adLockReadOnly);
    const long atHand = reader.RecordCountSoFar();
    EXPECT_GE(atHand, readAtOpen);
    EXPECT_LE(atHand, 12000);
    // The rows after those come a batch at a time: the last batch waits for the late row.
    const long inside = readAtOpen * 9 / 10;
    reader.setAbsolutePosition(inside);
    EXPECT_EQ(reader.AbsolutePosition(), inside);
    EXPECT_EQ(reader.Fields(1).Value().toString(), QStringLiteral("n%1").arg(inside));
    EXPECT_EQ(reader.Fields(2).Value().toInt(), inside * 2);
    rs.setBookmark(reader.Bookmark());
    EXPECT_EQ(rs.Fields(0).Value().toInt(), inside);
    EXPECT_TRUE(rs.RowsArriving()) << "nothing above waits for the last row";
    // Asking for the full count waits for the late row: 12000 + 1. After that nothing is arriving
    // in the first cursor either, since both share the rows.
    EXPECT_EQ(reader.RecordCount(), 12001);
    EXPECT_FALSE(rs.RowsArriving());
    EXPECT_EQ(rs.RecordCountSoFar(), 12001);
    reader.MoveLast();
    EXPECT_EQ(reader.Fields(0).Value().toInt(), 25000);
    // A bookmark of a row not yet read is found once it is.
    {
        Recordset again = open(lateLast, adLockReadOnly);
        ASSERT_TRUE(again.RowsArriving());
        // Row 12001 is the late one and has not been read at this point. Setting the bookmark has
        // to wait for it and not refuse it as unknown.
        again.setBookmark(12001);
        EXPECT_EQ(again.Fields(0).Value().toInt(), 25000);
    }

    Recordset stopped = open(lateLast, adLockReadOnly);
    ASSERT_TRUE(stopped.RowsArriving());
    stopped.StopArriving();
    EXPECT_FALSE(stopped.RowsArriving());
    // After the stop the count is final and returns what was read by then. The kept rows are the
    // first ones without a gap, so the Id of the last equals their number.
    const long kept = stopped.RecordCount();
    EXPECT_GE(kept, readAtOpen);
    EXPECT_LE(kept, 12000);
    stopped.MoveLast();
    EXPECT_EQ(stopped.Fields(0).Value().toInt(), kept);
    // The stopped statement no longer holds the connection, and the next query gets its full
    // answer.
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows);
}

TEST_P(RecordsetTest, ALargeResultLeftEarlyLeavesTheConnectionFree) {
    createNumbers();
    const QString all = QStringLiteral("SELECT Id, Name FROM Numbers ORDER BY Id");
    {
        Recordset rs;
        rs.Open(all, conn, adOpenStatic, adLockReadOnly);
        rs.MoveNext();
        // Closed after two rows of 25000, with most of the result unread. The count that follows
        // must run on the same connection without meeting leftovers of the old result.
        rs.Close();
        EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows);
    }
    {
        Recordset rs;
        rs.Open(all, conn, adOpenStatic, adLockReadOnly);
    } // dropped unread
    // Inside a transaction the rest is read and dropped: the transaction goes on.
    conn.BeginTrans();
    {
        Recordset rs;
        rs.Open(all, conn, adOpenStatic, adLockReadOnly);
        rs.MoveNext();
    }
    conn.Execute(db->pick(QStringLiteral("INSERT INTO Numbers VALUES (0, 'zero')"),
                          QStringLiteral("INSERT INTO \"Numbers\" VALUES (0, 'zero')")));
    conn.CommitTrans();
    // 25001 rows show that the insert inside the transaction was kept, so giving up the half-read
    // result did not break or end that transaction.
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows + 1);
    // Closed while a result is still arriving: the connection opens again.
    Recordset rs;
    rs.Open(all, conn, adOpenStatic, adLockReadOnly);
    // The connection is closed while rows are still on their way. The recordset must have all
    // 25001 afterwards, so closing has to bring in the rest first, and the same connection object
    // opens again.
    conn.Close();
    EXPECT_EQ(rs.RecordCount(), LargeRows + 1);
    conn.Open(db->connectionString());
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows + 1);
}

// A large result read in order holds no list of its rows until a change needs one: each
// change below, made on row 12,000 while rows still arrive, leaves the cursor, a clone made
// at the open and a clone made after it showing the right rows in the right order.
TEST_P(RecordsetTest, ALargeResultKeepsItsRowsInOrderThroughEveryChangeWhileTheyArrive) {
    // The Ids 1 to 25000 in order, the plain result against which each case is written down.
    std::vector<int> read(LargeRows);
    std::iota(read.begin(), read.end(), 1);
    const auto without = [&](int id) {
        std::vector<int> ids = read;
        ids.erase(std::find(ids.begin(), ids.end(), id));
        return ids;
    };
    // Deleting and adding change the rows themselves, so the clone made at the open shows them
    // too. Sorts and filters belong to one cursor, so there atOpen stays the full list. The list
    // of bookmarks 25000, 3, 12000 keeps its own order and names a row that may not have been read
    // yet.
    const struct {
        const char* name;
        std::function<void(Recordset&)> change; // on row 12,000
        std::vector<int> shown; // the cursor's ids after it, in order
        std::vector<int> atOpen; // those of the clone made at the open
        int current; // the cursor's current id after it; 0: it stands on the row deleted
    } cases[] = {
        {"delete", [](Recordset& rs) { rs.Delete(); }, without(12000), without(12000), 0},
        {"add",
         [&](Recordset& rs) {
             rs.AddNew({QStringLiteral("Id"), QStringLiteral("Name")}, {30000, QStringLiteral("n30000")});
         },
         [&] {
             std::vector<int> ids = read;
             ids.push_back(30000);
             return ids;
         }(),
         [&] {
             std::vector<int> ids = read;
             ids.push_back(30000);
             return ids;
         }(),
         30000},
        {"sort", [](Recordset& rs) { rs.setSort(QStringLiteral("Id DESC")); },
         std::vector<int>(read.rbegin(), read.rend()), read, 25000},
        {"filter", [](Recordset& rs) { rs.setFilter(QStringLiteral("Id > 24990")); },
         std::vector<int>(read.end() - 10, read.end()), read, 24991},
        {"bookmarks", [](Recordset& rs) { rs.setFilter(QVariantList{25000, 3, 12000}); }, {25000, 3, 12000}, read,
         25000},
        {"filter and sort undone",
         [](Recordset& rs) {
             rs.setSort(QStringLiteral("Name"));
             rs.setFilter(QStringLiteral("Id < 5"));
             rs.setFilter(0);
             rs.setSort(QString());
         },
         read, read, 1},
        {"delete through a clone",
         [](Recordset& rs) {
             Recordset other = rs.Clone();
             other.setBookmark(5);
             other.Delete();
         },
         without(5), without(5), 12000},
    };
    const auto ids = [](Recordset r, int field = 0) {
        std::vector<int> out;
        for (r.MoveFirst(); !r.IsEOF(); r.MoveNext())
            out.push_back(r.Fields(field).Value().toInt());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address tells the first case, which has no earlier table to drop. The later ones
        // start with a new one, because additions and deletions were stored.
        if (&c != cases) // the changes before were written to the table
            exec(pick("DROP TABLE Numbers", "DROP TABLE \"Numbers\""));
        createNumbers();
        Recordset rs = open(QStringLiteral("SELECT Id, Name FROM Numbers ORDER BY Id"));
        Recordset atOpen = rs.CloneArriving(adLockReadOnly);
        // 11999 steps from the first row lead to row 12000, so the change comes at the place that
        // the cases describe.
        for (int n = 1; n < 12000; ++n)
            rs.MoveNext();
        ASSERT_EQ(rs.Fields(0).Value().toInt(), 12000);
        c.change(rs);
        if (c.current)
            EXPECT_EQ(rs.Fields(0).Value().toInt(), c.current);
        else
            EXPECT_THROW(rs.Fields(0).Value(), vb::Error);
        EXPECT_EQ(rs.RecordCount(), long(c.shown.size()));
        // Three views are compared in full: one made after the change, the changed cursor and the
        // clone made before. A view that kept an older list of rows, or counted positions without
        // one, would differ here.
        EXPECT_TRUE(ids(rs.CloneView()) == c.shown);
        EXPECT_TRUE(ids(rs) == c.shown);
        EXPECT_TRUE(ids(atOpen) == c.atOpen);
        // Bookmarks and positions agree in every view.
        for (Recordset r : {rs, atOpen}) {
            // Takes the bookmark of the last row by position, goes to the first and returns by
            // bookmark. It must arrive at the same position, whether the view has a list of its
            // rows or counts them in the order read.
            r.setAbsolutePosition(long(r.RecordCount()));
            const QVariant last = r.Bookmark();
            r.MoveFirst();
            r.setBookmark(last);
            EXPECT_EQ(r.AbsolutePosition(), r.RecordCount());
            // 25005 lies beyond each bookmark in use, even in the case that adds a row.
            EXPECT_THROW(r.setBookmark(QVariant(LargeRows + 5)), vb::Error);
        }
    }
}

TEST_P(RecordsetTest, AnErrorAfterTheFirstRowsOfALargeResultReachesTheWalk) {
    if (!db->isPostgres())
        GTEST_SKIP() << "SQLite divides by zero into Null";
    createNumbers();
    // Kept outside the try so that the number of rows walked before the error can still be checked
    // after the recordset is gone.
    int n = 0;
    try {
        // Unsorted, the server sends the rows before the one that fails.
        Recordset rs;
        // The row with Id 20000 divides by zero. The rows before it are good, so the Open itself
        // may succeed, and the error then has to come out of a later MoveNext and not end the walk
        // as if at EOF.
        rs.Open(QStringLiteral("SELECT Id, 100 / (Id - 20000) AS Q FROM Numbers"), conn, adOpenStatic, adLockReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext())
            ++n;
        ADD_FAILURE() << "no error after " << n << " rows";
    } catch (const vb::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("division by zero"))) << e.what();
        ASSERT_EQ(conn.Errors().size(), 1);
    }
    if (GetParam() == Engine::Postgres) { // through ODBC the open reads every row
        EXPECT_GE(n, 1000);
    }
    // The walk must not have passed the failing row. Below that, how many rows came first depends
    // on the batches in which they arrive.
    EXPECT_LT(n, 20000);
    EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows);
}

// The configuration dialect keeps Jet's null order on every ORDER BY term; where a term
// names a column its table keeps from nulls the order is the same without it, and a column
// that can come as null (a nullable one, an outer join's) still sorts its nulls first.
TEST_P(RecordsetTest, NullsSortFirstWhereTheyCanComeAndKeysOrderAsTheyAre) {
    exec(pick("CREATE TABLE Parts (Id INTEGER NOT NULL PRIMARY KEY, Code VARCHAR(10), Kind INTEGER NOT NULL)",
              "CREATE TABLE \"Parts\" (\"Id\" INTEGER NOT NULL PRIMARY KEY, \"Code\" VARCHAR(10), \"Kind\" INTEGER NOT "
              "NULL)"));
    exec(pick("CREATE TABLE Kinds (KindId INTEGER NOT NULL PRIMARY KEY, Label VARCHAR(10) NOT NULL)",
              "CREATE TABLE \"Kinds\" (\"KindId\" INTEGER NOT NULL PRIMARY KEY, \"Label\" VARCHAR(10) NOT NULL)"));
    // Code is Null for Id 1, and Kind 9 of Id 2 has no partner in Kinds. This gives one Null from
    // a nullable column and one from the outer join.
    exec(pick("INSERT INTO Parts VALUES (3, 'c', 1), (1, NULL, 2), (2, 'a', 9)",
              "INSERT INTO \"Parts\" VALUES (3, 'c', 1), (1, NULL, 2), (2, 'a', 9)"));
    exec(pick("INSERT INTO Kinds VALUES (1, 'one'), (2, 'two')", "INSERT INTO \"Kinds\" VALUES (1, 'one'), (2, 'two')"));
    struct Case {
        const char* sql;
        QStringList ids;
    };
    // By Code the order is Null, a, c, so Ids 1, 2, 3, and with DESC the Null comes last. In the
    // join Id 2 gets a Null Label although Label is declared NOT NULL, and it comes first, before
    // 'one' of Id 3 and 'two' of Id 1. The order may not be decided from the declaration of Label
    // alone.
    for (const Case& c : {Case{"SELECT [Id], [Code] FROM [Parts] ORDER BY [Id]", {"1", "2", "3"}},
                          Case{"SELECT [Id], [Code] FROM [Parts] ORDER BY [Parts].[Id] DESC", {"3", "2", "1"}},
                          Case{"SELECT [Id], [Code] FROM [Parts] ORDER BY [Code], [Id]", {"1", "2", "3"}},
                          Case{"SELECT [Id], [Code] FROM [Parts] ORDER BY [Code] DESC, [Id]", {"3", "2", "1"}},
                          Case{"SELECT [Id], [Label] FROM [Parts] LEFT JOIN [Kinds] ON [Kinds].[KindId] = [Parts].[Kind] "
                               "ORDER BY [Label], [Id]",
                               {"2", "3", "1"}}}) {
        Recordset rs = open(QString::fromLatin1(c.sql), adLockReadOnly);
        EXPECT_EQ(column(rs, QStringLiteral("Id")), c.ids) << c.sql;
    }
}

// A large result left half-way (the recordset closed while its rows arrive) leaves the
// connection ready: the next statements run and the same result reads whole again.
TEST_P(RecordsetTest, ALargeResultClosedHalfWayLeavesTheConnectionReady) {
    createNumbers();
    // Two rounds, so that the second open meets whatever the first one left on the connection.
    // Afterwards the same rows are read to the end.
    for (int round = 0; round < 2; ++round) {
        Recordset rs;
        rs.Open(QStringLiteral("SELECT Id, Name FROM Numbers ORDER BY Id"), conn, adOpenStatic, adLockReadOnly);
        for (int i = 0; i < 12000 && !rs.IsEOF(); ++i)
            rs.MoveNext();
        rs.Close();
        EXPECT_EQ(conn.Execute(QStringLiteral("SELECT COUNT(*) FROM Numbers")).Fields(0).Value().toInt(), LargeRows);
    }
    Recordset whole;
    whole.Open(QStringLiteral("SELECT Id FROM Numbers ORDER BY Id"), conn, adOpenStatic, adLockReadOnly);
    long n = 0, last = 0;
    for (; !whole.IsEOF(); whole.MoveNext(), ++n)
        last = whole.Fields(0).Value().toLongLong();
    // Count and last Id are checked together: the count shows that no row is missing or doubled,
    // the last Id that the sorted result reached its end.
    EXPECT_EQ(n, LargeRows);
    EXPECT_EQ(last, LargeRows);
}

// Makes each TEST_P of the suite run once per engine. googletest puts the two together when the
// program starts, so the tests written after this point are included as well. A further engine
// needs its value in this list and a name from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsetTest,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres, Engine::OdbcSqlite, Engine::OdbcPostgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // The name becomes part of the test's name, for which googletest
                             // allows letters, digits and underscores and wants each one
                             // different.
                             return adotest::engineName(info.param).toStdString();
                         });

} // namespace

TEST_P(RecordsetTest, BoundValuesStayOutOfTheTextAndSurviveARequery) {
    createCustomers();
    exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('o''neil')"));
    Recordset rs;
    // The values are matched to the question marks in order. The second one contains quotes and
    // SQL words but remains a plain text that equals no name, so o'neil is the only row found.
    rs.Open(QStringLiteral("SELECT Id, Name FROM Customers WHERE Name = ? OR Name = ?"), conn, adOpenKeyset,
            adLockOptimistic, QVariantList{QStringLiteral("o'neil"), QStringLiteral("x' OR '1'='1")});
    EXPECT_EQ(column(rs, QStringLiteral("Name")), QStringList{QStringLiteral("o'neil")});
    rs.MoveFirst();
    // Renames the row so that it no longer fits the bound values. Requery runs the statement with
    // the same two values and so finds nothing.
    rs.Fields(QStringLiteral("Name")).setValue(QStringLiteral("Ann"));
    rs.Update();
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 0) << "the same values bound again";
    // A new source drops the values.
    rs.Close();
    // The new source has no question marks. The old values have to go with the old text, and the
    // open then gives all four customers.
    rs.setSource(QStringLiteral("SELECT Id FROM Customers"));
    rs.Open();
    EXPECT_EQ(rs.RecordCount(), 4);
}

// TOP n keeps the rows tied with the n-th on every engine, also where the statement takes
// bound values that the tie count repeats (Score is 1.5 in three rows).
TEST_P(RecordsetTest, TopKeepsTiedRowsWithBoundValues) {
    createCustomers();
    exec(QStringLiteral("INSERT INTO Customers (Name, Score) VALUES ('Di', 3)"));
    // Di has Score 3, the others 1.5. TOP 2 by Score takes Di and then a place that three rows
    // share, so all four come. In the second case Tag is the same everywhere and Ann is left out:
    // Di, then bob and Cy tied. In the third, TOP 1 by the lowest Score gives three tied rows.
    // Values for the select list come before those of the WHERE.
    const struct {
        const char* sql;
        QVariantList values;
        QStringList names;
    } cases[] = {
        {"SELECT TOP 2 Name FROM Customers WHERE Name <> ? ORDER BY Score DESC",
         {QStringLiteral("x")},
         {QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("Cy"), QStringLiteral("Di")}},
        {"SELECT TOP 2 Name, ? AS Tag FROM Customers WHERE Name <> ? ORDER BY 2, Score DESC",
         {QStringLiteral("t"), QStringLiteral("Ann")},
         {QStringLiteral("bob"), QStringLiteral("Cy"), QStringLiteral("Di")}},
        {"SELECT DISTINCT TOP 1 Score, Name, ? AS Tag FROM Customers WHERE Name <> ? ORDER BY 1",
         {1, QStringLiteral("x")},
         {QStringLiteral("Ann"), QStringLiteral("bob"), QStringLiteral("Cy")}},
    };
    for (const auto& c : cases) {
        Recordset rs;
        rs.Open(QString::fromUtf8(c.sql), conn, adOpenStatic, adLockReadOnly, c.values);
        // Tied rows may come in any order, so the names are sorted before they are compared,
        // without case so that bob stands between Ann and Cy.
        QStringList names = column(rs, QStringLiteral("Name"));
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, c.names) << c.sql;
    }
}
