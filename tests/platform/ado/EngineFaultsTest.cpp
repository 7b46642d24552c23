// The engines' failures in the program's words: a table of what each engine says to the
// text the user reads, the engine's own words and any SQL under the box's details.
#include "platform/ado/Backend.h"
#include "platform/ado/Connection.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ScriptedAnswerer.h"
#include "platform/vb/Error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sqlite3.h>

namespace {

using ado::Fault;

// Rows of the first table go through SqliteFault and PostgresFault, which must agree on one Fault,
// and FaultText must then give the row's sentence. The later parts check ODBC states, the field
// read out of an engine's refusal, the renaming of that field, and the texts used when no file is
// named. The sentences are spelled out, so a new wording in FaultText has to be made here too.
TEST(EngineFaults, EachEngineFailureHasTheProgramsText) {
    const struct {
        Fault fault;
        // A sqliteCode of -1 marks a row checked for PostgreSQL alone. The errno settles codes
        // that have several causes: SQLITE_IOERR_WRITE with ENOSPC is DiskFull, and
        // SQLITE_CANTOPEN with EACCES is ReadOnly.
        int sqliteCode, sqliteErrno;
        // The SQLSTATE, empty in the rows where the message alone must decide, such as "too many
        // clients already" against "starting up".
        const char* pgState;
        const char* pgMessage;
        // Null where the classification is checked but no sentence is compared.
        const char* text; // with the file "/data/shop.db" where it names one
    } cases[] = {
        {Fault::Locked, SQLITE_BUSY, 0, "55P03", "", "Another program is writing to /data/shop.db; try again."},
        {Fault::DiskFull, SQLITE_FULL, 0, "53100", "", "The disk holding /data/shop.db is full."},
        {Fault::DiskFull, SQLITE_IOERR_WRITE, ENOSPC, "53100", "", "The disk holding /data/shop.db is full."},
        {Fault::ReadOnly, SQLITE_READONLY, 0, "25006", "",
         "The database file /data/shop.db cannot be written: it is read-only for you."},
        {Fault::ReadOnly, SQLITE_CANTOPEN, EACCES, "25006", "",
         "The database file /data/shop.db cannot be written: it is read-only for you."},
        {Fault::Damaged, SQLITE_NOTADB, 0, "XX001", "",
         "The database file /data/shop.db is damaged; put back a copy kept from before it was."},
        {Fault::Unique, SQLITE_CONSTRAINT_UNIQUE, 0, "23505", "",
         "The record was not saved: a value in it is already held by another record, and each record's must "
         "differ."},
        {Fault::NotFilled, SQLITE_CONSTRAINT_NOTNULL, 0, "23502", "",
         "The record was not saved: a field that must be filled in is empty."},
        {Fault::RuleBroken, SQLITE_CONSTRAINT_CHECK, 0, "23514", "",
         "The record was not saved: a value in it breaks a rule of the table."},
        {Fault::TooManyConnections, -1, 0, "", "FATAL:  sorry, too many clients already",
         "The database server takes no more users now; try again later, or ask its administrator to allow more "
         "connections."},
        {Fault::ServerStarting, -1, 0, "", "FATAL:  the database system is starting up",
         "The database server is starting or stopping; try again in a moment."},
        {Fault::ConnectionLost, -1, 0, "08006", "", nullptr},
        {Fault::ServerUnreachable, -1, 0, "",
         "connection to server at \"localhost\" (127.0.0.1), port 5432 failed: Connection refused\n\tIs the server "
         "running on that host and accepting TCP/IP connections?",
         "The database server cannot be reached: it may be stopped, or the connection names another computer or "
         "port. Try again when it runs, or ask its administrator."},
        {Fault::ServerUnreachable, -1, 0, "",
         "connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: No such file or directory", nullptr},
        {Fault::ServerUnreachable, -1, 0, "", "could not translate host name \"nowhere\" to address", nullptr},
        {Fault::TimedOut, -1, 0, "57014", "",
         "The database server stopped the work because it took longer than the server allows; nothing of it was "
         "done. Try again, or ask its administrator."},
        {Fault::TooLong, SQLITE_TOOBIG, 0, "22001", "",
         "The record was not saved: a value in it is longer than its field holds."},
        {Fault::BadValue, SQLITE_MISMATCH, 0, "22P02", "", nullptr},
        {Fault::BadValue, -1, 0, "22008", "", nullptr},
        {Fault::SqlRefused, -1, 0, "42601", "", nullptr},
        {Fault::SqlRefused, -1, 0, "42P01", "", nullptr},
        {Fault::NoRight, SQLITE_AUTH, 0, "42501", "", nullptr},
        // A refusal of the database's own (a trigger's) keeps its words, as does an error
        // neither engine tells more of.
        {Fault::Other, SQLITE_CONSTRAINT_TRIGGER, 0, "P0001", "", nullptr},
        {Fault::Other, SQLITE_ERROR, 0, "XX000", "", nullptr},
    };
    for (const auto& c : cases) {
        // Names the row in a failure: the SQLITE_BUSY row, whose code is 5, reads "55P03 / 5".
        const std::string at = std::string(c.pgState) + c.pgMessage + " / " + std::to_string(c.sqliteCode);
        // Rows without an SQLite code are left out here, since -1 is only this table's marker.
        if (c.sqliteCode >= 0)
            EXPECT_EQ(ado::SqliteFault(c.sqliteCode, c.sqliteErrno), c.fault) << at;
        // PostgreSQL is asked for every row, so each needs a state or a message that leads to its
        // fault.
        EXPECT_EQ(ado::PostgresFault(QString::fromLatin1(c.pgState), QString::fromLatin1(c.pgMessage)), c.fault)
            << at;
        if (c.text)
            EXPECT_EQ(ado::FaultText(c.fault, QStringLiteral("/data/shop.db")), QString::fromLatin1(c.text)) << at;
    }
    // SQLite tells SQL it cannot read by its words alone.
    for (const char* words : {"near \"SELEC\": syntax error", "no such table: Gone", "no such column: Pricee"})
        EXPECT_EQ(ado::SqliteFault(SQLITE_ERROR, 0, QString::fromLatin1(words)), Fault::SqlRefused) << words;
    // SQLITE_ERROR is also the code for failures that are not unreadable SQL, so words that match
    // no known pattern must stay Other and not become SqlRefused.
    EXPECT_EQ(ado::SqliteFault(SQLITE_ERROR, 0, QStringLiteral("a trigger's own words")), Fault::Other);
    // ODBC passes a server's own state on, or gives its own.
    const struct {
        // A precise state such as 23505 gives the precise fault; the general 23000 says only that
        // some constraint failed, so it gives RuleBroken.
        const char* state;
        // True for a failure while the connection is being opened. Of the two 08001 rows, the
        // second has words that tell nothing, and the fault must still be ServerUnreachable.
        bool connecting;
        const char* message;
        Fault fault;
    } odbc[] = {
        {"23505", false, "", Fault::Unique},
        {"23000", false, "", Fault::RuleBroken},
        {"HYT00", false, "", Fault::TimedOut},
        {"42S02", false, "", Fault::SqlRefused},
        {"08S01", false, "", Fault::ConnectionLost},
        {"08001", true, "could not connect to server: Connection refused", Fault::ServerUnreachable},
        {"08001", true, "some driver's words", Fault::ServerUnreachable},
        {"HY000", false, "", Fault::Other},
    };
    for (const auto& o : odbc)
        EXPECT_EQ(ado::OdbcFault(QString::fromLatin1(o.state), QString::fromLatin1(o.message), o.connecting), o.fault)
            << o.state << ' ' << o.message;
    // Every fault but Other has the program's text, whole.
    for (Fault f : {Fault::TooLong, Fault::BadValue, Fault::SqlRefused, Fault::NoRight, Fault::TimedOut})
        EXPECT_FALSE(ado::FaultText(f).isEmpty());
    // The field a refused value was for, as either engine names it.
    const struct {
        const char* engine;
        // The bare column name, without its table: "Parts.Name" gives Name. It is empty when the
        // words name no field outright, as with the check on Qty.
        const char* field;
    } named[] = {
        {"NOT NULL constraint failed: Parts.Name", "Name"},
        {"UNIQUE constraint failed: Parts.Serial", "Serial"},
        {"ERROR:  null value in column \"Name\" of relation \"Parts\" violates not-null constraint", "Name"},
        {"ERROR:  duplicate key value violates unique constraint \"p_key\"\nDETAIL:  Key (Serial)=(300) already exists.",
         "Serial"},
        {"CHECK constraint failed: Qty < 1000", ""},
    };
    for (const auto& n : named)
        EXPECT_EQ(ado::RefusedField(QString::fromLatin1(n.engine)), QString::fromLatin1(n.field)) << n.engine;
    // The details are taken off first because the description carries the engine's words as well.
    // The field is read out of those words, which turns the general "a field that must be filled
    // in is empty" into a sentence about Name.
    EXPECT_EQ(vb::WithoutDetails(ado::FaultDescription(Fault::NotFilled, QString(), QStringLiteral(
                                                           "NOT NULL constraint failed: Parts.Name"))),
              QStringLiteral("The record was not saved: Name must be filled in."));
    // A length held by a check is said as a length, the field named.
    EXPECT_EQ(vb::WithoutDetails(ado::FaultDescription(Fault::RuleBroken, QString(), QStringLiteral(
                                                           "CHECK constraint failed: length(\"City\") <= 30"))),
              QStringLiteral("The record was not saved: City is longer than the field holds."));
    // A check that is not on a length yields no field, so the description falls back to the
    // general RuleBroken sentence.
    EXPECT_EQ(vb::WithoutDetails(ado::FaultDescription(Fault::RuleBroken, QString(), QStringLiteral(
                                                           "CHECK constraint failed: Qty < 1000"))),
              ado::FaultText(Fault::RuleBroken));
    // A refusal names the field as the user knows it; any other text stays as it is.
    EXPECT_EQ(ado::NameFieldAs(QStringLiteral("The record was not saved: CustomerName is longer than the field holds."),
                               QStringLiteral("CustomerName"), QStringLiteral("Customer")),
              QStringLiteral("The record was not saved: Customer is longer than the field holds."));
    // The new name contains the old one, so the replacement must not be applied to its own result:
    // a second pass would give "Serial No. No.".
    EXPECT_EQ(ado::NameFieldAs(ado::FaultText(Fault::Unique, QString(), QStringLiteral("Serial")),
                               QStringLiteral("Serial"), QStringLiteral("Serial No.")),
              ado::FaultText(Fault::Unique, QString(), QStringLiteral("Serial No.")));
    // Only a whole name may be replaced. A plain text replacement would turn CustomerNameX into
    // CustomerX and name a field that does not exist.
    EXPECT_EQ(ado::NameFieldAs(QStringLiteral("The record was not saved: CustomerNameX must be filled in."),
                               QStringLiteral("CustomerName"), QStringLiteral("Customer")),
              QStringLiteral("The record was not saved: CustomerNameX must be filled in."));
    // On a server no file is named, and every fault still says what happened.
    for (Fault f : {Fault::Locked, Fault::DiskFull, Fault::ReadOnly, Fault::Damaged}) {
        // With no file given, the sentence must be built without one, not with a gap where the
        // path would stand.
        const QString text = ado::FaultText(f);
        EXPECT_FALSE(text.isEmpty());
        // %1 is the marker QString::arg fills, so finding it here means the user would see an
        // unfilled template.
        EXPECT_FALSE(text.contains(QLatin1String("%1"))) << text.toStdString();
    }
    // True stands for rows that have a key: such a row can only be missing because it was deleted.
    EXPECT_EQ(ado::RowGoneText(true), QStringLiteral("This record was deleted by another user."));
    EXPECT_EQ(ado::RowGoneText(false), QStringLiteral("This record was changed or deleted by another user."));
}

// A row of a table without a key is found again by every value it was read with: another
// user's change of it is not told from a delete, and the text says either.
TEST(EngineFaults, ARowWithoutAKeyChangedElsewhereIsSaidChangedOrDeleted) {
    // Declared first so that it is destroyed last: the connection and the recordsets are gone
    // before the folder and its database file are removed.
    QTemporaryDir dir;
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("k.db");
    ado::Connection::CreateDatabase(cs);
    ado::Connection c;
    c.Open(cs);
    // Notes has no key and Keyed has one; RowsKeyed must tell the two apart.
    c.Execute(QStringLiteral("CREATE TABLE Notes (Body VARCHAR(20))"));
    c.Execute(QStringLiteral("CREATE TABLE Keyed (Id INTEGER PRIMARY KEY, Body VARCHAR(20))"));
    c.Execute(QStringLiteral("INSERT INTO Notes (Body) VALUES ('first')"));
    c.Execute(QStringLiteral("INSERT INTO Keyed (Id, Body) VALUES (1, 'first')"));
    ado::Recordset notes, keyed;
    // Opened before the update below, so that the recordset holds 'first' as the value it will
    // search by.
    notes.Open(QStringLiteral("SELECT * FROM Notes"), c, ado::adOpenKeyset, ado::adLockOptimistic);
    keyed.Open(QStringLiteral("SELECT * FROM Keyed"), c, ado::adOpenKeyset, ado::adLockOptimistic);
    EXPECT_FALSE(notes.RowsKeyed());
    EXPECT_TRUE(keyed.RowsKeyed());
    // Run on the connection and not through the recordset, which therefore does not learn of it,
    // just as with a change by another user.
    c.Execute(QStringLiteral("UPDATE Notes SET Body = 'changed'"));
    try {
        // Looks for the current row by Body = 'first', while the table now holds 'changed', so no
        // row is found and the call must throw.
        notes.Resync(ado::adAffectCurrent, ado::adResyncAllValues);
        ADD_FAILURE() << "the changed row was found as read";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), ado::detail::ErrRowChanged);
    }
    EXPECT_EQ(ado::RowGoneText(notes.RowsKeyed()), QStringLiteral("This record was changed or deleted by another user."));
}

// A file another connection is writing: the box says so in its body; the engine's words and
// the SQL are under its details only.
TEST(EngineFaults, TheEnginesWordsAndTheSqlGoUnderTheBoxsDetails) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("held.db"));
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Connection::CreateDatabase(cs);
    ado::Connection holder, writer;
    holder.Open(cs);
    holder.Execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY)"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, before anything is written, so any write
    // by the other connection is refused until the ROLLBACK. The table is created before this,
    // outside the transaction, so that writer can see it.
    holder.ExecuteNative(QStringLiteral("BEGIN IMMEDIATE"));
    // The insert cannot succeed while holder keeps its lock, so a short limit keeps the test from
    // waiting long for the refusal.
    writer.setCommandTimeout(1);
    writer.Open(cs);
    const QString sql = QStringLiteral("INSERT INTO T (Id) VALUES (1)");
    // Stays empty if the insert does not throw, which the ASSERT after the try block then reports.
    QString description;
    try {
        writer.Execute(sql);
    } catch (const vb::Error& e) {
        description = e.description();
    }
    ASSERT_FALSE(description.isEmpty());
    ui::ScriptedAnswerer answerer;
    // Declared after the answerer it refers to, so it is destroyed before it.
    ui::ScopedAnswerer scoped(answerer);
    // The answer has to be queued before MsgBox runs, as there is no user to close the box.
    answerer.expectMsgBox();
    // The description already carries details of its own. Adding the SQL must put it after them,
    // and the caller's first line must stay in front of the sentence in the body.
    ui::MsgBox(vb::WithDetails(QStringLiteral("Unable to update.\r") + description, sql), ui::vbExclamation);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(answerer.calls().size(), 1);
    const ui::DialogCall& box = answerer.calls().first();
    EXPECT_EQ(box.text, QStringLiteral("Unable to update.\rAnother program is writing to %1; try again.").arg(file));
    // The engine's words come first, then the SQL on a line of its own; neither may show up in the
    // body checked above.
    EXPECT_EQ(box.details, QStringLiteral("database is locked\n") + sql);
    // Ends holder's transaction and its lock, so the next failure can only come from the SQL
    // itself.
    holder.ExecuteNative(QStringLiteral("ROLLBACK"));
    // SQL the engine cannot read: the program's words, the engine's where it stumbled under details.
    try {
        // T has the single column Id, so the engine refuses the statement when it is prepared.
        writer.Execute(QStringLiteral("SELECT Pricee FROM T"));
        ADD_FAILURE() << "a column the table lacks was read";
    } catch (const vb::Error& e) {
        EXPECT_EQ(vb::WithoutDetails(e.description()), ado::FaultText(Fault::SqlRefused));
        // Searched for and not compared whole, since the details may hold more than the engine's
        // words.
        EXPECT_TRUE(vb::DetailsOf(e.description()).contains(QLatin1String("no such column: Pricee")))
            << e.description().toStdString();
    }
}

} // namespace
