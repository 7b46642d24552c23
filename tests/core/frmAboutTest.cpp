// The about boxes and the package splash, rendered offscreen at 96 dpi.
#include "Screenshots.h"
#include "core/BrandingInfo.h"
#include "core/PackageInfo.h"
#include "core/PictureBox.h"
#include "core/SessionState.h"
#include "core/frmAbout.h"
#include "platform/win/Shell.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lets the tests state sizes in twips: at 96 dpi a form of 347 by 223 pixels reads as 5205 by
// 3345.
QSize twipsSize(const QWidget* w) { return win::PixelsToTwips(QRect(QPoint(), w->size())).size(); }

// Builds a one-colour PNG in memory, so the tests need no picture files. The buffer writes
// straight into bytes and must be open before the image is saved to it.
QByteArray pngOf(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Branding that counts as loaded and whose picture type, bytes and colour a test can change
// between forms.
struct Branding : BrandingInfo {
    QString type;
    QByteArray bytes;
    int colour = 0xFFFFFF;
    bool IsLoaded() const override { return true; }
    QByteArray AboutBg() const override { return bytes; }
    QString strAboutImageType() const override { return type; }
    int lngPackageBgColor1() const override { return colour; }
};

// Overrides just what the splash test looks at and leaves the rest to EmptyPackageInfo.
struct Package : EmptyPackageInfo {
    QByteArray bytes;
    bool IsLoaded() const override { return true; }
    QString strSplashImageType() const override { return QStringLiteral("png"); }
    QByteArray SplashBg() const override { return bytes; }
    int lngPackageBgColor2() const override { return 0x00FFFF; }
};

TEST(frmAbout, SizesVersionAndLinks) {
    EXPECT_EQ(frmAbout::VersionText(4, 0, 8), QStringLiteral("Version 4.0.8"));
    frmAbout form;
    form.show();
    EXPECT_EQ(twipsSize(&form), QSize(4380, 4635));
    EXPECT_EQ(win::PixelsToTwips(form.versionLabel()->geometry()), QRect(2520, 240, 1695, 255));
    EXPECT_TRUE(form.versionLabel()->text().startsWith(QStringLiteral("Version ")));
    EXPECT_TRUE(form.versionLabel()->font().bold());
    EXPECT_EQ(win::PixelsToTwips(form.linkLabel(1)->geometry()).topLeft(), QPoint(1200, 2040));
    EXPECT_EQ(win::PixelsToTwips(form.linkLabel(4)->geometry()).topLeft(), QPoint(1200, 2400));
    EXPECT_EQ(form.linkLabel(4)->toolTip(), QStringLiteral("We want to hear from you..."));
    EXPECT_EQ(win::PixelsToTwips(form.findChild<QPushButton*>(QStringLiteral("cmdOK"))->geometry()),
              QRect(2400, 3360, 810, 345));
    qztest::saveScreenshot(&form, QStringLiteral("about"));

    QList<QUrl> opened;
    // Collects the addresses instead of starting a browser or mail program; returning true reports
    // that the opening worked.
    win::setDesktopOpener([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // Link 1 goes through a real mouse click, 4 and 2 straight to the handler. Index 2 opens
    // nothing, so three calls leave two addresses.
    QTest::mouseClick(form.linkLabel(1), Qt::LeftButton);
    form.Label1Click(4);
    form.Label1Click(2);
    // The opener refers to the local list, so it is removed before the list goes out of scope.
    win::setDesktopOpener(nullptr);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));

    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // Escape has closed the form, so it must be shown again before Return can be tried.
    form.show();
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
}

TEST(frmAboutApp, PictureAreaAndCentredButtonWithAndWithoutBranding) {
    SessionState& s = Session();
    s.gstrAppTitle = QStringLiteral("Orders");
    auto branding = std::make_shared<Branding>();
    // The middle case has branding with picture bytes but no picture type: the colour applies and
    // no picture appears.
    const struct {
        bool loaded;
        QString type;
        int colour;
        bool picture;
    } cases[] = {
        {false, QString(), 0, false},
        {true, QString(), 0x336699, false},
        {true, QStringLiteral("png"), 0x336699, true},
    };
    for (const auto& c : cases) {
        branding->type = c.type;
        branding->colour = c.colour;
        // The bytes are a valid PNG in each case, which leaves the type and the presence of
        // branding to decide whether a picture shows.
        branding->bytes = pngOf(QSize(200, 100), QColor(200, 30, 30));
        s.goBranding = c.loaded ? std::shared_ptr<BrandingInfo>(branding) : nullptr;
        // A new form for each case, made and filled after the session holds that case's branding.
        frmAboutApp form;
        form.Fill();
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("About Orders"));
        EXPECT_EQ(twipsSize(&form), QSize(5205, 3345));
        // The picture area covers the whole form, 5205 / 15 by 3345 / 15 pixels, and does not
        // shrink to the 200 by 100 picture.
        EXPECT_EQ(form.imgAbout->geometry(), QRect(0, 0, 347, 223));
        EXPECT_EQ(win::PixelsToTwips(form.cmdOk->geometry()).size(), QSize(1050, 405));
        EXPECT_EQ(win::PixelsToTwips(form.cmdOk->y()), 2760);
        // Compared in pixels with integer division: (347 - 70) / 2 = 138.
        EXPECT_EQ(form.cmdOk->x(), (form.width() - form.cmdOk->width()) / 2);
        if (c.loaded) {
            EXPECT_EQ(form.imgAbout->backColor(), c.colour);
        }
        EXPECT_EQ(form.imgAbout->currentImage().isNull(), !c.picture);
        if (c.picture)
            qztest::saveScreenshot(&form, QStringLiteral("about_app"));
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
    }
    s.goBranding.reset();
}

TEST(frmSplashApp, PictureAreaIsAlways518By343) {
    auto package = std::make_shared<Package>();
    package->bytes = pngOf(QSize(800, 600), QColor(30, 120, 60));
    Session().goPackage = package;
    QWidget owner;
    // The test does not delete the splash itself; the QPointer turns null if the window is
    // destroyed elsewhere.
    QPointer<frmSplashApp> splash = frmSplashApp::ShowForm(&owner);
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(twipsSize(splash), QSize(7770, 5145));
    // 518 by 343 pixels is the whole form, 7770 by 5145 twips, although the picture is 800 by 600.
    EXPECT_EQ(splash->imgSplash->geometry(), QRect(0, 0, 518, 343));
    EXPECT_EQ(splash->imgSplash->backColor(), 0x00FFFF);
    EXPECT_FALSE(splash->imgSplash->currentImage().isNull());
    qztest::saveScreenshot(splash, QStringLiteral("splash_app"));
    Session().goPackage.reset();
}

} // namespace
