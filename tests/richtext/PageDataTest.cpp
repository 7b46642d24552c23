/*
 * Checks the server page text that is built from a catalog's configuration: session variables for
 * the grid, then a redirect. The configuration comes as lines joined by CR LF, each a
 * comma-separated record that starts with its kind. The first test compares a complete page and
 * then leaves out one record; the second gives input with nothing usable in it. The call is static
 * and returns the text, so the tests share no state and can run in any order.
 */
#include "richtext/CGenerateHTML.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// A catalog line (source "T" and title "T" encoded), one shown text field "A" and the
// add/edit flags: the whole text, byte for byte.
TEST(PageData, WholeTextJoinedByCrLf) {
    const QString xc = QStringLiteral("XC,1,,,45,,,,,,,,,,45");
    // The list starts as 63 empty strings, so the entries not set below still give their commas
    // when joined and each value keeps its position in the record.
    QStringList xd(63);
    xd[0] = "XD", xd[1] = "1", xd[4] = "14", xd[5] = "15", xd[15] = "14", xd[16] = "13", xd[23] = "13", xd[47] = "03";
    QStringList xg(27);
    xg[0] = "XG", xg[1] = "1", xg[24] = "45275756", xg[26] = "6416C63756";
    const QString config = QStringList{xc, xd.join(','), xg.join(','), "XA,1"}.join("\r\n");
    // The encoded values 45, 15 and 14 go into the page as they are, without being decoded.
    const QString expected = QStringLiteral("<%\r\n"
                                            "Session(\"dbTitle\") = \"45\"\r\n"
                                            "Session(\"dbRs\") = \"45\"\r\n"
                                            "Session(\"dbFieldPrompts\") = \"15\"\r\n"
                                            "Session(\"dbFieldNames\") = \"14\"\r\n"
                                            "Session(\"dbCat\") = 4\r\n"
                                            "Session(\"dbSys\") = 0\r\n"
                                            "Session(\"dbKeysList\") = \"0\"\r\n"
                                            "Session(\"dbDataType\") = \"A\"\r\n"
                                            "Session(\"dbTypeShow\") = \"A\"\r\n"
                                            "Session(\"dbDispList\") = \"1\"\r\n"
                                            "Session(\"dbSearchFd\") = \"1\"\r\n"
                                            "Session(\"dbMaskList\") = \"\"\r\n"
                                            "Session(\"dbCanAdd\") = 1\r\n"
                                            "Session(\"dbCanEdit\") = 0\r\n"
                                            "Session(\"dbPickCol\") = \"\"\r\n"
                                            "Session(\"dbPickRep\") = \"\"\r\n"
                                            "Session(\"dbPickLnk\") = \"\"\r\n"
                                            "Session(\"dbPickRs\") = \"\"\r\n"
                                            "Response.Redirect \"../qzGrid.asp?s=\"&request.querystring(\"s\")\r\n"
                                            "%>");
    // The first two arguments show up directly in the text, 4 as dbCat and false as dbSys = 0.
    EXPECT_EQ(CGenerateHTML::MakePageData(4, false, config), expected);
    // 20 breaks for 21 lines: there is none after the closing %>.
    EXPECT_EQ(expected.count("\r\n"), 20);

    // Without the XG line one empty line stands for the two flags: 20 lines.
    const QString noXG = CGenerateHTML::MakePageData(4, false, QStringList{xc, xd.join(','), "XA,1"}.join("\r\n"));
    EXPECT_EQ(noXG.count("\r\n"), 19);
    // The empty line stands between dbMaskList and dbPickCol, the place where dbCanAdd and
    // dbCanEdit were.
    EXPECT_TRUE(noXG.contains("\"\"\r\n\r\nSession(\"dbPickCol\")"));
    // Matches a line feed with no carriage return before it, so every line must end in the full
    // pair.
    EXPECT_FALSE(noXG.contains(QRegularExpression("[^\\r]\\n")));
}

TEST(PageData, NothingToReadStillGivesEveryLine) {
    for (const QString& config :
         {QString(), QStringLiteral("XC,1"), QStringLiteral("XA"), QStringLiteral("\r\n,,\r\nXA,")}) {
        // The category and the flag come from the arguments, so they are written even when the
        // configuration is empty, cut short or only commas. A negative category is passed on
        // unchanged.
        const QString text = CGenerateHTML::MakePageData(-3, true, config);
        // 19 breaks, as in the case above without its XG line, because none of these texts has
        // one.
        EXPECT_EQ(text.count("\r\n"), 19) << config.toStdString();
        EXPECT_TRUE(text.contains("Session(\"dbCat\") = -3\r\nSession(\"dbSys\") = 1\r\n"));
        EXPECT_TRUE(text.endsWith("%>"));
    }
}
