// The record form's layout arithmetic: control and companion places, bottom buttons,
// tab strip and page container, content size, font sizes and prompt captions.
#include "core/FieldKinds.h"
#include "recordform/form/FormGeometry.h"

#include <gtest/gtest.h>

using namespace recordform;
using namespace modMain;

namespace {

// Looks up one placed control by array and index. The field's own control has an empty array name.
// A missing one fails the test and gives an empty rectangle.
TwipRect placed(const ControlDimensions& d, const QString& array, qint32 index = 0) {
    for (const PlacedControl& p : d.placed)
        if (p.array == array && p.index == index)
            return p.rect;
    ADD_FAILURE() << "not placed: " << array.toStdString();
    return {};
}

} // namespace

TEST(FormGeometry, ControlsAndCompanions) {
    // With a button, the text box gives up 240 twips for it and 15 more: 2400 - 240 - 15 = 2145.
    // The button starts where the box ends, at 2000 + 2145 = 4145.
    auto d = SetControlDimensions(kindAlpha, 0, {2000, 1000, 2400, 315}, true, false, false);
    EXPECT_EQ(placed(d, QString()), (TwipRect{2000, 1000, 2145, 300}));
    EXPECT_EQ(placed(d, "fldStrButton"), (TwipRect{4145, 1030, 240, 225}));
    EXPECT_EQ(d.out, (TwipRect{2000, 1000, 2400, 315}));

    // The second flag moves the controls down by 210, and the third one cancels that.
    d = SetControlDimensions(kindAlpha, 0, {2000, 1000, 2400, 315}, true, true, false);
    EXPECT_EQ(placed(d, QString()).top, 1210);
    EXPECT_EQ(placed(d, "fldStrButton").top, 1240);
    d = SetControlDimensions(kindAlpha, 0, {2000, 1000, 2400, 315}, true, true, true);
    EXPECT_EQ(placed(d, QString()).top, 1000);

    // The grid is placed 120 taller than designed, but the rectangle handed back keeps the design
    // height of 2000.
    d = SetControlDimensions(kindGrid, 0, {1000, 500, 3000, 2000}, false, false, false);
    EXPECT_EQ(placed(d, QString()), (TwipRect{900, 500, 3400, 2120}));
    EXPECT_EQ(d.out, (TwipRect{900, 500, 3400, 2000}));

    d = SetControlDimensions(kindHtml, 0, {500, 800, 8000, 2000}, false, false, false);
    EXPECT_EQ(placed(d, "txMemoButtonBar"), (TwipRect{500, 800, 7875, 360}));
    EXPECT_EQ(placed(d, QString()), (TwipRect{500, 1160, 8000, 1610}));
    // The button bar leaves no room for text at this height, so the text part gets 375 instead of
    // nothing.
    d = SetControlDimensions(kindHtml, 0, {500, 800, 8000, 390}, false, false, false);
    EXPECT_EQ(placed(d, QString()).height, 375);

    // The import button at its design size, 50 twips left of the object box, 600 below its top.
    d = SetControlDimensions(kindOle, 0, {3000, 1000, 2400, 1800}, false, false, false);
    EXPECT_EQ(placed(d, "cmdImportOLE"), (TwipRect{3000 - 855 - 50, 1600, 855, 375}));

    d = SetControlDimensions(kindImage, 1, {3000, 1000, 2000, 2000}, false, false, false);
    // Each picture has four links, so picture 1 starts at index 4. They stand 285 apart, beginning
    // 400 below the picture's top.
    const qint32 tops[] = {1400, 1685, 1970, 2255};
    for (qint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(placed(d, "fldImageOpt", 4 + i).left, 1375);
        EXPECT_EQ(placed(d, "fldImageOpt", 4 + i).top, tops[i]);
    }
    d = SetControlDimensions(kindImageLink, 0, {100, 100, 3000, 1000}, true, false, false);
    EXPECT_EQ(placed(d, QString()).width, 2625);
    EXPECT_EQ(placed(d, "fldImageBrowse").width, 2625);

    // A width of 200 cannot even hold the 240 wide button, so the size is refused.
    d = SetControlDimensions(kindAlpha, 0, {100, 100, 200, 315}, true, false, false);
    EXPECT_TRUE(d.sizeRefused);
}

TEST(FormGeometry, BottomButtons) {
    // The four buttons follow each other at steps of 1155. In the narrow form below the step
    // shrinks to 955 and the status bar is given up.
    auto b = CenterBottomButtons(6000, 3000, true);
    EXPECT_EQ(b.ok.left, 1330);
    EXPECT_EQ(b.cancel.left, 2485);
    EXPECT_EQ(b.apply.left, 3640);
    EXPECT_EQ(b.del.left, 4795);
    EXPECT_EQ(b.ok.height, 330);
    EXPECT_EQ(b.ok.top, 3000 - 375 + 25);
    EXPECT_TRUE(b.statusBarShown);
    EXPECT_EQ(b.hiddenPanels, QStringList{"sp2"});

    b = CenterBottomButtons(4500, 3000, true);
    EXPECT_FALSE(b.statusBarShown);
    EXPECT_EQ((QList<qint32>{b.ok.left, b.cancel.left, b.apply.left, b.del.left}),
              (QList<qint32>{430, 1385, 2340, 3295}));

    // Without Delete the other three each move one place to the right, and Delete is parked at
    // -1000, outside the form.
    b = CenterBottomButtons(6000, 3000, false);
    EXPECT_EQ((QList<qint32>{b.ok.left, b.cancel.left, b.apply.left, b.del.left}),
              (QList<qint32>{2485, 3640, 4795, -1000}));
    EXPECT_EQ(b.hiddenPanels, (QStringList{"sp2", "sp4", "Delete"}));
}

TEST(FormGeometry, AFormIsWideEnoughForItsFourButtonsAndItsTitle) {
    // The width is fed back into CenterBottomButtons, so the two functions are checked against
    // each other and not against a fixed number.
    const qint32 least = MinimumFormWidth(0);
    const BottomButtons b = CenterBottomButtons(least, 3000, true);
    EXPECT_GE(b.ok.left, 0) << "the Ok button lies inside the form";
    EXPECT_TRUE(b.statusBarShown);
    EXPECT_EQ(MinimumFormWidth(1000), least) << "a short title needs no more";
    EXPECT_GE(MinimumFormWidth(9000), 9000) << "a long title is shown whole";
}

TEST(FormGeometry, TabStripContainerAndSize) {
    const TwipRect strip = TabStripRect({100, 0, 8000, 5000}, false);
    EXPECT_EQ(strip, (TwipRect{75, 0, 8275, 5045}));
    const PageContainer pc = PlacePageContainerTab(strip);
    EXPECT_EQ(pc.box, (TwipRect{175, 445, 8105, 4545}));
    EXPECT_EQ(pc.scrollHeight, 4545);

    PageContainer plain = PlacePageContainerNoTab(5000, 3000, 3000, false, 0);
    EXPECT_EQ(plain.box, (TwipRect{0, 200, 5000, 3100}));
    // Only the top moves, from 200 to 0. The bottom edge stays at 3300.
    plain = PlacePageContainerNoTab(5000, 3000, 3000, true, 0);
    EXPECT_EQ(plain.box, (TwipRect{0, 0, 5000, 3300}));

    // 4000 + 375 = 4375 is no multiple of 15, so it goes up to 4380. The height is 3000 + 375 +
    // 300 = 3675.
    FormSize s = ContentSize(4000, 3000, 0);
    EXPECT_EQ(s.width, 4380); // 4375 raised to whole pixels
    EXPECT_EQ(s.height, 3675);
    // 9000 would need 9675, but the height stops at 6375. The visible bottom loses the difference
    // of 3300 and becomes 5700, while fullBottom keeps 9000 for scrolling.
    s = ContentSize(4000, 9000, 0);
    EXPECT_EQ(s.height, 6375);
    EXPECT_EQ(s.fullBottom, 9000);
    EXPECT_EQ(s.bottom, 9000 - (375 + 9000 + 300 - 6375));
}

TEST(FormGeometry, ScrollPageFillsTheContainerAndScrollsOnlyWhereFieldsOverflow) {
    // A scroll bar takes 15 pixels from the other direction, so 590 fits into 600 but no longer
    // into 585. One bar can thus bring on the second.
    const QSize viewport(600, 300);
    const struct {
        QSize fields, page;
    } cases[] = {
        {{500, 250}, {600, 300}}, // fits: no scroll bar at all
        {{600, 300}, {600, 300}}, // exactly fits
        {{500, 400}, {585, 400}}, // taller: the vertical bar takes its width, none across
        {{590, 400}, {590, 400}}, // taller and, beside that bar, wider: both bars
        {{800, 250}, {800, 285}}, // wider only
        {{800, 290}, {800, 290}}, // wider, and beside that bar taller too
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollPageSize(c.fields, viewport, 15), c.page) << c.fields.width() << "x" << c.fields.height();
}

TEST(FormGeometry, FontSizesPromptsAndClasses) {
    EXPECT_EQ(FontSizeText(14), "11");
    EXPECT_EQ(FontSizeText(8.25), "8");
    EXPECT_EQ(FontSizeText(9), "9");
    EXPECT_EQ(PromptCaption("Name", true, true), "&Name*");
    EXPECT_EQ(PromptCaption("Name", true, false), "&Name");
    // With both flags off the caption passes through untouched, trailing space and own ampersand
    // included.
    EXPECT_EQ(PromptCaption("Name ", false, false), "Name ");
    EXPECT_EQ(PromptCaption("Na&me", false, false), "Na&me");

    // The flag is carried from call to call, so the order matters. The memo sets it, and from then
    // on the same alpha kind gives 3 instead of 0, while another tall control still gives 1.
    bool tall = false;
    EXPECT_EQ(LayoutClass(kindAlpha, tall), 0);
    EXPECT_EQ(LayoutClass(kindMemo, tall), 1);
    EXPECT_EQ(LayoutClass(kindImage, tall), 3);
    EXPECT_EQ(LayoutClass(kindAlpha, tall), 3);
    EXPECT_EQ(LayoutClass(kindGrid, tall), 1);
}
