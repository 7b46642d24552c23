// The generated site's catalog pages: settings load, item boxes, the paged table, the
// rating form and the mini table over a fixture database, on SQLite and PostgreSQL, with
// golden pages compared byte for byte.
#include "../platform/ado/AdoTestDatabase.h"
#include "WebFixture.h"
#include "platform/com/Objects.h"
#include "platform/vb/Variant.h"
#include "web/WebClasses.h"
#include "web/clsMiniTable.h"
#include "web/clsParse.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>

namespace {

using webtest::kEmpty;
using webtest::kNews;
using webtest::kNoQuestion;
using webtest::kNoSettings;
using webtest::kPlaceholders;

// The fixture on one engine, with an open connection as the site's pages hold it.
struct Site {
    // An empty connection string means that the engine is not available here. The constructor then
    // returns with conn still invalid, ready() stays false and REQUIRE_SITE skips the test.
    explicit Site(adotest::Engine engine) : db(engine) {
        if (db.connectionString().isEmpty())
            return;
        ado::Connection c;
        c.Open(db.connectionString());
        webtest::CreateWebFixture(c);
        // The connection is kept in a QVariant because that is the form in which the page methods
        // take it.
        conn = QVariant::fromValue(c);
    }
    // The body runs before the members are destroyed, so the connection is closed while its
    // database still exists. It closes through a copy, so copies of ado::Connection have to share
    // one connection.
    ~Site() {
        if (conn.isValid())
            connection().Close();
    }
    ado::Connection connection() const { return conn.value<ado::Connection>(); }
    bool ready() const { return conn.isValid(); }
    // A static cursor knows its number of records in ADO, which the paged table needs for its
    // filler cells and paging row.
    ado::Recordset open(const QString& sql) const {
        ado::Recordset rs;
        rs.Open(sql, connection(), ado::adOpenStatic, ado::adLockReadOnly);
        return rs;
    }
    void execute(const QString& sql) const { connection().Execute(sql); }
    // Returns what BuildCatInfo returns: the catalog's query on success, an error text otherwise.
    // The page id 3 is what appears as pg=3 in the expected links.
    QString load(web::clsParse& parse, const QVariant& catalog, const QVariant& page = 3) {
        return parse.BuildCatInfo(conn, catalog, page, QStringLiteral("/asp/"), QStringLiteral("Arial"),
                                  QStringLiteral("/img/"));
    }

    // Declared before conn, so it is built first and destroyed last.
    adotest::TestDatabase db;
    QVariant conn;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body;
// inside a helper the test would go on. The argument is evaluated more than once, so pass a plain
// variable.
#define REQUIRE_SITE(site)                                                                                             \
    if (!(site).ready())                                                                                               \
    GTEST_SKIP() << (site).db.error().toStdString()

// The path points into the source tree, so an update run changes the golden files there and not a
// copy.
QString goldenPath(const char* name) {
    return QStringLiteral(QZ_TEST_SOURCE_DIR "/golden/") + QString::fromLatin1(name);
}

// Compares with the golden page; QZ_UPDATE_GOLDEN=1 writes it instead.
void expectGolden(const char* name, const QString& html) {
    // The ASSERT lines below leave only this helper. The calling test goes on with its next check,
    // so several golden pages can fail in one run.
    QFile f(goldenPath(name));
    // Only the presence of the variable counts; a value of 0 also writes. Nothing is compared in
    // such a run, so it passes whatever the page looks like.
    if (qEnvironmentVariableIsSet("QZ_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    // Both sides become std::string so that GoogleTest can print a readable difference.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), html.toStdString()) << name;
}

// One page of catalog 5 as a site's list page draws it.
QString mainTable(Site& site, web::clsParse& parse, int start, int columns = 2, const QString& search = QString()) {
    // The query returns the whole table, and the page is cut out by the two record numbers in the
    // call. With 4 items per page, start 1 gives records 1 to 4 and start 9 gives 9 to 12. The
    // settings must be loaded first: with 0 items per page the end would lie before the start.
    QVariant rs = QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items ORDER BY Id")));
    return parse.ShowMainTable(rs, kNews, start, start + parse.lngItemsPerPage() - 1, QStringLiteral("#EEEEEE"), search,
                               3, columns, QStringLiteral("list.asp"), QStringLiteral("Verdana"));
}

// Fixed arguments for all rating forms, so that tests differ only in the item and the background.
// The by-name test lists the same values again and must be changed together with these.
QString survey(Site& site, web::clsParse& parse, int item, const QString& back = QStringLiteral("#DDDDDD")) {
    return parse.qzShowSurvey(site.conn, item, kNews, 300, QStringLiteral("#000080"), QStringLiteral("#F0F0F0"),
                              QStringLiteral("rate.asp"), 3, QStringLiteral("news.asp"), back, QStringLiteral("Arial"),
                              QStringLiteral("#FFFFFF"), QStringLiteral("#333333"), QStringLiteral("Item heading"),
                              QStringLiteral("comment.asp"), QStringLiteral("Write a comment"),
                              QStringLiteral("Read the comments"));
}

int count(const QString& text, const QString& piece) { return int(text.count(piece)); }

} // namespace

TEST(WebPages, BuildCatInfoLoadsTheSettingsOrSaysWhyNot) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    web::clsParse parse;
    // Catalog 0 is neither loaded nor reported: the text is empty.
    EXPECT_EQ(site.load(parse, 0), QString());
    EXPECT_EQ(site.load(parse, 77), QStringLiteral("BuildCatInfo: Catalog 77 Not Found."));
    // A catalog without settings gives the same text as one that does not exist.
    EXPECT_EQ(site.load(parse, kNoSettings), QStringLiteral("BuildCatInfo: Catalog 7 Not Found."));
    // The folder passed in is kept even though no catalog was found; only the settings from the
    // database stay as they were.
    EXPECT_EQ(parse.strASP_PAGES(), QStringLiteral("/asp/"));
    EXPECT_EQ(parse.lngItemsPerPage(), 0) << "a catalog not found leaves the settings alone";

    // On success the returned text is the catalog's own query, which a page can then run.
    EXPECT_EQ(site.load(parse, kNews),
              QStringLiteral("SELECT Id, Title, Body, Pic1, Pic2, Pic3, Author FROM Items ORDER BY Id"));
    EXPECT_EQ(parse.strKeyFld(), QStringLiteral("Items.Id"));
    EXPECT_EQ(parse.strHeaderRowBgColor(), QStringLiteral("FF0000"));
    EXPECT_EQ(parse.strDarkColor(), QStringLiteral("0000FF"));
    EXPECT_EQ(parse.strTitleBgColor(), QStringLiteral("FFFFFF"));
    EXPECT_EQ(parse.strBorderColor(), QStringLiteral("808080"));
    EXPECT_FALSE(parse.blnToggleColors());
    EXPECT_TRUE(parse.blnShowSurvey());
    EXPECT_EQ(parse.strSurvey4Prompt(), QStringLiteral("Not at all"));
    EXPECT_EQ(parse.strDefTemplate(), QStringLiteral("news.asp"));

    // The settings name a question that does not exist: they load, the survey stays off.
    EXPECT_EQ(site.load(parse, kNoQuestion),
              QStringLiteral("SELECT Id, Title, Body, Pic1, Pic2, Pic3, Author FROM Items ORDER BY Id"));
    // The same object is loaded a second time, so the checks below also show that nothing of the
    // news catalog remains. The id 99 is kept although no such question exists.
    EXPECT_EQ(parse.lngQuestionId(), 99);
    EXPECT_FALSE(parse.blnShowSurvey());
    // The earlier catalog had a question; its text must be cleared, not carried over.
    EXPECT_EQ(parse.strSurveyQuestion(), QString());
    EXPECT_EQ(parse.strHeaderRowBgColor(), QStringLiteral("000000")) << "Null";
    // The stored 0 is replaced by the default of 4, as a page of no items could not be drawn.
    EXPECT_EQ(parse.lngItemsPerPage(), 4) << "0";
    EXPECT_TRUE(parse.blnToggleColors());

    // The page id 12 is written into the query in two places, while {@curwebpage} comes through
    // untouched.
    EXPECT_EQ(site.load(parse, kPlaceholders, 12),
              QStringLiteral("SELECT * FROM Items WHERE Id = 12 OR Id = 12 OR Id = {@curwebpage}"));
}

TEST(WebPages, BuildCatInfoRoundsAndConvertsAndRefusesIdsThatAreNoWholeNumbers) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    // One column assignment, the property that shows its effect, and the value expected there.
    struct Case {
        const char* set;
        const char* property;
        QVariant expected;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; zero, negative and Null
    // counts become 4. Colours are numbers with red in the lowest byte: 255 is FF0000, 65280 is
    // 00FF00 and 16711680 is 0000FF. A colour that cannot be converted does not stop the load: -1
    // and 5000000000, which is beyond 32 bits, leave the error text as the property's value.
    const Case cases[] = {
        {"qzItemsPerPage = 2.5", "lngItemsPerPage", 2},
        {"qzItemsPerPage = 3.5", "lngItemsPerPage", 4},
        {"qzItemsPerPage = 0", "lngItemsPerPage", 4},
        {"qzItemsPerPage = -3", "lngItemsPerPage", 4},
        {"qzItemsPerPage = NULL", "lngItemsPerPage", 4},
        {"qzTitleColor = 255", "strTitleColor", QStringLiteral("FF0000")},
        {"qzTitleColor = 65280", "strTitleColor", QStringLiteral("00FF00")},
        {"qzTitleColor = 16711680", "strTitleColor", QStringLiteral("0000FF")},
        {"qzTitleColor = NULL", "strTitleColor", QStringLiteral("000000")},
        {"qzTitleColor = -1", "strTitleColor", QStringLiteral("qzMakeHex: Invalid procedure call or argument")},
        {"qzTitleColor = 5000000000", "strTitleColor", QStringLiteral("qzMakeHex: Overflow")},
    };
    for (const Case& c : cases) {
        // The changes stay in the database from case to case. That does no harm, because each case
        // sets the one column it looks at and reads it through a new object.
        site.execute(QStringLiteral("UPDATE qzZSystemWebCatSettings SET %1 WHERE qzWebSettingId = 1")
                         .arg(QString::fromLatin1(c.set)));
        web::clsParse parse;
        site.load(parse, kNews);
        // The property is read by name. An unknown name gives an invalid QVariant, so a misspelt
        // entry in the table fails instead of passing unnoticed.
        EXPECT_EQ(parse.property(c.property), c.expected) << c.set;
    }

    // An empty first prompt brings the four standard answers, over the others too.
    site.execute(QStringLiteral("UPDATE qzZSystemWebRateQuestions SET qzSurvey1Prompt = '' WHERE qzQuestionId = 1"));
    // A new object, so the standard answers can only come from this load. Only the first prompt
    // was emptied, yet all four are expected to change.
    web::clsParse parse;
    site.load(parse, kNews);
    EXPECT_EQ(QStringList({parse.strSurvey1Prompt(), parse.strSurvey2Prompt(), parse.strSurvey3Prompt(),
                           parse.strSurvey4Prompt()}),
              QStringList({QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Average"),
                           QStringLiteral("Poor")}));

    // Ids that are no whole number run nothing: the text says so.
    web::clsParse fresh;
    // The rejected id is quoted back in the text and never becomes part of a statement.
    EXPECT_EQ(site.load(fresh, QStringLiteral("5 OR 1=1")),
              QStringLiteral("BuildCatInfo (Catalog 5 OR 1=1): The catalog id is not a whole number."));
    // Still the starting value: the refusal comes before any setting is loaded.
    EXPECT_EQ(fresh.lngItemsPerPage(), 0);
    // The blanks around 5 are accepted, as the text says Catalog 5; the failure is that of the
    // page id, which is checked the same way.
    EXPECT_EQ(fresh.BuildCatInfo(site.conn, QStringLiteral(" 5 "), QStringLiteral("3; DROP TABLE Items"), QString(),
                                 QString(), QString()),
              QStringLiteral("BuildCatInfo (Catalog 5): The page id is not a whole number."));
    // An id is not rounded the way the items per page are: 5.5 is refused, not taken as 6.
    EXPECT_EQ(fresh.BuildCatInfo(site.conn, 5.5, 1, QString(), QString(), QString()),
              QStringLiteral("BuildCatInfo (Catalog 5.5): The catalog id is not a whole number."));
    // An empty variant in place of the connection ends in a text with the method's prefix, not in
    // an exception. Only the prefix is compared, as the rest depends on the error underneath.
    QVariant none;
    EXPECT_TRUE(fresh.BuildCatInfo(none, 5, 1, QString(), QString(), QString())
                    .startsWith(QLatin1String("BuildCatInfo (Catalog 5): ")));
}

TEST(WebPages, TheSitesPagesReachBothClassesByNameAndReadEveryProperty) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    // The registration comes first, so that both classes can be created by name below.
    modMain::RegisterWebUtilities();
    const std::unique_ptr<QObject> parse = com::CreateObject(QStringLiteral("qzWeb.clsParse"));
    QVariantList args{
        site.conn, QStringLiteral("5"), 3, QStringLiteral("/asp/"), QStringLiteral("Arial"), QStringLiteral("/img/")};
    EXPECT_TRUE(com::CallMethodByRef(parse.get(), QStringLiteral("BuildCatInfo"), args)
                    .toString()
                    .startsWith(QLatin1String("SELECT")));
    const QStringList names = web::clsParse::propertyNames();
    // The number is fixed here so that a property added or dropped shows up even if the names
    // still agree with the class.
    ASSERT_EQ(names.size(), 45);
    EXPECT_EQ(names.first(), QStringLiteral("strSOFTIMAGES"));
    EXPECT_EQ(names.last(), QStringLiteral("blnToggleColors"));
    const QMetaObject* mo = parse->metaObject();
    for (int i = 0; i < names.size(); ++i) {
        // propertyOffset() skips the properties inherited from QObject, so index 0 is the first
        // one declared by the class itself. The order of the declarations must therefore match
        // propertyNames().
        const QMetaProperty p = mo->property(mo->propertyOffset() + i);
        EXPECT_EQ(QString::fromLatin1(p.name()), names[i]) << "interface order";
        EXPECT_FALSE(p.isWritable()) << names[i].toStdString();
    }
    // The value comes from the by-name BuildCatInfo call above, which shows that the object keeps
    // its settings between such calls.
    EXPECT_EQ(com::GetProperty(parse.get(), QStringLiteral("lngItemsPerPage")), QVariant(4));
    // Setting a read-only property raises an error; it is not silently ignored.
    EXPECT_THROW(com::SetProperty(parse.get(), QStringLiteral("strFont"), QStringLiteral("x")), vb::Error);

    // The plus sign of a submitted search stands for a blank, so red+blue is put into the query as
    // red blue.
    QVariantList search{QStringLiteral("SELECT * FROM T WHERE Name = '{@SearchPhrase}'"), QStringLiteral("red+blue")};
    EXPECT_EQ(com::CallMethodByRef(parse.get(), QStringLiteral("qzMakeSearch"), search).toString(),
              QStringLiteral("SELECT * FROM T WHERE Name = 'red blue'"));
    // The phrase is also changed in the caller's argument, so a page that shows it afterwards gets
    // the cleaned form.
    EXPECT_EQ(search[1], QVariant(QStringLiteral("red blue")));

    // Arguments are matched by position. The values repeat those of survey() for item 1, since the
    // two results are compared as whole texts.
    QVariantList rating{site.conn,
                        1,
                        kNews,
                        300,
                        QStringLiteral("#000080"),
                        QStringLiteral("#F0F0F0"),
                        QStringLiteral("rate.asp"),
                        3,
                        QStringLiteral("news.asp"),
                        QStringLiteral("#DDDDDD"),
                        QStringLiteral("Arial"),
                        QStringLiteral("#FFFFFF"),
                        QStringLiteral("#333333"),
                        QStringLiteral("Item heading"),
                        QStringLiteral("comment.asp"),
                        QStringLiteral("Write a comment"),
                        QStringLiteral("Read the comments")};
    // The cast holds because the object was created as clsParse. Calling by name and calling
    // directly on the same object must give the same form.
    EXPECT_EQ(com::CallMethodByRef(parse.get(), QStringLiteral("qzShowSurvey"), rating).toString(),
              survey(site, *static_cast<web::clsParse*>(parse.get()), 1));
    // The record range is written out as 1 to 4, the same that mainTable() works out from 4 items
    // per page. Each of the two calls gets a recordset of its own, as drawing moves through the
    // records.
    QVariantList page{QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items ORDER BY Id"))),
                      kNews,
                      1,
                      4,
                      QStringLiteral("#EEEEEE"),
                      QString(),
                      3,
                      2,
                      QStringLiteral("list.asp"),
                      QStringLiteral("Verdana")};
    EXPECT_EQ(com::CallMethodByRef(parse.get(), QStringLiteral("ShowMainTable"), page).toString(),
              mainTable(site, *static_cast<web::clsParse*>(parse.get()), 1));

    const std::unique_ptr<QObject> mini = com::CreateObject(QStringLiteral("qzWeb.clsMiniTable"));
    QVariantList miniArgs{site.conn,
                          kNews,
                          3,
                          QString(),
                          kNews,
                          QStringLiteral("Arial"),
                          QStringLiteral("/img/"),
                          QStringLiteral("/asp/")};
    // The rows start with a line break, which must survive the call by name.
    EXPECT_TRUE(com::CallMethodByRef(mini.get(), QStringLiteral("ShowMiniTable"), miniArgs)
                    .toString()
                    .startsWith(QLatin1String("\r\n<tr>")));
}

TEST(WebPages, ShowMainTableDrawsOnePageOfItemBoxesWithItsPagingRow) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    web::clsParse parse;
    site.load(parse, kNews);
    // Records 1 to 4 here and 9 to 12 below: the two ends of the list, where the paging row
    // differs.
    expectGolden("main_table_first_page.html", mainTable(site, parse, 1));
    expectGolden("main_table_last_page.html", mainTable(site, parse, 9));

    // 0 columns act as 1 and 7 as 5.
    EXPECT_EQ(count(mainTable(site, parse, 1, 0), QStringLiteral("width=\"100%\" leftmargin")), 4);
    // The width is 100 divided by the columns: 100% for one, 20% for five. Each of the four items
    // has one such cell.
    EXPECT_EQ(count(mainTable(site, parse, 1, 7), QStringLiteral("width=\"20%\" leftmargin")), 4);
    // The paging row must span the corrected number of columns, 5, and not the 7 asked for.
    EXPECT_TRUE(mainTable(site, parse, 1, 7).contains(QLatin1String("COLSPAN=5 >")));

    // A record count that is not known: no filler cells and no paging row.
    const ado::Recordset rs = site.open(QStringLiteral("SELECT * FROM Items WHERE Id <= 3 ORDER BY Id"));
    // A count of -1 stands for not known. The page asks for records 1 to 4 while the recordset
    // holds only 3, so the drawing must stop at the end of the data.
    const QString unknown = parse.ShowMainTableCounted(rs, -1, kNews, 1, 4, QStringLiteral("EEEEEE"), QString(), 3, 2,
                                                       QStringLiteral("list.asp"), QStringLiteral("Verdana"));
    EXPECT_FALSE(unknown.contains(QLatin1String("<td bgcolor=\"EEEEEE\"></td>")));
    EXPECT_FALSE(unknown.contains(QLatin1String("COLSPAN=2")));
    EXPECT_TRUE(unknown.endsWith(QLatin1String("<br></td></table>")));
    // Opened again because the first drawing has already moved through its recordset.
    const ado::Recordset counted = site.open(QStringLiteral("SELECT * FROM Items WHERE Id <= 3 ORDER BY Id"));
    const QString known = parse.ShowMainTableCounted(counted, 3, kNews, 1, 4, QStringLiteral("EEEEEE"), QString(), 3, 2,
                                                     QStringLiteral("list.asp"), QStringLiteral("Verdana"));
    // Three items in two columns leave one place free in the second row, so exactly one filler
    // cell is expected, and it closes that row.
    EXPECT_EQ(count(known, QStringLiteral("<td bgcolor=\"EEEEEE\"></td></tr>")), 1);
    EXPECT_TRUE(known.contains(QLatin1String("COLSPAN=2 >")));
}

// At thousands of pages the paging row names the first page, the last and nine around the
// current one, so that it weighs the same at any size of table.
TEST(WebPages, ThePagingRowOfThousandsOfPagesNamesTheEndsAndNineAroundTheCurrentOne) {
    // Both ends are included, so range(1, 10) holds ten numbers.
    const auto range = [](long from, long to) {
        QList<long> pages;
        for (long k = from; k <= to; ++k)
            pages << k;
        return pages;
    };
    // Each row names 11 pages. In the middle these are page 1, the nine from 2496 to 2504 and page
    // 5000. Near an end the window is pushed inwards and joins that end: page 4996 would reach
    // from 4992 to 5000, and 4991 is added to keep the number at 11.
    const struct {
        long current;
        QList<long> pages;
    } cases[] = {
        {1, range(1, 10) << 5000},
        {2, range(1, 10) << 5000},
        {2500, QList<long>{1} << range(2496, 2504) << 5000},
        {4996, QList<long>{1} << range(4991, 5000)},
        {5000, QList<long>{1} << range(4991, 5000)},
    };
    // Finds page numbers only, whether underlined as links or coloured as the current page. Links
    // with words in them do not match, as digits are required between the tags.
    static const QRegularExpression number(QStringLiteral("(?:<u>|<FONT COLOR=A00000>)(\\d+)(?:</u>|</FONT>)"));
    for (const auto& c : cases) {
        web::markup::PagingRow row;
        row.itemsPerPage = 20;
        row.recordCount = 100000; // 5000 pages
        // Record numbers count from 1: page 2500 covers 49981 to 50000, and page 5000 starts at
        // 99981.
        row.start = 1 + (c.current - 1) * 20;
        row.stop = row.start + 19;
        row.lastDrawn = row.stop;
        // False only on page 5000, where no record comes after the ones drawn.
        row.recordsFollow = c.current < 5000;
        row.currentColour = QStringLiteral("A00000");
        row.pageAddress = QStringLiteral("qzGrid.asp");
        row.pageArgument = QStringLiteral("cat=3");
        const QString html = web::markup::DrawPrevNextLinks(row);
        // The numbers are collected in the order they stand in the row, so the comparison also
        // covers their order.
        QList<long> shown;
        for (auto it = number.globalMatch(html); it.hasNext();)
            shown << it.next().captured(1).toLong();
        EXPECT_EQ(shown, c.pages) << c.current;
        EXPECT_TRUE(html.contains(QStringLiteral("<FONT COLOR=A00000>%1</FONT>").arg(c.current))) << c.current;
        // On the last page itself the number is drawn as the current one, so no link to record
        // 99981 is asked for there.
        if (c.current != 5000) {
            EXPECT_TRUE(html.contains(QStringLiteral("Start=99981"))) << c.current; // the last page's link
        }
        // The same limit holds for each position, so the row's length cannot grow with the number
        // of pages.
        EXPECT_LT(html.size(), 2500) << c.current;
    }
}

TEST(WebPages, EmptyTitlesDrawNoCellButStillSwitchTheColours) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    // Item 2 lies inside the page drawn below, between items that keep their titles.
    site.execute(QStringLiteral("UPDATE Items SET Title = '' WHERE Id = 2"));
    web::clsParse parse;
    site.load(parse, kNoQuestion); // dark and light differ
    QVariant rs = QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items ORDER BY Id")));
    const QString html = parse.ShowMainTable(rs, kNews, 1, 4, QStringLiteral("EEEEEE"), QString(), 3, 4,
                                             QStringLiteral("list.asp"), QStringLiteral("Verdana"));
    // Picks the background out of each item cell, in drawing order. If an item without a title did
    // not switch the colour, the three cells would read dark, light, dark instead of dark, dark,
    // light.
    static const QRegularExpression cell(QStringLiteral("leftmargin=\"2\" bgcolor=\"#(\\w+)\""));
    QStringList colours;
    for (auto it = cell.globalMatch(html); it.hasNext();)
        colours << it.next().captured(1);
    // Items 1, 3, 4: dark, (item 2 light, not drawn), dark, light.
    EXPECT_EQ(colours, QStringList({parse.strDarkColor(), parse.strDarkColor(), parse.strLightColor()}));
    EXPECT_FALSE(html.contains(QLatin1String("Item 2")));
}

TEST(WebPages, ShowContentDrawsTheShortOrTheFullItemBox) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    web::clsParse parse;
    site.load(parse, kNews);
    // Draws the one record that the query returns. Columns such as qzTemplate can be added in the
    // SQL, so the cases below need no change to the table.
    const auto box = [&](const QString& sql, const char* runType) {
        QVariant rs = QVariant::fromValue(site.open(sql));
        return parse.ShowContent(QString::fromLatin1(runType), rs, QStringLiteral("Right"), QStringLiteral("EEEEEE"),
                                 kNews, 3, QStringLiteral("Item"));
    };
    // Item 4 has one paragraph: the short form draws no link.
    const QString one = box(QStringLiteral("SELECT * FROM Items WHERE Id = 4"), "PARTIAL");
    EXPECT_FALSE(one.contains(QLatin1String("Read more")));
    EXPECT_TRUE(
        box(QStringLiteral("SELECT * FROM Items WHERE Id = 3"), "PARTIAL").contains(QLatin1String("Read more</a>")));

    // Together with the item's first picture this gives three, and the full form is expected to
    // draw each of them.
    site.execute(QStringLiteral("UPDATE Items SET Pic2 = 'b.gif', Pic3 = 'c.gif' WHERE Id = 2"));
    const QString full = box(QStringLiteral("SELECT * FROM Items WHERE Id = 2"), "FULL");
    expectGolden("content_full.html", full);
    EXPECT_EQ(count(full, QStringLiteral("<IMG ")), 3);

    // A title holding a link is markup: kept as such, and no alternative text of the images.
    QVariant linked = QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items WHERE Id = 2")));
    // The odd spelling hRef is deliberate: the link has to be recognised whatever its case. The
    // images then get the fixed text Click Here, since markup cannot serve as an alt text.
    const QString anchor = parse.ShowContent(QStringLiteral("PARTIAL"), linked, QStringLiteral("Right"), QString(),
                                             kNews, 3, QStringLiteral("<a hRef=\"x.asp\">Item</a>"));
    EXPECT_TRUE(anchor.contains(QLatin1String("alt=\"Click Here\"")));
    EXPECT_TRUE(anchor.contains(QLatin1String("<b><a hRef=\"x.asp\">Item</a></b>")));

    // The item's own template page: missing, Null, numeric.
    EXPECT_TRUE(box(QStringLiteral("SELECT * FROM Items WHERE Id = 3"), "PARTIAL")
                    .contains(QLatin1String("\"/asp/qzWebStyle1.asp?id=3&catid=5&pg=3&cpg=qzWebStyle1.asp\"")));
    // A Null template gives an empty page name, so the address is the folder followed directly by
    // the arguments. That differs from a missing column, where the link goes to qzWebStyle1.asp.
    EXPECT_TRUE(box(QStringLiteral("SELECT *, NULL AS qzTemplate FROM Items WHERE Id = 2"), "FULL")
                    .contains(QLatin1String("\"/asp/?id=2&catid=5&pg=3&cpg=\"")));
    // A template that is a number is not used as a file name; the link goes to qzWebStyle1.asp.
    EXPECT_TRUE(box(QStringLiteral("SELECT *, '12' AS qzTemplate FROM Items WHERE Id = 2"), "FULL")
                    .contains(QLatin1String("/asp/qzWebStyle1.asp?id=2&catid=5&pg=3&cpg=qzWebStyle1.asp")));
    // The blank is encoded in both places where the name stands, the path and the cpg argument.
    EXPECT_TRUE(box(QStringLiteral("SELECT *, 'my page.asp' AS qzTemplate FROM Items WHERE Id = 2"), "FULL")
                    .contains(QLatin1String("\"/asp/my%20page.asp?id=2&catid=5&pg=3&cpg=my%20page.asp\"")));

    QVariant rs = QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items WHERE Id = 3")));
    // The page id has to fit a 16-bit Integer, which ends at 32767. 40000 gives the error text in
    // place of the box, and no exception reaches the page.
    EXPECT_EQ(parse.ShowContent(QStringLiteral("PARTIAL"), rs, QString(), QString(), kNews, 40000, QStringLiteral("x")),
              QStringLiteral("ShowContent: Overflow"));
}

TEST(WebPages, TheRatingFormShowsSharesThatAddUpAndLinksToTheComments) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    web::clsParse parse;
    site.load(parse, kNews);
    // This one form serves both the golden comparison and the single checks below, which name the
    // parts that matter when the golden page is written anew.
    const QString item1 = survey(site, parse, 1);
    expectGolden("survey_item1.html", item1);
    // A share stands on a line of its own between two line breaks, so percentages inside tags,
    // such as cell widths, are not picked up.
    static const QRegularExpression share(QStringLiteral("\r\n(\\d+)%\r\n"));
    QStringList shares;
    for (auto it = share.globalMatch(item1); it.hasNext();)
        shares << it.next().captured(1);
    // Four votes spread as 1, 1, 2 and 0 give 25, 25, 50 and 0, which add up to 100. An answer
    // without votes is still listed.
    EXPECT_EQ(shares,
              QStringList({QStringLiteral("25"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("0")}));
    EXPECT_TRUE(item1.contains(QLatin1String(">Rated by 4 users.</font>")));
    EXPECT_FALSE(item1.contains(QLatin1String("Read the comments"))) << "item 1 has no comment";
    EXPECT_TRUE(
        item1.contains(QLatin1String("comment.asp?id=1&catid=5&pg=3&question=1&h=Item%20heading&cpg=news.asp")));

    // Here the background is an image name and not a colour; the form is still expected to hold a
    // white bgcolor. Item 2 has a single vote, which tests the singular in the line below.
    const QString item2 = survey(site, parse, 2, QStringLiteral("dot.gif"));
    EXPECT_TRUE(item2.contains(QLatin1String(">Rated by 1 user.</font>")));
    EXPECT_TRUE(item2.contains(QLatin1String("bgcolor=\"#FFFFFF\"")));
    EXPECT_TRUE(item2.contains(QLatin1String(
        "&s=y&cpg=news.asp\"><font size=1 face=\"Arial\" color=\"#333333\"><b>Read the comments</b></font></a>")));

    // The flags are read by BuildCatInfo, not when the form is drawn, so the change has no effect
    // until the catalog is loaded again.
    site.execute(
        QStringLiteral("UPDATE qzZSystemWebRateQuestions SET qzSurveyReadComments = 0, qzSurveyShowResults = 0"));
    site.load(parse, kNews);
    const QString hidden = survey(site, parse, 2);
    EXPECT_FALSE(hidden.contains(QLatin1String("Read the comments")));
    // The two switches are independent of writing: that link stays when reading and the results
    // are turned off.
    EXPECT_TRUE(hidden.contains(QLatin1String("Write a comment")));
    EXPECT_FALSE(hidden.contains(QLatin1String("%\r\n")));
    EXPECT_FALSE(hidden.contains(QLatin1String("Rated by")));

    web::clsParse noSurvey;
    site.load(noSurvey, kNoQuestion);
    // Without a survey the form is an empty text, not an error, so a page can write the result out
    // in any case.
    EXPECT_EQ(survey(site, noSurvey, 1), QString());
}

TEST(WebPages, TheMiniTableListsOnePageOfItems) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    web::clsMiniTable mini;
    // The same number goes into both catalog arguments, so the cases vary only in catalog, page id
    // and search.
    const auto show = [&](int catalog, int page, const QString& search = QString()) {
        return mini.ShowMiniTable(site.conn, catalog, page, search, catalog, QStringLiteral("Arial"),
                                  QStringLiteral("/img/"), QStringLiteral("/asp/"));
    };
    const QString html = show(kNews, 3);
    expectGolden("mini_table.html", html);
    // The leading line break is part of the result and the trailing one is not; the golden page
    // has to be saved exactly so.
    EXPECT_TRUE(html.startsWith(QLatin1String("\r\n")));
    EXPECT_FALSE(html.endsWith(QLatin1String("\r\n")));
    // One such block for each item, and the catalog shows 4 to a page.
    EXPECT_EQ(count(html, QStringLiteral("<DIV align=\"left\">")), 4);
    // The closing tags counted below may also occur in the heading and the footer, so the count is
    // limited to the text between the two. The footer is searched from the end to get its last
    // occurrence.
    const qsizetype banner = html.indexOf(QLatin1String("News (latest)"));
    const qsizetype footer = html.lastIndexOf(QLatin1String("&nbsp;</td></tr></table>"));
    EXPECT_EQ(count(html.mid(banner, footer - banner), QStringLiteral("</DIV></font>")), 4);
    // The same 16-bit limit on the page id as in ShowContent.
    EXPECT_EQ(show(kNews, 40000), QStringLiteral("ShowMiniTable: Overflow"));
    // A catalog that has settings but no items gives an empty text, not an empty table.
    EXPECT_EQ(show(kEmpty, 3), QString());
    // An error text from BuildCatInfo is passed on with the outer method's name in front, so the
    // text shows the path of the failure.
    EXPECT_EQ(show(kNoSettings, 3), QStringLiteral("ShowMiniTable: BuildCatInfo: Catalog 7 Not Found."));
    QVariant none;
    EXPECT_TRUE(mini.ShowMiniTable(none, kNews, 3, QString(), kNews, QString(), QString(), QString())
                    .startsWith(QLatin1String("ShowMiniTable: ")));
}

TEST(WebPages, ValuesFromTheDatabaseAndTheRequestCannotWriteScriptIntoThePage) {
    Site site(adotest::Engine::Sqlite);
    REQUIRE_SITE(site);
    // Item 4 gets markup in two kinds of value: a plain one, the author, and the body, which may
    // hold markup of its own.
    site.execute(QStringLiteral("UPDATE Items SET Author = '<b onmouseover=x>', "
                                "Body = '<p onclick=x>a<script>b</script>' WHERE Id = 4"));
    // There is no WHERE, so each question in the fixture gets this prompt.
    site.execute(QStringLiteral("UPDATE qzZSystemWebRateQuestions SET qzSurvey2Prompt = 'So~so'"));
    web::clsParse parse;
    site.load(parse, kNews);

    QVariant rs = QVariant::fromValue(site.open(QStringLiteral("SELECT * FROM Items WHERE Id = 4")));
    const QString box = parse.ShowContent(QStringLiteral("PARTIAL"), rs, QStringLiteral("Right"),
                                          QStringLiteral("EEEEEE"), kNews, 3, QStringLiteral("Item 4"));
    // The author is plain text: its angle brackets become entities, while the bold label in front
    // is the page's own markup.
    EXPECT_TRUE(box.contains(QLatin1String("<B>By:</B> &lt;b onmouseover=x&gt;")));
    EXPECT_FALSE(box.contains(QLatin1String("<b onmouseover")));
    // Markup that would run is shown as the text it is, never taken out.
    EXPECT_TRUE(box.contains(QLatin1String("&lt;p onclick=x&gt;a&lt;script&gt;b&lt;/script&gt;")));
    EXPECT_FALSE(box.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(box.contains(QLatin1String("<p onclick")));

    // Records 5 to 8 are a middle page, so the paging row has links in both directions, and each
    // carries the search text.
    const QString page = mainTable(site, parse, 5, 2, QStringLiteral("\"><script>"));
    const qsizetype links = page.count(QLatin1String("&amp;Search="));
    // This guards the comparison below, which would also hold if there were no links at all.
    EXPECT_GT(links, 2);
    // The search text must be percent-encoded in each link, with the closing bracket of the tag
    // directly behind it. Equal counts show that no link was left out.
    EXPECT_EQ(page.count(QLatin1String("&amp;Search=%22%3E%3Cscript%3E>")), links);
    EXPECT_FALSE(page.contains(QLatin1String("<script"), Qt::CaseInsensitive));

    const QString form = survey(site, parse, 1);
    // The tilde in the prompt must come out as it was stored.
    EXPECT_TRUE(form.contains(QLatin1String(">So~so</font>")));

    // The mini table shows a title's script as text, as the data holds it.
    site.execute(QStringLiteral("UPDATE Items SET Title = '<script>alert(1)</script> & \"q\"' WHERE Id = 1"));
    web::clsMiniTable mini;
    const QString box2 = mini.ShowMiniTable(site.conn, kNews, 3, QString(), kNews, QStringLiteral("Arial"),
                                            QStringLiteral("img/"), QString());
    // Only the angle brackets are turned into entities here; the ampersand and the quotes stay as
    // they are in the data.
    EXPECT_TRUE(box2.contains(QLatin1String("\r\n&lt;script&gt;alert(1)&lt;/script&gt; & \"q\"\r\n"))) << box2.toStdString();
    EXPECT_FALSE(box2.contains(QLatin1String("<script"), Qt::CaseInsensitive));
}

// The same pages on PostgreSQL as on SQLite.
TEST(WebPages, PostgreSqlGivesTheSamePagesAsSqlite) {
    // Both engines are needed at once, so the test is skipped if either is missing.
    Site lite(adotest::Engine::Sqlite);
    Site pg(adotest::Engine::Postgres);
    REQUIRE_SITE(lite);
    REQUIRE_SITE(pg);
    web::clsParse a, b;
    // Object a holds the SQLite state and b the PostgreSQL state through the whole test. The
    // returned text is the query or an error, so both outcomes would show a difference.
    EXPECT_EQ(lite.load(a, kNoQuestion), pg.load(b, kNoQuestion));
    EXPECT_EQ(b.lngQuestionId(), 99);
    EXPECT_EQ(lite.load(a, kNews), pg.load(b, kNews));
    // Comparing the properties one by one names the setting that differs, which a difference in a
    // drawn page would not.
    for (const QString& name : web::clsParse::propertyNames())
        EXPECT_EQ(a.property(name.toLatin1().constData()), b.property(name.toLatin1().constData()))
            << name.toStdString();
    // A catalog that is not found leaves the loaded settings alone, so b still holds the news
    // catalog for the pages below.
    EXPECT_EQ(pg.load(b, 77), QStringLiteral("BuildCatInfo: Catalog 77 Not Found."));
    // These are the same golden files that the SQLite tests use, so a page may not depend on the
    // engine. In an update run both engines write them, and the last one to run decides their
    // content.
    expectGolden("main_table_first_page.html", mainTable(pg, b, 1));
    expectGolden("main_table_last_page.html", mainTable(pg, b, 9));
    expectGolden("survey_item1.html", survey(pg, b, 1));
    // Item 2 has no golden page, so the two engines are compared directly with each other.
    EXPECT_EQ(survey(lite, a, 2), survey(pg, b, 2));
    web::clsMiniTable mini;
    expectGolden("mini_table.html",
                 mini.ShowMiniTable(pg.conn, kNews, 3, QString(), kNews, QStringLiteral("Arial"),
                                    QStringLiteral("/img/"), QStringLiteral("/asp/")));
}
