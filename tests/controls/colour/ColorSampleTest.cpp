/*
 * Checks how a ColorSample draws itself by reading pixels from its image, and how it stores and
 * restores its properties. InitProperties puts a new sample into its default state, which the
 * drawing test measures and the round trip takes as its baseline. A restored value of the wrong
 * type falls back to the default.
 */
#include "ColourTestSupport.h"
#include "controls/colour/ColorSample.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace TnColorCombo;
using colourtest::PixelIs;

TEST(ColorSample, DrawsCentredTextInsideAOnePixelBorder) {
    ColorSample s;
    s.InitProperties();
    s.resize(120, 40);
    s.show();
    const QImage& img = s.image();
    colourtest::SaveScreenshot(img, QStringLiteral("colorsample_new"));
    EXPECT_TRUE(PixelIs(img, 0, 0, 0));
    EXPECT_TRUE(PixelIs(img, 119, 39, 0));
    EXPECT_TRUE(PixelIs(img, 1, 1, 0xFFFFFF));
    // The limits start crossed over, so an image without any text pixel fails the next assertion
    // instead of passing as centred.
    int textLeft = 120, textRight = -1;
    for (int x = 1; x < 119; ++x)
        for (int y = 1; y < 39; ++y)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                textLeft = std::min(textLeft, x), textRight = std::max(textRight, x);
    ASSERT_GE(textRight, textLeft);
    // The inside runs from column 1 to 118. Text from 30 to 90 would leave 29 columns on the left
    // and 28 on the right, a difference of 1.
    EXPECT_LE(std::abs((textLeft - 1) - (118 - textRight)), 3); // centred

    QSignalSpy changed(&s, &ColorSample::PropertyChanged);
    s.setBorderStyle(bcNone);
    s.setText(QString());
    EXPECT_TRUE(PixelIs(s.image(), 0, 0, 0xFFFFFF));
    EXPECT_TRUE(PixelIs(s.image(), 60, 20, 0xFFFFFF));
    // One signal for each of the two setters.
    EXPECT_EQ(changed.size(), 2);
}

TEST(ColorSample, PropertyBagRoundTrip) {
    ColorSample s;
    s.InitProperties();
    EXPECT_TRUE(s.WriteProperties().isEmpty());
    s.setBackColor(0xFF);
    s.setText(QStringLiteral("Hello"));
    ColorSample copy;
    copy.ReadProperties(s.WriteProperties());
    EXPECT_EQ(copy.BackColor(), 0xFF);
    EXPECT_EQ(copy.Text(), QStringLiteral("Hello"));
    copy.ReadProperties(QJsonObject{{"Text", 5}, {"ForeColor", 0xFF00}});
    EXPECT_EQ(copy.Text(), QStringLiteral("Sample Text"));
    EXPECT_EQ(copy.ForeColor(), 0xFF00);

    // The form is declared before its child so that the child is destroyed first; the other way
    // round, the form would delete an object on the stack.
    QWidget form;
    form.setFont(QFont(QStringLiteral("Liberation Serif"), 15));
    ColorSample placed(&form);
    placed.setFontProperty(QFont(QStringLiteral("Liberation Mono"), 8));
    placed.setFontProperty(std::nullopt); // no font: the container's
    EXPECT_EQ(placed.Font(), form.font());
}
