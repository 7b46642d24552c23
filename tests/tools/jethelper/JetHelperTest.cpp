// The database helper by name, as the main window and the wizard call it: compaction of a
// file in place, and field properties copied from one file's table onto another's.
#include "catalog/ConfigDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Objects.h"
#include "support/TestSupport.h"
#include "tools/jethelper/clsJetDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives two helper objects, created by their registered names, against real SQLite files in a
// temporary directory and then judges them by what the files hold. makeFile or makePair builds the
// files, compact or sync makes one call on a new helper object, and the result is read back as raw
// bytes, as a dump or as rows. A failure reaches the tests as a message box, so expectMsgBox comes
// before a call that should fail and expectOneBox after it; a call that should succeed must leave
// the list of dialogs empty. Tests that look at a file's bytes first let their own connections go
// out of scope.
QString connect(const QString& path) { return modMain::JetConnectionString(path); }

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the sqlite3 shell dumps of the file: the schema and every row.
QByteArray dump(const QString& path) {
    // No exit code is checked: if the shell cannot be started, the dump is empty. The check for
    // "item 1999" in the compaction test catches that before two dumps are compared.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, QStringLiteral(".dump")});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// A new file with a table of `rows` rows of 500 characters, an index and a trigger.
void makeFile(const QString& path, int rows) {
    ado::Connection::CreateDatabase(connect(path));
    ado::Connection c;
    c.Open(connect(path));
    // AUTOINCREMENT makes SQLite keep the last number given in a table of its own, which the dump
    // shows too, so a lost numbering counts as a difference.
    c.ExecuteNative(
        QStringLiteral("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY AUTOINCREMENT, Item TEXT, Note TEXT)"));
    c.ExecuteNative(QStringLiteral("CREATE INDEX OrdersItem ON Orders (Item)"));
    // The trigger touches only rows whose Note is NULL. The rows inserted below bring a Note, so
    // it leaves them as they are.
    c.ExecuteNative(QStringLiteral("CREATE TRIGGER OrdersNote AFTER INSERT ON Orders BEGIN UPDATE Orders SET Note = "
                                   "'new' WHERE OrderId = NEW.OrderId AND Note IS NULL; END"));
    // One transaction for the whole loop; without it SQLite would commit each INSERT separately,
    // which is slow for 2000 rows.
    c.BeginTrans();
    // In the new table OrderId counts from 1 and so equals i. The filler letter changes with the
    // row: row 1 is 500 times 'b', row 26 is 500 times 'a'.
    for (int i = 1; i <= rows; ++i)
        c.ExecuteNative(QStringLiteral("INSERT INTO Orders (Item, Note) VALUES ('item %1', '%2')")
                            .arg(i)
                            .arg(QString(500, QLatin1Char('a' + i % 26))));
    c.CommitTrans();
    c.Close();
}

// Stops at the first statement that fails and lets its vb::Error through, which the test of
// parents and children relies on.
void run(ado::Connection& c, const QStringList& statements) {
    for (const QString& s : statements)
        c.ExecuteNative(s);
}

// Gives one string per row with the values joined by '|', for example "B|1|'x'". A null becomes
// the word NULL, so it cannot be told from a text that reads NULL.
QStringList rows(ado::Connection& c, const QString& sql) {
    QStringList out;
    for (ado::Recordset rs = c.Execute(sql); !rs.IsEOF(); rs.MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            row << (rs.Fields().Item(i).Value().isNull() ? QStringLiteral("NULL")
                                                         : rs.Fields().Item(i).Value().toString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// googletest makes a new object of this class for each test, so each test starts with an empty
// directory of its own.
class JetHelper : public ::testing::Test {
protected:
    // Has to run before CreateObject is asked for a class by name. It runs once per test, so the
    // registration must bear being repeated in one process.
    void SetUp() override { modMain::RegisterJetHelper(); }

    // The arguments go through as given, so a test can leave the password out altogether or pass
    // an empty one. The result is the helper's own report of success.
    bool compact(const QVariantList& args) {
        const std::unique_ptr<QObject> jet = com::CreateObject(QStringLiteral("qzWizDAO.clsJetDb"));
        return com::CallMethod(jet.get(), QStringLiteral("CompactDatabase"), args).toBool();
    }
    // The call takes the table and file of the target first, then those of the source, with the
    // same table name for both. No result is kept: success shows in the target file and failure in
    // a message box.
    void sync(const QString& table, const QString& target, const QString& source) {
        const std::unique_ptr<QObject> wiz = com::CreateObject(QStringLiteral("qzWizDAO.clsWizDAO"));
        com::CallMethod(wiz.get(), QStringLiteral("ImportSyncDAOProperties"), {table, target, table, source});
    }
    // The one box a failed call shows.
    void expectOneBox(const QString& start, int icon) {
        // A failed ASSERT leaves only this helper, not the calling test, but it keeps the next
        // line from reading an entry that is not there. The count covers each dialog since the
        // last clear(), so a second check in one test needs a clear() first.
        ASSERT_EQ(qztest::dialogs().calls().size(), 1);
        const ui::DialogCall& box = qztest::dialogs().calls()[0];
        // The expected start ends with the "\r" after the headline; the size check below then
        // demands at least one character of description behind it.
        EXPECT_TRUE(box.text.startsWith(start)) << box.text.toStdString();
        EXPECT_GT(box.text.size(), start.size()) << "the description follows";
        // The mask keeps the icon bits of the message box flags and drops the button bits. An icon
        // of 0 stands for a box without one.
        EXPECT_EQ(box.flags & 0x70, icon);
        EXPECT_EQ(box.title, QStringLiteral("qzWizDAO"));
    }

    // Two new files, source and target, opened on s and t.
    void makePair(ado::Connection& s, ado::Connection& t) {
        // The connections belong to the caller and stay open, so sync works on files that the test
        // itself still has open. What s and t read afterwards is what the helper committed.
        ado::Connection::CreateDatabase(connect(source));
        ado::Connection::CreateDatabase(connect(target));
        s.Open(connect(source));
        t.Open(connect(target));
    }

    // Must stay declared before the two paths: members are initialised in the order of
    // declaration, and both initialisers call dir.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.db"));
    const QString target = dir.filePath(QStringLiteral("target.db"));
};

} // namespace

TEST_F(JetHelper, CompactionShrinksTheFileAndKeepsEveryRow) {
    // Omitted, empty: both open the file without a password.
    for (const QVariantList& password : {QVariantList{}, QVariantList{QString()}}) {
        // The size of the list is 0 or 1, so the two passes work on c0.db and c1.db and do not
        // meet.
        const QString db = dir.filePath(QStringLiteral("c%1.db").arg(password.size()));
        makeFile(db, 2000);
        {
            // The block ends the connection before the file is dumped and measured.
            ado::Connection c;
            c.Open(connect(db));
            // Half of the 2000 rows go. SQLite keeps the freed pages in the file, so the size
            // hardly changes here and compaction has something to give back.
            c.ExecuteNative(QStringLiteral("DELETE FROM Orders WHERE OrderId % 2 = 0"));
        }
        // The comparison is by dump because compaction lays the pages out anew: the bytes may
        // differ while schema and rows must not.
        const QByteArray before = dump(db);
        ASSERT_TRUE(before.contains("item 1999"));
        const qint64 size = QFileInfo(db).size();
        EXPECT_TRUE(compact(QVariantList{db} + password));
        // With half of the rows gone, about half of the size is expected; the limit of three
        // quarters leaves room for the rest. A file of 1,000,000 bytes has to end below 750,000.
        EXPECT_LT(QFileInfo(db).size(), size * 3 / 4);
        EXPECT_EQ(dump(db), before);
        // The working copy is named after the database with ".TMP" added and must be gone after a
        // success.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.TMP")}, QDir::Files), QStringList());
        EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    }
}

TEST_F(JetHelper, CompactionKeepsTheFilesModeAndOwner) {
    // The file holds the users' password hashes: the copy that replaces it must not be
    // readable by more users than the original was. Run as root, the owner is checked too.
    const bool root = ::geteuid() == 0;
    // The modes differ in the group's and the others' rights separately, so a copy that gets just
    // one of them wrong is noticed. The mode is written in octal in the file name, as in m640.db.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604)}) {
        const QString db = dir.filePath(QStringLiteral("m%1.db").arg(mode, 0, 8));
        makeFile(db, 20);
        const QByteArray name = QFile::encodeName(db);
        // Set explicitly, since the mode a new file gets depends on the umask of the process.
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
        if (root) {
            // Only root may give a file away. User and group differ from each other, so swapping
            // them would show, as would a copy left with root as its owner.
            ASSERT_EQ(::chown(name.constData(), 4321, 4322), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        ASSERT_TRUE(compact({db}));
        struct stat after {};
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        // A changed inode shows that the file really was replaced. Without this check, the
        // comparisons below would also pass on an original that nobody touched.
        EXPECT_NE(after.st_ino, before.st_ino) << "a new file, renamed over the original";
        // The mask strips the file type from st_mode: a regular file of mode 0640 reports 0100640.
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(after.st_uid, before.st_uid) << std::oct << mode;
        EXPECT_EQ(after.st_gid, before.st_gid) << std::oct << mode;
    }
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST_F(JetHelper, CompactionThatCannotGoOnLeavesTheFileAsItWas) {
    const QString db = dir.filePath(QStringLiteral("c.db"));
    makeFile(db, 50);
    // Raw bytes this time, not a dump: a compaction that gives up must not have written anything
    // to the file.
    const QByteArray before = bytes(db);

    // What an earlier run left: perhaps the only copy of the data.
    QFile leftOver(db + QStringLiteral(".TMP"));
    // The file has the very name that compaction uses for its working copy. It is closed before
    // the call so that its content is on disk.
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("earlier");
    leftOver.close();
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(compact({db, QString()}));
    expectOneBox(QStringLiteral("Error Repairing And Compacting.\r"), ui::vbExclamation);
    EXPECT_EQ(bytes(db), before);
    // The leftover must be neither overwritten nor removed; compaction has to refuse as soon as
    // the name is taken.
    EXPECT_EQ(bytes(db + QStringLiteral(".TMP")), QByteArray("earlier"));
    // Without this removal, the second half would fail because of the leftover again and say
    // nothing about the lock.
    QFile::remove(db + QStringLiteral(".TMP"));

    // Another connection in the middle of writing.
    {
        ado::Connection other;
        other.Open(connect(db));
        // BEGIN IMMEDIATE takes SQLite's write lock at once without changing any data. The file
        // can therefore be locked here and still match the bytes read at the start.
        other.ExecuteNative(QStringLiteral("BEGIN IMMEDIATE"));
        // Drops the box of the first half, as expectOneBox counts what has been recorded since the
        // last clear().
        qztest::dialogs().clear();
        qztest::dialogs().expectMsgBox();
        EXPECT_FALSE(compact({db, QString()}));
        expectOneBox(QStringLiteral("Error Repairing And Compacting.\r"), ui::vbExclamation);
        other.ExecuteNative(QStringLiteral("ROLLBACK"));
    }
    EXPECT_EQ(bytes(db), before);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.TMP")}, QDir::Files), QStringList());
}

TEST_F(JetHelper, CompactionOfAProtectedFileNeedsItsPassword) {
    const QString db = dir.filePath(QStringLiteral("p.db"));
    makeFile(db, 50);
    {
        ado::Connection c;
        c.Open(connect(db));
        // The new password comes first and the old one second, empty here because the file has
        // none yet. The apostrophe would break any statement or connection string that took the
        // password in without quoting it.
        c.SetDatabasePassword(QStringLiteral("Se'cret"), QString());
    }
    // Read after the password is set, so it is the protected file that has to stay unchanged.
    const QByteArray before = bytes(db);
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(compact({db}));
    expectOneBox(QStringLiteral("Error Repairing And Compacting.\r"), ui::vbExclamation);
    EXPECT_EQ(bytes(db), before);

    qztest::dialogs().clear();
    EXPECT_TRUE(compact({db, QStringLiteral("Se'cret")}));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    ado::Connection c;
    // The compacted file must still open with the same password and hold all 50 rows.
    c.Open(modMain::JetConnectionString(db, QStringLiteral("Se'cret")));
    EXPECT_EQ(rows(c, QStringLiteral("SELECT COUNT(*) FROM Orders")), QStringList{QStringLiteral("50")});
}

TEST_F(JetHelper, ADamagedFileIsReportedAndLeftAlone) {
    const QString db = dir.filePath(QStringLiteral("d.db"));
    makeFile(db, 400);
    // Scribble over a page in the middle of the table's rows.
    QByteArray data = bytes(db);
    // Makes sure the bytes overwritten below lie well inside the file: 400 rows of 500 characters
    // come to about 200,000 bytes, and 81,920 are needed.
    ASSERT_GT(data.size(), 20 * 4096);
    // Overwrites bytes 40,968 to 41,559. The page at 40,960 keeps its first eight bytes, the
    // length of a leaf page's header in SQLite, so the file still opens and the damage only comes
    // to light when the page's content is read.
    for (int i = 10 * 4096 + 8; i < 10 * 4096 + 600; ++i)
        data[i] = char(0xA5);
    {
        // The block closes the file, so the damaged content is on disk before compaction reads it.
        QFile f(db);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    qztest::dialogs().expectMsgBox();
    EXPECT_FALSE(compact({db, QString()}));
    expectOneBox(QStringLiteral("Error Repairing And Compacting.\r"), ui::vbExclamation);
    // The file must stay exactly as damaged: it is neither repaired nor replaced by a copy that
    // lacks rows.
    EXPECT_EQ(bytes(db), data);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.TMP")}, QDir::Files), QStringList());
}

TEST_F(JetHelper, PropertiesGoToTheFieldsTheTargetHas) {
    ado::Connection s, t;
    makePair(s, t);
    // Of these seven properties four arrive. The caption of C is dropped because the target has no
    // such field, Name is not carried over, and the last one belongs to another table.
    run(s,
        {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT NOT NULL DEFAULT 'x', C TEXT)"),
         QStringLiteral("CREATE TABLE qzZSystemFieldProperty (qzTableName TEXT, qzFieldName TEXT, qzPropertyName "
                        "TEXT, qzPropertyType INTEGER, qzPropertyValue TEXT)"),
         QStringLiteral("INSERT INTO qzZSystemFieldProperty VALUES ('T', 'A', 'Caption', 10, 'Number'), "
                        "('T', 'B', 'Caption', 10, 'Bee'), ('T', 'B', 'Description', 12, 'About B'), "
                        "('T', 'B', 'DecimalPlaces', 2, '3'), ('T', 'C', 'Caption', 10, 'Sea'), "
                        "('T', 'B', 'Name', 10, 'Z'), ('Other', 'A', 'Caption', 10, 'Elsewhere')")});
    // The target was made elsewhere: it has no property table yet; then one with an old caption.
    run(t,
        {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY AUTOINCREMENT, B VARCHAR(20) COLLATE NOCASE)"),
         QStringLiteral("CREATE INDEX TB ON T (B)"),
         QStringLiteral("CREATE TRIGGER TUpper AFTER INSERT ON T BEGIN UPDATE T SET B = upper(NEW.B) WHERE A = "
                        "NEW.A; END"),
         QStringLiteral("INSERT INTO T (B) VALUES ('one'), ('two')")});
    sync(QStringLiteral("T"), target, source);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    // The order is fixed by field and property name, which puts the caption of B at index 1; the
    // check after the second sync relies on it.
    const QString props = QStringLiteral("SELECT qzFieldName, qzPropertyName, qzPropertyType, qzPropertyValue FROM "
                                         "qzZSystemFieldProperty ORDER BY qzFieldName, qzPropertyName");
    EXPECT_EQ(rows(t, props),
              (QStringList{QStringLiteral("A|Caption|10|Number"), QStringLiteral("B|Caption|10|Bee"),
                           QStringLiteral("B|DecimalPlaces|2|3"), QStringLiteral("B|Description|12|About B")}));
    EXPECT_FALSE(catalog::HasConfigTables(t)) << "a data file with properties is no application database";

    // Again over an existing caption of another type: the value is overwritten, the type kept.
    run(t,
        {QStringLiteral("UPDATE qzZSystemFieldProperty SET qzPropertyType = 12, qzPropertyValue = 'Old' WHERE "
                        "qzFieldName = 'B' AND qzPropertyName = 'Caption'")});
    sync(QStringLiteral("T"), target, source);
    // value(1) gives an empty string when the row is missing, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(rows(t, props).value(1), QStringLiteral("B|Caption|12|Bee"));

    // Required and DefaultValue are the column's own; rows, index, trigger and numbering stay.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info('T')")),
              (QStringList{QStringLiteral("A|0|NULL"), QStringLiteral("B|1|'x'")}));
    // The capitals come from the target's trigger when the rows were first inserted; the rows must
    // come through the sync as they were.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT A, B FROM T ORDER BY A")),
              (QStringList{QStringLiteral("1|ONE"), QStringLiteral("2|TWO")}));
    // Row 2 is deleted so that the numbering is put to the test: if the last number given were
    // lost with the old table, the new row would become 2 again instead of 3.
    run(t, {QStringLiteral("DELETE FROM T WHERE A = 2"), QStringLiteral("INSERT INTO T (B) VALUES ('three')")});
    // The stored text is THREE, so finding it by 'three' shows that the column kept its NOCASE
    // collation.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT A, B FROM T WHERE B = 'three'")), QStringList{QStringLiteral("3|THREE")});
    EXPECT_EQ(
        rows(t,
             QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'T' AND type <> 'table' ORDER BY name")),
        (QStringList{QStringLiteral("TB"), QStringLiteral("TUpper")}));
    // Compared byte by byte the text is not found, which proves that the trigger still ran for the
    // new row.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT A FROM T WHERE B = 'three' COLLATE BINARY")), QStringList());
}

TEST_F(JetHelper, ARequiredFlagTheRowsRefuseIsPassedOver) {
    ado::Connection s, t;
    makePair(s, t);
    run(s, {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT NOT NULL, C TEXT DEFAULT 5)")});
    run(t,
        {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT, C TEXT)"),
         QStringLiteral("INSERT INTO T (A, B) VALUES (1, NULL)")});
    sync(QStringLiteral("T"), target, source);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    // Row 1 holds a NULL in B, so B cannot become NOT NULL. That refusal stays with B alone: C
    // still takes its default of 5.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info('T')")),
              (QStringList{QStringLiteral("A|0|NULL"), QStringLiteral("B|0|NULL"), QStringLiteral("C|0|5")}));
    EXPECT_EQ(rows(t, QStringLiteral("SELECT A, B FROM T")), QStringList{QStringLiteral("1|NULL")});
}

// A view of the target table (as the wizard's import brings along) must not stop the table
// from being made again with the source's clauses, nor lose its rows.
TEST_F(JetHelper, ATableAViewReadsTakesItsClausesAndTheViewStillReadsIt) {
    ado::Connection s, t;
    makePair(s, t);
    run(s, {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT NOT NULL DEFAULT 'x')")});
    run(t,
        {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT)"),
         QStringLiteral("INSERT INTO T (A, B) VALUES (1, 'one'), (2, 'two')"),
         QStringLiteral("CREATE VIEW V AS SELECT A, B FROM T WHERE A > 1")});
    sync(QStringLiteral("T"), target, source);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    EXPECT_EQ(rows(t, QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info('T')")),
              (QStringList{QStringLiteral("A|0|NULL"), QStringLiteral("B|1|'x'")}));
    // The view filters on A > 1, so only the second of the two rows comes back through it.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT A, B FROM V")), QStringList{QStringLiteral("2|two")});
    // No table with the rebuild's name prefix may stay behind in the schema.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'qzRebuild%'")),
              QStringList{QStringLiteral("0")});
}

// Parents whose children refer to them through unindexed columns, one by a text key: the
// rebuilds neither refuse the drop of a parent nor lose a child, and relations hold after.
TEST_F(JetHelper, AParentWithChildrenTakesItsClausesAndKeepsEveryChild) {
    ado::Connection s, t;
    makePair(s, t);
    // Packages is both a child of Maintainers and a parent of Depends, so its rebuild meets
    // relations in both directions.
    const QStringList schema{
        QStringLiteral("CREATE TABLE Maintainers (id INTEGER PRIMARY KEY, name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE Packages (name TEXT PRIMARY KEY, maintainer_id INTEGER REFERENCES "
                       "Maintainers(id), section TEXT NOT NULL DEFAULT 'misc')"),
        QStringLiteral("CREATE TABLE Depends (package TEXT REFERENCES Packages(name), depends_on TEXT)")};
    run(s, schema);
    // The target has the same tables without the clauses to be copied. Package i goes to
    // maintainer 1 + i % 2, so each of the two has 250 packages, and each package has one row in
    // Depends.
    run(t,
        {QStringLiteral("CREATE TABLE Maintainers (id INTEGER PRIMARY KEY, name TEXT)"),
         QStringLiteral("CREATE TABLE Packages (name TEXT PRIMARY KEY, maintainer_id INTEGER REFERENCES "
                        "Maintainers(id), section TEXT)"),
         schema[2], QStringLiteral("INSERT INTO Maintainers VALUES (1, 'Ann'), (2, 'Bo')"),
         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                        "INSERT INTO Packages SELECT 'p' || i, 1 + i % 2, 'net' FROM n"),
         QStringLiteral("INSERT INTO Depends SELECT name, 'libc' FROM Packages")});
    for (const char* table : {"Maintainers", "Packages"})
        sync(QLatin1String(table), target, source);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty()) << qztest::dialogs().messages().join('|').toStdString();
    // The key column name still reports 0 for NOT NULL: SQLite does not imply that clause for a
    // text primary key, and the source does not declare it.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT name, \"notnull\", dflt_value FROM pragma_table_info('Packages')")),
              (QStringList{QStringLiteral("name|0|NULL"), QStringLiteral("maintainer_id|0|NULL"),
                           QStringLiteral("section|1|'misc'")}));
    EXPECT_EQ(rows(t, QStringLiteral("SELECT \"notnull\" FROM pragma_table_info('Maintainers') WHERE name = 'name'")),
              QStringList{QStringLiteral("1")});
    // Had dropping a parent table deleted or cascaded into its children, one of these counts would
    // be lower.
    EXPECT_EQ(rows(t, QStringLiteral("SELECT (SELECT COUNT(*) FROM Packages), (SELECT COUNT(*) FROM Depends)")),
              QStringList{QStringLiteral("500|500")});
    EXPECT_EQ(rows(t, QStringLiteral("SELECT COUNT(*) FROM pragma_foreign_key_check")),
              QStringList{QStringLiteral("0")});
    EXPECT_THROW(run(t, {QStringLiteral("DELETE FROM Maintainers WHERE id = 1")}), vb::Error)
        << "the relations still hold";
}

TEST_F(JetHelper, AMissingTableOrAProtectedFileChangesNothing) {
    {
        // The block closes both connections before the target's bytes are read.
        ado::Connection s, t;
        makePair(s, t);
        run(s, {QStringLiteral("CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT NOT NULL)")});
        run(t, {QStringLiteral("CREATE TABLE U (A INTEGER PRIMARY KEY, B TEXT)")});
    }
    const QByteArray before = bytes(target);
    qztest::dialogs().expectMsgBox();
    sync(QStringLiteral("T"), target, source);
    expectOneBox(QStringLiteral("Error updating DAO properties for T\r"), 0);
    // Equal bytes also mean that no empty property table was added before the failure.
    EXPECT_EQ(bytes(target), before);

    {
        ado::Connection s;
        s.Open(connect(source));
        // sync passes paths but no password, so the source is closed to it from here on.
        s.SetDatabasePassword(QStringLiteral("pw"), QString());
    }
    qztest::dialogs().clear();
    qztest::dialogs().expectMsgBox();
    sync(QStringLiteral("U"), target, source);
    expectOneBox(QStringLiteral("Error updating DAO properties for U\r"), 0);
    EXPECT_EQ(bytes(target), before);
}
