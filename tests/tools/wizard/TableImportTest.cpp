// The update run's import phase: tables of an external database copied into the
// application database with their keys, indexes, properties and rows; refused rows, missing
// tables and configuration names; views; the Jet database helper's property copy.
#include "WizardFixture.h"

#include "catalog/CatalogTestDb.h"
#include "platform/ado/Adox.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"
#include "tools/jethelper/clsJetDb.h"
#include "tools/wizard/CMenu.h"
#include "tools/wizard/frmProgress.h"
#include "tools/wizard/frmViewDetails.h"
#include "tools/wizard/modWizardDB.h"
#include "platform/widgets/buttonbar/ButtonBar.h"

#include <QLabel>
#include <QPushButton>

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>
#include <atomic>
#include <sqlite3.h>
#include <thread>

using namespace wizardtest;

namespace {

// Copies tables and views between throwaway databases and checks what arrives, what is refused and
// what the user is told. import() builds a menu from the entry names, opens both connections,
// shows a progress window, and runs the table copy and then the property copy. messages() and
// statusLines() read the menu and window of the latest import(), which replaces both. Answers to
// message boxes have to be queued before import(), because they are used up while it runs. Two
// SQLite files serve by default; tests pass in PostgreSQL or ODBC databases where they need them.
class TableImportTest : public ::testing::Test {
protected:
    // Registers the Jet helper ahead of any import, since the property step that ends import()
    // works through it, and creates both databases empty, so that a test starts from nothing but
    // its own exec() statements.
    void SetUp() override {
        modMain::RegisterJetHelper();
        m_source = jet(m_dir.filePath(QStringLiteral("source.db")));
        m_target = jet(m_dir.filePath(QStringLiteral("target.db")));
        ado::Connection::CreateDatabase(m_source);
        ado::Connection::CreateDatabase(m_target);
    }
    // The progress window is destroyed first, which leaves closeAllWindows() to deal with whatever
    // else a test left open.
    void TearDown() override {
        m_progress.reset();
        qztest::closeAllWindows();
    }

    static void exec(const QString& connection, const QStringList& statements) {
        ado::Connection c;
        c.Open(connection);
        for (const QString& sql : statements)
            c.ExecuteNative(sql);
        c.Close();
    }
    // Turns a result into one string per row with its cells joined by "|", so that whole tables
    // can be compared as lists. A database null is spelled "Null" while an empty text stays an
    // empty cell: (2, NULL, 'n') reads "2|Null|n" and (5, '') reads "5|". Order counts in the
    // comparison, so queries that return several rows carry an ORDER BY wherever the order
    // matters.
    static QStringList rows(const QString& connection, const QString& statement) {
        ado::Connection c;
        c.Open(connection);
        ado::Recordset rs = c.Execute(statement);
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.Fields().Count(); ++i) {
                const QVariant v = rs.Fields().Item(i).Value();
                cells << (vb::IsNull(v) ? QStringLiteral("Null") : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Runs the import phase as the update run does, with a progress window.
    void import(const QStringList& entries, const QString& target = QString(), const QString& source = QString()) {
        // A new menu for each call, so the messages and the count of row attempts of an earlier
        // import in the same test do not mix with this one's.
        m_menu = std::make_shared<qzWizardDB::CMenu>();
        for (const QString& e : entries) {
            const bool view = e.startsWith(QLatin1String("view:"));
            // The prefix "view:" is five characters long, so "view:Big" goes in as Big with the
            // table flag false and the view flag true, and a plain name goes in with the two the
            // other way round.
            m_menu->TableAdd(view ? e.mid(5) : e, !view, view);
        }
        ado::Connection conCur, conExternal;
        // Only the string is set here; OpenApp() does the opening. An empty argument means the
        // fixture's own target file, and the same holds for the source below.
        conCur.setConnectionString(target.isEmpty() ? m_target : target);
        qzWizardDB::OpenApp(conCur);
        try { // the update run goes on when the external database does not open
            conExternal.Open(source.isEmpty() ? m_source : source);
        } catch (const vb::Error&) {}
        if (m_sourceTimeout > 0)
            conExternal.setCommandTimeout(m_sourceTimeout);
        // The kinds are worked out from the connection strings and not from an open connection, so
        // this step also works when the external database did not open.
        m_menu->setProviderKinds(modWizardDB::GetProviderKind(conCur.ConnectionString()),
                                 modWizardDB::GetProviderKind(conExternal.ConnectionString()));
        m_progress = std::make_unique<qzWizardDB::frmProgress>();
        // The hook runs before the bar first moves, so a handler that a test connects to
        // valueChanged sees the first table finish as well.
        if (m_onProgress)
            m_onProgress(*m_progress);
        m_progress->show();
        m_menu->setProgressWindow(m_progress.get());
        m_menu->ImportTablesAndViews(conCur, conExternal);
        // Comes after the copy because it puts properties on tables that the copy has to have
        // made. It also runs after a failed copy, which is why a missing table or a damaged source
        // leads to a second message box.
        m_menu->SyncDaoProperties(conCur, conExternal);
        conCur.Close();
        // The external connection may never have opened, as the error was swallowed above, so its
        // state is asked before it is closed.
        if (conExternal.State() == ado::adStateOpen)
            conExternal.Close();
    }
    // Gives each noted message as "message|table|column". ErrTop() is the highest index and not a
    // count, hence the loop up to and including it; a value below zero gives an empty list. A note
    // that belongs to a table but to no column ends in a bare "|", as in "...|People|".
    QStringList messages() const {
        QStringList out;
        for (qint32 i = 0; i <= m_menu->ErrTop(); ++i) {
            QString message, table, column;
            m_menu->GetErrDetails(i, message, table, column);
            out << message + QLatin1Char('|') + table + QLatin1Char('|') + column;
        }
        return out;
    }
    // A hidden status box counts as no lines at all. Without that test, splitting its empty text
    // would give a list holding one empty string, and a comparison with an empty list would fail.
    QStringList statusLines() const {
        return m_progress->txtStatus->isHidden() ? QStringList()
                                                 : m_progress->txtStatus->toPlainText().split(QLatin1Char('\n'));
    }

    // Removes the folder and the database files in it when it is destroyed. It is declared first
    // and so goes last, after the menu and the progress window.
    QTemporaryDir m_dir;
    QString m_source, m_target;
    // Kept after import() returns so that a test can ask it for messages, importCancelled() and
    // rowAttempts(). It is shared because the details form is given it too.
    std::shared_ptr<qzWizardDB::CMenu> m_menu;
    std::unique_ptr<qzWizardDB::frmProgress> m_progress;
    int m_sourceTimeout = 0; // seconds the source's statements wait for a lock; 0: as set
    // Called with each new progress window before the import starts.
    std::function<void(qzWizardDB::frmProgress&)> m_onProgress;
};

// The plain case, in which nothing is refused. The same query runs on source and target and must
// give the same strings; literal rows are checked as well, so that two results which are wrong in
// the same way do not pass.
TEST_F(TableImportTest, SqliteTablesKeepKeysIndexesRowsAndNullsAndAViewComesAlong) {
    // The rows are picked for their edge cases: Ids with gaps (1 and 4, then 1, 2 and 5), a null
    // in each column that takes one, an empty Note beside a null Note, and a null Rating although
    // that column has a default of 3.
    exec(m_source,
         {"CREATE TABLE Parent (Id INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(30) NOT NULL)",
          "CREATE TABLE Child (Id INTEGER PRIMARY KEY AUTOINCREMENT, ParentId INTEGER REFERENCES Parent (Id), "
          "Code VARCHAR(10), Title VARCHAR(40) NOT NULL, Done BOOLEAN, Note VARCHAR(50), Rating INTEGER DEFAULT 3)",
          "CREATE UNIQUE INDEX ChildCode ON Child (Code)",
          "INSERT INTO Parent (Id, Name) VALUES (1, 'one'), (4, 'four')",
          "INSERT INTO Child (Id, ParentId, Code, Title, Done, Note, Rating) VALUES (1, 1, 'a', 'first', 1, NULL, 5), "
          "(2, NULL, NULL, 'second', 0, 'n', NULL), (5, 4, 'c', 'third', NULL, '', 3)",
          "CREATE VIEW ChildTitles AS SELECT Title FROM Child WHERE Done = 1"});
    {
        // A column's Description is not part of the CREATE TABLE statement, so it is set through
        // the ADOX catalog here and read back the same way from the target at the end of the test.
        // The braces close this connection before the import opens the file.
        ado::Connection c;
        c.Open(m_source);
        ado::adox::Catalog cat;
        cat.setActiveConnection(c);
        cat.Tables()
            .Item(QStringLiteral("Child"))
            .Columns()
            .Item(QStringLiteral("Code"))
            .Properties()
            .Item(QStringLiteral("Description"))
            .setValue(QStringLiteral("The code"));
    }

    import({QStringLiteral("Parent"), QStringLiteral("Child"), QStringLiteral("view:ChildTitles")});

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    // The bar counts 1000 for each entry of the list, so two tables and a view make 3000, and a
    // full bar means that no entry was left out.
    EXPECT_EQ(m_progress->ProgressBar1->maximum(), 3000);
    EXPECT_EQ(m_progress->ProgressBar1->value(), 3000);
    // The view moves the bar but gets no status line, as there are no rows to count for it.
    EXPECT_EQ(
        statusLines(),
        (QStringList{QStringLiteral("Imported 2 rows into Parent"), QStringLiteral("Imported 3 rows into Child")}));
    const QString all = QStringLiteral("SELECT * FROM Child ORDER BY Id");
    EXPECT_EQ(rows(m_target, all), rows(m_source, all));
    EXPECT_EQ(rows(m_target, all).value(0), QStringLiteral("1|1|a|first|true|Null|5"));
    // A Null stays Null, also where the column has a default.
    EXPECT_EQ(rows(m_target, all).value(1), QStringLiteral("2|Null|Null|second|false|n|Null"));
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('Child')")),
              rows(m_source, QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info('Child')")));
    EXPECT_EQ(
        rows(m_target, QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Child')")),
        QStringList{QStringLiteral("Parent|ParentId|Id")});
    // Origin 'c' selects the indexes made by a CREATE INDEX statement and leaves out those SQLite
    // makes by itself for primary keys and UNIQUE clauses. The 1 shows that ChildCode is still
    // unique.
    EXPECT_EQ(
        rows(m_target, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('Child') WHERE origin = 'c'")),
        QStringList{QStringLiteral("ChildCode|1")});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM ChildTitles")), QStringList{QStringLiteral("first")});
    // The highest Id that was copied is 4, so a row inserted without an Id must get 5. This shows
    // that the key still numbers itself and goes on from the imported rows.
    exec(m_target, {"INSERT INTO Parent (Name) VALUES ('next')"});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT MAX(Id) FROM Parent")), QStringList{QStringLiteral("5")});

    ado::Connection c;
    c.Open(m_target);
    ado::adox::Catalog cat;
    cat.setActiveConnection(c);
    EXPECT_EQ(cat.Tables()
                  .Item(QStringLiteral("Child"))
                  .Columns()
                  .Item(QStringLiteral("Code"))
                  .Properties()
                  .Item(QStringLiteral("Description"))
                  .Value(),
              QVariant(QStringLiteral("The code")));
}

// The tree lists tables by name, so a child can come before its parent: the parent is
// made first, else the child's key is refused and dropped.
TEST_F(TableImportTest, AChildListedBeforeItsParentKeepsItsForeignKeyAndRows) {
    // SQLite lets a table reference one that does not exist yet, so the source itself can be made
    // child first. Its rows go in parent first all the same. Solo has no link to either table and
    // shows that the reordering leaves an unrelated entry alone.
    exec(m_source,
         {"CREATE TABLE Alpha (Id INTEGER PRIMARY KEY, ZuluId INTEGER REFERENCES Zulu (Id))",
          "CREATE TABLE Zulu (Id INTEGER PRIMARY KEY, Name VARCHAR(20))", "CREATE TABLE Solo (Id INTEGER PRIMARY KEY)",
          "INSERT INTO Zulu VALUES (7, 'z')", "INSERT INTO Alpha VALUES (1, 7)"});

    import({QStringLiteral("Solo"), QStringLiteral("Alpha"), QStringLiteral("Zulu")});

    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(
        rows(m_target, QStringLiteral("SELECT \"table\", \"from\", \"to\" FROM pragma_foreign_key_list('Alpha')")),
        QStringList{QStringLiteral("Zulu|ZuluId|Id")});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM Alpha")), QStringList{QStringLiteral("1|7")});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM Zulu")), QStringList{QStringLiteral("7|z")});
    // The changed order must not lose or repeat an entry: three tables still make 3000.
    EXPECT_EQ(m_progress->ProgressBar1->value(), 3000);
}

// Lists the view alone, so its definition is copied but no rows are. Source and target hold
// different numbers in T, which shows where the new view reads from: 5 and 6 are the target's rows
// and both pass N > 1. The old view would give 0, and the source's rows would give 2.
TEST_F(TableImportTest, AViewOfThatNameIsReplaced) {
    exec(m_source,
         {"CREATE TABLE T (N INTEGER)", "INSERT INTO T VALUES (1), (2)",
          "CREATE VIEW Big AS SELECT N FROM T WHERE N > 1"});
    exec(m_target, {"CREATE TABLE T (N INTEGER)", "INSERT INTO T VALUES (5), (6)", "CREATE VIEW Big AS SELECT 0 AS N"});
    import({QStringLiteral("view:Big")});
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty());
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT N FROM Big ORDER BY N")),
              (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    // One object of that name is left, so the old view was taken away and not kept beside the new
    // one.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Big'")),
              QStringList{QStringLiteral("1")});
}

// A table of that name exists and refuses two rows: the creation box, one row box (Yes
// silences the rest), one message per refused row, the status line.
TEST_F(TableImportTest, RowsTheExistingTableRefusesAreEachRecorded) {
    // Rows 2 and 4, with ages 120 and 150, break the target's rule Age < 100, and rows 1 and 3
    // pass it. The NOT NULL and the default 7 on Id exist in the source only, so the test can tell
    // at the end whose table definition was kept.
    exec(m_source,
         {"CREATE TABLE People (Id INTEGER NOT NULL DEFAULT 7, Age INTEGER)",
          "INSERT INTO People VALUES (1, 20), (2, 120), (3, 30), (4, 150)"});
    exec(m_target, {"CREATE TABLE People (Id INTEGER, Age INTEGER CHECK (Age < 100))"});
    // The answers are used in the order of the boxes. OK at the creation box goes on to put the
    // rows into the table that is there; Yes at the first row box suppresses the rest, so row 4 is
    // refused without a box and shows up in the messages alone.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    qztest::dialogs().expectMsgBox(ui::vbYes);

    import({QStringLiteral("People")});

    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Failed to create table People.\r")));
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("\rDo you want to continue to import the data?")));
    // The row by its number and its key (the first column, where there is no other), the
    // program's words in the box and the engine's under its Details.
    EXPECT_EQ(boxes[1], QStringLiteral("The record was not saved: a value in it breaks a rule of the table.\rTable: "
                                       "People\rRow: #2 (Id 2)\rSuppress further errors for this table?"));
    EXPECT_TRUE(qztest::dialogs().calls().at(1).details.contains(QStringLiteral("CHECK constraint failed")));
    EXPECT_EQ(qztest::dialogs().calls().at(1).title, QStringLiteral("Import Error"));
    const QStringList m = messages();
    // One warning for the table that could not be created, then one line each for rows 2 and 4.
    // Silencing the boxes does not shorten this list.
    ASSERT_EQ(m.size(), 3) << m.join('\n').toStdString();
    EXPECT_TRUE(m[0].startsWith(QStringLiteral("Warning - Failed to create table. ")));
    // In the list: the engine's words on a line of their own, no mark or carriage return.
    EXPECT_TRUE(m[1].startsWith(QStringLiteral("Error importing row #2 (Id 2) into table. The record was not saved: a "
                                               "value in it breaks a rule of the table.\nDetails: CHECK constraint "
                                               "failed")))
        << m[1].toStdString();
    // The number after "#" is the row's place in the source, and the brackets hold its key. The
    // two agree here because the Ids run from 1 to 4 without a gap.
    EXPECT_TRUE(m[2].startsWith(QStringLiteral("Error importing row #4 (Id 4) into table. ")));
    EXPECT_TRUE(m[2].endsWith(QStringLiteral("|People|")));
    for (const QString& line : m)
        EXPECT_FALSE(line.contains(QChar(vb::kDetailsOpen)) || line.contains(QChar(vb::kDetailsClose)) ||
                     line.contains(QLatin1Char('\r')))
            << line.toStdString();
    EXPECT_EQ(statusLines(),
              (QStringList{QStringLiteral("Imported 2 rows into People"),
                           QStringLiteral("Failed to import 2 rows into People")}));
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT Id, Age FROM People ORDER BY Id")),
              (QStringList{QStringLiteral("1|20"), QStringLiteral("3|30")}));
    // The table was the application's: it keeps its own clauses, not the source's.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info('People')")),
              (QStringList{QStringLiteral("Id|0|Null"), QStringLiteral("Age|0|Null")}));
    shot(m_progress.get(), QStringLiteral("wizard-import-status"));
    // The list is opened on the menu of the finished import, and the QPointer turns null by itself
    // should the form be destroyed when it closes.
    QPointer<qzWizardDB::frmViewDetails> list = qzWizardDB::frmViewDetails::ShowForm(m_progress.get(), m_menu);
    shot(list, QStringLiteral("wizard-import-details"));
    list->close();
}

// Another program writes to the source while the import reads it: one box says so for every
// table it stops, and each table's note says it too.
TEST_F(TableImportTest, ASourceLockedByAnotherProgramIsSaidInOneBox) {
    // One row in each of three tables is enough: A is read before the lock, and B and C meet it.
    exec(m_source, {"CREATE TABLE A (Id INTEGER)", "CREATE TABLE B (Id INTEGER)", "CREATE TABLE C (Id INTEGER)",
                    "INSERT INTO A VALUES (1)", "INSERT INTO B VALUES (2)", "INSERT INTO C VALUES (3)"});
    // The target is a server database, so the lock on source.db stands in the way of reading the
    // source and of nothing else.
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    ado::Connection::CreateDatabase(server->connectionString());
    // A bare SQLite handle plays the other program. It is a connection of its own, outside the ado
    // layer, so its lock works against the import as a foreign process's would.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(QStringLiteral("source.db")).toUtf8().constData(), &other), SQLITE_OK);
    // With a limit of one second, a statement that meets the lock gives up soon and the test does
    // not sit through a longer wait for each table.
    m_sourceTimeout = 1;
    // Once the first table is in, the other program takes the source.
    m_onProgress = [&](qzWizardDB::frmProgress& progress) {
        // The bar reaches 1000 when A is done. sqlite3_get_autocommit() is nonzero while the
        // handle has no transaction open, so BEGIN runs at that first step and is skipped at later
        // ones, where a second BEGIN would fail. The lock then stays until the ROLLBACK after the
        // import.
        QObject::connect(progress.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
            if (value >= 1000 && sqlite3_get_autocommit(other))
                EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        });
    };
    // One answer is queued although two tables are stopped: the box that comes up for B has to do
    // for C as well.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    import({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, server->connectionString());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Another program is writing to"))) << boxes[0].toStdString();
    const QStringList m = messages();
    // A was copied before the lock and leaves no note. B and C leave one each, though they shared
    // the box.
    EXPECT_EQ(m.size(), 2) << m.join('\n').toStdString();
    for (const QString& line : m)
        EXPECT_TRUE(line.contains(QStringLiteral("Another program is writing to"))) << line.toStdString();
}

// Same start as the refused-rows test, with Cancel in place of OK at the creation box. The table
// is skipped as a whole: the status line gives the reason, the message list stays empty, and the
// row with Id 1 does not reach the table that was there.
TEST_F(TableImportTest, CancelAtTheCreationBoxCopiesAndRecordsNothing) {
    exec(m_source, {"CREATE TABLE People (Id INTEGER)", "INSERT INTO People VALUES (1)"});
    exec(m_target, {"CREATE TABLE People (Id INTEGER)"});
    qztest::dialogs().expectMsgBox(ui::vbCancel);
    import({QStringLiteral("People")});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(statusLines(),
              QStringList{QStringLiteral("Table People was not imported: Table 'People' already "
                                         "exists.")});
    EXPECT_TRUE(rows(m_target, QStringLiteral("SELECT * FROM People")).isEmpty());
}

// Cancel, clicked once two entries are done (rows added to a table that was there, and a
// new table), leaves the application database as it was before the import, an SQLite file
// or a PostgreSQL database; the button shows only while the import runs.
TEST_F(TableImportTest, CancelLeavesTheApplicationDatabaseAsItWasBeforeTheImport) {
    // Four entries are going to be imported and the click comes after two of them. By then rows 7
    // and 8 have been added to an existing table and Parent has been made, so both kinds of change
    // have to be undone. Child and the view must not be started.
    exec(m_source,
         {"CREATE TABLE People (Id INTEGER, Age INTEGER)", "INSERT INTO People VALUES (7, 70), (8, 80)",
          "CREATE TABLE Parent (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)",
          "CREATE TABLE Child (ParentId INTEGER REFERENCES Parent (Id), Title TEXT)",
          "INSERT INTO Parent VALUES (1, 'one')", "INSERT INTO Child VALUES (1, 'a')",
          "CREATE VIEW Titles AS SELECT Title FROM Child"});
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // What differs between the engines for one round of the loop. The schema query has to describe
    // the whole database in text, since comparing its result before and after is how the test sees
    // that no table, column or view stayed behind.
    struct Target {
        QString connection;
        QStringList people; // the table that is there, with its one row
        QString schema, rows;
    };
    // SQLite keeps the CREATE text of its objects, so that text is compared. PostgreSQL keeps none
    // for tables, so its query lists tables and views with their columns and types. Names are
    // quoted there, because PostgreSQL turns unquoted ones into lower case.
    const Target targets[] = {
        {m_target,
         {"CREATE TABLE People (Id INTEGER, Age INTEGER)", "INSERT INTO People VALUES (1, 10)"},
         "SELECT type, name, sql FROM sqlite_master ORDER BY name",
         "SELECT * FROM People"},
        {pg,
         {"CREATE TABLE \"People\" (\"Id\" INTEGER, \"Age\" INTEGER)", "INSERT INTO \"People\" VALUES (1, 10)"},
         "SELECT table_type, table_name, column_name, data_type FROM information_schema.tables NATURAL JOIN "
         "information_schema.columns WHERE table_schema = 'public' ORDER BY table_name, column_name",
         "SELECT * FROM \"People\""},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.connection.toStdString());
        exec(target.connection, target.people);
        // Taken after People is made and before the import, so the table and its one row belong to
        // the state that has to come back.
        const QStringList before = rows(target.connection, target.schema);
        bool shownWhileRunning = false;
        // The handler runs inside the import, at the moment the bar moves, so the click arrives
        // between the second and the third entry. The flag stays true once the button was seen at
        // any step, as by the time import() returns the button is hidden again.
        m_onProgress = [&](qzWizardDB::frmProgress& progress) {
            QObject::connect(progress.ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
                shownWhileRunning = shownWhileRunning || !progress.cmdCancel->isHidden();
                if (value == 2000)
                    progress.cmdCancel->click();
            });
        };
        qztest::dialogs().expectMsgBox(ui::vbOK); // People is there: its rows are added

        import({QStringLiteral("People"), QStringLiteral("Parent"), QStringLiteral("Child"),
                QStringLiteral("view:Titles")},
               target.connection);

        // The bar standing at 2000 shows that the run stopped at the click. The schema query then
        // shows that Parent is gone, and the row query that 7 and 8 are gone while the row (1, 10)
        // from before the import is still there.
        EXPECT_TRUE(m_menu->importCancelled());
        EXPECT_EQ(m_progress->ProgressBar1->value(), 2000) << "nothing after the click is imported";
        EXPECT_TRUE(shownWhileRunning);
        EXPECT_TRUE(m_progress->cmdCancel->isHidden());
        EXPECT_EQ(rows(target.connection, target.schema), before);
        EXPECT_EQ(rows(target.connection, target.rows), QStringList{QStringLiteral("1|10")});
        EXPECT_EQ(messages(), QStringList()) << "nothing is noted of what is gone again";
        // Drops the boxes recorded in this round so that the next engine starts with an empty
        // record.
        qztest::dialogs().clear();
    }
}

// The entry that fails comes first, so the row found in People at the end shows that the run went
// on past it. Two boxes are expected for Orders because two steps look for it, the table copy and
// then the property copy.
TEST_F(TableImportTest, AMissingTableEndsInTheFatalBoxAndTheNextIsImported) {
    exec(m_source, {"CREATE TABLE People (Id INTEGER)", "INSERT INTO People VALUES (7)"});
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox(); // the Jet database helper finds no Orders either
    import({QStringLiteral("Orders"), QStringLiteral("People")});
    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 2);
    // The boxes stand in the order of the steps: index 0 belongs to the table copy and index 1 to
    // the property copy.
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("Error updating DAO properties for Orders")));
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Error importing table Orders\rAdditional info: unable to open "
                                                   "Orders\r")));
    // The failed property copy shows its box but adds no message, so one note remains from the
    // table copy.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().value(0).startsWith(QStringLiteral("Error importing table. unable to open Orders ")));
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM People")), QStringList{QStringLiteral("7")});
}

// Overwrites the database made in SetUp with 4096 bytes of "x". That is no SQLite header, so the
// engine reports that the file is not a database, and the import has no source to read from.
TEST_F(TableImportTest, ASourceThatIsNoDatabaseEndsInOneBox) {
    QFile file(m_dir.filePath(QStringLiteral("source.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(4096, 'x'));
    file.close();
    // The import phase gives up with a single box for tables and views together, in place of one
    // for each entry.
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox(); // the Jet database helper's own
    import({QStringLiteral("People")});
    ASSERT_EQ(qztest::dialogs().messages().size(), 2);
    // The damaged file is named in the user's words, the engine's text under the details.
    const QString first = qztest::dialogs().messages()[0];
    EXPECT_TRUE(first.startsWith(QStringLiteral("Error importing tables/views.\rThe database file "))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("source.db is damaged; put back a copy kept from before it was."))) << first.toStdString();
    EXPECT_EQ(qztest::dialogs().calls()[0].details, QStringLiteral("file is not a database"));
    EXPECT_TRUE(qztest::dialogs().messages()[1].startsWith(QStringLiteral("Error updating DAO properties for People")));
    // An empty sqlite_master means that no table was made in the target before the source turned
    // out to be unreadable.
    EXPECT_TRUE(rows(m_target, QStringLiteral("SELECT name FROM sqlite_master")).isEmpty());
}

// A configuration table's name would write into the application's own tables.
TEST_F(TableImportTest, AConfigurationTablesNameIsRefused) {
    // The name differs from the application's qzGroupUsers in letter case only. SQLite ignores
    // case in table names, so an import that went on into the existing table would add the row
    // ('eve', 'System') to the application's own groups.
    exec(m_source,
         {"CREATE TABLE QZGROUPUSERS (qzUser VARCHAR(20), qzGroup VARCHAR(20))",
          "INSERT INTO QZGROUPUSERS VALUES ('eve', 'System')"});
    // The real table is made from the schema definition, in the statements that suit the target's
    // engine, so the name collides with the table an application database has. It starts with no
    // rows, which makes the check at the end simple.
    const catalog::TableDef* def = catalog::ConfigSchema::find(QStringLiteral("qzGroupUsers"));
    ASSERT_NE(def, nullptr);
    ado::Connection c;
    c.Open(m_target);
    for (const QString& sql :
         catalog::ConfigSchema::createTableStatements(*def, QStringLiteral("qzGroupUsers"), c.Target()))
        c.ExecuteNative(sql);
    c.Close();
    qztest::dialogs().expectMsgBox();
    import({QStringLiteral("QZGROUPUSERS")});
    // One box in all: the property step, which runs next, has nothing to add for the refused name.
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(qztest::dialogs().messages()[0].startsWith(QStringLiteral("Error importing table QZGROUPUSERS\r")));
    EXPECT_TRUE(rows(m_target, QStringLiteral("SELECT * FROM qzGroupUsers")).isEmpty());
}

// A PostgreSQL application database: the key by the fixed rules, with notices.
TEST_F(TableImportTest, APostgresTargetGetsKeysNullsAndDefaultsByTheRules) {
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    // Things brings an auto-numbered key, a NOT NULL boolean without a default and a blob that
    // starts with a zero byte. Pairs brings a key over two columns and a null in the column
    // outside the key.
    exec(m_source,
         {"CREATE TABLE Things (Id INTEGER PRIMARY KEY AUTOINCREMENT, Flag BOOLEAN NOT NULL, Data BLOB)",
          "INSERT INTO Things VALUES (3, 1, X'0001FF')",
          "CREATE TABLE Pairs (A INTEGER, B INTEGER, Note VARCHAR(10), PRIMARY KEY (A, B))",
          "INSERT INTO Pairs VALUES (1, 2, NULL)"});
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    import({QStringLiteral("Things"), QStringLiteral("Pairs")}, pg);

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // The reminder goes with the plain integer Id checked next: the column arrives with no
    // default, so PostgreSQL would not number new rows by itself. Pairs has no auto-numbered key
    // and gets no reminder.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Please ensure the column in this table is set as auto "
                                                     "increment.|Things|Id")});
    // Listed in column order as name, nullable, default and type. Flag has no default in the
    // source and is expected to get false here, while Data stays nullable with no default and
    // becomes bytea.
    EXPECT_EQ(rows(pg,
                   QStringLiteral("SELECT column_name, is_nullable, column_default, data_type FROM "
                                  "information_schema.columns WHERE table_name = 'Things' ORDER BY ordinal_position")),
              (QStringList{QStringLiteral("Id|NO|Null|integer"), QStringLiteral("Flag|NO|false|boolean"),
                           QStringLiteral("Data|YES|Null|bytea")}));
    // Sorted by table and then by place in the key: Pairs gives A and B, then Things gives Id. The
    // order of A and B therefore tests that the composite key kept its column order.
    EXPECT_EQ(rows(pg,
                   QStringLiteral("SELECT kcu.column_name FROM information_schema.table_constraints tc JOIN "
                                  "information_schema.key_column_usage kcu ON kcu.constraint_name = "
                                  "tc.constraint_name WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_name "
                                  "IN ('Things', 'Pairs') ORDER BY kcu.table_name, kcu.ordinal_position")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Id")}));
    // The blob is read as hex text, so that a value cut short at its leading zero byte would show.
    EXPECT_EQ(rows(pg, QStringLiteral("SELECT \"Id\", \"Flag\", encode(\"Data\", 'hex') FROM \"Things\"")),
              QStringList{QStringLiteral("3|true|0001ff")});
    EXPECT_EQ(rows(pg, QStringLiteral("SELECT * FROM \"Pairs\"")), QStringList{QStringLiteral("1|2|Null")});
}

// From PostgreSQL into SQLite: the key stays auto-numbered, and every default that means the
// same on SQLite comes along (casts dropped); an expression of PostgreSQL alone does not.
TEST_F(TableImportTest, APostgresSourceBringsItsDefaultsAndItsNumberedKey) {
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // Each column tests one kind of default: a text with an apostrophe, a whole number, a negative
    // decimal, a boolean, the current time, a function call, and none. The row writes an explicit
    // null into Active, whose default is true, and leaves Price, Made and Code to the source's
    // defaults.
    exec(pg,
         {"CREATE TABLE \"Stock\" (\"Id\" serial PRIMARY KEY, \"Name\" varchar(20) DEFAULT 'it''s', "
          "\"Qty\" integer DEFAULT 0, \"Price\" numeric(8,2) DEFAULT -1.5, \"Active\" boolean DEFAULT true, "
          "\"Made\" timestamp DEFAULT now(), \"Code\" text DEFAULT upper('x'), \"Note\" text)",
          "INSERT INTO \"Stock\" (\"Id\", \"Name\", \"Qty\", \"Active\", \"Note\") VALUES "
          "(4, 'a', 2, NULL, NULL)"});

    import({QStringLiteral("Stock")}, QString(), pg);

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // The value is the default as SQL text, so the apostrophe is still doubled. true becomes 1 and
    // now() becomes CURRENT_TIMESTAMP, which SQLite understands; upper('x') is dropped, so Code
    // shows no default, the same as Note, which never had one.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT name, dflt_value FROM pragma_table_info('Stock')")),
              (QStringList{QStringLiteral("Id|Null"), QStringLiteral("Name|'it''s'"), QStringLiteral("Qty|0"),
                           QStringLiteral("Price|'-1.5'"), QStringLiteral("Active|1"),
                           QStringLiteral("Made|CURRENT_TIMESTAMP"), QStringLiteral("Code|Null"),
                           QStringLiteral("Note|Null")}));
    // The explicit null in Active must come through as a null and not be replaced by the default
    // that the column now has.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT Id, Name, Qty, Active, Note FROM Stock")),
              QStringList{QStringLiteral("4|a|2|Null|Null")});
    // A row that gives Note alone makes the copied rules do the work: the Id follows the imported
    // 4, and Name, Qty, Price and Active are filled from their defaults, giving
    // "5|it's|0|-1.5|true".
    exec(m_target, {"INSERT INTO Stock (Note) VALUES ('new')"});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT Id, Name, Qty, Price, Active FROM Stock WHERE Note = 'new'")),
              QStringList{QStringLiteral("5|it's|0|-1.5|true")});
}

// ODBC sources keep their small integers; ODBC targets get their columns and rows.
TEST_F(TableImportTest, OdbcSourcesAndTargetsThroughTheSqliteDriver) {
    // Builds the connection string that reaches a SQLite file in the test folder through the ODBC
    // driver, so the ODBC paths can be tested without a server.
    const auto odbc = [this](const char* file) {
        return QStringLiteral("Provider=MSDASQL;Driver=SQLite3;Database=") + m_dir.filePath(QString::fromLatin1(file));
    };
    // A small integer, a tiny integer and a text, once filled and once null or zero, so that a
    // null can be told from a 0 after each of the two trips.
    exec(m_source,
         {"CREATE TABLE Counts (N SMALLINT, T TINYINT, Name VARCHAR(20))",
          "INSERT INTO Counts VALUES (5, 7, 'five'), (NULL, 0, NULL)"});
    import({QStringLiteral("Counts")}, odbc("odbc-target.db"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // Name is the one column whose type is changed for the ODBC target, and the note says so. The
    // rows are compared next to show that the change cost no values.
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Warning - To avert failure, column type has been changed from "
                                         "VarWChar to VarChar.|Counts|Name")});
    // T is 7 and 0 in the two rows, so sorting by it in descending order puts "five" first without
    // depending on how an engine sorts the null in N.
    const QString all = QStringLiteral("SELECT N, T, Name FROM Counts ORDER BY T DESC");
    EXPECT_EQ(rows(odbc("odbc-target.db"), all),
              (QStringList{QStringLiteral("5|7|five"), QStringLiteral("Null|0|Null")}));

    // Back into a new SQLite file from the ODBC database: 5 stays 5.
    const QString back = jet(m_dir.filePath(QStringLiteral("back.db")));
    ado::Connection::CreateDatabase(back);
    import({QStringLiteral("Counts")}, back, odbc("odbc-target.db"));
    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // On the way back no column type has to be changed, so there is no note this time.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
    EXPECT_EQ(rows(back, all), (QStringList{QStringLiteral("5|7|five"), QStringLiteral("Null|0|Null")}));
}

// The source's rules, on either engine: a composite primary key and a composite foreign
// key with its actions, a unique and a NOT NULL column, a table naming itself, two tables
// naming each other (listed child first), a text key with an apostrophe. After the import
// the application refuses what the source refuses, in its own words.
TEST_F(TableImportTest, EveryRuleOfTheSourceIsKeptOnBothEngines) {
    // Countries and Subdivisions name each other, so neither table's rows can all go in complete
    // first. The countries are inserted with a null Capital, then the subdivisions, and the UPDATE
    // closes the circle by giving GB its capital GB-ENG.
    exec(m_source,
         {"CREATE TABLE Countries (Code VARCHAR(3) PRIMARY KEY, Name VARCHAR(60) NOT NULL UNIQUE, "
          "Capital VARCHAR(10) REFERENCES Subdivisions (Code))",
          "CREATE TABLE Subdivisions (Code VARCHAR(10) NOT NULL PRIMARY KEY, Country VARCHAR(3) NOT NULL REFERENCES "
          "Countries (Code) ON UPDATE CASCADE, Parent VARCHAR(10) REFERENCES Subdivisions (Code), Name TEXT)",
          "CREATE TABLE Regions (Country VARCHAR(3), Region VARCHAR(10), Name TEXT, PRIMARY KEY (Country, Region))",
          "CREATE TABLE Towns (Id INTEGER PRIMARY KEY, Country VARCHAR(3), Region VARCHAR(10), Name TEXT, "
          "FOREIGN KEY (Country, Region) REFERENCES Regions (Country, Region) ON DELETE CASCADE)",
          "INSERT INTO Countries VALUES ('GB', 'United Kingdom', NULL), ('CI', 'Côte d''Ivoire', NULL)",
          "INSERT INTO Subdivisions VALUES ('GB-ENG', 'GB', NULL, 'England'), ('GB-KEN', 'GB', 'GB-ENG', 'Kent'), "
          "('GB-SRY', 'GB', 'GB-ENG', 'Surrey'), ('CI-D''I', 'CI', NULL, 'd''Ivoire')",
          "UPDATE Countries SET Capital = 'GB-ENG' WHERE Code = 'GB'",
          "INSERT INTO Regions VALUES ('CI', 'L''Est', 'East'), ('GB', 'S', 'South')",
          "INSERT INTO Towns VALUES (1, 'CI', 'L''Est', 'Abengourou'), (2, 'GB', 'S', 'Dover')"});
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // Each foreign key as "table(columns)->table(columns) update/delete", sorted.
    const QString sqliteKeys = QStringLiteral(
        "SELECT m.name || '(' || group_concat(k.\"from\") || ')->' || k.\"table\" || '(' || group_concat(k.\"to\") "
        "|| ') ' || k.on_update || '/' || k.on_delete FROM sqlite_master m, pragma_foreign_key_list(m.name) k "
        "WHERE m.type = 'table' GROUP BY m.name, k.id ORDER BY 1");
    // Composite keys list their columns in key order (array_position over the key).
    const QString pgKeys = QStringLiteral(
        "SELECT CAST(c.conrelid AS regclass) || '(' || (SELECT string_agg(attname, ',' ORDER BY "
        "array_position(c.conkey, attnum)) FROM pg_attribute WHERE attrelid = c.conrelid AND attnum = ANY (c.conkey)) "
        "|| ')->' || CAST(c.confrelid AS regclass) || '(' || (SELECT string_agg(attname, ',' ORDER BY "
        "array_position(c.confkey, attnum)) FROM pg_attribute WHERE attrelid = c.confrelid AND attnum = ANY "
        "(c.confkey)) || ') ' || CASE c.confupdtype WHEN 'c' THEN 'CASCADE' ELSE 'NO ACTION' END || '/' || CASE "
        "c.confdeltype WHEN 'c' THEN 'CASCADE' ELSE 'NO ACTION' END FROM pg_constraint c WHERE c.contype = 'f' "
        "ORDER BY 1");
    // The part after the columns is the update action and then the delete action. ON UPDATE
    // CASCADE on Country gives "CASCADE/NO ACTION", and ON DELETE CASCADE on Towns gives "NO
    // ACTION/CASCADE". A key that came without its action, or with its columns swapped, would
    // change its line.
    const QStringList expectedKeys{
        QStringLiteral("Countries(Capital)->Subdivisions(Code) NO ACTION/NO ACTION"),
        QStringLiteral("Subdivisions(Country)->Countries(Code) CASCADE/NO ACTION"),
        QStringLiteral("Subdivisions(Parent)->Subdivisions(Code) NO ACTION/NO ACTION"),
        QStringLiteral("Towns(Country,Region)->Regions(Country,Region) NO ACTION/CASCADE")};
    // PostgreSQL prints a table name that holds capitals in quotes, as in "Towns", and SQLite's
    // catalog gives it bare. The quotes are removed so that one expected list serves both engines.
    const auto unquoted = [](QStringList keys) {
        for (QString& k : keys)
            k.remove(QLatin1Char('"'));
        return keys;
    };
    struct Target {
        QString connection, keys, uniqueName, required; // the unique index on Name, the NOT NULL columns
    };
    // Both index queries leave out what belongs to a primary key: SQLite stores no statement for
    // an index it made itself, and PostgreSQL has "pkey" in the name. The UNIQUE on Name therefore
    // has to arrive as an index with a statement of its own.
    const Target targets[] = {
        {m_target, sqliteKeys, "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Countries' AND sql IS NOT NULL",
         "SELECT name FROM pragma_table_info('Subdivisions') WHERE \"notnull\" = 1 ORDER BY name"},
        {pg, pgKeys, "SELECT indexdef FROM pg_indexes WHERE tablename = 'Countries' AND indexdef NOT LIKE '%pkey%'",
         "SELECT column_name FROM information_schema.columns WHERE table_name = 'Subdivisions' AND is_nullable = "
         "'NO' ORDER BY column_name"},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.connection.toStdString());
        import({QStringLiteral("Towns"), QStringLiteral("Subdivisions"), QStringLiteral("Regions"),
                QStringLiteral("Countries")},
               target.connection);
        EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
        // Reminders about auto-numbered columns are allowed, as Towns has an integer key. Any
        // other message means that some rule or row of the source was not carried over.
        for (const QString& m : messages())
            EXPECT_TRUE(m.startsWith(QStringLiteral("Please ensure the column"))) << m.toStdString();
        EXPECT_EQ(unquoted(rows(target.connection, target.keys)), expectedKeys);
        const QStringList unique = rows(target.connection, target.uniqueName);
        ASSERT_EQ(unique.size(), 1) << unique.join('\n').toStdString();
        EXPECT_TRUE(unique[0].contains(QStringLiteral("UNIQUE INDEX")) && unique[0].endsWith(QStringLiteral("(\"Name\")")))
            << unique[0].toStdString();
        // Code and Country are the two columns of Subdivisions declared NOT NULL. Parent and Name
        // allow nulls in the source and must not appear in the list.
        EXPECT_EQ(rows(target.connection, target.required),
                  (QStringList{QStringLiteral("Code"), QStringLiteral("Country")}));
        EXPECT_EQ(rows(target.connection, QStringLiteral("SELECT Code FROM Subdivisions ORDER BY Code")),
                  (QStringList{QStringLiteral("CI-D'I"), QStringLiteral("GB-ENG"), QStringLiteral("GB-KEN"),
                               QStringLiteral("GB-SRY")}));

        ado::Connection c;
        c.Open(target.connection);
        // Tries to delete one row through an updatable recordset, as the application would, and
        // returns what came of it: the error's text, "deleted", or "not found". The last keeps a
        // search that missed its row from passing as a refusal or a success.
        const auto refusal = [&](const QString& source, const QString& find) {
            ado::Recordset rs;
            rs.Open(source, c, ado::adOpenKeyset, ado::adLockOptimistic);
            rs.Find(find);
            if (rs.IsEOF())
                return QStringLiteral("not found");
            try {
                rs.Delete();
            } catch (const vb::Error& e) {
                return e.description();
            }
            return QStringLiteral("deleted");
        };
        // A parent of other subdivisions, and a country with an apostrophe in its key's rows.
        EXPECT_EQ(refusal(QStringLiteral("SELECT * FROM Subdivisions"), QStringLiteral("Code = 'GB-ENG'")),
                  QStringLiteral("This subdivision is used by 1 country and 2 subdivisions, so it cannot be "
                                 "deleted."));
        // CI is named by one subdivision, CI-D'I. In the check above, GB-ENG is the Capital of GB
        // and the Parent of GB-KEN and GB-SRY, which makes 1 country and 2 subdivisions. The
        // counts come out right only if both foreign keys arrived.
        EXPECT_EQ(refusal(QStringLiteral("SELECT * FROM Countries"), QStringLiteral("Code = 'CI'")),
                  QStringLiteral("This country is used by 1 subdivision, so it cannot be deleted."));
        // The cascade comes along: the region goes with its town.
        EXPECT_EQ(refusal(QStringLiteral("SELECT * FROM Regions"), QStringLiteral("Region = 'L''Est'")),
                  QStringLiteral("deleted"));
        // Abengourou belonged to the region L'Est and went with it; Dover, in region S, stays.
        EXPECT_EQ(rows(target.connection, QStringLiteral("SELECT Name FROM Towns")),
                  QStringList{QStringLiteral("Dover")});
        // A row naming a parent that is not there is refused.
        EXPECT_THROW(c.Execute(QStringLiteral("INSERT INTO Subdivisions (Code, Country, Parent) VALUES ('X', 'GB', "
                                              "'NONE')")),
                     vb::Error);
        c.Close();
        qztest::dialogs().clear();
    }
}

// The source's rules beyond keys, from either engine into either: a text key that heeds letter
// case ("Avid", "AVID", "avid") and one that ignores it, a CHECK (and on PostgreSQL one it
// cannot read, named with its reason), and two tables naming each other by deferred keys.
TEST_F(TableImportTest, LetterCaseChecksAndDeferredKeysHoldFromEitherEngineIntoEither) {
    const QString sqliteSource = m_source;
    // Three Brands differ in letter case alone, which a case-heeding key allows. Tag ignores case,
    // and its rule uses typeof(), which PostgreSQL does not have. The two deferred keys point at
    // each other and are checked at commit, and MainZone is set once the zone exists.
    exec(sqliteSource,
         {"CREATE TABLE Brands (Name VARCHAR(60) PRIMARY KEY, Vendor VARCHAR(10) UNIQUE CHECK (length(Vendor) = 4))",
          "CREATE TABLE Tags (Tag VARCHAR(20) COLLATE NOCASE PRIMARY KEY CHECK (typeof(Tag) = 'text'))",
          "CREATE TABLE Countries (Code VARCHAR(2) PRIMARY KEY, MainZone INTEGER REFERENCES Zones (Id) DEFERRABLE "
          "INITIALLY DEFERRED)",
          "CREATE TABLE Zones (Id INTEGER PRIMARY KEY, Country VARCHAR(2) NOT NULL, Name TEXT, CONSTRAINT InCountry "
          "FOREIGN KEY (Country) REFERENCES Countries (Code) DEFERRABLE INITIALLY DEFERRED)",
          "INSERT INTO Brands VALUES ('Avid', '1234'), ('AVID', '2345'), ('avid', NULL)",
          "INSERT INTO Tags VALUES ('Red')", "INSERT INTO Countries VALUES ('GB', NULL)",
          "INSERT INTO Zones VALUES (1, 'GB', 'London')", "UPDATE Countries SET MainZone = 1"});
    // This target is not imported into. It is made so that the test stops here with a clear
    // message when no PostgreSQL server answers, before the helpers below ask for more databases.
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    std::vector<std::unique_ptr<qztest::NewDatabaseTarget>> servers;
    // Makes one more empty PostgreSQL database and gives its connection string. The object that
    // owns the database goes into the list, so it lives until the end of the test and not just
    // until the helper returns.
    const auto newPg = [&] {
        servers.push_back(qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path()));
        ado::Connection::CreateDatabase(servers.back()->connectionString());
        return servers.back()->connectionString();
    };
    const auto newFile = [&](const char* name) {
        const QString file = jet(m_dir.filePath(QString::fromLatin1(name)));
        ado::Connection::CreateDatabase(file);
        return file;
    };
    const QString pgSource = newPg();
    // The same tables in PostgreSQL's terms, with citext in the place of NOCASE. PostgreSQL wants
    // a referenced table to exist, so Countries is made without its key, and ALTER TABLE adds it
    // after Zones is there.
    exec(pgSource,
         {"CREATE TABLE \"Brands\" (\"Name\" VARCHAR(60) PRIMARY KEY, \"Vendor\" VARCHAR(10) UNIQUE "
          "CHECK (length(\"Vendor\") = 4))",
          "CREATE TABLE \"Tags\" (\"Tag\" CITEXT PRIMARY KEY)",
          "CREATE TABLE \"Countries\" (\"Code\" VARCHAR(2) PRIMARY KEY, \"MainZone\" INTEGER)",
          "CREATE TABLE \"Zones\" (\"Id\" INTEGER PRIMARY KEY, \"Country\" VARCHAR(2) NOT NULL REFERENCES "
          "\"Countries\" (\"Code\") DEFERRABLE INITIALLY DEFERRED, \"Name\" TEXT)",
          "ALTER TABLE \"Countries\" ADD FOREIGN KEY (\"MainZone\") REFERENCES \"Zones\" (\"Id\") DEFERRABLE "
          "INITIALLY DEFERRED",
          "INSERT INTO \"Brands\" VALUES ('Avid', '1234'), ('AVID', '2345'), ('avid', NULL)",
          "INSERT INTO \"Tags\" VALUES ('Red')", "INSERT INTO \"Countries\" VALUES ('GB', NULL)",
          "INSERT INTO \"Zones\" VALUES (1, 'GB', 'London')", "UPDATE \"Countries\" SET \"MainZone\" = 1"});
    struct Case {
        const char* what;
        QString source, target;
        QStringList notes; // beyond the auto-number reminders
    };
    // Each pair of engines gets a target of its own, so no import meets tables left by an earlier
    // one. The single note is for typeof(), where PostgreSQL refuses the rule that SQLite wrote;
    // the three other directions carry everything without a word.
    const Case cases[] = {
        {"SQLite into SQLite", sqliteSource, m_target, {}},
        {"SQLite into PostgreSQL", sqliteSource, newPg(),
         {QStringLiteral("Warning - The rule CHECK (typeof(\"Tag\") = 'text') was not carried over: the application "
                         "database refused it.")}},
        {"PostgreSQL into SQLite", pgSource, newFile("from-pg.db"), {}},
        {"PostgreSQL into PostgreSQL", pgSource, newPg(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        import({QStringLiteral("Brands"), QStringLiteral("Tags"), QStringLiteral("Countries"), QStringLiteral("Zones")},
               c.target, c.source);
        EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
        QStringList notes;
        // Cuts each message to its first line and then to the part before the first "|". That
        // drops the engine's own words as well as the table and column, and leaves the sentence to
        // compare.
        for (const QString& m : messages())
            if (!m.startsWith(QStringLiteral("Please ensure the column")))
                notes << m.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(notes, c.notes);
        // All three spellings have to be there as separate rows. Had the target's key ignored
        // letter case, two of them would have been refused as duplicates.
        EXPECT_EQ(rows(c.target, QStringLiteral("SELECT Name FROM Brands ORDER BY Vendor")),
                  (QStringList{QStringLiteral("avid"), QStringLiteral("Avid"), QStringLiteral("AVID")}));

        ado::Connection conn;
        conn.Open(c.target);
        // Runs the statements as one transaction and tells whether any of them, or the commit, was
        // refused. The commit is inside the try because deferred keys are checked there. A failed
        // commit may already have ended the transaction, so the rollback is made only while one is
        // still open. Statements that are accepted stay in the database for the checks after them.
        const auto refused = [&](const QStringList& statements) {
            conn.BeginTrans();
            try {
                for (const QString& sql : statements)
                    conn.Execute(sql);
                conn.CommitTrans();
            } catch (const vb::Error&) {
                if (conn.TransactionLevel() > 0)
                    conn.RollbackTrans();
                return true;
            }
            return false;
        };
        // '12345' has five characters, and the rule copied from the source asks for four.
        EXPECT_TRUE(refused({QStringLiteral("INSERT INTO Brands (Name, Vendor) VALUES ('Acme', '12345')")}));
        // A fourth spelling of the same name is accepted, since the key heeds letter case, and
        // '3456' satisfies both the length rule and the unique one.
        EXPECT_FALSE(refused({QStringLiteral("INSERT INTO Brands (Name, Vendor) VALUES ('aViD', '3456')")}));
        // 'Red' was imported, so in a key that ignores letter case 'RED' is a duplicate.
        EXPECT_TRUE(refused({QStringLiteral("INSERT INTO Tags (Tag) VALUES ('RED')")}));
        // A country and its new main zone in one transaction; a main zone that never comes.
        EXPECT_FALSE(refused({QStringLiteral("INSERT INTO Countries (Code, MainZone) VALUES ('FR', 2)"),
                              QStringLiteral("INSERT INTO Zones (Id, Country, Name) VALUES (2, 'FR', 'Paris')")}));
        // The insert alone goes through, because the key is deferred; the commit refuses it, as no
        // zone 3 has come. For FR above, zone 2 follows in the same transaction, so that commit
        // succeeds.
        EXPECT_TRUE(refused({QStringLiteral("INSERT INTO Countries (Code, MainZone) VALUES ('DE', 3)")}));
        conn.Close();
        qztest::dialogs().clear();
    }
}

// A file whose keys were never enforced: every row still comes, the key is kept, and the
// rows naming nothing are noted.
TEST_F(TableImportTest, RowsNamingARowThatIsNotThereAreNotedAndKept) {
    exec(m_source,
         {"PRAGMA foreign_keys = OFF", "CREATE TABLE Parent (Id INTEGER PRIMARY KEY)",
          "CREATE TABLE Child (Id INTEGER PRIMARY KEY, ParentId INTEGER REFERENCES Parent (Id))",
          "INSERT INTO Parent VALUES (1)", "INSERT INTO Child VALUES (1, 1), (2, 9), (3, 9)"});
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // Both engines must give the same outcome from the same source, so the expected texts are
    // written once.
    for (const QString& target : {m_target, pg}) {
        SCOPED_TRACE(target.toStdString());
        import({QStringLiteral("Parent"), QStringLiteral("Child")}, target);
        EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM Child")), QStringList{QStringLiteral("3")});
        QStringList m = messages();
        // Takes out the auto-number reminders, whose presence depends on the engine, so that one
        // expected list fits both targets.
        m.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Please ensure the column")); });
        // The note counts rows and not missing parents: children 2 and 3 both name parent 9, and
        // that makes 2 rows. The orphans count among the three rows checked before.
        EXPECT_EQ(m, QStringList{QStringLiteral("Warning - 2 rows name a row of Parent that does not exist; they were "
                                                "imported, and the foreign key is kept for what is written from now "
                                                "on.|Child|")});
        // The key holds for what is written now.
        EXPECT_THROW(exec(target, {QStringLiteral("INSERT INTO %1 VALUES (4, 8)")
                                       .arg(target == m_target ? QStringLiteral("Child") : QStringLiteral("\"Child\""))}),
                     vb::Error);
        qztest::dialogs().clear();
    }
}

// Rows the application's table refuses (one in a thousand here) cost what they cost wherever
// they come: ten times the rows and the failures hand the target ten times the rows, no
// more. Counted in rows handed over, on both engines.
// The server stops taking an import's rows (a row keeps it busy): Cancel in the wait box
// cancels the import, rolled back whole, as the progress window's Cancel does; no part of
// the rows is sent again.
TEST_F(TableImportTest, CancelInTheWaitForTheServerRollsTheImportBackWhole) {
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // The recursive query makes 81920 rows, numbered from 1, without sending them one at a time.
    // No age goes above 89.
    exec(m_source, {"CREATE TABLE Large (Id INTEGER, Age INTEGER)",
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 81920) "
                    "INSERT INTO Large SELECT i, i % 90 FROM n"});
    // The trigger lets rows pass until the one with Id 40000, where it sleeps for 30 seconds. The
    // server therefore stops answering about halfway through the rows, when part of them is
    // already on its way.
    exec(pg, {"CREATE TABLE \"Large\" (\"Id\" INTEGER, \"Age\" INTEGER)",
              "CREATE FUNCTION nap() RETURNS trigger AS $$ BEGIN IF NEW.\"Id\" = 40000 THEN PERFORM pg_sleep(30); "
              "END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
              "CREATE TRIGGER nap BEFORE INSERT ON \"Large\" FOR EACH ROW EXECUTE FUNCTION nap()"});
    // Two flags shared by the test's thread and the watcher, hence atomic. The watcher sets
    // napping once it has seen the sleep; the test sets over when the import has returned, so the
    // watcher ends even if no sleep was ever seen and join() cannot wait for good.
    std::atomic<bool> napping{false}, over{false};
    // Watches from a connection of its own, as the import's is busy waiting. Every 10 ms or so it
    // asks PostgreSQL whether a session in this database is waiting in pg_sleep, which is the
    // moment at which the trigger holds the row.
    std::thread watcher([&] {
        ado::Connection w;
        w.Open(pg);
        while (!over && !napping) {
            napping = w.Execute(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep' "
                                                     "AND datname = current_database()"))
                          .Fields(0)
                          .Value()
                          .toInt() > 0;
            QThread::msleep(10);
        }
    });
    // Stands for the user at the wait box: true goes on waiting, false cancels. It answers false
    // only after the watcher has seen the sleep, so the cancel falls in the middle of the rows and
    // not into some short wait before them. A negative value is answered with true in either case.
    ado::SetWaitHook([&](int waited) { return waited < 0 || !napping; });
    qztest::dialogs().expectMsgBox(ui::vbOK); // the table is there: its rows are added
    import({QStringLiteral("Large")}, pg);
    // The hook refers to locals of this test, so it is removed as soon as the import is back.
    ado::SetWaitHook({});
    over = true;
    watcher.join();
    // Without this check the test could pass although the server never slept and the cancel came
    // from somewhere else.
    EXPECT_TRUE(napping);
    EXPECT_TRUE(m_menu->importCancelled());
    // None of the rows sent ahead of number 40000 may stay. The table itself was there before the
    // import and is still there, empty.
    EXPECT_EQ(rows(pg, QStringLiteral("SELECT COUNT(*) FROM \"Large\"")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(messages(), QStringList());
    qztest::dialogs().clear();
}

// Imports a small table and one ten times as large, with the same share of refused rows, and
// compares how many rows were handed to the target. If a refusal made the rows before it go out
// again, the count would grow faster than the table. Counting rows in place of time keeps the
// result independent of the machine's speed.
TEST_F(TableImportTest, EachRefusedRowCostsTheSameHoweverManyCameBefore) {
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    // Each thousandth row has the age 150, which the target's rule refuses. Large has 81920 rows
    // and so 81 bad ones, the last being 81000; Small is its first 8192 rows, with 8 bad ones.
    exec(m_source, {"CREATE TABLE Small (Id INTEGER, Age INTEGER)", "CREATE TABLE Large (Id INTEGER, Age INTEGER)",
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 81920) "
                    "INSERT INTO Large SELECT i, CASE WHEN i % 1000 = 0 THEN 150 ELSE i % 90 END FROM n",
                    "INSERT INTO Small SELECT * FROM Large WHERE Id <= 8192"});
    for (const QString& target : {m_target, pg}) {
        SCOPED_TRACE(target.toStdString());
        const bool onPg = target == pg;
        // Quotes a name for PostgreSQL, where an unquoted one would become lower case and miss the
        // table, and leaves it bare for SQLite.
        const auto q = [&](const char* name) {
            return onPg ? QStringLiteral("\"%1\"").arg(QLatin1String(name)) : QString::fromLatin1(name);
        };
        exec(target, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 INTEGER CHECK (%3 < 100))")
                          .arg(q("Small"), q("Id"), q("Age")),
                      QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 INTEGER CHECK (%3 < 100))")
                          .arg(q("Large"), q("Id"), q("Age"))});
        qint64 attempts[2] = {};
        const char* tables[] = {"Small", "Large"};
        for (int t = 0; t < 2; ++t) {
            qztest::dialogs().expectMsgBox(ui::vbOK); // the table is there: its rows are added
            qztest::dialogs().expectMsgBox(ui::vbYes); // no further boxes for this table
            import({QString::fromLatin1(tables[t])}, target);
            // Read before the next round, because the next import() replaces the menu that holds
            // the count.
            attempts[t] = m_menu->rowAttempts();
            qztest::dialogs().clear();
        }
        // 8192 rows less 8 refused ones leave 8184, and for the large table 81920 less 81 leave
        // 81839. A refused row thus costs its neighbours nothing, even if they were sent together
        // with it.
        EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("Small"))),
                  QStringList{QStringLiteral("8184")});
        EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(q("Large"))),
                  QStringList{QStringLiteral("81839")});
        // The messages belong to the latest import, the one of Large: one warning that the table
        // was already there, and 81 refused rows. Yes at the row box silences the boxes but not
        // this list.
        EXPECT_EQ(messages().size(), 1 + 81) << "the table's warning and one line per refused row";
        // Ten times the rows may take up to twelve times the attempts, which leaves some room for
        // how rows fall into groups. Sending earlier rows again at each refusal would go far
        // beyond that.
        EXPECT_LE(attempts[1], 12 * attempts[0]) << attempts[0] << " then " << attempts[1];
    }
}

// A source in the shape of the PCI list: a name unique only among one vendor's devices (a
// partial unique index), an index on an expression and in descending order, a column
// computed as it is read and one stored. From either engine into either, every row comes,
// the rules hold as in the source, and the computed values are the target's own.
TEST_F(TableImportTest, PartialAndExpressionIndexesAndComputedColumnsComeAsTheSourceHasThem) {
    // Label is computed as it is read, Shout and Kind when a row is written. The two indexes cover
    // a condition, an expression and a descending column. Kind uses typeof(), which PostgreSQL
    // lacks, so it tests the case where a computed column cannot be taken over as one.
    const QStringList sqliteSchema{
        "CREATE TABLE Vendors (Id VARCHAR(4) PRIMARY KEY, Name TEXT)",
        "CREATE TABLE Devices (Vendor VARCHAR(4) NOT NULL REFERENCES Vendors (Id), Device VARCHAR(4) NOT NULL, "
        "Name TEXT, Label TEXT GENERATED ALWAYS AS (Vendor || ':' || Device) VIRTUAL, "
        "Shout TEXT AS (upper(Name)) STORED, Kind TEXT AS (typeof(Name)) STORED, PRIMARY KEY (Vendor, Device))",
        // Written in other letter case than the table's columns, as SQLite takes them.
        "CREATE UNIQUE INDEX OneVirtioName ON Devices (name) WHERE vendor = '1af4'",
        "CREATE INDEX ByLowerName ON Devices (lower(name), device DESC)"};
    // The same shape for PostgreSQL, with two differences: Label is STORED, and there is no Kind,
    // since its expression could not be written there.
    const QStringList pgSchema{
        "CREATE TABLE \"Vendors\" (\"Id\" VARCHAR(4) PRIMARY KEY, \"Name\" TEXT)",
        "CREATE TABLE \"Devices\" (\"Vendor\" VARCHAR(4) NOT NULL REFERENCES \"Vendors\" (\"Id\"), \"Device\" "
        "VARCHAR(4) NOT NULL, \"Name\" TEXT, \"Label\" TEXT GENERATED ALWAYS AS (\"Vendor\" || ':' || \"Device\") "
        "STORED, \"Shout\" TEXT GENERATED ALWAYS AS (upper(\"Name\")) STORED, PRIMARY KEY (\"Vendor\", \"Device\"))",
        "CREATE UNIQUE INDEX \"OneVirtioName\" ON \"Devices\" (\"Name\") WHERE \"Vendor\" = '1af4'",
        "CREATE INDEX \"ByLowerName\" ON \"Devices\" (lower(\"Name\"), \"Device\" DESC)"};
    // One text for both sources: %1 and %2 take the table names and %3 the columns, quoted or not.
    // It is split at ";" because exec() takes one statement per entry, which works as no value
    // holds a semicolon. Two devices of 8086 share a name, which the partial index allows.
    const QString rowsSql = QStringLiteral(
        "INSERT INTO %1 VALUES ('1af4', 'Red Hat'), ('8086', 'Intel');"
        "INSERT INTO %2 (%3) VALUES ('1af4', '1000', 'Virtio network device'), ('1af4', '1001', 'Virtio block "
        "device'), ('8086', '1000', 'Virtio network device'), ('8086', '1001', 'Virtio network device'), "
        "('8086', '0001', NULL)");
    exec(m_source, sqliteSchema);
    exec(m_source, rowsSql.arg("Vendors", "Devices", "Vendor, Device, Name").split(';'));
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    std::vector<std::unique_ptr<qztest::NewDatabaseTarget>> servers;
    // As in the test of letter case: the owners are collected so that each database lasts as long
    // as the test.
    const auto newPg = [&] {
        servers.push_back(qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path()));
        ado::Connection::CreateDatabase(servers.back()->connectionString());
        return servers.back()->connectionString();
    };
    const QString pgSource = newPg();
    exec(pgSource, pgSchema);
    exec(pgSource, rowsSql.arg("\"Vendors\"", "\"Devices\"", "\"Vendor\", \"Device\", \"Name\"").split(';'));
    const QString virtualNote = QStringLiteral(
        "Warning - The column is computed as it is read in the source (AS (Vendor || ':' || Device)); here it is "
        "computed when a row is written and kept with the row (STORED), the only way the application database "
        "computes a column.|Devices|Label");
    // PostgreSQL has no typeof(): that column holds the source's values there.
    const QString plainNote = QStringLiteral("Warning - The column is computed in the source (AS (typeof(Name))); the "
                                             "application database refused that expression, so it holds the source's "
                                             "values as they are.|Devices|Kind");
    struct Case {
        const char* what;
        QString source, target;
        bool pgTarget;
        QStringList notes; // beyond the auto-number reminders
    };
    const QString file = jet(m_dir.filePath(QStringLiteral("from-pg.db")));
    ado::Connection::CreateDatabase(file);
    // The notes are expected in one direction only. SQLite takes everything from either source,
    // and the PostgreSQL source has neither a column computed on reading nor a typeof().
    const Case cases[] = {
        {"SQLite into SQLite", m_source, m_target, false, {}},
        {"SQLite into PostgreSQL", m_source, newPg(), true, {virtualNote, plainNote}},
        {"PostgreSQL into SQLite", pgSource, file, false, {}},
        {"PostgreSQL into PostgreSQL", pgSource, newPg(), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        import({QStringLiteral("Devices"), QStringLiteral("Vendors")}, c.target, c.source);
        EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
        QStringList notes; // without the engine's words under them
        // A message with the engine's words has them on further lines, before the table and
        // column. It is reduced to its first line plus its last two "|" parts, so "text", a line
        // break and "Details: words|Devices|Kind" become "text|Devices|Kind". A message of one
        // line is taken as it is.
        for (const QString& m : messages())
            if (!m.startsWith(QStringLiteral("Please ensure the column")))
                notes << (m.contains(QLatin1Char('\n')) ? m.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('|') +
                                  m.section(QLatin1Char('|'), -2)
                                                       : m);
        EXPECT_EQ(notes, c.notes);
        // Kind exists only when SQLite is the source. Device 0001 has a null Name and gives
        // "null", and 1001 gives "text". PostgreSQL could not compute these, so finding them there
        // shows that the source's values were copied.
        if (c.source == m_source)
            EXPECT_EQ(rows(c.target, QStringLiteral("SELECT Kind FROM Devices WHERE Device IN ('0001', '1001') AND "
                                                    "Vendor = '8086' ORDER BY Device")),
                      (QStringList{QStringLiteral("null"), QStringLiteral("text")}));
        // Devices was listed first but refers to Vendors, so Vendors is filled first and its line
        // comes first.
        EXPECT_EQ(statusLines(),
                  (QStringList{QStringLiteral("Imported 2 rows into Vendors"),
                               QStringLiteral("Imported 5 rows into Devices")}));
        // Label and Shout were not in the source's INSERT, so the values come from the
        // expressions: "1af4" and "1000" give "1af4:1000". Device 0001 has no Name, and upper() of
        // a null is a null, while its Label is complete.
        EXPECT_EQ(rows(c.target,
                       QStringLiteral("SELECT Vendor, Device, Label, Shout FROM Devices ORDER BY Vendor, "
                                      "Device")),
                  (QStringList{QStringLiteral("1af4|1000|1af4:1000|VIRTIO NETWORK DEVICE"),
                               QStringLiteral("1af4|1001|1af4:1001|VIRTIO BLOCK DEVICE"),
                               QStringLiteral("8086|0001|8086:0001|Null"),
                               QStringLiteral("8086|1000|8086:1000|VIRTIO NETWORK DEVICE"),
                               QStringLiteral("8086|1001|8086:1001|VIRTIO NETWORK DEVICE")}));
        // Both queries return the text of the indexes made by a statement, sorted by name, so
        // ByLowerName is at 0 and OneVirtioName at 1. The primary key's own index is left out on
        // either engine.
        const QString indexes = c.pgTarget
            ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = 'Devices' AND indexdef NOT LIKE "
                             "'%pkey%' ORDER BY indexname")
            : QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Devices' AND sql IS "
                             "NOT NULL ORDER BY name");
        const QStringList made = rows(c.target, indexes);
        ASSERT_EQ(made.size(), 2) << made.join('\n').toStdString();
        // Checks pieces of the text and not the whole, as each engine words and quotes its index
        // definitions in its own way.
        EXPECT_TRUE(made[0].contains(QStringLiteral("lower(")) && made[0].contains(QStringLiteral("DESC")))
            << made[0].toStdString();
        EXPECT_TRUE(made[1].contains(QStringLiteral("UNIQUE")) && made[1].contains(QStringLiteral("WHERE")) &&
                    made[1].contains(QStringLiteral("'1af4'")))
            << made[1].toStdString();

        // The name is unique among 1af4's devices only; the computed column takes no value.
        ado::Connection conn;
        conn.Open(c.target);
        // Tells whether a single statement is refused. There is no transaction here, so an
        // accepted row stays; the checks below use different device numbers so that they do not
        // meet each other's rows.
        const auto refused = [&](const QString& sql) {
            try {
                conn.Execute(sql);
            } catch (const vb::Error&) {
                return true;
            }
            return false;
        };
        // 1af4 already has a 'Virtio block device' under 1001, so a second one breaks the partial
        // index. The same name is accepted for 8086 in the next check, because the index condition
        // leaves that vendor out.
        EXPECT_TRUE(refused(QStringLiteral("INSERT INTO Devices (Vendor, Device, Name) VALUES ('1af4', '1002', "
                                           "'Virtio block device')")));
        EXPECT_FALSE(refused(QStringLiteral("INSERT INTO Devices (Vendor, Device, Name) VALUES ('8086', '1002', "
                                            "'Virtio block device')")));
        // Device 1003 is new and the vendor exists, so the value given for the computed Label is
        // the one thing wrong with this row.
        EXPECT_TRUE(refused(QStringLiteral("INSERT INTO Devices (Vendor, Device, Label) VALUES ('8086', '1003', "
                                           "'x')")));
        conn.Close();
        qztest::dialogs().clear();
    }
}

// A table the application database cannot make is said with its reason, and the tables
// after it come on both engines: on PostgreSQL its failure takes nothing else back.
TEST_F(TableImportTest, ATableThatCannotBeMadeIsSaidAndTheOthersComeOnBothEngines) {
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    std::vector<std::unique_ptr<qztest::NewDatabaseTarget>> servers;
    const auto newPg = [&] {
        servers.push_back(qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path()));
        ado::Connection::CreateDatabase(servers.back()->connectionString());
        return servers.back()->connectionString();
    };
    // Two columns whose names differ in letter case only: no table of ours can hold both.
    const QString source = newPg();
    // In PostgreSQL the quoted names "a" and "A" are two columns. Twins sits between two ordinary
    // tables, so the test sees both what was done before the failure and what comes after it.
    exec(source,
         {"CREATE TABLE \"First\" (\"Id\" INTEGER PRIMARY KEY)", "INSERT INTO \"First\" VALUES (1)",
          "CREATE TABLE \"Twins\" (\"a\" INTEGER, \"A\" INTEGER)", "INSERT INTO \"Twins\" VALUES (1, 2)",
          "CREATE TABLE \"Last\" (\"Id\" INTEGER PRIMARY KEY)", "INSERT INTO \"Last\" VALUES (1), (2)"});
    for (const QString& target : {m_target, newPg()}) {
        SCOPED_TRACE(target.toStdString());
        qztest::dialogs().expectMsgBox(ui::vbOK); // no table of that name to go on into: one box
        import({QStringLiteral("First"), QStringLiteral("Twins"), QStringLiteral("Last")}, target, source);
        const QStringList boxes = qztest::dialogs().messages();
        ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Failed to create table Twins.")));
        const QStringList lines = statusLines();
        // One line for each listed table, in the order of the list, with the failed one among
        // them. Its reason names 'A', the second column of the pair, which is the one that found
        // its name taken.
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("Imported 1 rows into First"));
        EXPECT_EQ(lines[1], QStringLiteral("Table Twins was not imported: Object 'A' is already in the collection."));
        EXPECT_EQ(lines[2], QStringLiteral("Imported 2 rows into Last"));
        EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM First")), QStringList{QStringLiteral("1")});
        EXPECT_EQ(rows(target, QStringLiteral("SELECT COUNT(*) FROM Last")), QStringList{QStringLiteral("2")});
        // After a failed statement PostgreSQL refuses the rest of the transaction and says that it
        // is aborted. That word in a message would mean that the failure of Twins had spread to
        // the tables after it.
        for (const QString& m : messages())
            EXPECT_FALSE(m.contains(QStringLiteral("aborted"))) << m.toStdString();
        qztest::dialogs().clear();
    }
    // Two names PostgreSQL cuts to the same 63 bytes: its own reason, in one box.
    const QString name(62, QLatin1Char('n'));
    // Each column name has 62 letters and a two-character ending, 64 bytes in all. Cut to 63
    // bytes, both end in "_", so PostgreSQL sees the same name twice. SQLite has no such limit and
    // can hold the table as a source.
    exec(m_source, {QStringLiteral("CREATE TABLE Long (%1_a INTEGER, %1_b INTEGER)").arg(name)});
    qztest::dialogs().expectMsgBox(ui::vbOK);
    import({QStringLiteral("Long")}, newPg());
    const QStringList boxes = qztest::dialogs().messages();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    // This time the columns differ in the import's own list and it is PostgreSQL that refuses
    // them, so its wording appears in the box and in the status line, with the shortened name.
    EXPECT_EQ(boxes[0], QStringLiteral("Failed to create table Long.\rcolumn \"%1_\" specified more than once").arg(name));
    EXPECT_EQ(statusLines(),
              QStringList{QStringLiteral("Table Long was not imported: column \"%1_\" specified more than once").arg(name)});
}

// What the source has comes as it has it between two SQLite files: its trigger and view as
// written, WITHOUT ROWID, a key numbered as the row id (a deleted last number comes again),
// its defaults; a view reading a table not imported is said, and so is every trigger and view
// that an application database of the other engine cannot take as written.
TEST_F(TableImportTest, TriggersViewsAndTheTablesOwnWaysComeBetweenFilesAndAreSaidAcrossEngines) {
    // The trigger and both views are never listed for import; they depend on the listed tables.
    // VendorCodes reads two tables that are imported, while WithOther also reads Other, which is
    // left out of the list on purpose to make it fail.
    exec(m_source,
         {"CREATE TABLE Vendors (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL DEFAULT 'unnamed')",
          "CREATE TABLE Renames (Vendor INTEGER, Old TEXT, New TEXT)",
          "CREATE TABLE Codes (Code TEXT PRIMARY KEY, Vendor INTEGER) WITHOUT ROWID",
          "CREATE TABLE Other (X INTEGER)",
          "CREATE TRIGGER VendorRenamed AFTER UPDATE OF Name ON Vendors BEGIN "
          "INSERT INTO Renames VALUES (OLD.Id, OLD.Name, NEW.Name); END",
          "CREATE VIEW VendorCodes AS SELECT v.Name, c.Code FROM Vendors v JOIN Codes c ON c.Vendor = v.Id",
          "CREATE VIEW WithOther AS SELECT v.Name, o.X FROM Vendors v, Other o",
          "INSERT INTO Vendors VALUES (1, 'Acme'), (2, 'Bolt')", "INSERT INTO Codes VALUES ('A1', 1)"});
    import({QStringLiteral("Vendors"), QStringLiteral("Renames"), QStringLiteral("Codes")});

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // One note for the view that could not come, with the table it lacks. The other view and the
    // trigger are carried over without a message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning - The view WithOther was not carried over: it reads "
                                                     "Other, which the import did not make.|WithOther|")});
    // The stored CREATE texts are compared between the two files, sorted by name and joined, so
    // any rewriting of the trigger or the view on the way would show.
    const QString source = rows(m_source, QStringLiteral("SELECT sql FROM sqlite_master WHERE name IN "
                                                         "('VendorRenamed', 'VendorCodes') ORDER BY name"))
                               .join('\n');
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT sql FROM sqlite_master WHERE name IN ('VendorRenamed', "
                                            "'VendorCodes') ORDER BY name"))
                  .join('\n'),
              source);
    EXPECT_TRUE(rows(m_target, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Codes'"))
                    .value(0)
                    .endsWith(QStringLiteral("WITHOUT ROWID")));
    // The source's Vendors key has no AUTOINCREMENT, and the copy must not gain one, because that
    // would change which number a new row gets.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Vendors' AND sql LIKE '%AUTOINCREMENT%'")),
              QStringList{QStringLiteral("0")});
    // Vendor 2 is deleted and a row added. A plain integer key takes the highest Id left plus one,
    // so Coil gets 2 again; with AUTOINCREMENT it would get 3. The rename of vendor 1 is there to
    // fire the copied trigger.
    exec(m_target, {"UPDATE Vendors SET Name = 'Acme Ltd' WHERE Id = 1", "DELETE FROM Vendors WHERE Id = 2",
                    "INSERT INTO Vendors (Name) VALUES ('Coil')"});
    // A single row, from the single change of Name, holding the old and the new value. The
    // import's own inserts left nothing in Renames, as the trigger fires on updates.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM Renames")), QStringList{QStringLiteral("1|Acme|Acme Ltd")});
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM Vendors ORDER BY Id")),
              (QStringList{QStringLiteral("1|Acme Ltd"), QStringLiteral("2|Coil")}));
    // The copied view joins the copied tables and shows the new name, so it reads live data in the
    // target.
    EXPECT_EQ(rows(m_target, QStringLiteral("SELECT * FROM VendorCodes")), QStringList{QStringLiteral("Acme Ltd|A1")});

    // Into PostgreSQL: each said, with why.
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    import({QStringLiteral("Vendors"), QStringLiteral("Renames")}, pg);
    // The reason is the same for views and triggers, so it is written once and put after the name
    // of each.
    const QString why = QStringLiteral(" was not carried over: its definition is SQLite's, which the PostgreSQL "
                                       "application database does not take as written.");
    const QStringList notes = messages();
    // The last parts of the note differ: a view is noted under its own name, and a trigger under
    // the table it belongs to, here Vendors.
    EXPECT_TRUE(notes.contains(QStringLiteral("Warning - The view WithOther") + why + QStringLiteral("|WithOther|")))
        << notes.join('\n').toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("Warning - The trigger VendorRenamed") + why + QStringLiteral("|Vendors|")))
        << notes.join('\n').toStdString();
    QPointer<qzWizardDB::frmViewDetails> list = qzWizardDB::frmViewDetails::ShowForm(m_progress.get(), m_menu);
    list->resize(640, 480);
    shot(list, QStringLiteral("wizard-import-not-carried"));
}

// Between two PostgreSQL databases: a trigger with its function, a view, a citext column of
// any length (no rule added) and the defaults that mean the same come; the trigger fires in
// the copy.
TEST_F(TableImportTest, APostgresSourceKeepsItsTriggerFunctionViewDefaultsAndTextLengthsOnPostgres) {
    // The list owns both databases for the length of the test: the first is the source and the
    // second the target.
    std::vector<std::unique_ptr<qztest::NewDatabaseTarget>> servers;
    for (int i = 0; i < 2; ++i) {
        servers.push_back(qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path()));
        ASSERT_NE(servers.back(), nullptr) << "no PostgreSQL test server (scripts/services start)";
        ado::Connection::CreateDatabase(servers.back()->connectionString());
    }
    const QString source = servers[0]->connectionString(), target = servers[1]->connectionString();
    // A trigger that needs its function, a view, and five sorts of column: a citext without a
    // limit, one with a length rule, and defaults by date, by constant and by function call. The
    // one row goes in before the import, so the trigger has nothing to record yet.
    exec(source,
         {"CREATE EXTENSION IF NOT EXISTS citext",
          "CREATE TABLE vendors (id integer PRIMARY KEY, name citext NOT NULL, short citext CHECK "
          "(char_length(short) <= 10), made date DEFAULT CURRENT_DATE, rank integer DEFAULT 5, code text DEFAULT "
          "upper('x'))",
          "CREATE TABLE renames (vendor integer, old citext, new citext)",
          "CREATE FUNCTION vendor_renamed() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "INSERT INTO renames VALUES (OLD.id, OLD.name, NEW.name); RETURN NEW; END $$",
          "CREATE TRIGGER vendor_renamed AFTER UPDATE OF name ON vendors FOR EACH ROW EXECUTE FUNCTION "
          "vendor_renamed()",
          "CREATE VIEW vendor_names AS SELECT id, name FROM vendors",
          "INSERT INTO vendors (id, name) VALUES (1, 'Acme')"});
    import({QStringLiteral("vendors"), QStringLiteral("renames")}, target, source);

    EXPECT_TRUE(qztest::dialogs().messages().isEmpty()) << qztest::dialogs().messages().join('\n').toStdString();
    // A default of a function is the one thing said; the constants and the date come.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Warning - The column's default (upper('x'::text)) was not "
                                                     "carried over: it is an expression of the source's engine that "
                                                     "the application database may not read the same.|vendors|code")});
    // code is missing from the list because its default was a function call; the date and the
    // constant 5 are there.
    EXPECT_EQ(rows(target, QStringLiteral("SELECT column_name, column_default FROM information_schema.columns WHERE "
                                          "table_name = 'vendors' AND column_default IS NOT NULL ORDER BY 1")),
              (QStringList{QStringLiteral("made|CURRENT_DATE"), QStringLiteral("rank|5")}));
    // Exactly one CHECK may exist, the one the source has on short. A second line would mean that
    // the import had put a length rule on name.
    EXPECT_EQ(rows(target, QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conrelid = "
                                          "'vendors'::regclass AND contype = 'c'")),
              QStringList{QStringLiteral("CHECK ((char_length((short)::text) <= 10))")});
    // 300 characters are more than a short text limit would let through, so the insert tests in
    // practice that name has no limit in the copy.
    const QString longName(300, QLatin1Char('v'));
    // The insert must not fire the trigger and the update must, so one row in renames shows that
    // the trigger, its event and its function all arrived.
    exec(target, {QStringLiteral("INSERT INTO vendors (id, name) VALUES (2, '%1')").arg(longName),
                  QStringLiteral("UPDATE vendors SET name = 'Acme Ltd' WHERE id = 1")});
    EXPECT_EQ(rows(target, QStringLiteral("SELECT * FROM renames")), QStringList{QStringLiteral("1|Acme|Acme Ltd")});
    EXPECT_EQ(rows(target, QStringLiteral("SELECT name FROM vendor_names WHERE id = 1")),
              QStringList{QStringLiteral("Acme Ltd")});
}

// A text holding NUL is refused on every engine, as the editors refuse it: the row is said
// with its whole key, and the others come. A text longer than its column declares, and a
// whole number beyond its column's type, are the source's own (SQLite keeps them): the
// column is made to hold them, and said.
TEST_F(TableImportTest, ATextHoldingNulIsRefusedWithItsWholeKeyAndWhatTheSourceHoldsComesOnEveryEngine) {
    // A NUL is brought into a text by casting a blob, once in the key of Notes and once in its
    // Body. Words breaks its own declarations, with six characters in a VARCHAR(3) and a number
    // too large for 32 bits, which SQLite stores as they are.
    exec(m_source,
         {"CREATE TABLE Notes (Code TEXT PRIMARY KEY, Body TEXT)",
          "INSERT INTO Notes VALUES (CAST(X'6E756C0068657265' AS TEXT), 'a'), ('plain', 'b'), "
          "('other', CAST(X'7800' AS TEXT)), ('last', 'c')",
          "CREATE TABLE Words (Word VARCHAR(3), Big INTEGER, Small SMALLINT)",
          "INSERT INTO Words VALUES ('abcdef', 5000000000, 1), ('ab', -3, 2)"});
    auto server = qztest::NewDatabaseTarget::make(ado::SqlTarget::Postgres, m_dir.path());
    ASSERT_NE(server, nullptr) << "no PostgreSQL test server (scripts/services start)";
    const QString pg = server->connectionString();
    ado::Connection::CreateDatabase(pg);
    for (const QString& target : {m_target, pg}) {
        SCOPED_TRACE(target.toStdString());
        // No at a row box leaves further boxes switched on, so both refused rows of Notes show
        // theirs. Neither table exists in the target, so no creation box comes before them.
        qztest::dialogs().expectMsgBox(ui::vbNo);
        qztest::dialogs().expectMsgBox(ui::vbNo);
        import({QStringLiteral("Notes"), QStringLiteral("Words")}, target);
        // The refusal names the field that holds the NUL, as a record's write says it.
        const auto nul = [](const char* field) {
            return QStringLiteral("The record was not saved: %1 holds the character NUL (code 0), which the "
                                  "database cannot store.")
                .arg(QLatin1String(field));
        };
        const QStringList boxes = qztest::dialogs().messages();
        ASSERT_EQ(boxes.size(), 2) << boxes.join('\n').toStdString();
        EXPECT_TRUE(boxes[0].startsWith(nul("Code"))) << boxes[0].toStdString();
        // The key is shown whole, with its NUL written as \0. Text that ended at the NUL would
        // read "nul" and name the wrong row.
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("Row: #1 (Code nul\\0here)"))) << boxes[0].toStdString();
        QStringList m = messages();
        m.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Please ensure the column")); });
        // Rows 1 and 3 are refused, for Code and for Body, and each message names the field at
        // fault. The two warnings follow from the data: 'abcdef' makes the longest Word 6, and Big
        // runs from -3 to 5000000000. Small holds 1 and 2, which fit its type, so it gets no
        // warning.
        EXPECT_EQ(m,
                  (QStringList{QStringLiteral("Error importing row #1 (Code nul\\0here) into table. ") + nul("Code") +
                                   QStringLiteral("|Notes|"),
                               QStringLiteral("Error importing row #3 (Code other) into table. ") + nul("Body") +
                                   QStringLiteral("|Notes|"),
                               QStringLiteral("Warning - The column holds texts of up to 6 characters, more than "
                                              "the 3 it declares (the source keeps a text whole whatever its "
                                              "column declares), so it is made 6 long here.|Words|Word"),
                               QStringLiteral("Warning - The column holds whole numbers from -3 to 5000000000, beyond "
                                              "what its type holds (the source keeps any whole number), so it is "
                                              "made a larger whole-number type here.|Words|Big")}));
        // Words has no failure line: its columns were made wide enough before the rows came, so
        // both rows went in.
        EXPECT_EQ(statusLines(),
                  (QStringList{QStringLiteral("Imported 2 rows into Notes"),
                               QStringLiteral("Failed to import 2 rows into Notes"),
                               QStringLiteral("Imported 2 rows into Words")}));
        // The values come through whole. Cutting the text to three characters would give "abc",
        // and a 32-bit column could not hold 5000000000.
        EXPECT_EQ(rows(target, QStringLiteral("SELECT Word, Big, Small FROM Words ORDER BY Word")),
                  (QStringList{QStringLiteral("ab|-3|2"), QStringLiteral("abcdef|5000000000|1")}));
        EXPECT_EQ(rows(target, QStringLiteral("SELECT Code, Body FROM Notes ORDER BY Code")),
                  (QStringList{QStringLiteral("last|c"), QStringLiteral("plain|b")}));
        qztest::dialogs().clear();
    }
}

// The update run's own road: Finish writes the menu, then imports into the application
// database, and the progress window keeps its failure lines.
TEST_F(WizardTest, TheUpdateRunImportsTheListedTables) {
    // This test uses the wizard's fixture and not the one above, so it has to register the Jet
    // helper itself.
    modMain::RegisterJetHelper();
    const QString source = jet(m_dir.filePath(QStringLiteral("external.db")));
    ado::Connection::CreateDatabase(source);
    {
        ado::Connection c;
        c.Open(source);
        c.ExecuteNative(QStringLiteral("CREATE TABLE People (Id INTEGER, Age INTEGER)"));
        c.ExecuteNative(QStringLiteral("INSERT INTO People VALUES (1, 20), (2, 120), (3, 30)"));
        c.ExecuteNative(QStringLiteral("CREATE TABLE Places (Name VARCHAR(20))"));
        c.ExecuteNative(QStringLiteral("INSERT INTO Places VALUES ('here')"));
        c.Close();
        // The same connection object is opened again, now on the application database, to make a
        // People table that refuses ages from 100 up. Places is not made there, so one entry meets
        // an existing table and the other a missing one.
        c.Open(jet(m_appDb));
        c.ExecuteNative(QStringLiteral("CREATE TABLE People (Id INTEGER, Age INTEGER CHECK (Age < 100))"));
        c.Close();
    }
    // OK goes on into the existing People table, and No answers the box for its one refused row,
    // the one with the age 120.
    qztest::dialogs().expectMsgBox(ui::vbOK);
    qztest::dialogs().expectMsgBox(ui::vbNo);
    auto menu = std::make_shared<qzWizardDB::CMenu>();
    menu->TableAdd(QStringLiteral("People"), true, false);
    menu->TableAdd(QStringLiteral("Places"), true, false);
    widgets::ButtonBar bar;
    ado::Connection conCur, conExternal;
    // Both connections are handed over with their strings set but not opened; opening them is part
    // of the run under test.
    conCur.setConnectionString(jet(m_appDb));
    conExternal.setConnectionString(source);
    menu->WizUpdNow(&bar, conCur, conExternal);

    // The window belongs to the run and not to the test, so it is asked for afterwards. It has to
    // be there still, as the status text and the failure lines are read from it.
    qzWizardDB::frmProgress* progress = menu->progressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->txtStatus->toPlainText(),
              QStringLiteral("Imported 2 rows into People\nFailed to import 1 rows into People\nImported 1 rows into "
                             "Places"));
    // Two tables at 1000 each: the refused row does not keep its table from counting as done.
    EXPECT_EQ(progress->ProgressBar1->value(), 2000);
    EXPECT_FALSE(progress->cmdViewDetails->isHidden());
    // A refused row is a failure: the run does not end saying all went well.
    EXPECT_EQ(progress->lblShow->text(),
              QStringLiteral("Some of the requested changes failed: see View Details."));
    shot(progress, QStringLiteral("wizard-import-progress"));
    ado::Connection c;
    c.Open(jet(m_appDb));
    // Ages 20 and 30 pass the rule and 120 does not, which leaves two rows. The row in Places
    // shows that the run went on to the next table after that refusal.
    ado::Recordset rs = c.Execute(QStringLiteral("SELECT COUNT(*) FROM People"));
    EXPECT_EQ(rs.Fields(0).Value().toInt(), 2);
    rs = c.Execute(QStringLiteral("SELECT Name FROM Places"));
    EXPECT_EQ(rs.Fields(0).Value().toString(), QStringLiteral("here"));
}

} // namespace
