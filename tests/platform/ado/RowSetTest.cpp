// Stored values read as the field kinds of their columns, where the value does not fit
// the kind (a database file may hold anything in any column).

#include "platform/ado/RowSet.h"
#include "platform/vb/Variant.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace ado::detail;

namespace {

QVariant readAs(ValueKind kind, double stored) {
    RowBuilder row;
    row.addReal(stored);
    RowSet set({ado::ColumnInfo()});
    return toVariant(set.value(set.append(row), 0), kind);
}

TEST(RowSetValues, RealsReadAsWholeNumbersOnlyWhenTheyAreOne) {
    EXPECT_EQ(readAs(ValueKind::Whole, 42.0), QVariant(42));
    EXPECT_EQ(readAs(ValueKind::BigWhole, -8e18), QVariant(qlonglong(-8000000000000000000)));
    for (const double d : {2.5, 1.92e254, -1e19, 0x1p63, std::numeric_limits<double>::infinity()}) {
        const QVariant v = readAs(ValueKind::Whole, d);
        EXPECT_EQ(v.typeId(), QMetaType::Double) << d;
        EXPECT_EQ(v.toDouble(), d);
    }
    EXPECT_TRUE(std::isnan(readAs(ValueKind::BigWhole, std::nan("")).toDouble()));
}

} // namespace
