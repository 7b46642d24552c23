/*
 * Checks the conversion of stored colour numbers to RGB and the screen's work area in twips, both
 * against what Qt reports for the running application.
 */
#include "core/ColourHelpers.h"
#include "platform/win/OleColor.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <gtest/gtest.h>

TEST(ColourHelpers, TranslateColor) {
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // Values up to 0x00FFFFFF are plain colours and pass unchanged. 0x8000000F names a system
    // colour, and -2147483633 is the same 32 bits read as signed. Other values give -1.
    const struct {
        qint64 colour;
        qint32 rgb;
    } cases[] = {
        {0x000000FF, 0x000000FF},
        {0x00C0FFEE, 0x00C0FFEE},
        {0, 0},
        {0x8000000F, static_cast<qint32>(win::ColorToOle(face))},
        {-2147483633, static_cast<qint32>(win::ColorToOle(face))}, // the same, stored signed
        {0x80000050, -1}, // no such system colour
        {0x12345678, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::TranslateColor(c.colour), c.rgb) << std::hex << c.colour;
}

TEST(ColourHelpers, WorkAreaInTwips) {
    int left = -1, top = -1, width = -1, height = -1;
    modMain::GetWorkArea(left, top, width, height);
    const QRect px = QGuiApplication::primaryScreen()->availableGeometry();
    // An inch has 1440 twips, so a pixel is 1440 / 96 = 15.
    EXPECT_EQ(width, px.width() * 15); // 96 dpi in the tests
    EXPECT_EQ(height, px.height() * 15);
    EXPECT_EQ(left, px.left() * 15);
    EXPECT_EQ(top, px.top() * 15);
    modMain::ShowFreeResources(); // no meter: nothing happens
}
