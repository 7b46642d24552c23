/*
 * Checks the palette cells and their collection without any widget: colour texts, nearest-colour
 * search, hit testing, and positions and parents as cells come and go. Failures inside these
 * classes are reported in a message box and the call then returns an empty or null result. A test
 * that provokes one must therefore call expectMsgBox before the failing call and can read the text
 * afterwards.
 */
#include "controls/colour/ColorCells.h"
#include "controls/colour/ModMain.h"
#include "controls/colour/OleColor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace TnColorCombo;

TEST(ColorCells, ColourTextsArePaddedUpperCaseRedGreenBlue) {
    struct Case {
        int color;
        const char* text;
        const char* hex;
    };
    // Values below 16 need the leading zero: 10, 11, 12 must read 0A, 0B, 0C. RGB(0, 51, 102)
    // catches swapped channels, since its three bytes differ.
    const Case cases[] = {{RGB(0, 51, 102), "00,33,66", "#003366"},
                          {RGB(255, 255, 255), "FF,FF,FF", "#FFFFFF"},
                          {0, "00,00,00", "#000000"},
                          {RGB(10, 11, 12), "0A,0B,0C", "#0A0B0C"}};
    for (const Case& c : cases) {
        CColorboxEl cell;
        cell.Color = c.color;
        EXPECT_EQ(cell.GetColorString(), QString::fromLatin1(c.text));
        EXPECT_EQ(cell.GetColorStringHex(), QString::fromLatin1(c.hex));
    }
}

TEST(ColorCells, ColourTextOfASystemColourIsReportedAndEmpty) {
    qztest::dialogs().expectMsgBox();
    CColorboxEl cell;
    // A system colour has the high bit set and stands for an index, not for red, green and blue
    // parts, so it has no such text.
    cell.Color = vbButtonFace;
    EXPECT_EQ(cell.GetColorString(), QString());
    ASSERT_EQ(qztest::dialogs().messages().size(), 1);
    EXPECT_TRUE(
        qztest::dialogs().messages()[0].contains(QStringLiteral("Module: CColorboxEl\r\nProcedure: GetColorString")));
}

TEST(ColorCells, ErrorReporterTextTitleAndIcon) {
    qztest::dialogs().expectMsgBox();
    modMain::ReportError(-5, QStringLiteral("desc"), QStringLiteral("ColorBox"), QStringLiteral("BackColor [Let]"));
    const ui::DialogCall& call = qztest::dialogs().calls().at(0);
    EXPECT_EQ(call.text,
              QStringLiteral("Error Number: -5\r\nModule: ColorBox\r\nProcedure: BackColor [Let]\r\n\r\ndesc\r\n"));
    EXPECT_EQ(call.title, QStringLiteral("Error"));
    EXPECT_EQ(call.flags, ui::vbOKOnly | ui::vbExclamation);
    // An empty description leaves its line in place, so the text ends in three line breaks and
    // keeps the same shape.
    EXPECT_EQ(modMain::ErrorText(1, QString(), QStringLiteral("M"), QStringLiteral("P")),
              QStringLiteral("Error Number: 1\r\nModule: M\r\nProcedure: P\r\n\r\n\r\n"));
}

TEST(ColorCells, FindClosestComparesPackedValuesAndPrefersTheEarliest) {
    CColorboxCol col;
    // An empty collection gives null quietly; no message box is announced here.
    EXPECT_EQ(col.FindClosest(0), nullptr);
    col.Add(QStringLiteral("Black"), 0, 0, 0, false);
    const ColorCell red = col.Add(QStringLiteral("Red"), RGB(255, 0, 0), 0, 0, false);
    const ColorCell red2 = col.Add(QStringLiteral("Red again"), RGB(255, 0, 0), 0, 0, false);
    // Distance is the difference of the packed numbers. RGB(0, 0, 1) is 65536, so red at 255 is
    // 65281 away and black at 0 is 65536 away, and red wins although black looks closer.
    EXPECT_EQ(col.FindClosest(RGB(0, 0, 1)), red); // 65281 beats black's 65536
    EXPECT_EQ(col.GetObjectByColor(RGB(255, 0, 0)), red);
    EXPECT_TRUE(col.ColorExists(RGB(255, 0, 0)));
    EXPECT_FALSE(col.ColorExists(RGB(1, 2, 3)));

    // A system colour cannot be compared with RGB cells: the overflow is reported.
    qztest::dialogs().expectMsgBox();
    col.Add(QString(), 0x663300, 0, 0, false);
    // As a signed int vbButtonShadow is -2147483632. Its distance to red's 255 is 2147483887,
    // above the int limit of 2147483647, so the search gives up with null.
    EXPECT_EQ(col.FindClosest(vbButtonShadow), nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().value(0).contains(QStringLiteral("Procedure: FindClosest")));
    (void)red2;
}

TEST(ColorCells, HitTestCountsEdgesInsideAndTheEarlierCellWins) {
    CColorboxCol col;
    const ColorCell a = col.Add(QString(), 1, 0, 0, false);
    const ColorCell b = col.Add(QString(), 2, 0, 0, false);
    const ColorCell undrawn = col.Add(QString(), 3, 0, 0, false);
    a->HitLeft = 10, a->HitTop = 10, a->HitRight = 20, a->HitBottom = 20;
    b->HitLeft = 20, b->HitTop = 20, b->HitRight = 30, b->HitBottom = 30;
    EXPECT_EQ(col.GetObject(20, 20), a); // shared corner: the earlier cell
    EXPECT_EQ(col.GetObject(30, 30), b);
    EXPECT_EQ(col.GetObject(31, 30), nullptr);
    // A cell whose rectangle was never set still covers the single point (0, 0), because edges
    // count as inside.
    EXPECT_EQ(col.GetObject(0, 0), undrawn); // never drawn: (0,0)-(0,0)
}

TEST(ColorCells, AddRemoveClearKeepPositionsAndParents) {
    CColorboxCol col;
    for (int i = 0; i < 4; ++i)
        col.Add(QString::number(i), i, 0, 0, false);
    EXPECT_EQ(col.NewIndex(), 4);
    // These handles keep the cells usable after they leave the collection, so their parent and
    // index can still be asked for.
    const ColorCell third = col.Item(3);
    const ColorCell second = col.Item(2);
    col.Remove(2);
    EXPECT_EQ(col.NewIndex(), 0);
    EXPECT_EQ(col.Count(), 3);
    // The index follows the current position: removing cell 2 moves the third cell up to 2.
    // NewIndex drops to 0 on a removal, so it is valid only straight after Add.
    EXPECT_EQ(third->Index(), 2);
    EXPECT_EQ(second->Parent(), nullptr);

    qztest::dialogs().expectMsgBox(); // the removed cell has no collection any more
    EXPECT_EQ(second->Index(), 0);
    qztest::dialogs().expectMsgBox(); // a position outside 1..Count
    EXPECT_EQ(col.Item(9), nullptr);
    qztest::dialogs().expectMsgBox();
    col.Remove(0);
    EXPECT_EQ(col.Count(), 3);

    col.Clear();
    EXPECT_EQ(col.Count(), 0);
    EXPECT_EQ(third->Parent(), nullptr);
    // Three boxes were announced: for the detached cell's Index, for Item(9) and for Remove(0).
    // Clear needs none.
    EXPECT_TRUE(qztest::dialogs().allAnswered());
}
