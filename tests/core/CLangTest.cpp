// Interface texts: the built-in table, overrides from the language table, and the
// interface fonts from their settings.
#include "core/CLang.h"
#include "AppDatabase.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>
#include <set>

namespace {

// Gives each test its own database, open connection and CLang object. The database starts without
// a language table, so a test that needs one calls table() before InitLangFromTable().
class LanguageTable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        conn = qztest::newAppDatabase(dir);
    }
    // A language table without a key, so that the rows can be as untidy as a hand-made one.
    void table(const QStringList& rows) {
        // Dropping first lets one test call table() twice, the second call replacing all the rows
        // of the first.
        conn.Execute(QStringLiteral("DROP TABLE IF EXISTS qzZSystemLanguage"));
        conn.Execute(
            QStringLiteral("CREATE TABLE qzZSystemLanguage (qzKey VARCHAR(20), qzCaptionOverride VARCHAR(255))"));
        // A row is raw SQL for both values, with its own quotes, so that NULL can be passed
        // unquoted and blanks inside a key survive.
        for (const QString& row : rows)
            conn.Execute(
                QStringLiteral("INSERT INTO qzZSystemLanguage (qzKey, qzCaptionOverride) VALUES (%1)").arg(row));
    }
    // Declared before conn and so destroyed after it: the connection goes first, then the folder
    // with the database file.
    QTemporaryDir dir;
    ado::Connection conn;
    CLang lang;
};

TEST(CLang, BuiltInTextsCoverOneTo178WithTheirGaps) {
    // Numbers inside the range that have no text. 178 is one of them, so the last number with a
    // text is 177.
    const std::set<int> empty = {9,  29, 34, 35,  36,  37,  38,  39,  45,  46,  53, 54,
                                 55, 61, 95, 121, 128, 130, 132, 134, 137, 150, 178};
    CLang lang;
    // Runs past both ends of the table, because a number outside it must give an empty string as
    // well.
    for (int n = -5; n <= 180; ++n) {
        const bool inTable = n >= 1 && n <= 178 && !empty.count(n);
        EXPECT_EQ(!lang.GetLang(n).isEmpty(), inTable) << n;
    }
    const struct {
        int n;
        const char* text;
    } texts[] = {
        {1, "File"},
        {124, "File"},
        {3, "Edit"},
        {107, "Edit"},
        {6, "Print"},
        {127, "Print"},
        {17, "&Collapse All"},
        {18, "E&xpand All"},
        {40, "&Ok"},
        {100, "Compact And Repair MS Access Db"},
        {160, "%1 %2 is not in the list."},
        {169, "Please press <escape> to cancel the change, "},
        {172, "%1 Is Required."},
        {173, "Adding is not allowed until after the primary record has been added."},
        {174, "Tip Of The Day"},
        {175, "Next >>"},
        {177, "Show tips at startup"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(lang.GetLang(t.n), QString::fromLatin1(t.text)) << t.n;
}

TEST_F(LanguageTable, OverridesReplaceTextsAndUntidyRowsAreSkipped) {
    // The row with the key too large for a long stands before the one for ' 7 ', which shows that
    // the load continues after reporting a bad key.
    table({"'1', 'Fichier'", "'200', 'Extra'", "'0', 'zero'", "'-3', 'negative'", "'abc', 'not a number'", "'5', '   '",
           "'6', NULL", "'99999999999', 'too large'", "' 7 ', 'Vue'"});
    qztest::dialogs().expectMsgBox();
    lang.InitLangFromTable(conn);
    // One box for the whole load: the zero, negative and non-numeric keys and the blank or NULL
    // captions are passed over without a message.
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].text, QStringLiteral("Unable to determine long value for qzKey\rOverflow"));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbInformation);
    const struct {
        int n;
        const char* text;
    } expected[] = {
        {1, "Fichier"}, {124, "File"},        {200, "Extra"}, {0, ""},
        {-3, ""},       {5, "Print Preview"}, {6, "Print"},   {7, "Vue"},
    };
    // Overrides work by number, not by text: 1 becomes "Fichier" while 124 stays "File". 200 lies
    // beyond the built-in table and is still accepted, and ' 7 ' counts as 7.
    for (const auto& e : expected)
        EXPECT_EQ(lang.GetLang(e.n), QString::fromLatin1(e.text)) << e.n;

    // A second load holds exactly its own rows.
    table({"'2', 'Nouveau'"});
    lang.InitLangFromTable(conn);
    // "Fichier" came from the first table only, so the built-in text shows again.
    EXPECT_EQ(lang.GetLang(1), QStringLiteral("File"));
    EXPECT_EQ(lang.GetLang(2), QStringLiteral("Nouveau"));
}

TEST_F(LanguageTable, DuplicateKeyStopsTheLoadAndKeepsTheEarlierRows) {
    // 'A' and 'B' are stored before the second '1' fails. The load ends there, so 'D' is not
    // reached and text 3 stays "Edit".
    table({"'1', 'A'", "'2', 'B'", "'1', 'C'", "'3', 'D'"});
    qztest::dialogs().expectMsgBox();
    lang.InitLangFromTable(conn);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    const ui::DialogCall box = qztest::dialogs().calls()[0];
    EXPECT_EQ(
        box.text,
        QStringLiteral("Language Setting Error.\rThis key is already associated with an element of this collection"));
    EXPECT_EQ(box.flags, ui::vbOKOnly);
    EXPECT_EQ(lang.GetLang(1), QStringLiteral("A"));
    EXPECT_EQ(lang.GetLang(2), QStringLiteral("B"));
    EXPECT_EQ(lang.GetLang(3), QStringLiteral("Edit"));
}

TEST_F(LanguageTable, MissingTableKeepsBuiltInTextsSilently) {
    // table() was not called, so there is nothing to read. No box is announced with expectMsgBox()
    // either, since this case is no error for the user.
    lang.InitLangFromTable(conn);
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
    EXPECT_EQ(lang.GetLang(1), QStringLiteral("File"));
}

TEST(CLang, FontsFromTheirSettings) {
    // A setting is a name, optionally followed by a comma and a charset. "  Palatino , 161 " gives
    // the trimmed name and charset 161, but " Courier " without a comma keeps its blanks. In
    // "Georgia,161,9" the third part has no effect: the size stays 8. Empty settings fall back to
    // Tahoma for data and Arial for captions, while the menu font name stays empty.
    const struct {
        const char *menu, *data, *caption;
        const char *menuName, *dataDefault, *dataName;
        int dataCharset;
        const char *captionDefault, *captionName;
    } cases[] = {
        {"", "", "", "", "Tahoma", "Tahoma", 0, "Arial", "Arial"},
        {"Verdana, 204", "  Palatino , 161 ", " Courier ", "Verdana", "Palatino", "Palatino", 161, " Courier ",
         " Courier "},
        {"Verdana", "Georgia,161,9", "Times,238", "Verdana", "Georgia", "Georgia", 161, "Times", "Times"},
    };
    for (const auto& c : cases) {
        CLang lang;
        // The font objects do not exist until InitFontDefaults() has run.
        EXPECT_FALSE(lang.DataFont());
        lang.InitFontDefaults(QString::fromLatin1(c.menu), QString::fromLatin1(c.data), QString::fromLatin1(c.caption));
        ASSERT_TRUE(lang.DataFont() && lang.CaptionFont());
        EXPECT_EQ(lang.DefaultMenuFont(), QString::fromLatin1(c.menuName));
        EXPECT_EQ(lang.DefaultDataFont(), QString::fromLatin1(c.dataDefault));
        EXPECT_EQ(lang.DataFont()->Name, QString::fromLatin1(c.dataName));
        EXPECT_EQ(lang.DataFont()->Charset, c.dataCharset);
        EXPECT_EQ(lang.DataFont()->Size, 8);
        EXPECT_FALSE(lang.DataFont()->Bold);
        EXPECT_EQ(lang.DefaultCaptionFont(), QString::fromLatin1(c.captionDefault));
        EXPECT_EQ(lang.CaptionFont()->Name, QString::fromLatin1(c.captionName));
        EXPECT_EQ(lang.CaptionFont()->Size, 8);
    }
}

TEST(CLang, FontSettingThatCannotBeAppliedStopsTheRemainingSteps) {
    CLang lang;
    qztest::dialogs().expectMsgBox();
    // The name "Arial" is applied before "x" fails as a charset. The data font's size and the
    // whole caption font come later, so they keep the values of a new StdFont, although "Verdana"
    // was a good setting.
    lang.InitFontDefaults(QString(), QStringLiteral("Arial, x"), QStringLiteral("Verdana"));
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList{QStringLiteral("Default font initialization error.\rType mismatch")});
    const StdFont fresh;
    EXPECT_EQ(lang.DataFont()->Name, QStringLiteral("Arial"));
    EXPECT_EQ(lang.DataFont()->Size, fresh.Size);
    EXPECT_EQ(lang.CaptionFont()->Name, fresh.Name);
    EXPECT_EQ(lang.CaptionFont()->Size, fresh.Size);
}

TEST(CLang, FontPropertiesShareTheObjects) {
    CLang lang;
    lang.InitFontDefaults(QString(), QString(), QString());
    // The getter hands out the shared object, so a change through one call is seen by the next.
    lang.DataFont()->SetBold(true);
    EXPECT_TRUE(lang.DataFont()->Bold);
    auto mine = std::make_shared<StdFont>();
    lang.setCaptionFont(mine);
    // Changed after the setter call on purpose: CLang must hold this very object and not a copy.
    mine->Size = 12;
    EXPECT_EQ(lang.CaptionFont()->Size, 12);
}

} // namespace

namespace {

TEST(CLang, MenuFontOnAToolBar) {
    QToolBar bar;
    const QString own = bar.font().family();
    // This is the application's shared CLang, so its settings outlast the test; the second
    // InitFontDefaults() also takes the menu font away again for later users.
    CLang& lang = modMain::Lang();
    lang.InitFontDefaults(QStringLiteral(" Liberation Mono , 204"), QString(), QString());
    modMain::ApplyMenuFont(&bar);
    EXPECT_EQ(bar.font().family(), QStringLiteral("Liberation Mono"));
    lang.InitFontDefaults(QString(), QString(), QString());
    modMain::ApplyMenuFont(&bar);
    EXPECT_EQ(bar.font().family(), own);
    // An empty menu font must remove the toolbar's own font, not set an equal one. With the
    // attribute still set, the bar would no longer simply follow the inherited font.
    EXPECT_FALSE(bar.testAttribute(Qt::WA_SetFont));
}

} // namespace
