/*
 * Checks that FindGridColumn gives the position, counted from 1, of the first column with exactly
 * that data field, or -1.
 */
#include "grid/GridColumns.h"

#include "platform/widgets/grid/GridLayout.h"

#include <gtest/gtest.h>

TEST(GridColumns, FindGridColumnMatchesTheDataFieldExactly) {
    widgets::GridLayout layout;
    layout.addColumn("Name")->setDataField("Name");
    layout.addColumn("City")->setDataField("City");
    // Repeats the data field under another column name, making two candidates.
    layout.addColumn("City2")->setDataField("City");

    EXPECT_EQ(modMain::FindGridColumn("City", layout), 2); // the first of two
    EXPECT_EQ(modMain::FindGridColumn("name", layout), -1); // case counts
    EXPECT_EQ(modMain::FindGridColumn("Missing", layout), -1);
    EXPECT_EQ(modMain::FindGridColumn("Name", widgets::GridLayout()), -1);
}
