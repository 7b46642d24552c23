// Recordset and transaction commands of the scripts on SQLite and PostgreSQL. The
// PostgreSQL cases need the server of scripts/services and fail without it.
#include "../platform/ado/AdoTestDatabase.h"
#include "ScriptTestHost.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using adotest::Engine;
using qztest::dialogs;

namespace {

// Each test gets its own database object and a table T created in SetUp, then runs short scripts
// through the engine fixture f on f.host.connection. Results are read back with plain SQL on that
// same connection through scalar and rows, or taken from the value or variables of the script.
// Script variables outlive a single exec or run, so a later script in the same test can use the rs
// that an earlier one defined. Messages raised by a script are gathered by dialogs(), and an empty
// list there is how a test shows that the script ran without complaint.
class ScriptRecordsetTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        db = std::make_unique<adotest::TestDatabase>(GetParam());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no script runs without
        // a database.
        ASSERT_FALSE(db->connectionString().isEmpty()) << db->error().toStdString();
        f.host.connection.Open(db->connectionString());
        // Both variants give ID a generated key, so the tests insert only A and B. PostgreSQL
        // folds unquoted names to lower case; the quotes keep T and its columns in upper case
        // there.
        f.host.connection.Execute(db->pick(
            QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, A INTEGER NOT NULL, B VARCHAR(20))"),
            QStringLiteral(
                "CREATE TABLE \"T\" (\"ID\" SERIAL PRIMARY KEY, \"A\" INTEGER NOT NULL, \"B\" VARCHAR(20))")));
    }

    // Returns the first column of the first row as text, which is why numbers are compared with
    // strings such as "7". A result without rows gives a null string, so Fields(0) is never read
    // at the end of the data.
    QString scalar(const QString& sql) {
        ado::Recordset rs = f.host.connection.Execute(sql);
        return rs.IsEOF() ? QString() : rs.Fields(0).Value().toString();
    }
    QString rows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM T")); }

    // Members are destroyed in reverse order, so f goes before db and the database object outlives
    // the fixture that uses it.
    std::unique_ptr<adotest::TestDatabase> db;
    qztest::EngineFixture f;
};

TEST_P(ScriptRecordsetTest, AddNewWritesTheAssignedFields) {
    f.exec(QStringLiteral("DEFINE RECORDSET rs rs.OPEN \"SELECT * FROM T\" rs.ADDNEW rs!A = 7 rs.UPDATE"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT A FROM T")), QStringLiteral("7"));
    EXPECT_EQ(f.run(QStringLiteral("DEFINE NUMBER n rs.OPEN \"SELECT * FROM T\" n = rs.RECORDCOUNT RETURN n")), 1.0);
}

TEST_P(ScriptRecordsetTest, FieldsReadMovesFindsAndDeletes) {
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'one')"));
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (2, NULL)"));
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (3, 'three')"));
    // The loop adds 1 + 2 + 3 to t and builds "one/", then "/" for the NULL in the second row,
    // then "three/". After the loop rs stands at the end, so MOVEFIRST comes before FIND; the
    // found row appends "three" through the table-qualified name, giving "one//three/three".
    const QVariant r = f.run(QStringLiteral(
        "DEFINE RECORDSET rs DEFINE STRING s DEFINE NUMBER t rs.OPENREADONLY 'SELECT * FROM T ORDER BY A' t = 0 "
        "WHILE rs.EOF = 'False' DO t = t + rs!A s = s + rs!B + '/' rs.MOVENEXT DONE "
        "rs.MOVEFIRST rs.FIND 'A = 3' s = s + rs!T.B RETURN s"));
    EXPECT_EQ(r, QStringLiteral("one//three/three"));
    EXPECT_EQ(f.number(QStringLiteral("t")), 6);
    // DELETE acts on the row that OPEN positioned on, so no move is needed; two of the three rows
    // remain.
    f.exec(QStringLiteral("rs.OPEN 'SELECT * FROM T WHERE A = 2' rs.DELETE"));
    EXPECT_EQ(rows(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, AFieldListIsWrittenOnce) {
    // The second row assigns only A. If the first UPDATE left its assignments pending, that row
    // would get B = 'x' too and the count below would be 2.
    f.exec(QStringLiteral("DEFINE RECORDSET rs rs.OPEN 'SELECT * FROM T' rs.ADDNEW rs!A = 1 rs!B = 'x' rs.UPDATE "
                          "rs.ADDNEW rs!A = 2 rs.UPDATE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T WHERE B = 'x'")), QStringLiteral("1"));
    EXPECT_EQ(rows(), QStringLiteral("2"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, AssignedFieldsStayWithTheirRow) {
    // A move or a new row writes the assignments with the row they were made on; the next
    // UPDATE must not carry them into another row.
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'one')"));
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (2, 'two')"));
    // MOVENEXT writes A = 10 to the first row. On the second, UPDATE writes 'x' and ADDNEW then
    // writes the pending 'y', so the new row starts with no assignments and its B stays NULL.
    // COUNT(B) skips NULLs, hence the 0 expected for A = 3.
    f.exec(QStringLiteral("DEFINE RECORDSET rs rs.OPEN 'SELECT * FROM T ORDER BY A' rs!A = 10 rs.MOVENEXT "
                          "rs!B = 'x' rs.UPDATE rs!B = 'y' rs.ADDNEW rs!A = 3 rs.UPDATE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT B FROM T WHERE A = 10")), QStringLiteral("one"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT A FROM T WHERE B = 'y'")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(B) FROM T WHERE A = 3")), QStringLiteral("0"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, RefusedWritesAreCancelledQuietly) {
    // A NOT NULL column left empty: the write is refused, nothing is shown, the script goes on.
    const QVariant r = f.run(QStringLiteral("DEFINE RECORDSET rs DEFINE NUMBER n rs.OPEN 'SELECT * FROM T' "
                                            "rs.ADDNEW rs!B = 'x' rs.UPDATE n = 5 RETURN n"));
    EXPECT_EQ(r, 5.0);
    EXPECT_EQ(rows(), QStringLiteral("0"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, UpdateWithoutFieldsSavesTheRowAndReportsItsFailure) {
    // Unlike a refused write of assigned fields, an UPDATE with none assigned reports its failure
    // in a message box, so the box is announced before the script runs.
    dialogs().expectMsgBox();
    f.exec(QStringLiteral("DEFINE RECORDSET rs rs.OPEN 'SELECT * FROM T' rs.ADDNEW rs.UPDATE"));
    ASSERT_EQ(dialogs().calls().size(), 1);
    // Only the fixed start of the text is compared; what follows the carriage return is left open.
    EXPECT_TRUE(dialogs().calls().first().text.startsWith(QStringLiteral("Unable to update.\r")));
    EXPECT_EQ(dialogs().calls().first().title, QStringLiteral("Updating Script Recordset"));
}

TEST_P(ScriptRecordsetTest, TransactionsNestAndAreRolledBackWhenLeftOpen) {
    // The trailing space separates this fragment from the command appended after it.
    const QString add = QStringLiteral("rs.ADDNEW rs!A = %1 rs.UPDATE ");
    // The inner rollback drops the 2 and the outer commit keeps the 1, so the sum is 1 rather than
    // 3.
    f.exec(QStringLiteral("DEFINE OBJECT x DEFINE RECORDSET rs rs.OPEN 'SELECT * FROM T' x.TRX_BEGIN ") + add.arg(1) +
           QStringLiteral("x.TRX_BEGIN ") + add.arg(2) + QStringLiteral("x.TRX_ROLLBACK x.TRX_COMMIT"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(A) FROM T")), QStringLiteral("1"));
    // The script ends with its transaction still open. The level must return to 0 and the 10 must
    // be gone, leaving the sum at 1.
    f.exec(QStringLiteral("x.TRX_BEGIN ") + add.arg(10));
    EXPECT_EQ(f.host.connection.TransactionLevel(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(A) FROM T")), QStringLiteral("1"));
    // A transaction begun outside the script stays the caller's.
    f.host.connection.BeginTrans();
    f.exec(QStringLiteral("x.TRX_BEGIN ") + add.arg(100) + QStringLiteral("x.TRX_COMMIT"));
    // TRX_COMMIT closes only the level the script opened; the outer one is still there for
    // CommitTrans, after which the sum is 1 + 100.
    EXPECT_EQ(f.host.connection.TransactionLevel(), 1);
    f.host.connection.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(A) FROM T")), QStringLiteral("101"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, RecordsetAssignmentTakesTheRecordsetOrItsClone) {
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A) VALUES (4)"));
    const QVariant r = f.run(QStringLiteral("DEFINE RECORDSET a DEFINE RECORDSET b DEFINE NUMBER n "
                                            "a.OPEN 'SELECT * FROM T' b = a.CLONE n = b!A RETURN n"));
    EXPECT_EQ(r, 4.0);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

TEST_P(ScriptRecordsetTest, FormValuesStayInsideTheirSqlLiterals) {
    // The doubled quote is SQL escaping, so the stored value has a single apostrophe. Pasted
    // unescaped into a literal, such a value would end it early.
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'O''Brien')"));
    f.host.connection.Execute(QStringLiteral("INSERT INTO T (A, B) VALUES (2, 'other')"));
    qztest::FakeForm form;
    f.ctx.frmCur = &form;
    // Both the current form and this switch are set before the run, because {{Name}} is replaced
    // while the script executes. The second row makes a count of 1 mean that the condition really
    // filtered.
    f.host.realPlaceholders = true;
    const QVariant r =
        f.run(QStringLiteral("DEFINE RECORDSET rs DEFINE NUMBER n "
                             "rs.OPEN \"SELECT * FROM T WHERE B = '{{Name}}'\" n = rs.RECORDCOUNT RETURN n"));
    EXPECT_EQ(r, 1.0);
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'|').toStdString();
}

// Runs every test once per engine. The generator's result becomes part of the test name, so it
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ScriptRecordsetTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

} // namespace
