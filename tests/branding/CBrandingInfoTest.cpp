// The branding object: its record through a save and a load, the system password and
// the start-up row on SQLite and PostgreSQL.
#include "branding/CBrandingInfo.h"
#include "BrandingTestSupport.h"
#include "catalog/CatalogTestDb.h"
#include "catalog/ConfigReaders.h"
#include "catalog/seed/CreateDatabase.h"
#include "core/CLang.h"
#include "core/CZipTool.h"
#include "core/StdFont.h"
#include "core/clsEncodeEncr.h"
#include "platform/ado/Recordset.h"
#include "support/TestSupport.h"

#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ado::SqlTarget;

// The record keeps only the tabs that were not deleted and closes the gap between them, so the tab
// numbers after a load can differ from those before the save.
TEST(CBrandingInfo, RecordRoundTripsTabsPictureAndTableResizing) {
    CBrandingInfo b;
    b.setTabsUBound(1);
    b.SetTabPageTitle(0, QStringLiteral("Home"));
    b.SetTab(0, QByteArray("doc0"));
    b.SetTab(1, QByteArray("doc1"));
    b.setTabsUBound(3); // keeps tabs 0 and 1, adds two empty ones
    EXPECT_EQ(b.GetTab(1), QByteArray("doc1"));
    EXPECT_TRUE(b.GetTab(3).isEmpty());
    // Deleting empties the page and takes the tab out of the record, but the other tabs keep their
    // numbers until the record is loaded again.
    b.TabDel(1);
    EXPECT_TRUE(b.GetTab(1).isEmpty());
    // A deleted tab still takes a title, yet that does not bring it back: the count below leaves
    // it out.
    b.SetTabPageTitle(1, QStringLiteral("Gone"));
    EXPECT_EQ(b.GetTabPageTitle(1), QStringLiteral("Gone"));
    // This is the last index of the kept tabs, not their number: of tabs 0 to 3, tab 1 is deleted,
    // and the three that stay are numbered 0 to 2 in the record.
    EXPECT_EQ(b.TabsCount(), 2);
    b.SetTab(5, QByteArray("x")); // out of range: nothing
    EXPECT_TRUE(b.GetTab(5).isEmpty());
    QByteArray about(1000, 'a');
    b.setAboutBg(about);
    b.setStrAboutImageType(QStringLiteral(" png "));
    EXPECT_EQ(b.strAboutImageType(), QStringLiteral("png"));

    CBrandingInfo back;
    back.LoadBranding(b.ToBytes());
    EXPECT_TRUE(back.IsLoaded());
    EXPECT_EQ(back.AboutBg(), about);
    ASSERT_EQ(back.TabsUBound(), 2);
    EXPECT_EQ(back.GetTabPageTitle(0), QStringLiteral("Home"));
    EXPECT_EQ(back.GetTab(0), QByteArray("doc0"));
    // Tab 1 is now the old tab 2, which was never given a page; "doc1" went with the deleted tab.
    EXPECT_TRUE(back.GetTab(1).isEmpty());
    // Saved again, the record reads back the same.
    EXPECT_EQ(back.ToBytes(), b.ToBytes());
}

TEST(CBrandingInfo, SystemPasswordIsHashedAndComparedWithoutCase) {
    CBrandingInfo b;
    b.setStrPackageSystemPass(QStringLiteral("  Secret "));
    const QByteArray record = b.ToBytes();
    // The password is trimmed before it is hashed, so the trimmed word is looked for, both encoded
    // and in clear.
    EXPECT_FALSE(record.contains(clsEncodeEncr().EncodeString(QStringLiteral("Secret")).toLatin1()));
    EXPECT_FALSE(record.contains("Secret"));
    CBrandingInfo back;
    back.LoadBranding(record);
    EXPECT_TRUE(back.HasSystemPassword());
    EXPECT_TRUE(back.IsSystemPassword(QStringLiteral("SECRET")));
    EXPECT_TRUE(back.IsSystemPassword(QStringLiteral("secret ")));
    EXPECT_FALSE(back.IsSystemPassword(QStringLiteral("secrets")));
    EXPECT_FALSE(back.IsSystemPassword(QString()));

    // A password of blanks trims to nothing and removes the one set before; from then on the empty
    // string is what matches.
    b.setStrPackageSystemPass(QStringLiteral("   "));
    EXPECT_FALSE(b.HasSystemPassword());
    EXPECT_TRUE(b.IsSystemPassword(QString()));
}

TEST(CBrandingInfo, MoreTabsThanAReaderTakesAreRefused) {
    qztest::dialogs().expectMsgBox();
    CBrandingInfo b;
    // This is an upper bound counted from 0, so it makes one tab more than kMaxTabs. The refusal
    // needs no open connection.
    b.setTabsUBound(CBrandingInfo::kMaxTabs);
    EXPECT_FALSE(b.SaveBranding(ado::Connection()));
    EXPECT_EQ(qztest::dialogs().messages(), QStringList{QStringLiteral("A start page can have at most 250 tabs.")});
    // The limit applies to the tabs kept: with one deleted, kMaxTabs are left and a record is
    // made.
    b.TabDel(0);
    EXPECT_EQ(b.ToBytes().size() > 0, true);
}

// Runs each test on a new configuration database, once for SQLite and once for PostgreSQL. The
// tests look at the stored row itself through rows(), which also leaves the row's qzLD in m_ld.
class BrandingRow : public ::testing::TestWithParam<SqlTarget> {
protected:
    void SetUp() override { qztest::openConfigDatabase(GetParam(), m_dir.path(), m_target, m_conn); }
    void TearDown() override { m_conn.Close(); }

    // Gives qzConfig of each row -1 as hex, so the list's length is also the number of rows. A
    // query that finds no row leaves m_ld as it was.
    QStringList rows(const QString& table) {
        ado::Recordset rs = m_conn.Execute(
            QStringLiteral("SELECT qzCatalogId, qzConfig, qzLD FROM %1 WHERE qzCatalogId = -1").arg(table));
        QStringList out;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            m_ld = rs.Fields(2).Value().toByteArray();
            out << rs.Fields(1).Value().toByteArray().toHex();
        }
        return out;
    }

    // Members are destroyed from the last to the first, so the connection goes before the database
    // target, and the folder that may hold the file goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<qztest::NewDatabaseTarget> m_target;
    ado::Connection m_conn;
    QByteArray m_ld;
};

TEST_P(BrandingRow, SavingTwiceKeepsOneRowAndItsOtherColumns) {
    const QStringList systemBefore = rows(QStringLiteral("qzZSystemConfigCatalogXe"));
    // Without this row the first save has to insert one, and the second finds it and has to update
    // it.
    m_conn.Execute(QStringLiteral("DELETE FROM qzUserConfigCatalogXe WHERE qzCatalogId = -1"));
    CBrandingInfo b;
    b.setStrPackageDisplayName(QStringLiteral("Demo"));
    b.setStrPackageSystemPass(QStringLiteral("Secret"));
    ASSERT_TRUE(b.SaveBranding(m_conn)); // adds the row
    // Puts known bytes in a column that the branding does not own. A save that deleted the row and
    // inserted it anew would lose them.
    m_conn.Execute(
        QStringLiteral("UPDATE qzUserConfigCatalogXe SET qzConfig = %1 WHERE qzCatalogId = -1")
            .arg(GetParam() == SqlTarget::Sqlite ? QStringLiteral("X'0102'") : QStringLiteral("'\\x0102'::bytea")));
    b.setStrPackageDisplayName(QStringLiteral("Demo 2"));
    ASSERT_TRUE(b.SaveBranding(m_conn)); // changes it in place
    EXPECT_EQ(rows(QStringLiteral("qzUserConfigCatalogXe")), QStringList{QStringLiteral("0102")});
    // "PK" opens a zip archive: the record is stored zipped and has to be unzipped before it is
    // loaded.
    EXPECT_TRUE(m_ld.startsWith("PK"));
    EXPECT_EQ(rows(QStringLiteral("qzZSystemConfigCatalogXe")), systemBefore);

    CBrandingInfo back;
    back.LoadBranding(CZipTool().UnZipBytes(m_ld));
    EXPECT_EQ(back.strPackageDisplayName(), QStringLiteral("Demo 2"));
    EXPECT_TRUE(back.IsSystemPassword(QStringLiteral("secret")));
}

INSTANTIATE_TEST_SUITE_P(Backends, BrandingRow, ::testing::Values(SqlTarget::Sqlite, SqlTarget::Postgres),
                         [](const auto& info) { return info.param == SqlTarget::Sqlite ? "Sqlite" : "Postgres"; });

TEST(CBrandingInfo, TabStripTakesTheCaptionFontsCharacterSetOnlyWhenItHasOne) {
    CBrandingInfo b;
    b.setTabsUBound(0);
    // The language object is shared by the whole test program, so its font is kept here and put
    // back at the end.
    const std::shared_ptr<StdFont> previous = modMain::Lang().CaptionFont();
    auto font = std::make_shared<StdFont>();
    modMain::Lang().setCaptionFont(font);
    QTabWidget plain;
    b.InitTabControl(plain);
    EXPECT_FALSE(plain.property("FontCharset").isValid());
    // The language object holds this same font through the shared pointer, so the change reaches
    // it without setting the font again.
    font->Charset = 161;
    QTabWidget greek;
    b.InitTabControl(greek);
    EXPECT_EQ(greek.property("FontCharset").toInt(), 161);
    modMain::Lang().setCaptionFont(previous);
}
