// Drop-down grids and pick lists of a catalog grid, and the custom cells it draws.
#include "GridFixture.h"

#include "catalog/GridServices.h"
#include "grid/CellDisplay.h"
#include "grid/GridSetup.h"
#include "grid/PickLists.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>

using gridtest::Catalog;
using qztest::dialogs;

namespace {

// Adds header, rows and a margin of 30 in twips and converts the sum once, so that rounding does
// not build up row by row.
int expectedHeight(widgets::GridControl& g, int rows) {
    return widgets::twipsToPixels(g.headerHeightTwips() + g.rowHeightTwips() * rows + 30);
}

// The result is in twips and starts from a fixed 75. Callers add any scroll bar allowance before
// they convert it, again to round only once.
int columnSum(widgets::GridControl& g) {
    int sum = 75;
    for (int c = 1; c <= g.columnCount(); ++c)
        sum += g.column(c)->width();
    return sum;
}

} // namespace

TEST(PickLists, ADropDownIsShapedTaggedAndSizedToItsRows) {
    // The two counts lie on either side of the limit at which the list stops growing and gets a
    // scroll bar.
    for (const int colours : {15, 16}) {
        Catalog cat;
        ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 5, colours)) << cat.db->error().toStdString();
        modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
        ASSERT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join('|').toStdString();
        widgets::GridControl* dd = cat.dropDowns->item(0);
        ASSERT_EQ(cat.grid->column("ColourId")->dropDown(), dd);
        // The tag joins three numbers with commas: owner, list entry and catalog.
        // FindDropDownIndex later recognises the member by it, so its format must stay the same.
        EXPECT_EQ(dd->tag(), "0,0,12");
        EXPECT_EQ(dd->column(3)->markerText(), "COLOR");
        EXPECT_EQ(dd->column(2)->markerText(), "");
        EXPECT_EQ(dd->column(2)->format(), "@@-@@-@@");
        EXPECT_EQ(dd->column(2)->valueKind(), 2);
        EXPECT_EQ(dd->column(1)->valueKind(), 1);
        EXPECT_EQ(dd->boundColumnIndex(), 1);
        EXPECT_EQ(dd->replaceColumnIndex(), 2);
        EXPECT_TRUE(dd->redraw());
        // With 15 colours the height is that of 16 rows and no width is added. With 16 it falls
        // back to 15 rows and the width grows by 240 twips.
        const int scroll = colours > 15 ? 240 : 0;
        EXPECT_EQ(dd->height(), expectedHeight(*dd, colours > 15 ? 15 : colours + 1)) << colours;
        EXPECT_EQ(dd->width(), widgets::twipsToPixels(columnSum(*dd) + scroll)) << colours;
        EXPECT_EQ(cat.grid->column("ColourId")->editType(), widgets::EditDropDown);
    }
}

TEST(PickLists, SubGridTagsAndPopUpsKeepTheirColumns) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 5));
    cat.addColourList();
    cat.addColourList();
    long nCatDD = 30, link = 1, rep = 2;
    int member = 1;
    bool popUp = false;
    catalog::RecordForm *form = nullptr, *calling = nullptr;
    // The drop-down catalog number 30 does not show up in the tag, which ends in 12 as it does for
    // the lists that LoadPickList sets up.
    ASSERT_TRUE(modMain::SetupGridFromRecordset(nCatDD, 2, *cat.dropDowns, member, 20000, form, popUp, nullptr, calling,
                                                "SELECT Id, Name, Rgb FROM Colours", link, rep, cat.env, "F1", 0,
                                                cat.grid, 1));
    EXPECT_EQ(cat.dropDowns->item(1)->tag(), "1,2,12");

    // The pop-up leaves bound and replace columns alone and shows the grid.
    member = 2;
    popUp = true;
    // The source may be a bare table name as well as a SELECT.
    ASSERT_TRUE(modMain::SetupGridFromRecordset(nCatDD, 0, *cat.dropDowns, member, 20000, form, popUp, nullptr, calling,
                                                "Colours", link, rep, cat.env, "F1", 0, cat.grid, -1));
    // Still 0, although link and rep are passed as 1 and 2 just as in the call before.
    EXPECT_EQ(cat.dropDowns->item(2)->boundColumnIndex(), 0);
    // Asks whether the grid would be seen if its window were shown, so the check does not depend
    // on the window being on screen.
    EXPECT_TRUE(cat.dropDowns->item(2)->isVisibleTo(cat.window.get()));

    // A list whose source fails tells which catalog it belongs to.
    dialogs().expectMsgBox();
    // One failing source brings up two message boxes, so two are announced; the checks below look
    // at the last one.
    dialogs().expectMsgBox();
    member = 3;
    popUp = false;
    EXPECT_FALSE(modMain::SetupGridFromRecordset(nCatDD, 0, *cat.dropDowns, member, 20000, form, popUp, nullptr,
                                                 calling, "SELECT * FROM Missing", link, rep, cat.env, "F1", 0,
                                                 cat.grid, 0));
    EXPECT_TRUE(dialogs().messages().last().startsWith("The pick list could not be read.\r"));
    EXPECT_TRUE(dialogs().calls().last().details.endsWith("Drop down catalog 30")) << "the number under the details";
    // Redrawing must be on again after the failure too, otherwise the member would stay frozen for
    // its next use.
    EXPECT_TRUE(cat.dropDowns->item(3)->redraw());
}

TEST(PickLists, LoadingAgainReusesMembersAndSkipsHiddenColumns) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 5));
    cat.addColourList("Quantity"); // entry 1, a second list
    // Set before loading, to show that the loader does not turn it into EditDropDown. The column
    // still gets its list, as the check of its drop-down shows below.
    cat.grid->column("Quantity")->setEditType(widgets::EditNone);
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    EXPECT_EQ(cat.dropDowns->Count(), 2);
    EXPECT_EQ(cat.dropDowns->item(1)->tag(), "0,1,12");
    EXPECT_EQ(cat.grid->column("Quantity")->editType(), widgets::EditNone) << "read-only stays read-only";
    // The second run finds both members by their tags, so the count stays at 2 instead of growing
    // with each load.
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    EXPECT_EQ(cat.dropDowns->Count(), 2);
    EXPECT_EQ(cat.grid->column("Quantity")->dropDown(), cat.dropDowns->item(1));

    // A hidden, ungrouped pick column gets none; a fresh member goes to the first free one.
    Catalog other;
    ASSERT_TRUE(other.open(adotest::Engine::Sqlite, 5));
    other.grid->column("ColourId")->setVisible(false);
    modMain::LoadPickList(*other.grid, *other.dropDowns, "F1", other.env, 0, 0, nullptr, nullptr);
    EXPECT_EQ(other.grid->column("ColourId")->dropDown(), nullptr);
    // Skipping the hidden column leaves member 0 untagged, which keeps it free for a later list.
    EXPECT_EQ(other.dropDowns->item(0)->tag(), "");
    // Grouping makes the list necessary even though the column itself stays hidden. The next load
    // then takes the free member 0.
    other.grid->addGroup(other.grid->column("ColourId")->index());
    modMain::LoadPickList(*other.grid, *other.dropDowns, "F1", other.env, 0, 0, nullptr, nullptr);
    EXPECT_EQ(other.grid->column("ColourId")->dropDown(), other.dropDowns->item(0)) << "grouped columns need it";
}

TEST(PickLists, AnUntaggedMemberIsNeverAnotherListsMember) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 5));
    cat.dropDowns->item(0)->setTag("0,0,12");
    cat.dropDowns->Load(1); // a set-up that failed before its tag
    cat.dropDowns->Load(2)->setTag("0,5,12");
    // Member 1 is free and comes first, yet the member with the matching tag wins. The search has
    // to look through all the tags before it settles for a free one.
    EXPECT_EQ(modMain::FindDropDownIndex(*cat.dropDowns, 0, 5, 12), 2);
    // No tag matches entry 7, so the first untagged member is handed out.
    EXPECT_EQ(modMain::FindDropDownIndex(*cat.dropDowns, 0, 7, 12), 1);
    EXPECT_EQ(modMain::FindDropDownIndex(*cat.dropDowns, 0, 0, 12), 0);
    cat.dropDowns->item(1)->setTag("0,7,12");
    // Members 0 to 2 are all tagged now and none matches, so the answer is the next index after
    // them.
    EXPECT_EQ(modMain::FindDropDownIndex(*cat.dropDowns, 0, 8, 12), 3);
    // Differs from member 0's tag "0,0,12" in the first number only; all three must agree for a
    // match.
    EXPECT_EQ(modMain::FindDropDownIndex(*cat.dropDowns, 1, 0, 12), 3) << "another owner's list";
}

TEST(PickLists, RecalculationRunsOnlyTheChosenColumnAndAMissingColumnStopsTheLoading) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 5));
    cat.addColourList("Quantity");
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    // Both lists read this table, so the new row shows which of them has been read again: 16
    // records in Quantity's, still 15 in ColourId's.
    cat.exec("INSERT INTO Colours (Id, Name, Rgb) VALUES (99, 'New', 1)");
    const int quantity = cat.grid->column("Quantity")->index();
    modMain::RecalculateGridPickLists(*cat.grid, cat.env, nullptr, nullptr, nullptr, "F1", 0, qint16(quantity));
    EXPECT_EQ(cat.grid->column("Quantity")->dropDown()->recordCount(), 16);
    EXPECT_EQ(cat.grid->column("ColourId")->dropDown()->recordCount(), 15);
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // This list names a column the grid does not have, which must lead to one message with the
    // field and the catalog number.
    cat.addColourList("Nowhere");
    dialogs().expectMsgBox();
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_EQ(dialogs().messages().first(),
              "Error loading pick list for field Nowhere\rThe configuration is not valid.\r"
              "Please rebuild the views for this catalog ( catalog 12 ).");
}

TEST(CellDisplay, CustomCellsShowTheirDisplayTexts) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 6));
    // Twice as high as wide, so a thumbnail that lost its proportions would show in the check of
    // width against height below.
    QImage picture(40, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    cat.rs.MoveFirst();
    ASSERT_TRUE(modMain::SetFieldBytes(cat.rs, "Pic", png));
    cat.rs.Update();
    // The picture was written through the recordset; the grid has to read its rows again before
    // rowData can deliver it.
    cat.grid->refetch();

    widgets::GridRowData first = cat.grid->rowData(1);
    // Fills in the texts, styles and pictures of the row it is given, and adds to the grid any
    // colour style the row needs.
    modMain::FormatGridRow(first, *cat.grid, cat.env, "Items");
    const auto col = [&](const char* key) { return cat.grid->column(key)->index(); };
    EXPECT_EQ(first.cellText(col("Secret")), "*****");
    EXPECT_EQ(first.cellText(col("Notes")), "Note 001");
    EXPECT_EQ(first.cellText(col("Colour")), "");
    // The colour cell loses its text and points to a style named after its value: 255 gives
    // "Color255", whose back colour is 255.
    EXPECT_EQ(first.cellStyle(col("Colour")), "Color255");
    EXPECT_EQ(first.cellText(col("Pic")), "");
    const QPixmap thumb = first.cellPicture(col("Pic"));
    ASSERT_FALSE(thumb.isNull());
    EXPECT_LE(thumb.height(), widgets::twipsToPixels(cat.grid->rowHeightTwips()));
    EXPECT_EQ(thumb.width() * 2, thumb.height()) << "the aspect is kept";

    widgets::GridRowData second = cat.grid->rowData(2);
    modMain::FormatGridRow(second, *cat.grid, cat.env, "Items");
    // The second row has the same colour, so it must find the style the first row created rather
    // than add another of that name.
    EXPECT_EQ(second.cellStyle(col("Colour")), "Color255");
    int colourStyles = 0;
    for (const auto& s : cat.grid->layout().formatStyles)
        colourStyles += s.name.startsWith("Color") ? 1 : 0;
    EXPECT_EQ(colourStyles, 1) << "one style per colour";
    EXPECT_EQ(cat.grid->formatStyle("Color255")->backColor, 255);
    EXPECT_TRUE(second.cellPicture(col("Pic")).isNull());

    cat.grid->addGroup(col("Active"));
    // Grouping puts a header in front of the records, so row 1 is fetched again and is no longer
    // the record read before.
    widgets::GridRowData header = cat.grid->rowData(1);
    ASSERT_EQ(header.rowType, widgets::RowGroupHeader);
    modMain::FormatGridRow(header, *cat.grid, cat.env, "Items");
    // The caption adds the number of records in the group and the name passed as the last argument
    // to the group's own text.
    EXPECT_EQ(header.groupCaption, header.groupValueText + " (3 Items) ");
}

TEST(CellDisplay, BytesKeepEveryByteInBinaryAndTextFields) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 2));
    // The length is given explicitly. The blank before the A also ends the escape \x80; without it
    // the A would be read as another hex digit.
    const QByteArray bytes("\x01\xff\x80 A\x7f", 6);
    cat.rs.MoveFirst();
    ASSERT_TRUE(modMain::SetFieldBytes(cat.rs, "Notes", bytes));
    // The first byte is zero, so without the length 3 the array would end before it began.
    ASSERT_TRUE(modMain::SetFieldBytes(cat.rs, "Pic", QByteArray("\0\x01\x02", 3)));
    cat.rs.Update();
    // A second recordset reads the stored values back, so the check does not just see what the
    // first one still holds in memory.
    ado::Recordset again;
    again.Open("SELECT Notes, Pic FROM Items WHERE Id = 1", cat.conn);
    EXPECT_EQ(modMain::FieldValueToBytes(again.Fields("Notes").Value()), bytes);
    EXPECT_EQ(modMain::FieldValueToBytes(again.Fields("Pic").Value()), QByteArray("\0\x01\x02", 3));
    // An empty array is stored as Null, not as a value of length zero. The change is only pending
    // and is taken back below.
    EXPECT_TRUE(modMain::SetFieldBytes(cat.rs, "Pic", QByteArray()));
    EXPECT_TRUE(vb::IsNull(cat.rs.Fields("Pic").Value()));
    cat.rs.CancelUpdate();
}

TEST(CellDisplay, ScreenshotOfACatalogGridWithAnOpenDropDown) {
    Catalog cat;
    ASSERT_TRUE(cat.open(adotest::Engine::Sqlite, 30));
    QImage picture(30, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    for (int i = 0; i < 3; ++i) {
        cat.rs.setAbsolutePosition(i + 1);
        modMain::SetFieldBytes(cat.rs, "Pic", png);
        cat.rs.Update();
    }
    // Formats each row as the grid asks for it. The grid is also the context object, so the
    // connection ends with it.
    QObject::connect(cat.grid, &widgets::GridControl::rowFormat, cat.grid,
                     [&](widgets::GridRowData& row) { modMain::FormatGridRow(row, *cat.grid, cat.env, "Items"); });
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
    for (const auto* key : {"Id", "Price", "Active"})
        cat.grid->column(key)->setWidth(700);
    cat.grid->addGroup(cat.grid->column("ColourId")->index());
    cat.grid->options().rowHeight = 450;
    // Options changed through options() are handed to the grid by this call.
    cat.grid->applyOptions();
    cat.grid->refetch();
    cat.grid->setRow(2);
    cat.grid->setCol(cat.grid->column("ColourId")->index());
    widgets::GridControl* dd = cat.grid->column("ColourId")->dropDown();
    ASSERT_NE(dd, nullptr);
    // The drop-down is a grid of its own with its own signal, so the connection on the main grid
    // does not format its rows.
    QObject::connect(dd, &widgets::GridControl::rowFormat, dd,
                     [dd](widgets::GridRowData& row) { modMain::FormatColorCells(*dd, row); });
    ASSERT_TRUE(cat.grid->openDropDown(cat.grid->column("ColourId")->index()));
    // Lets the newly opened window be laid out and painted before it is grabbed.
    QApplication::processEvents();
    // Saving an image does not create missing folders, so the folder has to exist first.
    QDir().mkpath(QZ_SCREENSHOT_DIR);
    // The drop-down is a window of its own: it is painted over the window where it stands.
    QImage shot = cat.window->grab().toImage();
    {
        // The inner block ends the painter before the image is saved. The drop-down's position is
        // in screen coordinates and is converted to those of the window it is painted over.
        QPainter painter(&shot);
        painter.drawImage(cat.window->mapFromGlobal(dd->pos()), dd->grab().toImage());
    }
    ASSERT_TRUE(shot.save(QStringLiteral(QZ_SCREENSHOT_DIR "/grid_services_dropdown.png")));
}
