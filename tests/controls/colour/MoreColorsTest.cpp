/*
 * Tests the frmPopup colour dialog, first alone and then opened through a ColorCombo and its
 * drop-down. The dialog takes its colour from typed hex text or from the colour dialog behind its
 * custom button, and leaves its answer in modMain, from where the result gets back to the combo.
 * Answers for the colour dialog are queued with qztest::dialogs() before the click that needs
 * them. In the tests that use the combo, PressButton does not return until the drop-down has
 * closed, so the steps inside it are queued beforehand as zero timers.
 */
#include "ColourTestSupport.h"
#include "controls/colour/ColorBox.h"
#include "controls/colour/ColorCombo.h"
#include "controls/colour/ColorHexagon.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "controls/colour/frmDropdown.h"
#include "controls/colour/frmPopup.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace TnColorCombo;

namespace {
// Opens the dialog as the drop-down does: properties in order, then the text is read.
void openFor(frmPopup& d, bool automatic, int color, bool allowAutomatic = true) {
    // Set before the automatic flag, because it decides whether that flag can hold: with false
    // here, a dialog opened as automatic ends up not automatic.
    d.setAllowAutomatic(allowAutomatic);
    d.setAutomaticText(QStringLiteral("Automatic"));
    d.setAutoColor(vbButtonShadow);
    d.setMoreColorsText(QStringLiteral("More Colors..."));
    d.setIsAutomatic(automatic);
    d.setColor(color);
    d.setCurrentColor(color);
    // Comes last, since it works on the state set above.
    d.ParseHexText();
}

// Setting the text alone does not make the dialog read it; leaving the box does. The focus event
// is sent directly, so the dialog need not be shown or hold the focus.
void typeAndLeave(frmPopup& d, const QString& text) {
    d.txtColor()->setText(text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(d.txtColor(), &out);
}
} // namespace

TEST(MoreColors, OpensShowingTheColourOrTheAutomaticState) {
    frmPopup forColour;
    openFor(forColour, false, RGB(255, 0, 0));
    EXPECT_EQ(forColour.txtColor()->text(), QStringLiteral("Hex={FF,00,00}"));
    EXPECT_EQ(forColour.NewSwatch(), RGB(255, 0, 0));
    EXPECT_EQ(forColour.CurrentSwatch(), RGB(255, 0, 0));
    EXPECT_EQ(forColour.windowTitle(), QStringLiteral("More Colors..."));
    colourtest::SaveScreenshot(forColour.grab().toImage(), QStringLiteral("morecolors_dialog"));

    frmPopup automatic;
    openFor(automatic, true, RGB(0, 0, 255));
    EXPECT_EQ(automatic.txtColor()->text(), QStringLiteral("Automatic"));
    // Neither the colour passed in nor the automatic colour set by openFor: the new swatch has a
    // value of its own for the automatic state, while the current swatch keeps showing blue.
    EXPECT_EQ(automatic.NewSwatch(), 0x0080FFFF);
    EXPECT_EQ(automatic.CurrentSwatch(), RGB(0, 0, 255));

    frmPopup noAutomatic;
    openFor(noAutomatic, true, RGB(0, 0, 255), false);
    EXPECT_FALSE(noAutomatic.IsAutomatic());
    // With the automatic state refused, the new colour becomes black and not the blue passed in,
    // which only the current swatch shows.
    EXPECT_EQ(noAutomatic.NewSwatch(), 0);
    EXPECT_EQ(noAutomatic.CurrentSwatch(), RGB(0, 0, 255));
    EXPECT_EQ(noAutomatic.txtColor()->text(), QStringLiteral("Hex={00,00,00}"));
}

TEST(MoreColors, TypedTextIsReadAsThreeHexPairsOrFallsBack) {
    struct Case {
        const char* typed;
        bool allowAutomatic;
        bool automatic;
        int color;
        const char* shown;
    };
    // Each part is one or two hex digits with red first, so "0,33,66" gives 0x663300. "255,128,0"
    // fails because 255 has three digits. A failed text means automatic where that is allowed and
    // black where it is not, as the last row shows.
    const Case cases[] = {
        {"0,33,66", true, false, 0x663300, "Hex={00,33,66}"},
        {"HEX = ff , 00 , 00", true, false, RGB(255, 0, 0), "Hex={FF,00,00}"},
        {"Hex={0A,b,C}", true, false, RGB(10, 11, 12), "Hex={0A,0B,0C}"},
        {"00,33", true, true, 0, "Automatic"},
        {"100,00,00", true, true, 0, "Automatic"},
        {"0g,00,00", true, true, 0, "Automatic"},
        {"", true, true, 0, "Automatic"},
        {"11,22,33,44", true, true, 0, "Automatic"},
        {"255,128,0", true, true, 0, "Automatic"},
        {"+1,00,00", true, true, 0, "Automatic"},
        {"255,128,0", false, false, 0, "Hex={00,00,00}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each row needs a fresh dialog, because one that has become automatic no longer reads
        // typed text.
        frmPopup d;
        openFor(d, false, RGB(1, 2, 3), c.allowAutomatic);
        typeAndLeave(d, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.IsAutomatic(), c.automatic);
        // In rows that end automatic the colour column is only a filler and is not compared.
        if (!c.automatic) {
            EXPECT_EQ(d.Color(), c.color);
        }
        EXPECT_EQ(d.txtColor()->text(), QString::fromLatin1(c.shown));
    }
    // In the automatic state typed text is not read.
    frmPopup d;
    openFor(d, true, 0);
    typeAndLeave(d, QStringLiteral("0,33,66"));
    EXPECT_TRUE(d.IsAutomatic());
    EXPECT_EQ(d.txtColor()->text(), QStringLiteral("Automatic"));
}

TEST(MoreColors, CustomGoesThroughTheColourDialog) {
    frmPopup d;
    openFor(d, true, 0);
    qztest::dialogs().expect(QStringLiteral("Color"), QVariant()); // cancelled: nothing changes
    d.cmdCustom()->click();
    EXPECT_TRUE(d.IsAutomatic());
    // A chosen colour ends the automatic state and refreshes both swatch and text: 10, 20, 30 is
    // shown as 0A,14,1E.
    qztest::dialogs().expect(QStringLiteral("Color"), RGB(10, 20, 30));
    d.cmdCustom()->click();
    EXPECT_FALSE(d.IsAutomatic());
    EXPECT_EQ(d.Color(), RGB(10, 20, 30));
    EXPECT_EQ(d.NewSwatch(), RGB(10, 20, 30));
    EXPECT_EQ(d.txtColor()->text(), QStringLiteral("Hex={0A,14,1E}"));
}

TEST(MoreColors, OkCancelAndCloseBoxWriteTheAnswer) {
    {
        frmPopup d;
        openFor(d, false, RGB(0, 0, 255));
        d.cmdButton(0)->click();
        // The entries are whether a colour was picked, the colour, the automatic flag and the
        // colour name, which is empty here.
        EXPECT_EQ(modMain::DropdownResult(), (QVariantList{true, RGB(0, 0, 255), false, QString()}));
    }
    {
        frmPopup d;
        openFor(d, false, RGB(0, 0, 255));
        d.cmdButton(1)->click();
        EXPECT_FALSE(modMain::IsPick());
    }
    {
        // Puts a pick in place first. Cancel has just left none, so without this line the check at
        // the end would pass whatever closing the window does.
        modMain::SetPick(1, false, QString());
        frmPopup d;
        openFor(d, false, RGB(0, 0, 255));
        d.show();
        d.close();
        EXPECT_FALSE(modMain::IsPick());
    }
}

// The whole road: combo, drop-down, More Colors, the colour dialog, Ok.
TEST(MoreColors, PickThroughTheComboReachesTheControl) {
    QWidget form;
    auto* combo = new ColorCombo(&form);
    combo->setGeometry(10, 10, 120, 25);
    form.show();
    QStringList events;
    QObject::connect(combo, &ColorCombo::AfterColorChanged,
                     [&](int c) { events << QStringLiteral("AfterColorChanged %1").arg(c, 0, 16); });
    QObject::connect(combo, &ColorCombo::AfterIsAutomaticChanged,
                     [&](bool v) { events << QStringLiteral("AfterIsAutomaticChanged %1").arg(v); });
    qztest::dialogs().expect(QStringLiteral("Color"), RGB(0x12, 0x34, 0x56));
    // Queued before PressButton, which blocks; the timer fires in the event loop running inside
    // it, when the drop-down exists.
    QTimer::singleShot(0, [&] {
        ColorBox* box = combo->dropdown()->ColorBox1();
        // Queued before the Return key for the same reason: that key opens the modal dialog and
        // comes back only after it closes.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<frmPopup*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->cmdCustom()->click();
            dialog->cmdButton(0)->click();
        });
        QTest::keyClick(box, Qt::Key_Up); // Automatic -> More Colors
        QTest::keyClick(box, Qt::Key_Return);
    });
    combo->PressButton();
    EXPECT_FALSE(combo->IsAutomatic());
    EXPECT_EQ(combo->Color(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(combo->ColorName(), QString());
    // The automatic flag is reported before the colour. RGB(0x12, 0x34, 0x56) prints as 563412
    // because red is the lowest byte.
    EXPECT_EQ(events, (QStringList{"AfterIsAutomaticChanged 0", "AfterColorChanged 563412"}));
    EXPECT_EQ(combo->dropdown(), nullptr);
}

// The host destroys its combo while the dialog is open (a refilled form, say): the
// drop-down, its grid and the dialog go with it, and nothing touches them afterwards.
TEST(MoreColors, AComboDestroyedWhileTheDialogIsOpen) {
    QWidget form;
    // The guarded pointer turns null when the combo is deleted, which makes the checks after
    // PressButton possible.
    QPointer<ColorCombo> combo = new ColorCombo(&form);
    combo->setGeometry(10, 10, 120, 25);
    form.show();
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        ColorBox* box = combo->dropdown()->ColorBox1();
        QTimer::singleShot(0, [&] {
            dialogShown = qobject_cast<frmPopup*>(QApplication::activeModalWidget()) != nullptr;
            // Runs while the calls that opened the drop-down and the dialog are still on the
            // stack, so each of them has to return without touching the deleted objects.
            delete combo.data();
        });
        QTest::keyClick(box, Qt::Key_Up); // Automatic -> More Colors
        QTest::keyPress(box, Qt::Key_Return); // the grid is gone before its key comes up
    });
    combo->PressButton();
    // Proves that the deletion happened with the dialog open; otherwise the test could pass
    // without reaching that case.
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(combo.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The box is left when the focus moves to another control of the dialog; another window
// becoming active or the box's own menu opening leaves the typing as it is.
TEST(MoreColors, TypedTextIsReadOnlyWhenTheFocusMovesOn) {
    struct Case {
        Qt::FocusReason reason;
        bool read;
    };
    const Case cases[] = {{Qt::TabFocusReason, true},
                          {Qt::BacktabFocusReason, true},
                          {Qt::MouseFocusReason, true},
                          {Qt::ActiveWindowFocusReason, false},
                          {Qt::PopupFocusReason, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        frmPopup d;
        openFor(d, false, RGB(1, 2, 3));
        // The third part is missing, so a dialog that reads this text turns automatic, and one
        // that does not leaves it as typed. That is why the read flag also serves as the expected
        // automatic state.
        d.txtColor()->setText(QStringLiteral("0,33,"));
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(d.txtColor(), &out);
        EXPECT_EQ(d.txtColor()->text(), c.read ? QStringLiteral("Automatic") : QStringLiteral("0,33,"));
        EXPECT_EQ(d.IsAutomatic(), c.read);
    }
}
