// Connection strings, data link files and the database password of an embedded file.

#include "AdoTestDatabase.h"
#include "platform/ado/EngineFaults.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlDialect.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace ado;

namespace {

QString jet(const QString& file, const QString& extra = QString()) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file + extra;
}

// The first column of the rows, joined by ";" (or the error's text).
QString firstColumn(const QString& sql, const Connection& conn, const QString& filter = QString()) {
    QStringList out;
    try {
        Recordset rs;
        rs.Open(sql, conn, adOpenStatic, adLockReadOnly);
        if (!filter.isEmpty())
            rs.setFilter(filter);
        for (; !rs.IsEOF(); rs.MoveNext())
            out << rs.Fields(0).Value().toString();
    } catch (const vb::Error& e) {
        out << e.description();
    }
    return out.join(QLatin1Char(';'));
}

TEST(ConnectionTest, ProviderKindFollowsTheConnectionString) {
    const struct {
        const char* text;
        ProviderKind kind;
    } cases[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", ProviderJet},
        {"Provider=SQLOLEDB;Data Source=host;Initial Catalog=db", ProviderSqlServer},
        {"Provider=MSDASQL;DSN=x", ProviderOdbc},
        {"DSN=x;UID=a", ProviderOdbc},
        {"Provider=Other;Data Source=x", ProviderOther},
        {"", ProviderOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProviderKindOf(QString::fromLatin1(c.text)), c.kind) << c.text;
}

// The data version moves with every change a new statement could see, wherever it was made:
// a row written on this connection, a commit of another connection or program, a table made
// here; inside a transaction there is none, and a connection opened again has another. On
// SQLite it stays while nothing changed (a server's other databases move it there).
TEST(ConnectionTest, TheDataVersionMovesWithEveryChangeANewStatementSees) {
    for (const adotest::Engine engine : {adotest::Engine::Sqlite, adotest::Engine::Postgres}) {
        SCOPED_TRACE(adotest::engineName(engine).toStdString());
        adotest::TestDatabase db(engine);
        ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
        Connection conn, other;
        conn.Open(db.connectionString());
        other.Open(db.connectionString());
        conn.Execute(QStringLiteral("CREATE TABLE Lines (Id INTEGER PRIMARY KEY, Quantity INTEGER)"));
        const struct {
            const char* change;
            std::function<void()> make;
        } changes[] = {
            {"a row added here", [&] { conn.Execute(QStringLiteral("INSERT INTO Lines VALUES (1, 1)")); }},
            {"a row changed by another connection", [&] { other.Execute(QStringLiteral("UPDATE Lines SET Quantity = 2")); }},
            {"a row changed by another program",
             [&] { EXPECT_EQ(db.runByAnotherProgram({QStringLiteral("UPDATE \"Lines\" SET \"Quantity\" = 3")}), QString()); }},
            {"a row deleted by another connection", [&] { other.Execute(QStringLiteral("DELETE FROM Lines")); }},
            {"a table made here", [&] { conn.Execute(QStringLiteral("CREATE TABLE Other (Id INTEGER)")); }},
        };
        for (const auto& c : changes) {
            const QByteArray before = conn.DataVersion();
            ASSERT_FALSE(before.isEmpty()) << c.change;
            if (!db.isPostgres()) {
                EXPECT_EQ(conn.DataVersion(), before) << "nothing changed, before " << c.change;
            }
            c.make();
            EXPECT_NE(conn.DataVersion(), before) << c.change;
        }
        conn.BeginTrans();
        EXPECT_TRUE(conn.DataVersion().isEmpty()) << "in a transaction";
        conn.RollbackTrans();
        const QByteArray last = conn.DataVersion();
        conn.Close();
        conn.Open(db.connectionString());
        EXPECT_NE(conn.DataVersion(), last) << "opened again";
        conn.Close();
        other.Close();
    }
}

TEST(ConnectionTest, DropDatabaseRemovesWhatCreateDatabaseMade) {
    for (const adotest::Engine engine : {adotest::Engine::Sqlite, adotest::Engine::Postgres}) {
        adotest::TestDatabase db(engine);
        ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
        {
            Connection c;
            c.Open(db.connectionString());
            c.Execute(QStringLiteral("CREATE TABLE t (x INTEGER)"));
        }
        Connection::DropDatabase(db.connectionString());
        Connection gone;
        EXPECT_THROW(gone.Open(db.connectionString()), vb::Error) << adotest::engineName(engine).toStdString();
        // The name is free again.
        Connection::CreateDatabase(db.connectionString());
        Connection again;
        again.Open(db.connectionString());
        EXPECT_EQ(again.State(), adStateOpen);
    }
}

// A server user whose search path names no schema it may create in: the new database is
// removed again, the message says what to set or grant, and a second try after that works.
TEST(ConnectionTest, ADatabaseThatCannotBeFinishedIsRemovedAndTheReasonSaysWhatToSet) {
    adotest::TestDatabase admin(adotest::Engine::Postgres);
    ASSERT_TRUE(admin.error().isEmpty()) << admin.error().toStdString();
    Connection a;
    a.Open(admin.connectionString());
    const QString role = QStringLiteral("qz_nopath_%1").arg(QDateTime::currentMSecsSinceEpoch(), 0, 16);
    a.ExecuteNative(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(role));
    const QString target = QStringLiteral("Provider=SQLOLEDB;Data Source=%1,%2;Initial Catalog=%3_db;User ID=%3")
                               .arg(qEnvironmentVariable("QZ_TEST_PG_HOST"), qEnvironmentVariable("QZ_TEST_PG_PORT"), role);
    const auto exists = [&] {
        return a.Execute(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1_db'").arg(role))
                   .Fields(0)
                   .Value()
                   .toInt() == 1;
    };
    const struct {
        const char* searchPath;
        const char* told;
    } cases[] = {
        {"qz_nowhere", "names no schema of the new database. Set one that does (ALTER ROLE"},
        {"pg_catalog", "may not create tables in the schema \"pg_catalog\""},
    };
    for (const auto& c : cases) {
        a.ExecuteNative(QStringLiteral("ALTER ROLE %1 SET search_path = %2").arg(role, QLatin1String(c.searchPath)));
        try {
            Connection::CreateDatabase(target);
            ADD_FAILURE() << "made with the search path " << c.searchPath;
        } catch (const vb::Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.told))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("then create the database again")));
        }
        EXPECT_FALSE(exists()) << "nothing half-made stays after " << c.searchPath;
    }
    a.ExecuteNative(QStringLiteral("ALTER ROLE %1 RESET search_path").arg(role));
    Connection::CreateDatabase(target);
    EXPECT_TRUE(exists());
    Connection::DropDatabase(target);
    a.ExecuteNative(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST(ConnectionTest, AUserNameGivenToOpenCannotAddConnectionKeys) {
    adotest::TestDatabase db(adotest::Engine::OdbcPostgres);
    ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
    const QString user = qEnvironmentVariable("QZ_TEST_PG_USER");
    Connection plain;
    plain.Open(db.connectionString(), user);
    EXPECT_EQ(plain.State(), adStateOpen);
    // The whole text is the name of a user, who does not exist: no other database is reached.
    Connection other;
    EXPECT_THROW(other.Open(db.connectionString(), user + QStringLiteral(";Database=postgres")), vb::Error);
    EXPECT_EQ(other.State(), adStateClosed);
}

TEST(ConnectionTest, PostgresLiteralsKeepBackslashesWhateverTheServerDefault) {
    const QString hostile = QStringLiteral("it\\'s') OR (1=1 --");
    for (const adotest::Engine engine : {adotest::Engine::Postgres, adotest::Engine::OdbcPostgres}) {
        adotest::TestDatabase db(engine);
        ASSERT_TRUE(db.error().isEmpty()) << db.error().toStdString();
        // A server whose sessions start reading backslashes as escapes.
        qputenv("PGOPTIONS", "-c standard_conforming_strings=off");
        Connection c;
        c.Open(db.connectionString());
        qunsetenv("PGOPTIONS");
        Recordset rs =
            c.Execute(QStringLiteral("SELECT ") + SqlLiteral(hostile, SqlTarget::Postgres) + QStringLiteral(" AS v"));
        EXPECT_EQ(rs.Fields(0).Value().toString(), hostile) << adotest::engineName(engine).toStdString();
    }
}

TEST(ConnectionTest, OpensThroughADataLinkFileAndReportsState) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.db"));
    Connection::CreateDatabase(jet(file));
    EXPECT_THROW(Connection::CreateDatabase(jet(file)), vb::Error);
    // Data link files are UTF-16 with a section line and a comment before the string.
    QFile link(dir.filePath(QStringLiteral("a.udl")));
    ASSERT_TRUE(link.open(QIODevice::WriteOnly));
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        jet(file) + QStringLiteral("\r\n");
    link.write("\xff\xfe");
    link.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    link.close();

    Connection conn;
    EXPECT_EQ(conn.State(), adStateClosed);
    EXPECT_THROW(conn.Execute(QStringLiteral("SELECT 1")), vb::Error);
    conn.Open(QStringLiteral("File Name=") + link.fileName());
    EXPECT_EQ(conn.State(), adStateOpen);
    EXPECT_EQ(conn.Target(), SqlTarget::Sqlite);
    EXPECT_THROW(conn.Open(), vb::Error);
    EXPECT_THROW(conn.setConnectionString(QString()), vb::Error);
    conn.Close();
    EXPECT_EQ(conn.State(), adStateClosed);

    Connection missing;
    EXPECT_THROW(missing.Open(jet(dir.filePath(QStringLiteral("none.db")))), vb::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.db"))));
    EXPECT_EQ(missing.Errors().size(), 1);
}

TEST(ConnectionTest, ADataLinkFileIsWrittenAsTheEditorWritesItAndReadBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.db"));
    Connection::CreateDatabase(jet(file));
    const QString link = dir.filePath(QStringLiteral("a.udl"));
    WriteDataLink(link, jet(file));
    QFile written(link);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
        jet(file) + QStringLiteral("\r\n");
    EXPECT_EQ(written.readAll(),
              QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    EXPECT_EQ(QFile::permissions(link) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(ReadDataLink(link), jet(file));

    // Opened through the file, the connection reports the file's string, open and closed.
    Connection conn;
    conn.Open(QStringLiteral("File Name=") + link + QLatin1Char(';'));
    EXPECT_EQ(conn.ConnectionString(), jet(file));
    conn.Close();
    EXPECT_EQ(conn.ConnectionString(), jet(file));

    // A file that cannot be written is named, and the one there stays as it was.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool folderLocked = !QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly);
    if (folderLocked) {
        try {
            WriteDataLink(link, QStringLiteral("Provider=Other"));
            ADD_FAILURE() << "written into a read-only folder";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_TRUE(e.description().contains(link));
        }
        EXPECT_EQ(ReadDataLink(link), jet(file));
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_THROW(WriteDataLink(dir.filePath(QStringLiteral("none/a.udl")), jet(file)), vb::Error);
    EXPECT_THROW(WriteDataLink(link, jet(file) + QStringLiteral("\r\nProvider=Other")), vb::Error);
    EXPECT_EQ(ReadDataLink(link), jet(file));
    EXPECT_THROW(ReadDataLink(dir.filePath(QStringLiteral("none.udl"))), vb::Error);
    // A device or a huge file named as a data link is refused at once, not read on.
    QFile big(dir.filePath(QStringLiteral("big.udl")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(jet(file).toUtf8() + "\n" + QByteArray(70000, ';'));
    big.close();
    for (const QString& named : {QStringLiteral("/dev/zero"), big.fileName()}) {
        QElapsedTimer timer;
        timer.start();
        EXPECT_THROW(ReadDataLink(named), vb::Error) << named.toStdString();
        EXPECT_EQ(ProviderKindOf(QStringLiteral("File Name=") + named), ProviderOther) << named.toStdString();
        EXPECT_LT(timer.elapsed(), 2000) << named.toStdString();
    }
}

TEST(ConnectionTest, PasswordsAreMaskedForShowing) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=h;User ID=sa;Password=secret;Persist Security Info=True",
         "Provider=SQLOLEDB;Data Source=h;User ID=sa;Password=****;Persist Security Info=True"},
        {"DSN=x; pwd = \"a;b\";UID=u", "DSN=x; pwd =****;UID=u"},
        {"Password='it''s;x';Data Source=f", "Password=****;Data Source=f"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskedConnectionString(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(ConnectionTest, DatabasePasswordIsCheckedAgainstTheStoredHash) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.db"));
    Connection::CreateDatabase(jet(file, QStringLiteral(";Jet OLEDB:Database Password=S3cret")));
    // Empty pieces and pieces without "=" before the key do not hide it.
    const struct {
        const char* before;
        const char* password;
        bool opens;
    } cases[] = {
        {";", "S3cret", true},  {";;", "S3cret", true}, {"; junk ;", "S3cret", true},
        {";", "s3cret", false}, {";", "", false},       {";", "wrong", false},
    };
    for (const auto& c : cases) {
        Connection conn;
        const QString cs = jet(file,
                               QString::fromLatin1(c.before) + QStringLiteral("Jet OLEDB:Database Password=") +
                                   QString::fromLatin1(c.password));
        if (c.opens) {
            EXPECT_NO_THROW(conn.Open(cs)) << c.password;
        } else {
            try {
                conn.Open(cs);
                ADD_FAILURE() << "opened with " << c.password;
            } catch (const vb::Error& e) {
                EXPECT_EQ(e.description(), QStringLiteral("Not a valid password."));
            }
            EXPECT_EQ(conn.State(), adStateClosed);
        }
    }
    // The hash, not the password, is what the file holds.
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_FALSE(bytes.contains("S3cret"));
    EXPECT_TRUE(bytes.contains("$argon2id$"));

    Connection conn;
    conn.Open(jet(file, QStringLiteral(";Jet OLEDB:Database Password=S3cret")));
    EXPECT_THROW(conn.SetDatabasePassword(QStringLiteral("new"), QStringLiteral("bad")), vb::Error);
    conn.SetDatabasePassword(QString(), QStringLiteral("S3cret"));
    conn.Close();
    EXPECT_NO_THROW(conn.Open(jet(file)));
}

} // namespace

namespace {

// Texts are read as the database keeps them: a database in UTF-16 reads the same texts as
// one in UTF-8.
TEST(ConnectionTest, TextsReadAlikeWhateverTheDatabaseEncoding) {
    const QString text = QStringLiteral("Caf\u00e9 \u00fcber \u65e5\u672c");
    for (const char* encoding : {"UTF-8", "UTF-16le", "UTF-16be"}) {
        Connection conn;
        conn.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:memory:"));
        conn.Execute(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
        conn.Execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(30), Note TEXT)"));
        conn.Execute(QStringLiteral("INSERT INTO T VALUES (1, '%1', '')").arg(text));
        Recordset rs;
        rs.Open(QStringLiteral("SELECT Name, Note, Name || 'x' AS Longer FROM T"), conn, adOpenStatic, adLockReadOnly);
        EXPECT_EQ(rs.Fields(0).Value(), QVariant(text)) << encoding;
        EXPECT_EQ(rs.Fields(1).Value(), QVariant(QString())) << encoding;
        EXPECT_EQ(rs.Fields(2).Value(), QVariant(text + QLatin1Char('x'))) << encoding;
    }
}

} // namespace

namespace {

QStringList fieldNames(const Recordset& rs) {
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        names << rs.Fields(i).Name();
    return names;
}

Recordset openAll(Connection& conn) {
    Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM T"), conn, adOpenKeyset, adLockOptimistic);
    return rs;
}

// Two connections on one file holding T (Id INTEGER PRIMARY KEY, Name) with one row.
struct TwoConnections {
    TwoConnections() {
        const QString file = dir.filePath(QStringLiteral("schema.db"));
        Connection::CreateDatabase(jet(file));
        conn.Open(jet(file));
        other.Open(jet(file));
        conn.Execute(QStringLiteral("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name VARCHAR(10))"));
        conn.Execute(QStringLiteral("INSERT INTO T VALUES (1, 'a')"));
    }
    QTemporaryDir dir;
    Connection conn, other;
};

// A text asked again is answered as if it were new, whatever changed the schema in between:
// this connection, a transaction rolled back, or another connection on the same file.
TEST(ConnectionTest, ATextAskedAgainFollowsEveryChangeOfTheSchema) {
    TwoConnections db;
    Connection &conn = db.conn, &other = db.other;
    EXPECT_EQ(fieldNames(openAll(conn)), (QStringList{QStringLiteral("Id"), QStringLiteral("Name")}));
    EXPECT_EQ(openAll(conn).Fields(QStringLiteral("Id")).Properties(QStringLiteral("ISAUTOINCREMENT")), QVariant(true));

    conn.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Extra INTEGER"));
    EXPECT_EQ(fieldNames(openAll(conn)).size(), 3);

    conn.BeginTrans();
    conn.Execute(QStringLiteral("ALTER TABLE T ADD COLUMN Passing INTEGER"));
    EXPECT_EQ(fieldNames(openAll(conn)).size(), 4);
    conn.RollbackTrans();
    EXPECT_EQ(fieldNames(openAll(conn)).size(), 3);

    // Another connection makes the table anew, with a key of two columns: its Id is no
    // longer the row id.
    other.Execute(QStringLiteral("DROP TABLE T"));
    other.Execute(
        QStringLiteral("CREATE TABLE T (Id INTEGER, Code INTEGER, Name VARCHAR(10), PRIMARY KEY (Id, Code))"));
    other.Execute(QStringLiteral("INSERT INTO T VALUES (7, 8, 'b')"));
    const Recordset rs = openAll(conn);
    EXPECT_EQ(fieldNames(rs), (QStringList{QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("Name")}));
    EXPECT_EQ(rs.Fields(QStringLiteral("Id")).Properties(QStringLiteral("ISAUTOINCREMENT")), QVariant(false));
    EXPECT_EQ(rs.Fields(QStringLiteral("Code")).Value().toInt(), 8);
}

// A table made after this connection read the database's names, by another connection of
// the program (a table the wizard imports) or by another program: its DATE and TIMESTAMP
// columns are dates at once, so a bare constant beside one is taken whole as a date
// (1996-05-21 is 1970, the date 1905-05-23) and #m/d/yyyy# is the date written: the same
// rows on both engines, inside a transaction (where no second try is made) too.
TEST(ConnectionTest, ADateColumnOfATableMadeElsewhereIsADateAtOnce) {
    const QStringList make{
        QStringLiteral("CREATE TABLE Orders (OrderId INTEGER PRIMARY KEY, OrderDate DATE, Shipped TIMESTAMP)"),
        QStringLiteral("INSERT INTO Orders VALUES (1, '1900-01-01', NULL)"),
        QStringLiteral("INSERT INTO Orders VALUES (2, '1996-05-20', '1996-05-25 10:00:00')"),
        QStringLiteral("INSERT INTO Orders VALUES (3, '1996-07-04', '1996-07-10 00:00:00')")};
    const struct {
        const char* where;
        const char* orders;
    } cases[] = {
        {"OrderDate > 1996-05-21", "2;3"},
        {"OrderDate > #5/21/1996#", "3"},
        {"OrderDate BETWEEN 35000 + 204.5 AND 35206", "2"},
        {"Shipped < 35210 + 0.5", "2"},
        {"Orders.Shipped >= #7/10/1996#", "3"},
    };
    for (const adotest::Engine engine : {adotest::Engine::Sqlite, adotest::Engine::Postgres}) {
        for (const bool byAnotherProgram : {false, true}) {
            SCOPED_TRACE(adotest::engineName(engine).toStdString() +
                         (byAnotherProgram ? " by another program" : " by another connection"));
            adotest::TestDatabase db(engine);
            ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
            Connection conn;
            conn.Open(db.connectionString());
            conn.Execute(QStringLiteral("CREATE TABLE Seen (Id INTEGER PRIMARY KEY)"));
            Recordset seen;
            seen.Open(QStringLiteral("SELECT * FROM Seen"), conn, adOpenStatic, adLockReadOnly); // names read
            seen.Close();
            if (byAnotherProgram) {
                ASSERT_EQ(db.runByAnotherProgram(make), QString());
            } else {
                Connection other;
                other.Open(db.connectionString());
                for (const QString& statement : make)
                    other.Execute(statement);
                other.Close();
            }
            conn.BeginTrans();
            for (const auto& c : cases)
                EXPECT_EQ(firstColumn(QStringLiteral("SELECT OrderId FROM Orders WHERE ") + QString::fromUtf8(c.where) +
                                          QStringLiteral(" ORDER BY OrderId"),
                                      conn)
                              .toStdString(),
                          c.orders)
                    << c.where;
            conn.RollbackTrans();
            conn.Close();
        }
    }
}

// A date column written by another program holds its dates as that program writes them:
// "1996-05-20", "1996-05-20 00:00:00", "1996-05-20T13:45:00.123". A date constant matches
// them by value on SQLite as PostgreSQL matches its timestamps, in every comparison, in the
// recordset's filter too, and the column's index still finds the rows.
TEST(ConnectionTest, ADateConstantMatchesEveryTextFormOfItsDays) {
    const struct {
        const char* where;
        const char* ids;
    } cases[] = {
        {"At = #5/20/1996#", "1;2;3"},
        {"At BETWEEN #5/20/1996# AND #5/22/1996#", "1;2;3;4;5;6"},
        {"At NOT BETWEEN #5/20/1996# AND #5/21/1996#", "5;6;7"},
        {"At > #5/20/1996#", "4;5;6"},
        {"At >= #5/20/1996#", "1;2;3;4;5;6"},
        {"At < #5/20/1996#", "7"},
        {"At <= #5/20/1996#", "1;2;3;7"},
        {"At <> #5/20/1996#", "4;5;6;7"},
        {"At IN (#5/20/1996#, #5/22/1996#)", "1;2;3;6"},
        {"At NOT IN (#5/20/1996#)", "4;5;6;7"},
        {"At = #5/20/1996 1:45 PM#", ""},
        {"At > #5/20/1996 1:45 PM#", "4;5;6"},
        {"At <= #5/20/1996 1:45 PM#", "1;2;3;7"},
        {"#5/21/1996# > Stamps.At", "1;2;3;4;7"},
        {"'1996-05-20' = At OR At = '19960522'", "1;2;3;6"},
        {"At BETWEEN 35205 AND 35206", "1;2;3;4"},
        {"IIf(At = #5/21/1996 8:00 AM#, 1, 0) = 1", "5"},
    };
    const QStringList rows{
        QStringLiteral("INSERT INTO Stamps VALUES (1, '1996-05-20')"),
        QStringLiteral("INSERT INTO Stamps VALUES (2, '1996-05-20 00:00:00')"),
        QStringLiteral("INSERT INTO Stamps VALUES (3, '1996-05-20T00:00:00.000')"),
        QStringLiteral("INSERT INTO Stamps VALUES (4, '1996-05-20T13:45:00.123')"),
        QStringLiteral("INSERT INTO Stamps VALUES (5, '1996-05-21 08:00:00')"),
        QStringLiteral("INSERT INTO Stamps VALUES (6, '1996-05-22')"),
        QStringLiteral("INSERT INTO Stamps VALUES (7, '1996-05-19 23:59:59')"),
        QStringLiteral("INSERT INTO Stamps VALUES (8, NULL)")};
    for (const adotest::Engine engine : {adotest::Engine::Sqlite, adotest::Engine::Postgres}) {
        SCOPED_TRACE(adotest::engineName(engine).toStdString());
        adotest::TestDatabase db(engine);
        ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
        // SQLite's programs declare DATE and write times into it too; PostgreSQL's DATE holds none.
        QStringList make{db.pick(QStringLiteral("CREATE TABLE Stamps (Id INTEGER PRIMARY KEY, At DATE)"),
                                 QStringLiteral("CREATE TABLE Stamps (Id INTEGER PRIMARY KEY, At TIMESTAMP)")),
                         QStringLiteral("CREATE INDEX StampsAt ON Stamps (At)")};
        ASSERT_EQ(db.runByAnotherProgram(make + rows), QString());
        Connection conn;
        conn.Open(db.connectionString());
        for (const auto& c : cases)
            EXPECT_EQ(firstColumn(QStringLiteral("SELECT Id FROM Stamps WHERE ") + QString::fromUtf8(c.where) +
                                      QStringLiteral(" ORDER BY Id"),
                                  conn)
                          .toStdString(),
                      c.ids)
                << c.where;
        // The recordset's own filter compares the values read.
        EXPECT_EQ(firstColumn(QStringLiteral("SELECT Id, At FROM Stamps ORDER BY Id"), conn,
                              QStringLiteral("At = #5/20/1996#")),
                  QStringLiteral("1;2;3"));
        EXPECT_EQ(firstColumn(QStringLiteral("SELECT Id, At FROM Stamps ORDER BY Id"), conn,
                              QStringLiteral("At >= #5/20/1996# AND At <= #5/22/1996#")),
                  QStringLiteral("1;2;3;4;5;6"));
        if (db.isPostgres())
            continue;
        for (const char* where : {"At = #5/20/1996#", "At BETWEEN #5/20/1996# AND #5/22/1996#", "At > #5/20/1996 1:45 PM#",
                                  "At IN (#5/20/1996#, #5/22/1996#)"}) {
            Recordset plan;
            plan.Open(QStringLiteral("EXPLAIN QUERY PLAN SELECT Id FROM Stamps WHERE ") + QString::fromUtf8(where), conn,
                      adOpenStatic, adLockReadOnly);
            QStringList steps;
            for (; !plan.IsEOF(); plan.MoveNext())
                steps << plan.Fields(plan.Fields().Count() - 1).Value().toString();
            EXPECT_TRUE(steps.join(QLatin1Char(' ')).contains(QLatin1String("INDEX StampsAt (At>?")))
                << where << ": " << steps.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// Another connection, or this one inside a transaction, changes the schema while this one
// has read it and keeps its statements: a text asked again, a new text naming what only the
// new schema has, and a text described without being run all see the schema as it is now,
// the table's key included.
TEST(ConnectionTest, AChangeOfTheSchemaIsSeenByTextsKeptNewAndOnlyDescribed) {
    const QString recreate = QStringLiteral(
        "DROP TABLE T; CREATE TABLE T (Id INTEGER, Code INTEGER, Name VARCHAR(10), PRIMARY KEY (Id, Code))");
    const struct {
        QString change;
        QString text;
        bool describeOnly;
        QStringList names;
        bool idIsRowId;
        bool byThisOneInATransaction = false;
    } cases[] = {
        {QStringLiteral("ALTER TABLE T ADD COLUMN Late INTEGER"), QStringLiteral("SELECT * FROM T"), false,
         {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Late")}, true},
        {QStringLiteral("ALTER TABLE T ADD COLUMN Late INTEGER"), QStringLiteral("SELECT * FROM T"), true,
         {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Late")}, true},
        {recreate, QStringLiteral("SELECT Id, Code FROM T"), false, {QStringLiteral("Id"), QStringLiteral("Code")},
         false},
        {recreate, QStringLiteral("SELECT Id, Code FROM T"), true, {QStringLiteral("Id"), QStringLiteral("Code")},
         false},
        {recreate, QStringLiteral("SELECT * FROM T"), true,
         {QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("Name")}, false},
        {recreate, QStringLiteral("SELECT Id, Code FROM T"), false, {QStringLiteral("Id"), QStringLiteral("Code")},
         false, true},
        {recreate, QStringLiteral("SELECT * FROM T"), false,
         {QStringLiteral("Id"), QStringLiteral("Code"), QStringLiteral("Name")}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change.toStdString() + " / " + c.text.toStdString() + (c.describeOnly ? " described" : "") +
                     (c.byThisOneInATransaction ? " by this connection" : ""));
        TwoConnections db;
        Connection &conn = db.conn, &other = db.other;
        EXPECT_EQ(openAll(conn).Fields(QStringLiteral("Id")).Properties(QStringLiteral("ISAUTOINCREMENT")),
                  QVariant(true));
        if (c.byThisOneInATransaction) {
            // Statement by statement: each its own text.
            conn.BeginTrans();
            for (const QString& statement : c.change.split(QStringLiteral("; ")))
                conn.Execute(statement);
        } else {
            other.Execute(c.change);
        }
        QStringList names;
        bool idIsRowId = false;
        if (c.describeOnly) {
            for (const ColumnInfo& col : conn.DescribeColumns(c.text)) {
                names << col.name;
                idIsRowId = idIsRowId || (col.name == QLatin1String("Id") && col.autoIncrement);
            }
        } else {
            Recordset rs;
            rs.Open(c.text, conn, adOpenKeyset, adLockOptimistic);
            names = fieldNames(rs);
            idIsRowId = rs.Fields(QStringLiteral("Id")).Properties(QStringLiteral("ISAUTOINCREMENT")).toBool();
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(idIsRowId, c.idIsRowId);
        if (c.byThisOneInATransaction)
            conn.RollbackTrans();
    }
}

} // namespace

namespace {

// A record source naming a field its table lacks, as a catalog's SQL may: refused in the
// program's words whether the statement is prepared (an open reads its columns so) or run;
// the engine's words, naming the field, under the details.
TEST(ConnectionTest, SqlNamingAMissingFieldIsRefusedInTheProgramsWords) {
    for (const adotest::Engine engine : {adotest::Engine::Sqlite, adotest::Engine::Postgres}) {
        SCOPED_TRACE(adotest::engineName(engine).toStdString());
        adotest::TestDatabase db(engine);
        ASSERT_FALSE(db.connectionString().isEmpty()) << db.error().toStdString();
        Connection conn;
        conn.Open(db.connectionString());
        conn.Execute(QStringLiteral("CREATE TABLE Parts (Id INTEGER PRIMARY KEY, Name VARCHAR(20))"));
        const auto refused = [](const std::function<void()>& step) {
            try {
                step();
            } catch (const vb::Error& e) {
                EXPECT_EQ(vb::WithoutDetails(e.description()), FaultText(Fault::SqlRefused))
                    << e.description().toStdString();
                EXPECT_TRUE(vb::DetailsOf(e.description()).contains(QLatin1String("NoSuchColumn"), Qt::CaseInsensitive))
                    << e.description().toStdString();
                return;
            }
            ADD_FAILURE() << "a field the table lacks was read";
        };
        refused([&] {
            Recordset rs;
            rs.Open(QStringLiteral("SELECT Id, NoSuchColumn FROM Parts"), conn, adOpenKeyset, adLockReadOnly);
        });
        refused([&] { conn.Execute(QStringLiteral("UPDATE Parts SET NoSuchColumn = 1")); });
    }
}

} // namespace
