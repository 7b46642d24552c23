// The control sizer on real widgets: geometry in twips, design 6000 x 4500.
#include "core/ControlSizer.h"
#include "platform/win/Twips.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Converts back to twips so that results can be compared with the design numbers. The geometries
// passed here are multiples of 15 twips, which is one pixel at 96 dpi, so the round trip through
// pixels loses nothing.
QRect twipsOf(const QWidget& w) { return win::PixelsToTwips(w.geometry()); }

// The form has to be declared before the two child widgets, because their initialisers take its
// address and it deletes them as their parent. Both controls are registered at design size, before
// a test sets another scale.
struct Form {
    QWidget form;
    QWidget* grid = new QWidget(&form); // 150,300 3000 x 1500
    QWidget* footer = new QWidget(&form); // top 6000
    CSizer sizer;
    explicit Form(bool ignoreMin) {
        grid->setObjectName(QStringLiteral("grid"));
        footer->setObjectName(QStringLiteral("footer"));
        grid->setGeometry(win::TwipsToPixels(QRect(150, 300, 3000, 1500)));
        footer->setGeometry(win::TwipsToPixels(QRect(150, 6000, 1500, 300)));
        sizer.InitSizingScale(6000, 4500);
        sizer.AddNewSizableObj(grid, ignoreMin, -1);
        sizer.AddNewSizableObj(footer, ignoreMin, -1);
    }
    // SetCurScale comes first because the two calls after it work from the size it sets. The grid
    // gets a new size, the footer just a new top.
    void resize(int w, int h) {
        sizer.SetCurScale(w, h);
        sizer.Scale_HeightAndWidth(grid, -1);
        sizer.MoveTopPoint(footer, -1);
    }
};

// The form's change against 6000 x 4500 is added to the registered values. At 4500 x 3000 the form
// has lost 1500 both ways, so a shrinkable grid goes to 1500 x 0 and the footer from 6000 to 4500.
// At height -3000 the footer would land at -1500 and is held at 0.
TEST(CSizer, ControlsFollowTheFormAboveItsDesignSize) {
    const struct {
        int w, h;
        bool ignoreMin;
        QRect grid;
        int footerTop;
    } cases[] = {
        {6000, 4500, false, {150, 300, 3000, 1500}, 6000},
        {6750, 4950, false, {150, 300, 3750, 1950}, 6450}, // 50 px wider, 30 px higher
        {4500, 3000, false, {150, 300, 3000, 1500}, 6000}, // smaller: registered size kept
        {4500, 3000, true, {150, 300, 1500, 0}, 4500}, // smaller, allowed to shrink
        {1500, 0, true, {150, 300, 0, 0}, 1500}, // never below 0
        {6000, -3000, true, {150, 300, 3000, 0}, 0},
    };
    for (const auto& c : cases) {
        Form f(c.ignoreMin);
        f.resize(c.w, c.h);
        EXPECT_EQ(twipsOf(*f.grid), c.grid) << c.w << "x" << c.h;
        EXPECT_EQ(twipsOf(*f.footer).top(), c.footerTop) << c.w << "x" << c.h;
    }
}

// A form width of 6750 adds 750 to 3000 and gives 3750. At 4500 the same sum would give 1500, yet
// the width stays, although ignoreMin is true.
TEST(CSizer, WidthOnlyKeepsTheLastWiderWidthWhenTheFormNarrows) {
    Form f(true);
    f.sizer.SetCurScale(6750, 4500);
    f.sizer.ScaleWidthOnly(f.grid, -1);
    EXPECT_EQ(twipsOf(*f.grid).width(), 3750);
    f.sizer.SetCurScale(4500, 4500);
    f.sizer.ScaleWidthOnly(f.grid, -1);
    EXPECT_EQ(twipsOf(*f.grid).width(), 3750);
    EXPECT_EQ(twipsOf(*f.grid).height(), 1500);
}

TEST(CSizer, KeysUnregisteredControlsAndControlArrays) {
    Form f(false);
    // Declared after f so that it is destroyed first and leaves its parent's child list; otherwise
    // the form would try to delete an object on the stack.
    QWidget stranger(&f.form);
    stranger.setObjectName(QStringLiteral("stranger"));
    stranger.setGeometry(1, 2, 3, 4);
    QWidget picBox(&f.form);
    picBox.setObjectName(QStringLiteral("picBox"));
    picBox.setGeometry(win::TwipsToPixels(QRect(0, 0, 600, 600)));
    f.sizer.AddNewSizableObj(&picBox, false, 0);
    // A second registration under the same key: the first entry counts.
    f.grid->setGeometry(win::TwipsToPixels(QRect(150, 300, 9000, 9000)));
    // Scaled from this entry the grid would become 9750 x 9450; the 3750 x 1950 expected below
    // comes from the first one.
    f.sizer.AddNewSizableObj(f.grid, false, -1);
    EXPECT_EQ(f.sizer.entries()[2].name, QStringLiteral("picBox(0)"));

    f.sizer.SetCurScale(6750, 4950);
    f.sizer.Scale_HeightAndWidth(&stranger, -1);
    f.sizer.Scale_HeightAndWidth(&picBox, 0);
    f.sizer.Scale_HeightAndWidth(f.grid, -1);
    // A control that was not registered stays where it is, and no message is shown.
    EXPECT_EQ(stranger.geometry(), QRect(1, 2, 3, 4));
    EXPECT_EQ(twipsOf(picBox), QRect(0, 0, 1350, 1050));
    EXPECT_EQ(twipsOf(*f.grid), QRect(150, 300, 3750, 1950));
    EXPECT_TRUE(qztest::dialogs().calls().isEmpty());
}

TEST(CSizer, ControlThatCannotBeReadIsReported) {
    CSizer sizer;
    qztest::dialogs().expectMsgBox();
    qztest::dialogs().expectMsgBox();
    // One null control gives two messages: building its key fails first, then reading it for the
    // entry. The entry is still added, with width 0.
    sizer.AddNewSizableObj(nullptr, false, -1);
    const QString why = QStringLiteral("\rObject variable or With block variable not set");
    EXPECT_EQ(qztest::dialogs().messages(),
              QStringList({QStringLiteral("Error making sizer name.") + why,
                           QStringLiteral("Error adding new sizable object.") + why}));
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, ui::vbInformation);
    ASSERT_EQ(sizer.entries().size(), 1u);
    EXPECT_EQ(sizer.entries()[0].width, 0);
}

} // namespace
