// The program's icon library by name, its splash, and the program icon routines.
#include "core/Icons.h"
#include "core/PictureBox.h"
#include "platform/com/Objects.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

TEST(clsIcons, NumberedPicturesAndTheSplashByName) {
    // The library has to be registered before CreateObject can find the class by its name.
    modMain::RegisterIconLibrary();
    std::unique_ptr<QObject> icons = com::CreateObject(QStringLiteral("prjIcons.clsIcons"));
    const int max = com::CallMethod(icons.get(), QStringLiteral("GetPictureMax")).toInt();
    EXPECT_GE(max, 543);
    for (int n : {1, 2, 31, 56, 63, 115, 543, max}) {
        // The picture calls take no argument. The number is state kept in the object, so it has to
        // be set before GetPicture16 or GetPicture32.
        com::SetProperty(icons.get(), QStringLiteral("intIndex"), n);
        const QPixmap small = com::CallMethod(icons.get(), QStringLiteral("GetPicture16")).value<QPixmap>();
        const QPixmap large = com::CallMethod(icons.get(), QStringLiteral("GetPicture32")).value<QPixmap>();
        EXPECT_EQ(small.size(), QSize(16, 16)) << n;
        // GetPicture32 gives pictures of 28 x 28, whatever its name suggests.
        EXPECT_EQ(large.size(), QSize(28, 28)) << n;
    }
    // The named pictures differ from each other.
    EXPECT_NE(clsIcons::Picture(1, 28).toImage(), clsIcons::Picture(2, 28).toImage());
    EXPECT_NE(clsIcons::Picture(31, 28).toImage(), clsIcons::Picture(63, 28).toImage());
    // The designer's screens each have a picture of their own, at both sizes.
    QList<QImage> seen;
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 120, 152, 431, 500, 520}) {
        for (int size : {16, 28}) {
            const QImage image = clsIcons::Picture(n, size).toImage();
            ASSERT_EQ(image.size(), QSize(size, size)) << n;
            // Both sizes are checked for their dimensions, but the pictures are compared with each
            // other at 28 alone.
            if (size == 28) {
                EXPECT_FALSE(seen.contains(image)) << n;
                seen << image;
            }
        }
    }
    // Valid numbers run from 1 to max. The property accepts a number outside that range; the error
    // comes when the picture is fetched.
    for (int bad : {0, max + 1}) {
        com::SetProperty(icons.get(), QStringLiteral("intIndex"), bad);
        EXPECT_THROW(com::CallMethod(icons.get(), QStringLiteral("GetPicture16")), vb::Error) << bad;
    }

    // A command takes two steps: strCmd names it and Run carries it out.
    com::SetProperty(icons.get(), QStringLiteral("strCmd"), QStringLiteral("SPLASH_ON"));
    com::CallMethod(icons.get(), QStringLiteral("Run"));
    ASSERT_TRUE(clsIcons::splash());
    EXPECT_TRUE(clsIcons::splash()->isVisible());
    com::SetProperty(icons.get(), QStringLiteral("strCmd"), QStringLiteral("SPLASH_OFF"));
    com::CallMethod(icons.get(), QStringLiteral("Run"));
    // No event loop runs in the test, so deferred deletions are delivered by hand before the
    // splash pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(clsIcons::splash());
}

// The result says whether a picture was added. Keys ignore case, so "mainicon" finds the entry
// made as "MAINICON", the call returns false and the count stays 1.
TEST(clsIcons, ProgramIconJoinsTheListOnceUnderItsKey) {
    PictureBox box;
    QWidget window;
    vb::Collection<QPixmap> list;
    EXPECT_TRUE(modMain::AddProgramIcon(&box, list, QStringLiteral("MAINICON"), &window));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(QStringLiteral("MAINICON")).size(), QSize(16, 16));
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(modMain::AddProgramIcon(&box, list, QStringLiteral("mainicon"), &window));
    EXPECT_EQ(list.Count(), 1);

    QLabel image;
    modMain::ShowProgramIcon(&box, &image);
    // The label gets the icon at 32 x 32, while the list above holds it at 16 x 16.
    EXPECT_EQ(image.pixmap().size(), QSize(32, 32));
}

} // namespace
