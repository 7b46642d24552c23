// The clarification chooser: its tabs, letter filters, greyed keys and the choice it returns.
#include "ViewsFixture.h"

#include "grid/PickLists.h"
#include "grid/frmFilterMultiple.h"
#include "platform/widgets/tabs/TabStrip.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

using adotest::Engine;
using gridtest::Catalog;
using qztest::dialogs;

namespace {

// Opens the chooser on the colours matching `criteria` and runs `act` on it while it is shown.
QString runChooser(Catalog& cat, const QString& criteria, const std::function<void(frmFilterMultiple&)>& act) {
    // The column gets its drop-down from LoadPickList, so nameColours has to run before this.
    widgets::GridControl* dd = cat.grid->column("ColourId")->dropDown();
    // A clone has a filter of its own, so narrowing it leaves the drop-down's rows alone. Filter 0
    // is ADO's value for no filter.
    ado::Recordset matches = dd->adoRecordset()->Clone();
    matches.setFilter(criteria.isEmpty() ? QVariant(0) : QVariant(criteria));
    frmFilterMultiple chooser(cat.window.get());
    // Queued before ShowForm, which returns only once the chooser closes; `act` runs from the
    // event loop in between. So `act` has to close the chooser, by reject() or by a choice, or the
    // test hangs.
    QTimer::singleShot(0, [&] { act(chooser); });
    return chooser.ShowForm("er", criteria, cat.grid->column("ColourId"), matches, *dd, *cat.grid);
}

// The word follows from the remainder by 8: 1 gives "Beryl 1", 2 "Copper 2", 3 "Cider 3" and 8
// "Amber 8". The pick list is loaded last so that it holds the new names.
void nameColours(Catalog& cat, int count) {
    static const char* const words[] = {"Amber", "Beryl", "Copper", "Cider", "Ember", "Fern", "Ginger", "Heather"};
    for (int i = 1; i <= count; ++i)
        cat.exec(QStringLiteral("UPDATE Colours SET Name = '%1 %2' WHERE Id = %2").arg(words[i % 8]).arg(i));
    modMain::LoadPickList(*cat.grid, *cat.dropDowns, "F1", cat.env, 0, 0, nullptr, nullptr);
}

} // namespace

TEST(Chooser, LongListsGetLetterTabsThatNarrowThePickCriterion) {
    Catalog cat;
    ASSERT_TRUE(cat.open(Engine::Sqlite, 5, 40));
    nameColours(cat, 40);
    // Thirty matches: "All" only; thirty-one: "All" and A to Z.
    for (const auto& [criteria, tabs] : {std::pair{QString("[Id] <= 30"), 1}, std::pair{QString("[Id] <= 31"), 27}}) {
        int shown = 0;
        runChooser(cat, criteria, [&](frmFilterMultiple& c) {
            shown = c.tabStrip()->count();
            c.reject();
        });
        EXPECT_EQ(shown, tabs) << criteria.toStdString();
    }

    QString filter;
    int rows = 0, allRows = 0;
    runChooser(cat, "[Name] LIKE '*er*'", [&](frmFilterMultiple& c) {
        // The tab found under "3" is C, the third letter. From 1 to 40 the remainders 2 (Copper)
        // and 3 (Cider) occur five times each, which makes the ten rows.
        c.tabStrip()->setSelected(c.tabStrip()->indexOf("3"));
        filter = c.rowGrid()->adoRecordset()->Filter().toString();
        rows = c.rowGrid()->rowCount();
        // Tab 1 is "All": it drops the letter part and keeps the criterion.
        c.tabStrip()->setSelected(1);
        allRows = c.rowGrid()->rowCount();
        c.reject();
    });
    EXPECT_EQ(filter, "[Name] LIKE '*er*' AND ( [Name] LIKE 'C*' )");
    EXPECT_EQ(rows, 10) << "Copper and Cider";
    EXPECT_EQ(allRows, 40) << "every word holds er";
}

TEST(Chooser, GreysKeysTheGridLacksAndReturnsTheKeyOfOneRow) {
    Catalog cat;
    ASSERT_TRUE(cat.open(Engine::Sqlite, 5, 40));
    nameColours(cat, 40);
    QString style2, style9;
    dialogs().expectMsgBox();
    const QString key = runChooser(cat, "[Id] <= 31", [&](frmFilterMultiple& c) {
        EXPECT_EQ(c.windowTitle(), "Clarification Required");
        // The five items have ColourId i % 40 + 1, so the grid holds keys 2 to 6. Row 2 below is
        // therefore present and row 9 is not.
        EXPECT_EQ(c.presentKeys(), (QSet<QString>{"2", "3", "4", "5", "6"}));
        c.rowGrid()->stylesChanged();
        style2 = c.rowGrid()->rowData(2).rowStyle;
        style9 = c.rowGrid()->rowData(9).rowStyle;
        QDir().mkpath(QZ_SCREENSHOT_DIR);
        c.grab().save(QStringLiteral(QZ_SCREENSHOT_DIR "/views_chooser.png"));

        // Two rows and Enter: one row at a time, the window stays.
        c.rowGrid()->setRow(1);
        c.rowGrid()->tableView()->selectAll();
        c.ChooseCurrentRow();
        EXPECT_TRUE(c.isVisible());
        // Ends the selection of several rows, which is what made ChooseCurrentRow refuse.
        c.rowGrid()->clearSelection();
        c.rowGrid()->setRow(4);
        // Key, name in the list's grid format, and Rgb, which is 4 * 4000 for colour 4.
        EXPECT_EQ(c.SelectedRowsText(), "4\tEm-be-r 4\t16000") << "what a drag hands out";
        emit c.rowGrid()->dblClick();
    });
    EXPECT_EQ(dialogs().messages(), QStringList{"Please change only one row at a time."});
    EXPECT_EQ(dialogs().calls().first().flags, ui::vbInformation);
    EXPECT_EQ(style2, "Default");
    EXPECT_EQ(style9, "NOT_PRESENT");
    EXPECT_EQ(key, "4") << "the key, not the text";
}
