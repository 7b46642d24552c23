// The branding record: its bytes, the kept tabs read back in order, a damaged or foreign
// record, and SYSTEM's password kept only as a hash.
#include "branding/BrandingRecord.h"

#include "core/clsEncodeEncr.h"

#include <gtest/gtest.h>

using branding::BrandingRecord;

TEST(BrandingRecord, ANewRecordIsTheHeaderAndNoTab)
{
    const QByteArray bytes = BrandingRecord().record();
    EXPECT_EQ(bytes.toHex(' ').toUpper(),
              QByteArray("F8 11 FF FF FF 00 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF"));
    BrandingRecord back;
    back.LoadBranding(bytes);
    EXPECT_TRUE(back.IsLoaded());
    EXPECT_EQ(back.TabsUBound(), -1);
    EXPECT_EQ(back.lngPackageBgColor3(), 0xFFFFFF);
}

TEST(BrandingRecord, KeptTabsReadBackInOrderAfterThePicture)
{
    BrandingRecord r;
    r.setPackageBgColor3(0x336699);
    r.setPackageDisplayName(QStringLiteral("Demo"));
    r.setAboutImageType(QStringLiteral("png"));
    r.setAboutBg(QByteArray(1000, 'x'));
    r.setTabsUBound(3);
    for (int i = 0; i <= 3; ++i) {
        r.SetTabPageTitle(i, QStringLiteral("Tab %1").arg(i));
        r.SetTab(i, QByteArray("page ") + QByteArray::number(i));
    }
    r.TabDel(1);
    EXPECT_EQ(r.GetTabCaption(1), QStringLiteral("Tab 1"));
    EXPECT_TRUE(r.GetTab(1).isEmpty());

    BrandingRecord back;
    back.LoadBranding(r.record());
    ASSERT_TRUE(back.IsLoaded());
    EXPECT_EQ(back.lngPackageBgColor3(), 0x336699);
    EXPECT_EQ(back.strPackageDisplayName(), QStringLiteral("Demo"));
    EXPECT_EQ(back.strAboutImageType(), QStringLiteral("png"));
    EXPECT_EQ(back.AboutBg().size(), 1000);
    ASSERT_EQ(back.TabsUBound(), 2);
    const char* kept[] = {"0", "2", "3"};
    for (int i = 0; i <= 2; ++i) {
        EXPECT_EQ(back.GetTabCaption(i), QStringLiteral("Tab ") + QLatin1String(kept[i]));
        EXPECT_EQ(back.GetTab(i), QByteArray("page ") + kept[i]);
    }
    // Outside the tabs nothing is read or changed.
    EXPECT_TRUE(back.GetTab(5).isEmpty());
    back.SetTabPageTitle(-1, QStringLiteral("x"));
    EXPECT_EQ(back.GetTabCaption(-1), QString());
}

TEST(BrandingRecord, ForeignDamagedAndOverfullRecords)
{
    QByteArray foreign = BrandingRecord().record();
    foreign[0] = char(0xF9);
    BrandingRecord a;
    a.LoadBranding(foreign);
    EXPECT_FALSE(a.IsLoaded());

    // Cut inside its tab: the reader goes on with what is there.
    BrandingRecord full;
    full.setTabsUBound(0);
    full.SetTabPageTitle(0, QStringLiteral("Sales"));
    full.SetTab(0, QByteArray(300, 'p'));
    BrandingRecord cut;
    cut.LoadBranding(full.record().left(40));
    EXPECT_TRUE(cut.IsLoaded());
    EXPECT_EQ(cut.GetTabCaption(0), QStringLiteral("Sales"));

    // A picture block claiming 2 GB holds what the record has and nothing more.
    QByteArray huge = BrandingRecord().record();
    huge.replace(16, 4, QByteArray::fromHex("FFFFFF7F"));
    BrandingRecord h;
    h.LoadBranding(huge);
    EXPECT_TRUE(h.IsLoaded());
    EXPECT_LE(h.AboutBg().size(), huge.size());

    // 250 tabs are more than a reader takes: none is read.
    QByteArray many = BrandingRecord().record();
    many.chop(4);
    many.append(QByteArray::fromHex("FA000000"));
    BrandingRecord b;
    b.LoadBranding(many);
    EXPECT_TRUE(b.IsLoaded());
    EXPECT_EQ(b.TabsUBound(), -1);
}

TEST(BrandingRecord, SystemPasswordIsKeptAsAHash)
{
    BrandingRecord r;
    r.setSystemPassword(QStringLiteral("  Secret-1 "));
    const QByteArray bytes = r.record();
    EXPECT_FALSE(bytes.contains(clsEncodeEncr().EncodeString(QStringLiteral("Secret-1")).toLatin1()));
    EXPECT_FALSE(bytes.contains("Secret-1"));
    BrandingRecord back;
    back.LoadBranding(bytes);
    EXPECT_TRUE(back.IsSystemPassword(QStringLiteral("secret-1")));
    EXPECT_TRUE(back.IsSystemPassword(QStringLiteral("Secret-1 ")));
    EXPECT_FALSE(back.IsSystemPassword(QStringLiteral("Secret-2")));
    EXPECT_FALSE(back.IsSystemPassword(QString()));

    // A record of before keeps the password itself, encoded: it still compares.
    BrandingRecord old;
    QByteArray plain = BrandingRecord().record();
    const QByteArray encoded = clsEncodeEncr().EncodeString(QStringLiteral("Old-Pw")).toLatin1();
    plain.replace(10, 2, QByteArray(1, char(encoded.size())) + QByteArray(1, '\0') + encoded);
    old.LoadBranding(plain);
    EXPECT_TRUE(old.IsSystemPassword(QStringLiteral("old-pw")));
    EXPECT_FALSE(old.IsSystemPassword(QStringLiteral("other")));
}
