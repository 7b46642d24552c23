/*
 * Runs a ColorCombo on a real form and checks its events, its drop-down, its drawing and its
 * stored properties. PressButton returns only after the drop-down has closed, so a test first
 * queues a zero-delay timer and then presses; the timer fires while the palette is open and plays
 * the keys or mouse moves that end it. While open, the palette previews colours on the combo, and
 * closing without a pick puts the old state back. Drawing tests read pixels from the combo's
 * image, with positions worked out from GetHeight, which depends on the font.
 */
#include "ColourTestSupport.h"
#include "controls/colour/ColorBox.h"
#include "controls/colour/ColorCombo.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/colour/frmDropdown.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace TnColorCombo;
using colourtest::PixelIs;

namespace {
// A host form that records the combo's events and can veto them.
struct Host {
    // The form must be declared before the combo, because the combo is created with it as parent.
    // The form also owns the combo and deletes it, so Host holds a plain pointer.
    QWidget form;
    ColorCombo* combo;
    QStringList events;
    bool vetoDropDown = false, vetoColor = false, vetoAutomatic = false;

    Host() : combo(new ColorCombo(&form)) {
        form.resize(300, 200);
        combo->setGeometry(10, 10, 120, 30);
        // Each Before handler logs first and sets cancel afterwards, so a vetoed step still
        // appears in the list, just without its After event.
        QObject::connect(combo, &ColorCombo::BeforeDropDown, [this](bool& cancel) {
            events << QStringLiteral("BeforeDropDown");
            cancel = vetoDropDown;
        });
        QObject::connect(combo, &ColorCombo::AfterDropUp, [this] { events << QStringLiteral("AfterDropUp"); });
        QObject::connect(combo, &ColorCombo::BeforeColorChanged, [this](int c, bool& cancel) {
            events << QStringLiteral("BeforeColorChanged %1").arg(c, 0, 16);
            cancel = vetoColor;
        });
        QObject::connect(combo, &ColorCombo::AfterColorChanged,
                         [this](int c) { events << QStringLiteral("AfterColorChanged %1").arg(c, 0, 16); });
        QObject::connect(combo, &ColorCombo::BeforeIsAutomaticChanged, [this](bool v, bool& cancel) {
            events << QStringLiteral("BeforeIsAutomaticChanged %1").arg(v);
            cancel = vetoAutomatic;
        });
        QObject::connect(combo, &ColorCombo::AfterIsAutomaticChanged,
                         [this](bool v) { events << QStringLiteral("AfterIsAutomaticChanged %1").arg(v); });
        form.show();
    }

    // Opens the drop-down and, once it shows, plays the keys on its palette.
    void dropDownAndType(const std::vector<Qt::Key>& keys, const std::function<void()>& whileOpen = {}) {
        // Queued before PressButton, which blocks until the drop-down closes; set up afterwards,
        // the keys would come too late. Keys and callback are copied into the lambda, as it runs
        // later from the event loop.
        QTimer::singleShot(0, [this, keys, whileOpen] {
            frmDropdown* dd = combo->dropdown();
            ASSERT_NE(dd, nullptr);
            for (Qt::Key k : keys) {
                // Key_unknown is a marker and is not sent: at that place in the list the callback
                // looks at the combo. For real keys the drop-down is looked up again each time,
                // because an earlier key may have closed it and dd would then no longer be valid.
                if (k == Qt::Key_unknown && whileOpen)
                    whileOpen();
                else if (combo->dropdown())
                    QTest::keyClick(dd->ColorBox1(), k);
            }
        });
        combo->PressButton();
    }
};

const std::vector<Qt::Key> kToRed = {Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Right, Qt::Key_Right,
                                     Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}; // Automatic -> 1 -> 9 -> 14 "Red"
// Takes the list by value, so appending the closing key leaves the shared kToRed unchanged.
std::vector<Qt::Key> then(std::vector<Qt::Key> keys, Qt::Key last) {
    keys.push_back(last);
    return keys;
}
} // namespace

TEST(ColorCombo, DropDownCyclesRaiseTheirEventSequences) {
    struct Case {
        const char* name;
        bool automatic;
        int color;
        std::vector<Qt::Key> keys;
        QStringList expected;
        bool vetoColor = false;
    };
    const QString red = QStringLiteral("ff");
    // Picking the colour the combo already has raises no change events. Picking a colour while
    // automatic raises two pairs, the automatic flag first and the colour second, and AfterDropUp
    // comes last in each case.
    const Case cases[] = {
        {"closed without a pick", false, 0x663300, {Qt::Key_Escape}, {"BeforeDropDown", "AfterDropUp"}},
        {"F4 closes", false, 0x663300, {Qt::Key_F4}, {"BeforeDropDown", "AfterDropUp"}},
        {"other colour",
         false,
         0x663300,
         then(kToRed, Qt::Key_Return),
         {"BeforeDropDown", "BeforeColorChanged ff", "AfterColorChanged ff", "AfterDropUp"}},
        {"same colour again", false, 0xFF, then(kToRed, Qt::Key_Return), {"BeforeDropDown", "AfterDropUp"}},
        {"automatic picked",
         false,
         0x663300,
         {Qt::Key_Return},
         {"BeforeDropDown", "BeforeIsAutomaticChanged 1", "AfterIsAutomaticChanged 1", "AfterDropUp"}},
        {"colour picked while automatic",
         true,
         0x663300,
         then(kToRed, Qt::Key_Return),
         {"BeforeDropDown", "BeforeIsAutomaticChanged 0", "AfterIsAutomaticChanged 0", "BeforeColorChanged ff",
          "AfterColorChanged ff", "AfterDropUp"}},
        {"colour vetoed",
         false,
         0x663300,
         then(kToRed, Qt::Key_Return),
         {"BeforeDropDown", "BeforeColorChanged ff", "AfterDropUp"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        // These setters run after the handlers are connected, yet the expected lists start with
        // BeforeDropDown: assignments from code raise none of the recorded events.
        host.combo->setIsAutomatic(c.automatic);
        host.combo->setColor(c.color);
        host.vetoColor = c.vetoColor;
        host.dropDownAndType(c.keys);
        EXPECT_EQ(host.events, c.expected);
        EXPECT_EQ(host.combo->dropdown(), nullptr);
        // A veto must also take back the preview, which had already put red on the combo while the
        // palette was open.
        if (c.vetoColor) {
            EXPECT_EQ(host.combo->Color(), c.color);
        }
    }
}

TEST(ColorCombo, VetoedDropDownOpensNothing) {
    Host host;
    host.vetoDropDown = true;
    // No timer is needed: with the veto nothing opens, so PressButton returns by itself, and there
    // is no AfterDropUp either.
    host.combo->PressButton();
    EXPECT_EQ(host.events, QStringList{QStringLiteral("BeforeDropDown")});
}

TEST(ColorCombo, HotTrackingPreviewsAndIsUndoneWithoutAPick) {
    Host host;
    host.combo->setIsAutomatic(false);
    // Both start values are ones the test does not expect, so it fails if the callback never runs.
    int seenWhileOpen = -1;
    bool automaticWhileOpen = true;
    std::vector<Qt::Key> keys = kToRed;
    keys.push_back(Qt::Key_unknown); // look at the combo here
    keys.push_back(Qt::Key_Escape);
    host.dropDownAndType(keys, [&] {
        seenWhileOpen = host.combo->Color();
        automaticWhileOpen = host.combo->IsAutomatic();
    });
    EXPECT_EQ(seenWhileOpen, 0xFF);
    EXPECT_FALSE(automaticWhileOpen);
    // Escape brings back the default colour, and the event list shows that the preview raised no
    // colour events at any point.
    EXPECT_EQ(host.combo->Color(), 0x663300);
    EXPECT_FALSE(host.combo->IsAutomatic());
    EXPECT_EQ(host.events, (QStringList{"BeforeDropDown", "AfterDropUp"}));
}

TEST(ColorCombo, DropDownOpensOnTheControlsBottomRow) {
    for (int style : {cscDropDown, cscButton}) {
        Host host;
        host.combo->setComboStyle(style);
        QPoint where;
        // The position has to be read while the window exists. The timer reads it, then sends
        // Escape so that PressButton can return.
        QTimer::singleShot(0, [&] {
            where = host.combo->dropdown()->geometry().topLeft();
            QTest::keyClick(host.combo->dropdown()->ColorBox1(), Qt::Key_Escape);
        });
        host.combo->PressButton();
        const QPoint origin = host.combo->mapToGlobal(QPoint(0, 0));
        // The top of the drop-down sits on the combo's last pixel row, hence GetHeight() - 1, so
        // the two borders overlap by one pixel.
        EXPECT_EQ(where, QPoint(origin.x(), origin.y() + host.combo->GetHeight() - 1));
    }
}

TEST(ColorCombo, AssignmentsApplyTheirRules) {
    ColorCombo combo;
    // The setter ignores 15 and -1 and keeps the old style, whereas ReadProperties takes 15 as
    // stored.
    combo.setPickStyle(15);
    EXPECT_EQ(combo.PickStyle(), 0);
    combo.setPickStyle(-1);
    EXPECT_EQ(combo.PickStyle(), 0);
    combo.ReadProperties(QJsonObject{{"PickStyle", 15}});
    EXPECT_EQ(combo.PickStyle(), 15);

    // Disallowing Automatic also switches the state off, and while it is disallowed, setting it to
    // true has no effect.
    combo.setAllowAutomatic(false);
    EXPECT_FALSE(combo.IsAutomatic());
    combo.setIsAutomatic(true);
    EXPECT_FALSE(combo.IsAutomatic());

    struct Key {
        int style;
        const char* caption;
        const char* key;
    };
    // The access key is the character after the ampersand and exists only in button style. A
    // trailing ampersand has nothing after it and gives none.
    const Key keys[] = {
        {cscButton, "Pi&ck", "c"}, {cscCombobox, "Pi&ck", ""}, {cscButton, "Pick&", ""}, {cscButton, "Pick", ""}};
    for (const Key& k : keys) {
        combo.setComboStyle(k.style);
        combo.setCaption(QString::fromLatin1(k.caption));
        EXPECT_EQ(combo.AccessKey(), QString::fromLatin1(k.key)) << k.caption;
    }

    // Hosts reach the properties by name.
    EXPECT_TRUE(combo.setProperty("Color", 0xFF));
    EXPECT_EQ(combo.property("Color").toInt(), 0xFF);

    // The height always follows the font, as font height plus 8; only the width of a resize is the
    // container's to choose.
    combo.resize(200, 33); // the container's height request is overruled
    EXPECT_EQ(combo.height(), combo.GetHeight());
    EXPECT_EQ(combo.GetHeight(), QFontMetrics(combo.font()).height() + 8);
}

TEST(ColorCombo, PropertyBagRoundTripWithDefaultsAndWrongTypes) {
    ColorCombo combo;
    combo.InitProperties();
    EXPECT_TRUE(combo.WriteProperties().isEmpty());
    combo.setForeColor(0xFF);
    combo.setComboStyle(cscButton);
    combo.setCaption(QStringLiteral("&Colour"));
    combo.setAllowHotTracking(false);
    combo.setIsAutomatic(false);
    const QJsonObject bag = combo.WriteProperties();
    // The bag spells this key Forecolor, unlike the setter's ForeColor. Changing the spelling
    // would make stored bags lose the value.
    EXPECT_EQ(bag.value(QStringLiteral("Forecolor")).toInt(), 0xFF);
    EXPECT_EQ(bag.size(), 5);
    ColorCombo copy;
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.WriteProperties(), bag);
    // Reading the caption from a bag also works out the access key again, and it keeps the
    // letter's case.
    EXPECT_EQ(copy.AccessKey(), QStringLiteral("C"));

    ColorCombo bad;
    // The string, the boolean and the bare number do not fit their properties; Style and Color
    // fall back to their defaults, and the valid Caption is still read.
    bad.ReadProperties(QJsonObject{{"Style", "button"}, {"Color", true}, {"Caption", "Kept"}, {"Font", 12}});
    EXPECT_EQ(bad.Style(), cscDropDown);
    EXPECT_EQ(bad.Color(), 0x663300);
    EXPECT_EQ(bad.Caption(), QStringLiteral("Kept"));
}

TEST(ColorCombo, ComboboxStyleDrawsTheWorkedExample) {
    Host host;
    ColorCombo& c = *host.combo;
    c.setComboStyle(cscCombobox);
    c.setIsAutomatic(false);
    c.setColor(RGB(0, 128, 255));
    c.resize(100, 40);
    const int H = c.GetHeight();
    // The focus rectangle is drawn only with focus, so the events are processed and the focus is
    // confirmed before any pixel is read.
    c.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(c.HasFocus());
    const QImage& img = c.image();
    // Asked for 40 pixels, the combo stays H high. The size is asserted because the pixel
    // positions below are only valid for it.
    ASSERT_EQ(img.size(), QSize(100, H));
    colourtest::SaveScreenshot(img, QStringLiteral("colorcombo_combobox_focused"));
    // The frame is sunken: two dark lines at the top, two light ones at the bottom, the outer line
    // of each pair at the very edge.
    EXPECT_TRUE(PixelIs(img, 50, 0, vbButtonShadow));
    EXPECT_TRUE(PixelIs(img, 50, 1, vb3DDKShadow));
    EXPECT_TRUE(PixelIs(img, 50, H - 1, vb3DHighlight));
    EXPECT_TRUE(PixelIs(img, 50, H - 2, vb3DLight));
    // Drop button at left 85: raised edge, arrow tip on the middle column.
    EXPECT_TRUE(PixelIs(img, 85, 2, vb3DLight));
    EXPECT_TRUE(PixelIs(img, 97, H - 2, vb3DDKShadow));
    // The arrow shrinks by one pixel on each side per row: columns 89 to 93 on row ay, 90 to 92 on
    // the next, and only 91 on row ay + 2, which makes 5 + 3 + 1 = 9 pixels.
    const int ay = (H - 3) / 2;
    EXPECT_TRUE(PixelIs(img, 89, ay, 0));
    EXPECT_TRUE(PixelIs(img, 93, ay, 0));
    EXPECT_TRUE(PixelIs(img, 91, ay + 2, 0));
    EXPECT_FALSE(PixelIs(img, 90, ay + 2, 0));
    // Bar (8, 4, 79, H-4): highlight-text outline, button-shadow inner outline, the colour inside.
    EXPECT_TRUE(PixelIs(img, 8, 4, vbHighlightText));
    // Right and bottom of the bar are exclusive, so its last pixel is (78, H - 5) and column 79
    // already shows the background.
    EXPECT_TRUE(PixelIs(img, 78, H - 5, vbHighlightText));
    EXPECT_TRUE(PixelIs(img, 9, 5, vbButtonShadow));
    EXPECT_TRUE(PixelIs(img, 40, H / 2, RGB(0, 128, 255)));
    EXPECT_TRUE(PixelIs(img, 79, H / 2, vbButtonFace));
    // Focus rectangle (4, 2, 83, H-2): dotted inversion of the background.
    const QRgb inverted = ~oleToColor(vbButtonFace).rgb() & 0xFFFFFF;
    // The dots lie on alternate pixels: column 4 is inverted and column 5 untouched.
    EXPECT_EQ(img.pixel(4, 2) & 0xFFFFFF, inverted);
    EXPECT_TRUE(PixelIs(img, 5, 2, vbButtonFace));
    c.setColor(RGB(255, 0, 0)); // redrawing the bar keeps one focus rectangle
    c.setColor(RGB(0, 255, 0));
    // Inverting twice gives the background back, so a second rectangle drawn over the first would
    // make this pixel plain again.
    EXPECT_EQ(c.image().pixel(4, 2) & 0xFFFFFF, inverted);
}

TEST(ColorCombo, AutomaticAndButtonStylesDrawASwatchAndText) {
    Host host;
    ColorCombo& c = *host.combo;
    c.resize(140, 30);
    const int H = c.GetHeight();
    EXPECT_TRUE(PixelIs(c.image(), 10, H / 2, vbButtonShadow)); // automatic: swatch of AutoColor
    // The swatch starts at column 8 with side H - 8, so its last column is 8 + (H - 8) - 1 = H -
    // 1, which carries the outline.
    EXPECT_TRUE(PixelIs(c.image(), H - 1, H / 2, vbHighlightText)); // a square of side H - 8
    EXPECT_TRUE(PixelIs(c.image(), H + 1, H / 2, vbButtonFace));
    colourtest::SaveScreenshot(c.image(), QStringLiteral("colorcombo_dropdown_automatic"));
    // Without the swatch, both its outline and its filling must be gone while the combo stays
    // automatic.
    c.setAllowAutoColorBox(false);
    EXPECT_FALSE(PixelIs(c.image(), 8, 4, vbHighlightText)); // no swatch outline
    EXPECT_FALSE(PixelIs(c.image(), 10, H / 2, vbButtonShadow));
    c.setAllowAutoColorBox(true);
    c.setComboStyle(cscButton);
    c.setCaption(QStringLiteral("&Colour"));
    c.setIsAutomatic(false);
    c.setColor(RGB(255, 0, 0));
    colourtest::SaveScreenshot(c.image(), QStringLiteral("colorcombo_button"));
    EXPECT_TRUE(PixelIs(c.image(), 0, 0, vb3DHighlight));
    EXPECT_TRUE(PixelIs(c.image(), 12, H / 2, RGB(255, 0, 0)));
    EXPECT_TRUE(PixelIs(c.image(), H + 1, H / 2, vbButtonFace)); // a square swatch, not a bar
}

TEST(ColorCombo, OpeningEffectsEndInsideTheScreenAtFullSize) {
    for (int effect : {oecSlide, oecUnfold}) {
        SCOPED_TRACE(effect);
        Host host;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Near the bottom right corner the palette has no room, so the window must be shifted
        // until its last column and row match those of the screen.
        host.form.move(screen.right() - 140, screen.bottom() - 60); // the palette cannot fit below the combo
        QApplication::processEvents();
        host.combo->setOpenEffect(effect);
        QRect finalGeometry;
        QSize target;
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            frmDropdown* dd = host.combo->dropdown();
            target = dd->targetSize();
            // The effects grow the window step by step, so the test waits up to five seconds for
            // the full size. It uses EXPECT because ASSERT would leave the lambda before Escape is
            // sent, and PressButton would keep waiting.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dd->geometry().size() == target; }, 5000));
            finalGeometry = dd->geometry();
            QTest::qWait(700); // the window's half-second check leaves an active drop-down open
            stillOpen = dd->isVisible();
            QTest::keyClick(dd->ColorBox1(), Qt::Key_Escape);
        });
        host.combo->PressButton();
        // These checks run after closing, on the geometry copied while the window was open; if the
        // timer had not run, the empty defaults could not match the screen edges.
        EXPECT_EQ(finalGeometry.size(), target);
        EXPECT_EQ(finalGeometry.right(), screen.right());
        EXPECT_EQ(finalGeometry.bottom(), screen.bottom());
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(host.events, (QStringList{"BeforeDropDown", "AfterDropUp"}));
    }
}

TEST(ColorCombo, HoveringAutomaticThenPickingItChangesTheState) {
    Host host;
    host.combo->setIsAutomatic(false);
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        ColorBox* box = host.combo->dropdown()->ColorBox1();
        // Hovering already turns IsAutomatic on as a preview. The pick must therefore be compared
        // with the state before opening, or it would look like no change and raise no events.
        QTest::mouseMove(box, box->AutoRect().center());
        previewed = host.combo->IsAutomatic();
        QTest::keyClick(box, Qt::Key_Return);
    });
    host.combo->PressButton();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(host.combo->IsAutomatic());
    EXPECT_EQ(
        host.events,
        (QStringList{"BeforeDropDown", "BeforeIsAutomaticChanged 1", "AfterIsAutomaticChanged 1", "AfterDropUp"}));
}

TEST(ColorCombo, APressOutsideTheDropDownClosesItWithoutAPick) {
    Host host;
    host.combo->setIsAutomatic(false);
    QTimer::singleShot(0, [&] {
        frmDropdown* dd = host.combo->dropdown();
        // Down moves to cell 1, whose black would replace the combo's colour if the preview were
        // not undone.
        QTest::keyClick(dd->ColorBox1(), Qt::Key_Down); // previews a colour
        // No closing key follows, so PressButton returning at all shows that the outside press
        // closed the window.
        QTest::mousePress(dd, Qt::LeftButton, {}, QPoint(-20, -20));
    });
    host.combo->PressButton();
    EXPECT_EQ(host.combo->Color(), 0x663300);
    EXPECT_EQ(host.events, (QStringList{"BeforeDropDown", "AfterDropUp"}));
}

TEST(ColorCombo, DisabledTextIsGreyOnlyAtRunTime) {
    Host host;
    ColorCombo& c = *host.combo;
    c.setForeColor(RGB(255, 0, 0));
    c.setEnabledProperty(false);
    // Counts exact matches in the text area only: the scan starts at H, right of the swatch, stops
    // 21 columns before the right edge to miss the drop button, and skips four rows at top and
    // bottom.
    auto count = [&](int ole) {
        int n = 0;
        const QImage& img = c.image();
        for (int x = c.GetHeight(); x < img.width() - 21; ++x)
            for (int y = 4; y < img.height() - 4; ++y)
                n += (img.pixel(x, y) & 0xFFFFFF) == (oleToColor(ole).rgb() & 0xFFFFFF);
        return n;
    };
    EXPECT_GT(count(vbGrayText), 0);
    EXPECT_EQ(count(RGB(255, 0, 0)), 0);
    EXPECT_FALSE(c.isEnabled());
    // The enabled property is still false here; design mode overrides it, both for the widget's
    // state and for the text colour.
    c.setAmbientUserMode(false); // design mode: always enabled, text in ForeColor
    c.Refresh();
    EXPECT_GT(count(RGB(255, 0, 0)), 0);
    EXPECT_TRUE(c.isEnabled());
}

TEST(ColorCombo, ADisabledDropDownGreysItsArrowAtRunTime) {
    // The drop button's arrow: grey text while disabled at run time, black otherwise.
    const auto arrowPixels = [](ColorCombo& c, QRgb colour) {
        int n = 0;
        const QImage& img = c.image();
        for (int x = img.width() - c.GetButtonWidth() - 2; x < img.width(); ++x)
            for (int y = 2; y < img.height() - 2; ++y)
                n += (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    const QRgb grey = oleToColor(vbGrayText).rgb();
    const QRgb black = QColor(Qt::black).rgb();
    // Nine is the whole arrow, 5 + 3 + 1 pixels, so each case shows it entirely in one colour.
    // Only disabled at run time turns it grey; disabled in design mode stays black.
    const struct {
        bool enabled, runTime;
        int greyArrow, blackArrow;
    } cases[] = {{true, true, 0, 9}, {false, true, 9, 0}, {false, false, 0, 9}};
    for (const auto& k : cases) {
        Host host;
        ColorCombo& c = *host.combo;
        c.setComboStyle(cscDropDown);
        c.setColor(RGB(255, 0, 0));
        c.setAmbientUserMode(k.runTime);
        c.setEnabledProperty(k.enabled);
        EXPECT_EQ(arrowPixels(c, grey), k.greyArrow) << k.enabled << k.runTime;
        EXPECT_EQ(arrowPixels(c, black), k.blackArrow) << k.enabled << k.runTime;
    }
}
