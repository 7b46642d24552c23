// The one reader of a catalog row's build settings, as the designer's form and the stored
// row both give it: defaults for blanks and zeros, and the columns of one catalog type.
#include "catalog/build/CatalogBuildSettings.h"

#include <QHash>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using Row = QHash<QString, QVariant>;

catalog::CatalogBuildSettings read(const Row& row) {
    // A column the row lacks reads as a blank control does.
    return catalog::ReadCatalogBuildSettings([&](const char* c) { return row.value(QLatin1String(c), QString()); });
}

TEST(CatalogBuildSettings, TypeDependentColumnsAreReadOnlyForTheirType) {
    const Row row = {{"qzCatalogId", 30},           {"qzDescriptionColumn", 0},
                     {"qzFilter", "Active = 1"},    {"qzWebSettingId", 4},
                     {"qzObjectFlag", true},        {"qzIconIndex", 9},
                     {"qzIconSortOrder", 2},        {"qzButtonGroup", 3},
                     {"qzDropDownLinkColumnId", 5}, {"qzDropDownLinkReplaceColumnId", 6},
                     {"qzEnforceValidation", true}, {"qzLockColumns", 2}};
    auto with = [&](const QString& type) {
        Row r = row;
        r.insert("qzCatalogType", type);
        return read(r);
    };
    const auto m = with("M"), lower = with("m"), c = with("C"), s = with("S");
    EXPECT_EQ(m.mCat, 30);
    EXPECT_EQ(m.lngDescColumn, 1);
    EXPECT_EQ(m.nLockColumns, 2);
    EXPECT_EQ(m.strFilter, "Active = 1");
    EXPECT_EQ(std::tuple(m.lngSchedule, m.bObjectFlag, m.nIcon, m.lngIconSort, m.lngButtonGroup),
              std::tuple(4L, true, 9L, 2L, 3L));
    EXPECT_EQ(std::tuple(m.lngLinkCol, m.lngLinkRepCol, m.blnEnforce), std::tuple(0L, 0L, false));
    for (const auto& other : {lower, s}) {
        EXPECT_EQ(other.strFilter, "");
        EXPECT_EQ(std::tuple(other.lngSchedule, other.bObjectFlag, other.nIcon, other.lngIconSort, other.lngButtonGroup,
                             other.lngLinkCol, other.blnEnforce),
                  std::tuple(0L, false, 1L, 0L, 0L, 0L, false));
    }
    EXPECT_EQ(std::tuple(c.lngLinkCol, c.lngLinkRepCol, c.blnEnforce, c.nIcon), std::tuple(5L, 6L, true, 1L));
}

// Where the designer's form and the stored row used to part: a blank or zero icon, a blank
// description column, Null texts, numbers typed as text, and a record source over lines.
TEST(CatalogBuildSettings, BlanksAndZerosTakeTheDefaultsWhereverTheRowComesFrom) {
    struct Case {
        QVariant icon, description;
        long nIcon, lngDescColumn;
    };
    const Case cases[] = {
        {QString(), QString(), 1, 1}, // blank controls
        {QVariant(), QVariant(), 1, 1}, // Null columns
        {0, 0, 1, 1},
        {0.0, 0.0, 1, 1}, // a number control's value
        {"  ", "x", 1, 1}, // blanks and text that is no number
        {"7", "3", 7, 3},
        {6.5, 2.5, 6, 2}, // rounded half to even, as the value readers do
        {-2, 4, -2, 4}, // the record writer, not the reader, mends a negative icon
    };
    for (const Case& k : cases) {
        const auto s = read({{"qzCatalogType", "M"}, {"qzIconIndex", k.icon}, {"qzDescriptionColumn", k.description}});
        EXPECT_EQ(s.nIcon, k.nIcon) << k.icon.toString().toStdString();
        EXPECT_EQ(s.lngDescColumn, k.lngDescColumn) << k.description.toString().toStdString();
    }
    const auto s = read({{"qzCatalogType", "M"},
                         {"qzDataSource", "SELECT Name,\r\n  Born\tFROM Demo "},
                         {"qzToolbarName", QVariant()}});
    EXPECT_EQ(s.strDataSource, "SELECT Name, Born FROM Demo "); // one trailing blank stays
    EXPECT_EQ(s.strToolbarName, "");
}

// Flags as a form gives them: its own check boxes as booleans, the columns it does not show
// as the text of the stored value (a blank when there is none).
TEST(CatalogBuildSettings, FlagsReadFromBooleansNumbersAndTheirTexts) {
    const std::pair<QVariant, bool> cases[] = {
        {true, true},  {false, false}, {-1, true},       {0, false},  {QVariant(), false}, {QString(), false},
        {"  ", false}, {"True", true}, {"false", false}, {"1", true}, {"0", false},
    };
    for (const auto& [given, expected] : cases) {
        const auto m = read({{"qzCatalogType", "M"}, {"qzObjectFlag", given}});
        const auto c = read({{"qzCatalogType", "C"}, {"qzEnforceValidation", given}});
        EXPECT_EQ(m.bObjectFlag, expected) << given.toString().toStdString();
        EXPECT_EQ(c.blnEnforce, expected) << given.toString().toStdString();
    }
}

} // namespace
