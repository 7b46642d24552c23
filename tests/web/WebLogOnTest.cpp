// The generated site's log-on and list requests: the per-user menu page, the catalog pages
// and the session text written over the configuration tables on SQLite and PostgreSQL,
// log-off, the record source of a list request and the cells' display texts.
#include "../platform/ado/AdoTestDatabase.h"
#include "WebFixture.h"
#include "core/CEncr.h"
#include "core/clsEncodeEncr.h"
#include "platform/com/Objects.h"
#include "platform/crypt/Cipher.h"
#include "platform/vb/Variant.h"
#include "web/WebClasses.h"
#include "web/clsGenerateNow.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using adotest::Engine;

// Runs log-ons and list requests and compares what comes out with text built here. The log-on
// tests run once per engine: LogOnSite fills a database and a temporary site folder, logOn calls
// GenForUser, and the written files are compared byte for byte with menuPage and the stored page
// texts. The request and cell tests mostly need no database; preProcess and masked encode their
// plain inputs with enc, as the called members expect, and return the result. A test that uses
// LogOnSite must pass REQUIRE_DB before it touches the connection.
QString enc(const QString& text) { return clsEncodeEncr().EncodeString(text); }

// The marker keeps a file that cannot be opened apart from an empty one, which is a valid result
// for a catalog without a page row.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The fixture's configuration with catalog 12 "Orders" in button group 1 "Sales", offered
// to the group Staff, and a site folder with its "generated" sub-folder.
struct LogOnSite {
    // Key, site folder and database rows are all in place before the first log-on. Without a
    // connection string the constructor stops early and leaves conn closed; it cannot end the test
    // itself, which is why REQUIRE_DB has to follow.
    explicit LogOnSite(Engine engine) : db(engine) {
        cipher::setKeyFile(keyDir.filePath(QStringLiteral("cipher.key")));
        CEncr().EncryptString(QStringLiteral("make the key")); // the installation's key exists
        QDir(site.path()).mkdir(QStringLiteral("generated"));
        if (db.connectionString().isEmpty())
            return;
        conn.Open(db.connectionString());
        webtest::CreateWebFixture(conn);
        // One start-up entry: the third field, 1, is the number of entries; then come the catalog
        // id 12, a 5, the button group 1, False, and the encoded folder and link texts.
        setStartup(QStringLiteral("SC,1,1,12,5,1,False,") + enc(QStringLiteral("Sales")) + QLatin1Char(',') +
                   enc(QStringLiteral("Orders")));
        page(12, QStringLiteral("PAGE12"));
        // Two rows must meet before anna sees Orders: she is a member of Staff, and Staff has a
        // view of catalog 12. The page row only supplies the file's text.
        member(QStringLiteral("anna"), QStringLiteral("Staff"));
        view(12, QStringLiteral("Staff"));
    }
    // The body runs before the members go, so the connection is closed while its database still
    // exists, and the key path is set back before keyDir deletes the key.
    ~LogOnSite() {
        if (conn.State() == ado::adStateOpen)
            conn.Close();
        cipher::setKeyFile(QString());
    }
    // The start-up text is stored as the page of catalog -1. The constructor has already written
    // one, so the old row goes first; otherwise two rows would claim the same id.
    void setStartup(const QString& text) {
        conn.Execute(QStringLiteral("DELETE FROM qzZSystemConfigCatalogXe WHERE qzCatalogId = -1"));
        page(-1, text + QStringLiteral("\r\nSI,1,2"));
    }
    // The family is the front part of the table name, so another prefix reaches another set of
    // tables. The row is only added: a test that changes a page updates the old row or deletes it
    // first.
    void page(int id, const QString& text, const char* family = "qzZSystemConfig") {
        webtest::AddRow(conn, QString::fromLatin1(family) + QStringLiteral("CatalogXe"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzPage")}, {id, text});
    }
    void member(const QString& user, const QString& group) {
        webtest::AddRow(conn, QStringLiteral("qzGroupUsersContainer"),
                        {QStringLiteral("qzUserId"), QStringLiteral("qzGroup")}, {user, group});
    }
    // A Null user opens the catalog to the whole group; a name narrows the row to that one member,
    // as catalogs 31 and 40 show further down.
    void view(int id, const QString& group, const QVariant& user = vb::Null(), const char* family = "qzZSystemConfig") {
        webtest::AddRow(conn, QString::fromLatin1(family) + QStringLiteral("CatalogViews"),
                        {QStringLiteral("qzCatalogId"), QStringLiteral("qzGroup"), QStringLiteral("qzUserId")},
                        {id, group, user});
    }
    // Uses a new clsGenerateNow for each call, so two log-ons share only the database, the key and
    // the files in the site folder. The texts pw and dsn are fixed and come back encrypted in the
    // result.
    QString logOn(const QString& user, const QString& mode = QString(), const QString& deve = QStringLiteral("True"),
                  const QString& company = QStringLiteral("Acme"), const QString& logout = QStringLiteral("Log out")) {
        QVariant c = QVariant::fromValue(conn);
        return web::clsGenerateNow().GenForUser(c, site.path(), user, QStringLiteral("pw"), QStringLiteral("dsn"),
                                                company, mode, deve, logout);
    }
    QString file(const QString& name) const { return site.filePath(QStringLiteral("generated/") + name); }

    // Declared first and so destroyed last, after the connection that was opened on it.
    adotest::TestDatabase db;
    QTemporaryDir keyDir;
    QTemporaryDir site;
    ado::Connection conn;
};

// A macro and not a function, because a fatal assertion returns only from the function it stands
// in and would let the test run on.
#define REQUIRE_DB(s) ASSERT_FALSE((s).db.connectionString().isEmpty()) << (s).db.error().toStdString()

// The menu page: the opening lines, the given folder and link lines, the closing lines.
QByteArray menuPage(const QString& company, const QStringList& entries, const QString& logout = "Log out") {
    // Company and logout go in exactly as given, so a test whose labels hold special characters
    // has to pass them already escaped.
    QStringList lines{QStringLiteral("<SCRIPT LANGUAGE=\"JavaScript\">"), QStringLiteral("<!-- Begin Hiding"),
                      QStringLiteral("function loadData() {"), QStringLiteral("treeData = new Collection();"),
                      QStringLiteral("treeData.add(new RootNode('root','%1','blank.html','',''));").arg(company)};
    lines << entries;
    lines
        << QStringLiteral("treeData.add(new LinkNode('root','%1','login.asp?lo=t','_top','img-exit.gif'));").arg(logout)
        << QStringLiteral("structureStyle = 0;") << QStringLiteral("backgroundColor = '#ffffff';")
        << QStringLiteral("textColor = '#000000';") << QStringLiteral("linkColor = '#000000';")
        << QStringLiteral("aLinkColor = '#000000';") << QStringLiteral("vLinkColor = '#000000';")
        << QStringLiteral("backgroundImage = '';") << QStringLiteral("defaultTargetFrame = 'pageFrame';")
        << QStringLiteral("defaultImageURL = 'images/';") << QStringLiteral("defaultLinkIcon = 'img-page-globe.gif';")
        << QStringLiteral("strTreeFont = 'Tahoma,Arial,Helvetica';") << QStringLiteral("intTreeFontSize = 2;")
        << QStringLiteral("}") << QStringLiteral("// End Hiding -->") << QStringLiteral("</SCRIPT>");
    // The last line ends with a line break as well; the files are compared byte by byte, so it
    // counts.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// The id is K and the button group's number, as in K1, and must equal the folder given to linkLine
// for the links that belong to it.
QString folderLine(const QString& id, const QString& text) {
    return QStringLiteral("treeData.add(new FolderNode('%1','root','%2','',''));").arg(id, text);
}
// The folder is empty for a link of button group 0, which has no folder line. The leading tab is
// part of the expected file.
QString linkLine(const QString& folder, const QString& name, int id) {
    // Joined, not filled: a "%3" in a name must stay as it is.
    return QStringLiteral("\ttreeData.add(new LinkNode('") + folder + QStringLiteral("','") + name +
        QStringLiteral("','generated/NS") + QString::number(id) + QStringLiteral(".asp','','img-page-globe.gif'));");
}

// Only carries the engine: each TEST_P below runs once for each value listed in
// INSTANTIATE_TEST_SUITE_P.
class WebLogOn : public ::testing::TestWithParam<Engine> {};

TEST_P(WebLogOn, GenForUserWritesTheMenuTheCatalogPagesAndTheSessionText) {
    LogOnSite s(GetParam());
    REQUIRE_DB(s);
    const QByteArray expected = menuPage(QStringLiteral("Acme"),
                                         {folderLine(QStringLiteral("K1"), QStringLiteral("Sales")),
                                          linkLine(QStringLiteral("K1"), QStringLiteral("Orders"), 12)});
    // Both spellings must lead to one file. The key is the upper-case name with the hex digits of
    // each character swapped: A is 41 and gives 14, N is 4E and gives E4, so ANNA is 14E4E414. The
    // member row holds anna in lower case and still matches.
    for (const QString& user : {QStringLiteral("anna"), QStringLiteral("ANNA")}) {
        const QString result = s.logOn(user);
        ASSERT_TRUE(result.startsWith(QLatin1String("14E4E414,-12-,"))) << result.toStdString();
        // The four fields are the user's key, the catalog ids between dashes and the two encrypted
        // texts. The count also shows that neither encrypted text holds a comma, which would shift
        // the fields.
        const QStringList fields = result.split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 4);
        EXPECT_EQ(CEncr().DecryptString(fields[2]), QStringLiteral("pw"));
        EXPECT_EQ(CEncr().DecryptString(fields[3]), QStringLiteral("dsn"));
        EXPECT_EQ(readFile(s.file(QStringLiteral("NR14E4E414.html"))), expected) << user.toStdString();
        EXPECT_EQ(readFile(s.file(QStringLiteral("NS12.asp"))), QByteArray("PAGE12"));
    }
    EXPECT_EQ(QDir(s.site.filePath(QStringLiteral("generated"))).entryList(QDir::Files).size(), 2)
        << "no temporary file is left behind";

    // A changed page is written again; an unchanged one, the menu too, is left as it is.
    const auto fileId = [&](const QString& name) {
        struct stat st {};
        // The inode number tells whether a file was replaced, which its contents cannot when the
        // new text equals the old. Zero stands for a file that is not there.
        return ::stat(QFile::encodeName(s.file(name)).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t menu = fileId(QStringLiteral("NR14E4E414.html"));
    for (const char* page : {"PAGE1x", "PAGE12b"}) { // of the same length, then longer
        s.conn.Execute(QStringLiteral("UPDATE qzZSystemConfigCatalogXe SET qzPage = '%1' WHERE qzCatalogId = 12")
                           .arg(QLatin1String(page)));
        s.logOn(QStringLiteral("anna"));
        EXPECT_EQ(readFile(s.file(QStringLiteral("NS12.asp"))), QByteArray(page));
        // The menu keeps its inode through both rounds, although the catalog page beside it was
        // written anew.
        EXPECT_EQ(fileId(QStringLiteral("NR14E4E414.html")), menu);
    }

    // A page the log-on left alone before is written again once it is no longer what the
    // log-on would write: removed, replaced by another file, or changed in place.
    const auto replace = [&](const QString& name, const QByteArray& bytes) {
        // Built in the site folder, outside generated but on the same file system, so that rename
        // can swap it in; the target then has another inode.
        const QString other = s.site.filePath(QStringLiteral("other"));
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        f.close();
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(s.file(name)).constData()), 0);
    };
    const auto changeInPlace = [&](const QString& name, const QByteArray& bytes) {
        // Truncating keeps the inode, so here only the size, the times and the contents can give
        // the change away.
        QFile f(s.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size());
    };
    // The database still holds PAGE12b from the loop above and does not change in these rounds, so
    // the state of the files alone must make the log-on write.
    for (int round = 0; round < 3; ++round) {
        if (round == 0) {
            QFile::remove(s.file(QStringLiteral("NS12.asp")));
            QFile::remove(s.file(QStringLiteral("NR14E4E414.html")));
        } else if (round == 1) {
            replace(QStringLiteral("NS12.asp"), "PAGE12x");
            // Only the final line feed becomes an x, which leaves the length and all earlier bytes
            // equal.
            replace(QStringLiteral("NR14E4E414.html"), expected.left(expected.size() - 1) + 'x');
        } else {
            changeInPlace(QStringLiteral("NS12.asp"), "PAGE");
            changeInPlace(QStringLiteral("NR14E4E414.html"), "menu");
        }
        s.logOn(QStringLiteral("anna"));
        EXPECT_EQ(readFile(s.file(QStringLiteral("NS12.asp"))), QByteArray("PAGE12b")) << round;
        EXPECT_EQ(readFile(s.file(QStringLiteral("NR14E4E414.html"))), expected) << round;
    }

    // Rights taken away: the next log-on's menu no longer offers the catalog.
    s.conn.Execute(QStringLiteral("DELETE FROM qzZSystemConfigCatalogViews WHERE qzCatalogId = 12"));
    EXPECT_TRUE(s.logOn(QStringLiteral("anna")).startsWith(QLatin1String("14E4E414,,")));
    // The Sales folder goes too: its line is not written when no link in it is visible.
    EXPECT_EQ(readFile(s.file(QStringLiteral("NR14E4E414.html"))), menuPage(QStringLiteral("Acme"), {}));

    // A user without views: no folder or link, an empty catalog list.
    const QString bob = s.logOn(QStringLiteral("bob"));
    // bob has no row in the group table. He still gets a key and a menu with the root and the
    // log-out link, so missing rights do not make the log-on fail.
    EXPECT_TRUE(bob.startsWith(enc(QStringLiteral("BOB")) + QStringLiteral(",,"))) << bob.toStdString();
    EXPECT_EQ(readFile(s.file(QStringLiteral("NR") + enc(QStringLiteral("BOB")) + QStringLiteral(".html"))),
              menuPage(QStringLiteral("Acme"), {}));

    // "False" reads the application's tables, which offer nothing here.
    for (const QString& mode : {QStringLiteral("False"), QStringLiteral("false")})
        EXPECT_TRUE(s.logOn(QStringLiteral("anna"), mode).startsWith(QLatin1String("14E4E414,,")))
            << mode.toStdString();
    EXPECT_EQ(readFile(s.file(QStringLiteral("NR14E4E414.html"))), menuPage(QStringLiteral("Acme"), {}));
}

TEST_P(WebLogOn, TheMenuFollowsTheStartUpLineGroupsViewsAndRestriction) {
    LogOnSite s(GetParam());
    REQUIRE_DB(s);
    // Group 0 first (no folder), a repeated id, two groups, a catalog without a page row,
    // one not visible, one visible through the user's own view only.
    auto entry = [](int id, int group, const char* desc, const char* name) {
        // Both texts go in through one arg call, which fills %3 and %4 in a single pass, so a
        // percent sign in the first text cannot be taken for a marker.
        return QStringLiteral(",%1,0,%2,False,%3,%4")
            .arg(id)
            .arg(group)
            .arg(enc(QString::fromUtf8(desc)), enc(QString::fromUtf8(name)));
    };
    // Six entries match the 6 in the header; the two fields after them give no seventh link.
    s.setStartup(QStringLiteral("SC,1,6") + entry(6, 0, "", "Home") + entry(12, 1, "Sales", "Orders") +
                 entry(12, 1, "Sales", "Again") + entry(30, 2, "Admin", "Users") + entry(31, 2, "Admin", "Hidden") +
                 entry(40, 2, "Admin", "Mine") + QStringLiteral(",7,1"));
    s.view(6, QStringLiteral("Staff"), QString());
    s.view(30, QStringLiteral("Staff"));
    s.view(31, QStringLiteral("Staff"), QStringLiteral("someone else"));
    s.view(40, QStringLiteral("Staff"), QStringLiteral("anna"));

    // Catalog 12 is listed once although two entries name it, and 31 is left out because its view
    // names another user. Catalog 30 is listed without having a page row, so the views alone
    // decide what is visible.
    EXPECT_TRUE(s.logOn(QStringLiteral("anna")).startsWith(QLatin1String("14E4E414,-6-12-30-40-,")));
    // The repeated catalog keeps its first name, Orders. The folder line comes before the first
    // visible link of its group: K2 opens for Users, Hidden leaves no trace, and Mine follows
    // without a second folder line.
    EXPECT_EQ(readFile(s.file(QStringLiteral("NR14E4E414.html"))),
              menuPage(QStringLiteral("Acme"),
                       {linkLine(QString(), QStringLiteral("Home"), 6),
                        folderLine(QStringLiteral("K1"), QStringLiteral("Sales")),
                        linkLine(QStringLiteral("K1"), QStringLiteral("Orders"), 12),
                        folderLine(QStringLiteral("K2"), QStringLiteral("Admin")),
                        linkLine(QStringLiteral("K2"), QStringLiteral("Users"), 30),
                        linkLine(QStringLiteral("K2"), QStringLiteral("Mine"), 40)}));
    EXPECT_EQ(readFile(s.file(QStringLiteral("NS30.asp"))), QByteArray()) << "no page row: an empty page";
    EXPECT_FALSE(QFile::exists(s.file(QStringLiteral("NS31.asp"))));

    // With the system tables and the developer restriction only catalogs 6 and 30 stay.
    EXPECT_TRUE(s.logOn(QStringLiteral("anna"), QString(), QStringLiteral("False"))
                    .startsWith(QLatin1String("14E4E414,-6-30-,")));
}

TEST_P(WebLogOn, NamesAndLabelsStayTextInTheScriptAndTheUserNameStaysOneValue) {
    LogOnSite s(GetParam());
    REQUIRE_DB(s);
    // The %3 in this name looks like one of arg's markers and must come out unchanged.
    s.setStartup(QStringLiteral("SC,1,1,12,5,1,False,") + enc(QStringLiteral("Sa'les")) + QLatin1Char(',') +
                 enc(QStringLiteral("A%3B")));
    // A name that would widen the view query if it were spliced in.
    const QString tricky = QStringLiteral("x') OR ('1'='1");
    // The whole text is one name that no member row holds, so the catalog list is empty; read as
    // part of the query, its condition would be true for every row.
    EXPECT_TRUE(s.logOn(tricky).startsWith(enc(tricky.toUpper()) + QStringLiteral(",,")));
    // An apostrophe is a legal part of a name, so this user must be found and get catalog 12.
    s.member(QStringLiteral("o'neil"), QStringLiteral("Staff"));
    // The tree script writes its labels into the page as HTML: a label is HTML text inside a
    // script string, escaped for both, and neither ends the string nor the script element.
    EXPECT_TRUE(s.logOn(QStringLiteral("o'neil"), QString(), QStringLiteral("True"),
                        QStringLiteral("Smith & <Sons> \"O'Hara\" \\ </script>\r\nCo"), QStringLiteral("Bye' <b>"))
                    .contains(QLatin1String(",-12-,")));
    // The ampersand, angle brackets and both kinds of quotes become HTML entities, the backslash
    // is doubled for the script string, and the line break before Co shrinks to one blank.
    EXPECT_EQ(readFile(s.file(QStringLiteral("NR") + enc(QStringLiteral("O'NEIL")) + QStringLiteral(".html"))),
              menuPage(QStringLiteral("Smith &amp; &lt;Sons&gt; &quot;O&#39;Hara&quot; \\\\ &lt;/script&gt; Co"),
                       {folderLine(QStringLiteral("K1"), QStringLiteral("Sa&#39;les")),
                        linkLine(QStringLiteral("K1"), QStringLiteral("A%3B"), 12)},
                       QStringLiteral("Bye&#39; &lt;b&gt;")));
}

TEST_P(WebLogOn, ConcurrentLogOnsLeaveWholeCatalogPages) {
    LogOnSite s(GetParam());
    // 400000 letters between two marks of four characters make 400008 bytes; a write that was cut
    // off would lack the closing mark.
    REQUIRE_DB(s);
    // A page large enough that a torn write would show.
    const QString big = QStringLiteral("<%\r\n") + QString(400000, QLatin1Char('x')) + QStringLiteral("\r\n%>");
    s.conn.Execute(QStringLiteral("DELETE FROM qzZSystemConfigCatalogXe WHERE qzCatalogId = 12"));
    s.page(12, big);
    std::vector<std::thread> logOns;
    // Sized before the threads start, so each thread writes its own element and the vector never
    // has to move them.
    std::vector<QString> results(8);
    // All eight are in Staff and so compete for the same NS12.asp, while each has a menu file of
    // its own.
    for (int i = 0; i < 8; ++i)
        s.member(QStringLiteral("user%1").arg(i), QStringLiteral("Staff"));
    for (int i = 0; i < 8; ++i) {
        const QString user = QStringLiteral("user%1").arg(i);
        // i and user are taken by value because they change or end with each loop step; everything
        // else is used by reference and lives until the threads are joined.
        logOns.emplace_back([&, i, user] {
            ado::Connection own;
            own.Open(s.db.connectionString());
            QVariant c = QVariant::fromValue(own);
            for (int round = 0; round < 3; ++round)
                results[size_t(i)] = web::clsGenerateNow().GenForUser(
                    c, s.site.path(), user, QStringLiteral("pw"), QStringLiteral("dsn"), QStringLiteral("Acme"),
                    QString(), QStringLiteral("True"), QStringLiteral("Log out"));
            own.Close();
        });
    }
    // Reads while the threads write. A missing file is allowed, since the first log-on may not
    // have got that far; anything else but the whole page counts as torn.
    int torn = 0;
    for (int read = 0; read < 200; ++read) {
        const QByteArray now = readFile(s.file(QStringLiteral("NS12.asp")));
        if (now != "<missing>" && now != big.toUtf8())
            ++torn;
    }
    for (std::thread& t : logOns)
        t.join();
    EXPECT_EQ(torn, 0);
    for (const QString& r : results)
        EXPECT_TRUE(r.contains(QLatin1String(",-12-,"))) << r.toStdString();
    EXPECT_EQ(readFile(s.file(QStringLiteral("NS12.asp"))), big.toUtf8());
    // Eight menus and the one shared page make nine; a temporary file left over from the race
    // would be a tenth.
    EXPECT_EQ(QDir(s.site.filePath(QStringLiteral("generated"))).entryList(QDir::Files).size(), 9);
}

// The last argument turns the engine into the suffix of the test's name; googletest accepts only
// letters, digits and underscores there, and each suffix must be unique.
INSTANTIATE_TEST_SUITE_P(Engines, WebLogOn, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const auto& info) { return adotest::engineName(info.param).toStdString(); });

TEST(WebLogOnFiles, AMissingFolderIsReportedAndLogOutDeletesOnlyAUsersKey) {
    QTemporaryDir site;
    QVariant none;
    web::clsGenerateNow gen;
    // No connection is given either, yet it is the folder that is reported: the message ends with
    // the full path of the menu file that could not be written.
    const QString missing = gen.GenForUser(none, site.filePath(QStringLiteral("nowhere")), QStringLiteral("anna"),
                                           QString(), QString(), QString(), QString(), QString(), QString());
    EXPECT_TRUE(missing.startsWith(QLatin1String("GenForUser: "))) << missing.toStdString();
    EXPECT_TRUE(missing.endsWith(QStringLiteral(", File: ") +
                                 site.filePath(QStringLiteral("nowhere/generated/NR14E4E414.html"))))
        << missing.toStdString();

    // A folder really named NR.. lets the path made of NR and the key ../x lead to an existing
    // file; without it that decoy could not even be created.
    QDir(site.path()).mkpath(QStringLiteral("generated/NR.."));
    // An empty variant in place of a connection still gives a log-on, without catalogs, and writes
    // the menu that the deletions below work on.
    EXPECT_TRUE(gen.GenForUser(none, site.path(), QStringLiteral("anna"), QString(), QString(), QString(), QString(),
                               QString(), QString())
                    .startsWith(QLatin1String("14E4E414,,")));
    const QString menu = site.filePath(QStringLiteral("generated/NR14E4E414.html"));
    // Each decoy is the file one key would name if it were simply put between NR and .html: anna,
    // ../x and /../../x, in this order.
    const QStringList decoys{site.filePath(QStringLiteral("generated/NRanna.html")),
                             site.filePath(QStringLiteral("generated/NR../x.html")),
                             site.filePath(QStringLiteral("x.html"))};
    for (const QString& decoy : decoys) {
        QFile f(decoy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << decoy.toStdString();
    }
    // The last key is the right one in lower case; it must not match either, so the menu has to
    // survive all four calls.
    for (const char* key : {"../x", "anna", "/../../x", "14e4e414"})
        gen.LogOutUser(site.path(), QString::fromLatin1(key));
    EXPECT_TRUE(QFile::exists(menu));
    for (const QString& decoy : decoys)
        EXPECT_TRUE(QFile::exists(decoy)) << decoy.toStdString();
    gen.LogOutUser(site.path(), QStringLiteral("14E4E414"));
    EXPECT_FALSE(QFile::exists(menu));
}

// ---- List requests --------------------------------------------------------------------------

struct Request {
    // Plain text, like the names; preProcess encodes both before the call.
    QString sql;
    QString phrase;
    // One letter per field in the order of names. In the search cases N is compared as a number, A
    // as text, D as a date and S as a date with its time.
    QString types;
    // One digit per field; the search takes a field only when its digit is 1 both here and in
    // searchable.
    QString listed;
    QString searchable;
    QStringList names;
    QString user = QStringLiteral("anna");
};

QString preProcess(const Request& r) {
    QVariantList names;
    for (const QString& n : r.names)
        names << enc(n);
    // PreProcess takes these four by reference and writes to them, so they must be variables.
    // Their new contents are dropped here and checked in the test of the list values.
    QVariant lookUps = QVariantList{}, prompts = QVariantList{}, fieldNames = names, title = QString();
    return web::clsGenerateNow().PreProcess(enc(r.sql), r.phrase, r.user, r.types, r.listed, r.searchable,
                                            QStringLiteral("x"), lookUps, prompts, fieldNames, title);
}

TEST(WebRequests, PreProcessJoinsTheSearchConditionWhereTheStatementTakesIt) {
    const QStringList idName{QStringLiteral("Id"), QStringLiteral("Name")};
    // For smith the number field Id gives no condition, and Name gives a LIKE. The condition goes
    // right behind the top-level WHERE, in brackets and joined by AND, so that an OR between two
    // fields cannot loosen Active = 1. A statement without a WHERE gets one before its ORDER BY.
    const struct {
        Request request;
        // Compared exactly, blanks included. The phrase 1e3 appears as 1000 and 2024-03-05 as
        // #3/5/2024#, both rewritten from the parsed value. In the phrase with o'neil the
        // apostrophe is doubled and the word OR is dropped, so the rest stays inside one string.
        const char* sql;
    } cases[] = {
        {{"SELECT * FROM Customers WHERE Active = 1", "smith", "NA", "11", "11", idName},
         "SELECT * FROM Customers WHERE ( LCase([Name]) LIKE LCase('%smith%')) AND Active = 1"},
        {{"SELECT * FROM T ORDER BY Name", "x", "NA", "11", "11", idName},
         "SELECT * FROM T WHERE  LCase([Name]) LIKE LCase('%x%') ORDER BY Name"},
        // Lower case, a subquery's WHERE, a WHERE inside a string: the top-level one counts.
        {{"select * from T where A = 1", "x", "A", "1", "1", {"Name"}},
         "select * from T where ( LCase([Name]) LIKE LCase('%x%')) AND A = 1"},
        {{"SELECT * FROM T WHERE Id IN (SELECT Id FROM U WHERE B = ' WHERE ') ORDER BY Id", "x", "A", "1", "1", {"N"}},
         "SELECT * FROM T WHERE ( LCase([N]) LIKE LCase('%x%')) AND Id IN (SELECT Id FROM U WHERE B = ' WHERE ') "
         "ORDER BY Id"},
        {{"SELECT * FROM (SELECT * FROM U WHERE B = 1) V", "x", "A", "1", "1", {"N"}},
         "SELECT * FROM (SELECT * FROM U WHERE B = 1) V WHERE  LCase([N]) LIKE LCase('%x%')"},
        // Numbers and dates from their parsed values; a phrase that is neither gives them nothing.
        {{"SELECT * FROM T", "12", "NAD", "111", "111", {"Price", "Name", "Day"}},
         "SELECT * FROM T WHERE  [Price] = 12 OR  LCase([Name]) LIKE LCase('%12%')"},
        {{"SELECT * FROM T", "1e3", "N", "1", "1", {"Price"}}, "SELECT * FROM T WHERE  [Price] = 1000"},
        {{"SELECT * FROM T", "abc", "N", "1", "1", {"Price"}}, "SELECT * FROM T"},
        {{"SELECT * FROM T", "2024-03-05", "D", "1", "1", {"Day"}}, "SELECT * FROM T WHERE  [Day] = #3/5/2024#"},
        {{"SELECT * FROM T", "2024-03-05 13:30", "S", "1", "1", {"At"}},
         "SELECT * FROM T WHERE  [At] = #3/5/2024 13:30:00#"},
        // Only fields both listed and searchable; an empty phrase after normalising.
        {{"SELECT * FROM T", "x", "AA", "10", "01", idName}, "SELECT * FROM T"},
        {{"SELECT * FROM T", " \t ", "A", "1", "1", {"N"}}, "SELECT * FROM T"},
        // The phrase's own wildcards and escape character are characters to find.
        {{"SELECT * FROM T", "100%", "A", "1", "1", {"N"}},
         "SELECT * FROM T WHERE  LCase([N]) LIKE LCase('%100\\%%') ESCAPE '\\'"},
        {{"SELECT * FROM T", "a_b\\c", "A", "1", "1", {"N"}},
         "SELECT * FROM T WHERE  LCase([N]) LIKE LCase('%a\\_b\\\\c%') ESCAPE '\\'"},
        // The phrase is taken as typed, and can never end its string.
        {{"SELECT * FROM T", "o'neil\" OR 1=1 --", "A", "1", "1", {"N"}},
         "SELECT * FROM T WHERE  LCase([N]) LIKE LCase('%o''neil\" 1=1 --%')"},
        {{"SELECT * FROM T", "; & /", "A", "1", "1", {"N"}}, "SELECT * FROM T WHERE  LCase([N]) LIKE LCase('%; & /%')"},
        // System variables placed where they stand; other placeholders dropped.
        {{"SELECT * FROM T WHERE U = {@USER} AND V = '{{{@User}}}' AND W = {CustomerId}1", "", "", "", "", {}},
         "SELECT * FROM T WHERE U = 'anna' AND V = 'anna' AND W = 1"},
        {{"SELECT * FROM T WHERE U = '{@user}' OR U = {@WindowsUser}", "", "", "", "", {}, "o'neil"},
         "SELECT * FROM T WHERE U = 'o''neil' OR U = 'o''neil'"},
        {{"SELECT {@FORMID}, '{@XYZ}', {@MACHINENAME}, {@SEARCHPHRASE} FROM T {unclosed", "", "", "", "", {}},
         "SELECT 1, '', 'MACHINE', 0 FROM T {unclosed"},
        // A value's own brackets are never read as placeholders.
        {{"SELECT * FROM T WHERE U = '{@USER}' AND X = '}'", "", "", "", "", {}, "a{"},
         "SELECT * FROM T WHERE U = 'a{' AND X = '}'"},
    };
    // The rows with system variables show that quotes are added only where the statement has none:
    // {@USER} and '{@USER}' both end as 'anna', and an apostrophe in the name is doubled either
    // way.
    for (const auto& c : cases)
        EXPECT_EQ(preProcess(c.request), QString::fromUtf8(c.sql)) << c.request.sql.toStdString();
}

TEST(WebRequests, PreProcessDecodesTheListValuesInPlaceAndPlacesTheClock) {
    // The first entry is a bare table name and becomes a SELECT over that table; the second
    // already is a statement and is only decoded.
    QVariant lookUps = QVariantList{enc(QStringLiteral("Customers")), enc(QStringLiteral("select Id from T")),
                                    QString(), enc(QStringLiteral("Extra"))};
    QVariant prompts = QVariantList{enc(QStringLiteral("Id")), enc(QStringLiteral("Name"))};
    QVariant names = QVariantList{enc(QStringLiteral("qzId"))};
    QVariant title = enc(QStringLiteral("Orders"));
    // The 2 is the last index to decode, so entries 0 to 2 are handled and Extra at index 3 stays
    // encoded. A Null phrase adds no search condition.
    const QString sql = web::clsGenerateNow().PreProcess(
        enc(QStringLiteral("SELECT '{@NOW,yyyy-mm-dd}', {@DATE}, {@TIME} FROM T")), vb::Null(), QStringLiteral("u"),
        QStringLiteral("AA"), QStringLiteral("11"), QStringLiteral("11"), 2, lookUps, prompts, names, title);
    const QStringList parts = sql.split(QStringLiteral(", "));
    ASSERT_EQ(parts.size(), 3) << sql.toStdString();
    // The placeholder's pattern follows Visual Basic, where mm after the year is the month; Qt
    // spells the same thing MM.
    EXPECT_EQ(parts[0],
              QStringLiteral("SELECT '") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                  QLatin1Char('\''));
    // Date and time are placed as numbers: the day is a whole number and the time a fraction of a
    // day, so noon would be 0.5.
    EXPECT_FALSE(parts[1].contains(QLatin1Char('.'))) << sql.toStdString();
    EXPECT_TRUE(parts[2].startsWith(QLatin1String("0."))) << sql.toStdString();
    EXPECT_EQ(lookUps.toList(),
              (QVariantList{QStringLiteral("SELECT * FROM [Customers]"), QStringLiteral("select Id from T"), QString(),
                            enc(QStringLiteral("Extra"))}));
    EXPECT_EQ(prompts.toList(), (QVariantList{QStringLiteral("Id"), QStringLiteral("Name")}));
    EXPECT_EQ(names.toList(), (QVariantList{QStringLiteral("qzId")})) << "a shorter array keeps its length";
    EXPECT_EQ(title.toString(), QStringLiteral("Orders"));
}

TEST(WebRequests, NormalizeSearchPhraseKeepsWhatWasTypedOnOneLine) {
    // The words and and or are dropped in any case, while quotes, semicolons and backslashes stay.
    // Runs of blanks and control characters become one blank, so a carriage return with its line
    // feed leaves a single one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"a;b", "a;b"},
                 {"a,b", "a,b"},
                 {"a&b", "a&b"},
                 {"d'Ivoire", "d'Ivoire"},
                 {"\"quoted\"", "\"quoted\""},
                 {"red and blue", "red blue"},
                 {"red AND blue OR green", "red blue green"},
                 {"a\\\\b\\c", "a\\\\b\\c"},
                 {"x\r\ny\tz\x0bw", "x y z w"},
                 {"a  /  b", "a / b"}};
    for (const auto& c : cases)
        EXPECT_EQ(web::clsGenerateNow::NormalizeSearchPhrase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out))
            << c.in;
}

TEST_P(WebLogOn, TheSearchStatementRunsAndIgnoresCase) {
    LogOnSite s(GetParam());
    REQUIRE_DB(s);
    // CITEXT is PostgreSQL's text type that compares without regard to case.
    s.conn.Execute(QStringLiteral("CREATE TABLE Customers (Id INTEGER PRIMARY KEY, Name %1, Active INTEGER)")
                       .arg(s.db.pick(QStringLiteral("VARCHAR(50)"), QStringLiteral("CITEXT"))));
    int id = 0;
    // smithy matches the phrase but is not active, and Jones is active but does not match; both
    // would turn up if the search were joined to the statement's own condition by OR.
    for (const auto& [name, active] : {std::pair{"Smith", 1}, {"Jo SMITHERS", 1}, {"smithy", 0}, {"Jones", 1}})
        webtest::AddRow(s.conn, QStringLiteral("Customers"),
                        {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Active")},
                        {++id, QString::fromLatin1(name), active});
    const QString sql = preProcess({"SELECT * FROM Customers WHERE Active = 1",
                                    "smith",
                                    "NA",
                                    "11",
                                    "11",
                                    {QStringLiteral("Id"), QStringLiteral("Name")}});
    ado::Recordset rs;
    rs.Open(sql + QStringLiteral(" ORDER BY Id"), s.conn, ado::adOpenStatic, ado::adLockReadOnly);
    QStringList found;
    for (; !rs.IsEOF(); rs.MoveNext())
        found << rs.Fields(QStringLiteral("Name")).Value().toString();
    rs.Close();
    EXPECT_EQ(found, (QStringList{QStringLiteral("Smith"), QStringLiteral("Jo SMITHERS")}));
}

TEST_P(WebLogOn, TheSearchFindsWildcardsAsTheCharactersTyped) {
    LogOnSite s(GetParam());
    REQUIRE_DB(s);
    s.conn.Execute(QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body %1)")
                       .arg(s.db.pick(QStringLiteral("VARCHAR(50)"), QStringLiteral("CITEXT"))));
    // A body with a special character has a neighbour that tells a literal search from a pattern:
    // 100% read as a pattern would also fit 1000 pieces, and an underscore would fit any
    // character.
    const QStringList bodies{QStringLiteral("100% cotton"), QStringLiteral("1000 pieces"), QStringLiteral("snake_case"),
                             QStringLiteral("snakes"), QStringLiteral("C:\\dir"), QStringLiteral("C:dir")};
    for (qsizetype i = 0; i < bodies.size(); ++i)
        webtest::AddRow(s.conn, QStringLiteral("Notes"), {QStringLiteral("Id"), QStringLiteral("Body")},
                        {int(i + 1), bodies[i]});
    const auto found = [&](const char* phrase) {
        QVariantList bound;
        // Unlike PreProcess this takes the statement and the names plain and fills bound, which
        // must go to Open together with the statement it belongs to.
        const QString sql = web::clsGenerateNow::BoundSearch(QStringLiteral("SELECT * FROM Notes"),
                                                             QString::fromUtf8(phrase), QStringLiteral("NA"),
                                                             {QStringLiteral("Id"), QStringLiteral("Body")},
                                                             QStringLiteral("11"), QStringLiteral("11"), bound);
        ado::Recordset rs;
        rs.Open(sql + QStringLiteral(" ORDER BY Id"), s.conn, ado::adOpenStatic, ado::adLockReadOnly, bound);
        QStringList rows;
        for (; !rs.IsEOF(); rs.MoveNext())
            rows << rs.Fields(QStringLiteral("Body")).Value().toString();
        return rows;
    };
    // The ids run from 1 to 6, so the phrase 100 can find rows only through Body. E_C finds
    // snake_case, so case is still ignored when the phrase holds a wildcard character.
    const struct {
        const char* phrase;
        QStringList rows;
    } cases[] = {
        {"100%", {QStringLiteral("100% cotton")}},
        {"%", {QStringLiteral("100% cotton")}},
        {"_", {QStringLiteral("snake_case")}},
        {"E_C", {QStringLiteral("snake_case")}},
        {"\\", {QStringLiteral("C:\\dir")}},
        {"100", {QStringLiteral("100% cotton"), QStringLiteral("1000 pieces")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.phrase), c.rows) << c.phrase;
}

// ---- Cells -----------------------------------------------------------------------------------

QString masked(const char* type, const QVariant& value, const QString& mask = QString(), const QVariant& maxLen = 0) {
    // MaskValue replaces the value it is given, so it works on a copy and the caller's value stays
    // as it was.
    QVariant v = value;
    web::clsGenerateNow().MaskValue(QString::fromLatin1(type), enc(mask), v, maxLen);
    return v.toString();
}

TEST(WebRequests, MaskValueShowsEachTypeAndMakesItSafe) {
    // The length counts characters before escaping and includes the mark at the end: with 10,
    // twelve letters become six, a blank and three dots. The K row with 8 keeps its first four
    // characters and escapes them afterwards, so no entity is cut in half.
    const struct {
        // Type R shows a number as six hex digits: 255 gives 0000FF, and -1 gives FFFFFF because
        // only the low 24 bits are shown. Text that is no number is shown escaped.
        const char* type;
        QVariant value;
        QString mask;
        int maxLen;
        // Types E and H keep simple tags but escape a script tag, a comment and a tag that carries
        // an onclick. Type J gives an image for a relative path or an https address and nothing
        // for a javascript one, even behind a leading blank.
        const char* html;
    } cases[] = {
        {"B", QStringLiteral("1"), {}, 0, "Yes"},
        {"B", QStringLiteral("0"), {}, 0, ""},
        {"B", QStringLiteral("True"), {}, 0, ""},
        {"B", QStringLiteral("abc"), {}, 0, ""},
        {"A", QStringLiteral("abcdefghijkl"), {}, 10, "abcdef ..."},
        {"A", QStringLiteral("abcdefghijkl"), {}, 0, "abcdefghijkl"},
        {"A", QStringLiteral("<b>x"), {}, 0, "&lt;b&gt;x"},
        {"K", QStringLiteral("a&b<c>d&e"), {}, 8, "a&amp;b&lt; ..."},
        {"R", QStringLiteral("255"), {}, 0, "<DIV ALIGN=LEFT>0000FF</DIV>"},
        {"R", QStringLiteral("-1"), {}, 0, "<DIV ALIGN=LEFT>FFFFFF</DIV>"},
        {"R", QStringLiteral("red<"), {}, 0, "<DIV ALIGN=LEFT>red&lt;</DIV>"},
        {"P", QString(), {}, 0, "*****"},
        {"P", QStringLiteral("secret"), {}, 0, "*****"},
        {"N", 1234.5, QStringLiteral("#,##0.00"), 0, "<DIV ALIGN=RIGHT>1,234.50</DIV>"},
        {"C", 7, {}, 0, "<DIV ALIGN=LEFT>7</DIV>"},
        {"D", QStringLiteral("2024-03-05"), QStringLiteral("yyyy mmm d"), 0, "<DIV ALIGN=LEFT>2024 Mar 5</DIV>"},
        {"E", QStringLiteral("<b>bold</b><script>x()</script>"), {}, 0, "<b>bold</b>&lt;script&gt;x()&lt;/script&gt;"},
        {"H", QStringLiteral("<i onclick=\"x()\">i</i>"), {}, 0, "&lt;i onclick=\"x()\"&gt;i</i>"},
        {"H", QStringLiteral("a<!-- b -->"), {}, 0, "a&lt;!-- b --&gt;"},
        {"J", QStringLiteral("pics/a.gif"), {}, 0, "<IMG SRC=\"pics/a.gif\">"},
        {"J", QStringLiteral("https://h/a.gif?x=\"1"), {}, 0, "<IMG SRC=\"https://h/a.gif?x=&quot;1\">"},
        {"J", QStringLiteral("javascript:alert(1)"), {}, 0, ""},
        {"J", QStringLiteral(" JavaScript:alert(1)"), {}, 0, ""},
        {"I", QStringLiteral("x"), {}, 0, ""},
        {"L", QStringLiteral("x"), {}, 0, ""},
        {"M", QStringLiteral("<x>"), {}, 0, "&lt;x&gt;"},
        {"a", QStringLiteral("<x>"), {}, 0, "&lt;x&gt;"},
        {"A", vb::Null(), {}, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(masked(c.type, c.value, c.mask, c.maxLen), QString::fromUtf8(c.html))
            << c.type << " " << c.value.toString().toStdString();
}

TEST(WebRequests, TheSitesPagesReachTheMembersByName) {
    // Must come before CreateObject, which looks the class up by its registered name.
    modMain::RegisterWebUtilities();
    const std::unique_ptr<QObject> gen = com::CreateObject(QStringLiteral("qzWeb.clsGenerateNow"));
    // Three arguments leave out the length, which is optional; the cell's text at index 2 is
    // replaced inside the list.
    QVariantList args{QStringLiteral("A"), QString(), QStringLiteral("<b>")};
    com::CallMethodByRef(gen.get(), QStringLiteral("MaskValue"), args);
    EXPECT_EQ(args[2].toString(), QStringLiteral("&lt;b&gt;"));
    args = {QStringLiteral("A"), QString(), QStringLiteral("abcdefghijkl"), 10};
    com::CallMethodByRef(gen.get(), QStringLiteral("MaskValue"), args);
    EXPECT_EQ(args[2].toString(), QStringLiteral("abcdef ..."));

    // Index 6 is the last index to decode, 0 for arrays of one entry; 7 to 9 are the arrays and 10
    // is the title, and the decoded values come back in this same list.
    QVariantList pre{enc(QStringLiteral("SELECT * FROM T")),
                     QStringLiteral("x"),
                     QStringLiteral("u"),
                     QStringLiteral("A"),
                     QStringLiteral("1"),
                     QStringLiteral("1"),
                     0,
                     QVariantList{enc(QStringLiteral("L"))},
                     QVariantList{enc(QStringLiteral("P"))},
                     QVariantList{enc(QStringLiteral("N"))},
                     enc(QStringLiteral("T"))};
    EXPECT_EQ(com::CallMethodByRef(gen.get(), QStringLiteral("PreProcess"), pre).toString(),
              QStringLiteral("SELECT * FROM T WHERE  LCase([N]) LIKE LCase('%x%')"));
    EXPECT_EQ(pre[7].toList().value(0).toString(), QStringLiteral("SELECT * FROM [L]"));
    EXPECT_EQ(pre[10].toString(), QStringLiteral("T"));

    QTemporaryDir site;
    QDir(site.path()).mkdir(QStringLiteral("generated"));
    // All nine arguments are passed, with an empty variant for the connection, so the catalog list
    // in the answer stays empty.
    QVariantList logOn{QVariant(), site.path(), QStringLiteral("anna"), QString(), QString(), QString(), QString(),
                       QString(),  QString()};
    EXPECT_TRUE(com::CallMethodByRef(gen.get(), QStringLiteral("GenForUser"), logOn)
                    .toString()
                    .startsWith(QLatin1String("14E4E414,,")));
    // The key is the first field of the log-on's answer and also part of the menu's file name, so
    // together with the site folder it is enough to find the file.
    com::CallMethod(gen.get(), QStringLiteral("LogOutUser"), {site.path(), QStringLiteral("14E4E414")});
    EXPECT_FALSE(QFile::exists(site.filePath(QStringLiteral("generated/NR14E4E414.html"))));
}

} // namespace
