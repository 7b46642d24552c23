/*
 * Fills a database with a small, fixed set of web content whose rows are tied together by plain
 * numbers. A catalog row names a settings row, the settings row names a question, and the ratings
 * and the comment name an item, a catalog and a question. Some of these numbers lead nowhere on
 * purpose, to give the tests incomplete catalogs. The tables are created before the rows, which go
 * in one at a time through a recordset. Callers either pass an open connection or give a file name
 * and get back the connection string of a new, filled database.
 */
#include "WebFixture.h"

#include "catalog/ConfigSchema.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Variant.h"

#include <QFile>

namespace webtest {

// Names and values are paired by position, so both lists need the same length and order; columns
// not named are left unset. The table name goes into the SQL as it stands. The recordset is opened
// with optimistic locking because a read-only one takes no new rows, and AddNew with names and
// values posts the row without a call to Update.
void AddRow(ado::Connection& conn, const QString& table, const QStringList& names, const QVariantList& values) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("SELECT * FROM ") + table, conn, ado::adOpenKeyset, ado::adLockOptimistic);
    rs.AddNew(names, values);
    rs.Close();
}

// Needs an open connection to a database that does not have these tables yet; a second call on the
// same one would fail at CREATE TABLE Items.
void CreateWebFixture(ado::Connection& conn) {
    for (const QString& statement : catalog::ConfigSchema::createStatements(conn.Target()))
        conn.ExecuteNative(statement);
    conn.Execute(QStringLiteral("CREATE TABLE Items (Id INTEGER PRIMARY KEY, Title VARCHAR(200), Body TEXT, "
                                "Pic1 VARCHAR(100), Pic2 VARCHAR(100), Pic3 VARCHAR(100), Author VARCHAR(50))"));
    // Odd items get a body in two parts around a <BR>, even ones a single part: item 1 reads
    // "First part of 1.<BR>More about 1.", item 2 "Only part of 2.". One arg() call fills both
    // places of %1. Only item 2 has a picture, and Pic2 and Pic3 stay unset in all ten.
    for (int i = 1; i <= 10; ++i)
        AddRow(conn, QStringLiteral("Items"),
               {QStringLiteral("Id"), QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("Pic1"),
                QStringLiteral("Author")},
               {i, QStringLiteral("Item %1").arg(i),
                i % 2 ? QStringLiteral("First part of %1.<BR>More about %1.").arg(i)
                      : QStringLiteral("Only part of %1.").arg(i),
                i == 2 ? QVariant(QStringLiteral("pics/item2.gif")) : vb::Null(), QStringLiteral("Ann Lee")});

    const QStringList catalog{QStringLiteral("qzCatalogId"), QStringLiteral("qzCatalogType"),
                              QStringLiteral("qzDataSource"), QStringLiteral("qzWebSettingId"),
                              QStringLiteral("qzWebTemplate")};
    // Sorted by Id, so that the items on a given page are the same on each run and on each engine.
    const QString items = QStringLiteral("SELECT Id, Title, Body, Pic1, Pic2, Pic3, Author FROM Items ORDER BY Id");
    const QString table = QStringLiteral("qzUserConfigCatalog");
    // The complete case: settings row 1 exists, its question 1 exists, and a template is named.
    AddRow(conn, table, catalog, {kNews, QStringLiteral("M"), items, 1, QStringLiteral("news.asp")});
    // Settings row 2 exists but points to question 99, which is not added below.
    AddRow(conn, table, catalog, {kNoQuestion, QStringLiteral("M"), items, 2, vb::Null()});
    // Only settings rows 1 and 2 are added, so number 42 finds none.
    AddRow(conn, table, catalog, {kNoSettings, QStringLiteral("M"), items, 42, vb::Null()});
    // The placeholder stands here three times, the last in lower case, so replacing only the first
    // one, or only the exact spelling, leaves SQL that cannot run.
    AddRow(conn, table, catalog,
           {kPlaceholders, QStringLiteral("M"),
            QStringLiteral("SELECT * FROM Items WHERE Id = {@CurWebPage} OR Id = {@CurWebPage} OR Id = {@curwebpage}"),
            2, vb::Null()});
    // The query is valid but finds nothing, as the Ids run from 1 to 10.
    AddRow(conn, table, catalog,
           {kEmpty, QStringLiteral("M"), QStringLiteral("SELECT * FROM Items WHERE Id < 0"), 1, vb::Null()});

    // The two rows below give their 29 values by position in this list. A column added or moved
    // here must be added or moved in both, or the values after it land in the wrong columns.
    const QStringList settings{QStringLiteral("qzWebSettingId"),       QStringLiteral("qzLinkText"),
                               QStringLiteral("qzKeyField"),           QStringLiteral("qzTitleField"),
                               QStringLiteral("qzContentField"),       QStringLiteral("qzImage1Field"),
                               QStringLiteral("qzImage2Field"),        QStringLiteral("qzImage3Field"),
                               QStringLiteral("qzHeader1Field"),       QStringLiteral("qzHeader1Prompt"),
                               QStringLiteral("qzHeaderRowBgColor"),   QStringLiteral("qzTableDarkColor"),
                               QStringLiteral("qzTableLightColor"),    QStringLiteral("qzForceLink"),
                               QStringLiteral("qzTitleColor"),         QStringLiteral("qzTitleSize"),
                               QStringLiteral("qzTitleBgColor"),       QStringLiteral("qzContentSize"),
                               QStringLiteral("qzContentColor"),       QStringLiteral("qzContentBgColor"),
                               QStringLiteral("qzTableBorderColor"),   QStringLiteral("qzTableBannerText"),
                               QStringLiteral("qzTableBannerColor"),   QStringLiteral("qzTableBannerSize"),
                               QStringLiteral("qzTableBannerBgColor"), QStringLiteral("qzItemBorderColor"),
                               QStringLiteral("qzItemsPerPage"),       QStringLiteral("qzShowMailThis"),
                               QStringLiteral("qzQuestionId")};
    const QString webSettings = QStringLiteral("qzZSystemWebCatSettings");
    // Has all fields filled. The key field is written with its table, Items.Id, while the catalog
    // query returns it as plain Id. With 4 items per page, the ten items make three pages of 4, 4
    // and 2.
    AddRow(conn, webSettings, settings,
           {1,
            QStringLiteral("Read more"),
            QStringLiteral("Items.Id"),
            QStringLiteral("Title"),
            QStringLiteral("Body"),
            QStringLiteral("Pic1"),
            QStringLiteral("Pic2"),
            QStringLiteral("Pic3"),
            QStringLiteral("Author"),
            QStringLiteral("By"),
            255,
            16711680,
            16711680,
            false,
            0,
            3,
            16777215,
            2,
            0,
            15658734,
            8421504,
            QStringLiteral("News (latest)"),
            16777215,
            4,
            8388608,
            12632256,
            4,
            true,
            1});
    // The sparse counterpart: no picture or header fields, a null header row colour, 0 items per
    // page, no mail link and question 99. It does set qzForceLink, which row 1 leaves off.
    AddRow(conn, webSettings, settings,
           {2,
            QStringLiteral("More"),
            QStringLiteral("Id"),
            QStringLiteral("Title"),
            QStringLiteral("Body"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            vb::Null(),
            65280,
            16711680,
            true,
            255,
            2,
            0,
            1,
            0,
            0,
            0,
            QStringLiteral("Other"),
            0,
            3,
            0,
            0,
            0,
            false,
            99});

    const QStringList question{QStringLiteral("qzQuestionId"),        QStringLiteral("qzSurveyQuestion"),
                               QStringLiteral("qzSurvey1Prompt"),     QStringLiteral("qzSurvey2Prompt"),
                               QStringLiteral("qzSurvey3Prompt"),     QStringLiteral("qzSurvey4Prompt"),
                               QStringLiteral("qzSurveyShowResults"), QStringLiteral("qzSurveyReadComments")};
    // The only question there is, and the one settings row 1 refers to. Showing results and
    // reading comments are both on.
    AddRow(conn, QStringLiteral("qzZSystemWebRateQuestions"), question,
           {1, QStringLiteral("How useful was it?"), QStringLiteral("Very"), QStringLiteral("Quite"),
            QStringLiteral("A little"), QStringLiteral("Not at all"), true, true});

    // Item 1: answers 1, 2, 3, 3; item 2: one rating of answer 2, and a comment.
    const QStringList rate{QStringLiteral("qzContentId"),  QStringLiteral("qzCatalogId"),
                           QStringLiteral("qzQuestionId"), QStringLiteral("qzRateFirst"),
                           QStringLiteral("qzRateSecond"), QStringLiteral("qzRateThird"),
                           QStringLiteral("qzRateFourth")};
    const QString rates = QStringLiteral("qzZSystemWebRate");
    // Each row is one vote, with a 1 in the column of the answer chosen and 0 in the others.
    // Summed for item 1 and question 1, the four rows give 1, 1, 2 and 0, that is 25, 25, 50 and 0
    // per cent.
    AddRow(conn, rates, rate, {1, kNews, 1, 1, 0, 0, 0});
    AddRow(conn, rates, rate, {1, kNews, 1, 0, 1, 0, 0});
    AddRow(conn, rates, rate, {1, kNews, 1, 0, 0, 1, 0});
    AddRow(conn, rates, rate, {1, kNews, 1, 0, 0, 1, 0});
    AddRow(conn, rates, rate, {2, kNews, 1, 0, 1, 0, 0});
    AddRow(conn, rates, rate, {1, kNews, 2, 1, 0, 0, 0}); // another question: not counted
    // Carries the same item, catalog and question numbers as the single vote for item 2, so that
    // item has both a rating and a comment, while item 1 has votes only.
    AddRow(conn, QStringLiteral("qzZSystemWebComment"),
           {QStringLiteral("qzContentId"), QStringLiteral("qzCatalogId"), QStringLiteral("qzQuestionId"),
            QStringLiteral("qzName"), QStringLiteral("qzComment")},
           {2, kNews, 1, QStringLiteral("Ann"), QStringLiteral("Good read.")});
}

QString CreateWebFixtureFile(const QString& file) {
    // Removes what an earlier run left, since the tables can be created only once. The result is
    // ignored because there is often no file to remove.
    QFile::remove(file);
    const QString cs = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    ado::Connection::CreateDatabase(cs);
    ado::Connection conn;
    conn.Open(cs);
    CreateWebFixture(conn);
    conn.Close();
    // The connection is closed by now; the caller opens its own with this string.
    return cs;
}

} // namespace webtest
