/*
 * Opens the field, summary, card and table dialogs on a small in-memory grid, works their controls
 * and checks what reaches the grid. A dialog call blocks until the dialog closes, so the step that
 * drives it is queued with whenShown beforehand and runs inside the dialog's own event loop.
 * Expectations inside the step look at the controls; those after the call look at the grid, which
 * is how OK is told apart from Cancel. Dialogs opened from another dialog are driven the same way,
 * with the queueing nested.
 */
#include "ViewDialogFixture.h"

#include "core/CLang.h"
#include "grid/frmCardView.h"
#include "grid/frmGroupBy.h"
#include "grid/frmShowfields.h"
#include "grid/frmSummary.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

using viewtest::people;
using viewtest::whenShown;

namespace {

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Visible columns by display position: their captions.
QStringList shown(widgets::GridControl& g) {
    // Positions start at 1 and count hidden columns too, so the loop runs to columnCount and skips
    // the hidden ones instead of stopping at the first.
    QStringList out;
    for (int p = 1; p <= g.columnCount(); ++p)
        if (g.columnAtPosition(p)->visible())
            out << g.columnAtPosition(p)->caption();
    return out;
}

} // namespace

TEST(ShowFieldsDialog, OkAppliesTheListsByIndexAndOnlyOkChangesTheGrid) {
    auto g = people();
    // With two columns captioned "Name", a dialog that mapped its list entries back by caption
    // would move or hide the wrong one.
    g->column(g.index("Amount"))->setCaption(QStringLiteral("Name")); // equal captions
    g->column(g.index("Id"))->setVisible(false);
    whenShown<frmShowfields>([](frmShowfields& d) {
        EXPECT_EQ(texts(d.lstAvail), QStringList{"Id"});
        EXPECT_EQ(texts(d.lstVisible), (QStringList{"Name", "City", "Name"}));
        EXPECT_FALSE(d.cmdUp->isEnabled());
        viewtest::screenshot(&d, QStringLiteral("frmShowfields"));
        d.cmdOK->click();
    });
    EXPECT_TRUE(frmShowfields().ShowFields(*g));
    // OK without a change still numbers the visible columns from 1 in list order, although hidden
    // Id is the first column of the source.
    EXPECT_EQ(g->column(g.index("Name"))->position(), 1);
    EXPECT_EQ(g->column(g.index("City"))->position(), 2);
    EXPECT_EQ(g->column(g.index("Amount"))->position(), 3);

    whenShown<frmShowfields>([](frmShowfields& d) {
        // The visible list goes from Name, City, Name to City, Name; moving City down gives Name,
        // City, and adding Id gives Name, City, Id. The "Name" that remains is the Amount column.
        d.lstVisible->setCurrentRow(0); // the first "Name": the Name column
        d.cmdRemove->click();
        EXPECT_EQ(texts(d.lstAvail), (QStringList{"Id", "Name"})); // to the end
        EXPECT_EQ(d.lstVisible->currentRow(), 0);
        d.cmdDown->click(); // City below the other "Name"
        EXPECT_EQ(texts(d.lstVisible), (QStringList{"Name", "City"}));
        EXPECT_FALSE(d.cmdDown->isEnabled());
        d.lstAvail->setCurrentRow(0);
        d.cmdAdd->click(); // Id joins at the end
        d.cmdOK->click();
    });
    EXPECT_TRUE(frmShowfields().ShowFields(*g));
    // Looked up by key, since the caption "Name" fits both columns: Name is hidden and Amount
    // leads.
    EXPECT_FALSE(g->column(g.index("Name"))->visible());
    EXPECT_EQ(shown(*g), (QStringList{"Name", "City", "Id"}));
    EXPECT_EQ(g->column(g.index("Amount"))->position(), 1);

    // The saved layout serves as a snapshot, so a cancelled dialog is checked against the whole
    // layout and not just the column it touched.
    const QString before = g->saveLayout();
    // Three ways out without OK: the button, the Escape key and closing the window. Each first
    // removes a column, so there is a pending change to lose.
    const std::function<void(frmShowfields&)> cancels[] = {
        [](frmShowfields& d) {
            d.lstVisible->setCurrentRow(0);
            d.cmdRemove->click();
            d.cmdCancel->click();
        },
        [](frmShowfields& d) {
            d.lstVisible->setCurrentRow(0);
            d.cmdRemove->click();
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        [](frmShowfields& d) {
            d.lstVisible->setCurrentRow(0);
            d.cmdRemove->click();
            d.close();
        },
    };
    for (const auto& c : cancels) {
        // The queued step fires once, so it is queued again for each way out.
        whenShown<frmShowfields>(c);
        EXPECT_FALSE(frmShowfields().ShowFields(*g));
        EXPECT_EQ(g->saveLayout(), before);
    }
}

TEST(SummaryDialog, LinesFromTheGridAndRewrittenAfterTheDialogs) {
    auto g = people();
    g->column(g.index("Id"))->setVisible(false);
    g->column(g.index("Amount"))->setVisible(false);
    // The order -1 means descending, as the group line below spells out.
    g->addGroup(g.index("City"), -1);
    whenShown<frmSummary>([&](frmSummary& d) {
        EXPECT_EQ(d.lblFields->text(), "Name, City");
        EXPECT_EQ(d.lblGroups->text(), "City (Descending)");
        EXPECT_EQ(d.lblSort->text(), "None");
        EXPECT_TRUE(d.cmdGroup->isEnabled());
        viewtest::screenshot(&d, QStringLiteral("frmSummary"));
        // Show Fields cancelled after a change: the line stays.
        whenShown<frmShowfields>([](frmShowfields& f) {
            // No row is selected first: the step relies on the dialog opening with the first
            // hidden column current, which is Id here.
            f.cmdAdd->click();
            f.cmdCancel->click();
        });
        // The inner step is queued right before the click that opens the inner dialog. Queued
        // earlier, it could run while the summary is still the active modal widget and fail on its
        // type.
        d.cmdFields->click();
        EXPECT_EQ(d.lblFields->text(), "Name, City");
        whenShown<frmShowfields>([](frmShowfields& f) {
            f.cmdAdd->click();
            f.cmdOK->click();
        });
        d.cmdFields->click();
        // Id was added at the end of the visible list, yet it is named first: this line follows
        // the column index, not the display position.
        EXPECT_EQ(d.lblFields->text(), "Id, Name, City"); // the collection's order
        whenShown<frmSort>([&](frmSort& s) {
            // The entries carry column indexes as data, so the row is found by index and not by
            // caption.
            s.cboGroups[0]->setCurrentIndex(s.cboGroups[0]->findData(g.index("Name")));
            s.cmdOK->click();
        });
        d.cmdSort->click();
        EXPECT_EQ(d.lblSort->text(), "Name (Ascending)");
        whenShown<frmGroupBy>([](frmGroupBy& s) {
            s.cmdClearAll->click();
            s.cmdCancel->click();
        });
        d.cmdGroup->click();
        EXPECT_EQ(d.lblGroups->text(), "City (Descending)");
        whenShown<frmTableview>([](frmTableview& f) { f.cmdCancel->click(); });
        d.cmdFormat->click();
        d.cmdOK->click();
    });
    frmSummary().ShowSummary(*g);

    g->setViewMode(widgets::ViewCard);
    whenShown<frmSummary>([](frmSummary& d) {
        EXPECT_FALSE(d.cmdGroup->isEnabled());
        // The same button opens the card dialog in card view and the table dialog in table view;
        // whenShown reports a failure if the other type comes up. The summary itself is left open
        // here and rejected by whenShown.
        whenShown<frmCardView>([](frmCardView& f) { f.cmdCancel->click(); });
        d.cmdFormat->click();
    });
    frmSummary().ShowSummary(*g);
}

TEST(FormatDialogs, CardWidthAndFontsWrittenOnlyOnOk) {
    auto g = people();
    // The width is kept in twips, 15 to a pixel: 3750 / 15 = 250 in the box, and 250.5 * 15 =
    // 3757.5 is stored as 3758.
    g->options().cardWidth = 3750;
    g->options().font = QFont(QStringLiteral("Tahoma"), 8);
    g->options().foreColor = 0x000080;
    whenShown<frmCardView>([](frmCardView& d) {
        EXPECT_EQ(d.txtCardWidth->text(), "250");
        EXPECT_EQ(d.lblcurrfont[1]->text(), "8 pt. Tahoma");
        EXPECT_EQ(d.fraSet[0]->title(), "Card Headings");
        viewtest::screenshot(&d, QStringLiteral("frmCardView"));
        d.txtCardWidth->setText(QStringLiteral("250.5"));
        QFont chosen(QStringLiteral("Liberation Serif"));
        // A font set in pixels has no point size of its own (pointSize() gives -1), so the label
        // has to convert: 16 * 72 / 96 = 12.
        chosen.setPixelSize(16); // 12 points
        chosen.setBold(true);
        qztest::dialogs().expect(QStringLiteral("Font"), QVariantList{chosen, 0x00FF00});
        d.cmdfont[1]->click();
        EXPECT_EQ(d.lblcurrfont[1]->text(), "12 pt. Liberation Serif");
        EXPECT_EQ(d.workingColor(1), 0x00FF00);
        d.cmdOK->click();
    });
    frmCardView().FormatGrid(*g);
    ASSERT_EQ(qztest::dialogs().calls().size(), 1);
    EXPECT_EQ(qztest::dialogs().calls()[0].flags, 321);
    // The font dialog starts from the grid's present colour, passed as decimal text: "128".
    EXPECT_EQ(qztest::dialogs().calls()[0].extra.value(1), QString::number(0x000080));
    EXPECT_EQ(g->options().cardWidth, 3758);
    EXPECT_EQ(g->options().font.family(), "Liberation Serif");
    EXPECT_TRUE(g->options().font.bold());
    EXPECT_EQ(g->options().foreColor, 0x00FF00);

    qztest::dialogs().clear();
    whenShown<frmCardView>([](frmCardView& d) {
        qztest::dialogs().expect(QStringLiteral("Font"), QVariantList{QFont(QStringLiteral("Tahoma"), 20), 0xFF0000});
        d.cmdfont[0]->click();
        d.txtCardWidth->setText(QStringLiteral("99"));
        d.cmdCancel->click();
    });
    frmCardView().FormatGrid(*g);
    // Still the width of the first round: the 99 typed before Cancel is dropped, and so are the
    // heading font and colour.
    EXPECT_EQ(g->options().cardWidth, 3758);
    // The literal does not fit an int and is unsigned; the cast gives the negative number that the
    // int option holds.
    EXPECT_EQ(g->options().foreColorHeader, int(0x80000012));
    EXPECT_NE(g->options().columnHeaderFont.pointSize(), 20);
}

TEST(FormatDialogs, TableGridLinesShadingAndAutoSize) {
    // A case holds the options before opening, the action, the options expected after OK and the
    // entry shown at opening.
    struct Case {
        const char* name;
        int lines, style, groupColour;
        QString preview;
        int previewLines;
        std::function<void(frmTableview&)> drive;
        int wantLines, wantStyle, wantColour;
        QString entryAtOpen;
    } cases[] = {
        {"Solid with a preview row", -1, 1, viewformat::kButtonFace, "Name", 3,
         [](frmTableview& d) {
             EXPECT_TRUE(d.chkgrouphead->isChecked());
             // Entry 3 is Solid, stored as style 0. The lines value depends on the preview: 2
             // here, with a preview column of 3 lines, but -1 in the next case, where the column
             // is named with 0 lines.
             d.cboGridlines->setCurrentIndex(3);
         },
         2, 0, viewformat::kButtonFace, "Dashes"},
        {"Solid without", -1, 1, viewformat::kButtonFace, "Name", 0,
         [](frmTableview& d) { d.cboGridlines->setCurrentIndex(3); }, -1, 0, viewformat::kButtonFace, "Dashes"},
        {"no lines keeps the style", 2, 2, viewformat::kButtonFace, "", 0,
         [](frmTableview& d) { d.cboGridlines->setCurrentIndex(0); }, 0, 2, viewformat::kButtonFace, "Small Dots"},
        {"an unknown style opens unselected", -1, 7, viewformat::kButtonFace, "", 0, [](frmTableview&) {}, -1, 7,
         viewformat::kButtonFace, ""},
        {"a catalog's group colour survives an untouched box", -1, 0, 0x00C0FFFF, "", 0,
         [](frmTableview& d) { EXPECT_FALSE(d.chkgrouphead->isChecked()); }, -1, 0, 0x00C0FFFF, "Solid"},
        {"unchecking shading writes the window colour", -1, 0, viewformat::kButtonFace, "", 0,
         [](frmTableview& d) { d.chkgrouphead->setChecked(false); }, -1, 0, viewformat::kWindowBackground, "Solid"},
    };
    for (const Case& c : cases) {
        auto g = people();
        g->options().gridLines = c.lines;
        g->options().gridLineStyle = c.style;
        g->options().groupRowBackColor = c.groupColour;
        g->options().previewColumn = c.preview;
        g->options().previewLines = c.previewLines;
        whenShown<frmTableview>([&](frmTableview& d) {
            // An unlisted style such as 7 leaves nothing selected, which reads as empty text, and
            // OK then keeps both lines and style.
            EXPECT_EQ(d.cboGridlines->currentText(), c.entryAtOpen) << c.name;
            EXPECT_FALSE(d.chkAutoColSize->isChecked());
            // Two case names match, so the second picture overwrites the first.
            if (QString(c.name).startsWith("Solid w"))
                viewtest::screenshot(&d, QStringLiteral("frmTableview"));
            c.drive(d);
            // Ticked in all cases, so the option checked last proves that OK wrote to the grid
            // even where the case itself changed nothing.
            d.chkAutoColSize->setChecked(true);
            d.cmdOK->click();
        });
        frmTableview().FormatGrid(*g);
        EXPECT_EQ(g->options().gridLines, c.wantLines) << c.name;
        EXPECT_EQ(g->options().gridLineStyle, c.wantStyle) << c.name;
        // Button face opens the box ticked, and unticking it writes the window colour. A colour of
        // the catalog's own opens it unticked, and leaving it alone keeps that colour.
        EXPECT_EQ(g->options().groupRowBackColor, c.wantColour) << c.name;
        EXPECT_TRUE(g->options().columnAutoResize) << c.name;
    }
}
