// Date serials and the date functions.
#include "platform/vb/DateTime.h"
#include "platform/vb/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Compares the date functions with dates written out by hand, mostly through tables that a loop
// runs row by row, with the failing input in the message. The helper below builds these dates in
// local time, at midnight unless a time is given, with n as the minute. Dates outside a table's
// pattern, bad intervals and results out of range are checked after its loop. Day 0 of the serials
// is 12/30/1899, so a time without a date is expected on that day.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, n, s)); }

// The whole part of a serial counts days and the fraction is the time of day, so 45000.75 is 18:00
// on 3/15/2023. For negative serials the whole part is cut toward zero: -1.25 is day -1 (12/29)
// plus a quarter day, 06:00. Rounding down to -2 would give 12/28 at 18:00 instead.
TEST(DateTime, SerialsCountFromDecember30Of1899) {
    const struct {
        double serial;
        QDateTime date;
    } cases[] = {
        {0, at(1899, 12, 30)},
        {1, at(1899, 12, 31)},
        {2, at(1900, 1, 1)},
        {45000, at(2023, 3, 15)},
        {45000.75, at(2023, 3, 15, 18)},
        {0.5, at(1899, 12, 30, 12)},
        // Before the epoch the fraction still adds the time of day.
        {-1, at(1899, 12, 29)},
        {-1.25, at(1899, 12, 29, 6)},
        {-2.5, at(1899, 12, 28, 12)},
        {-657434, at(100, 1, 1)},
        {-657434.5, at(100, 1, 1, 12)},
        {2958465, at(9999, 12, 31)},
    };
    // Every row is checked in both directions, so a row needs a serial that its date converts back
    // to exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(vb::SerialToDate(c.serial), c.date) << c.serial;
        EXPECT_DOUBLE_EQ(vb::DateToSerial(c.date), c.serial) << c.serial;
    }
    // A third of a day has no exact double, so the result must be rounded to land on 08:00 and not
    // just before it.
    EXPECT_EQ(vb::SerialToDate(1.0 / 3), at(1899, 12, 30, 8));
    EXPECT_EQ(vb::SerialToDate(0.99999999999), at(1899, 12, 31)); // rounds to the next midnight
    // The last valid day is 2958465 (12/31/9999) and the first is -657434 (1/1/100). One day
    // beyond either end throws.
    EXPECT_THROW(vb::SerialToDate(2958466), vb::Error);
    EXPECT_THROW(vb::SerialToDate(-657435), vb::Error);
}

// Parts outside their usual range move the date instead of failing. Month 0 is December of the
// year before and month -1 its November; day 0 is the last day of the month before, so 2023, 3, 0
// gives 2/28.
TEST(DateTime, DateSerialAndTimeSerialCarryOver) {
    EXPECT_EQ(vb::DateSerial(2023, 3, 15), at(2023, 3, 15));
    EXPECT_EQ(vb::DateSerial(2023, 13, 1), at(2024, 1, 1));
    EXPECT_EQ(vb::DateSerial(2023, 3, 0), at(2023, 2, 28));
    EXPECT_EQ(vb::DateSerial(2024, 0, 31), at(2023, 12, 31));
    EXPECT_EQ(vb::DateSerial(2023, -1, 1), at(2022, 11, 1));
    // Two-digit years split between 29 and 30: 29 becomes 2029, 30 becomes 1930.
    EXPECT_EQ(vb::DateSerial(29, 1, 1), at(2029, 1, 1));
    EXPECT_EQ(vb::DateSerial(30, 1, 1), at(1930, 1, 1));
    EXPECT_THROW(vb::DateSerial(10000, 1, 1), vb::Error);
    EXPECT_EQ(vb::TimeSerial(13, 30, 15), at(1899, 12, 30, 13, 30, 15));
    EXPECT_EQ(vb::TimeSerial(10, 90, 0), at(1899, 12, 30, 11, 30));
    // Times of 24 hours or more, or below zero, move to a neighbouring day: 25 hours is 01:00 on
    // 12/31, and minus one minute is 23:59 on 12/29.
    EXPECT_EQ(vb::TimeSerial(25, 0, 0), at(1899, 12, 31, 1));
    EXPECT_EQ(vb::TimeSerial(0, -1, 0), at(1899, 12, 29, 23, 59));
}

// Year, quarter and month steps keep the day of the month where they can and otherwise use the
// last day: 1/31 plus a month is 2/28. "y" and "w" add single days just as "d" does, and only "ww"
// adds weeks. A fraction of n is dropped, so 1.9 days adds one, and the interval's case doesn't
// matter.
TEST(DateTime, DateAdd) {
    const struct {
        const char* interval;
        double n;
        QDateTime from;
        QDateTime to;
    } cases[] = {
        {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
        {"q", 1, at(2023, 11, 30), at(2024, 2, 29)},
        {"m", 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"m", -2, at(2023, 3, 15, 8), at(2023, 1, 15, 8)},
        {"d", 1.9, at(2023, 3, 15), at(2023, 3, 16)},
        {"y", 20, at(2023, 3, 15), at(2023, 4, 4)},
        {"w", 1, at(2023, 3, 15), at(2023, 3, 16)},
        {"ww", 2, at(2023, 3, 15), at(2023, 3, 29)},
        {"h", 5, at(2023, 3, 15, 22), at(2023, 3, 16, 3)},
        {"n", -30, at(2023, 3, 15, 0, 10), at(2023, 3, 14, 23, 40)},
        {"s", 86400, at(1899, 12, 29, 6), at(1899, 12, 30, 6)},
        {"D", 1, at(2023, 12, 31), at(2024, 1, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::DateAdd(QString::fromLatin1(c.interval), c.n, c.from), c.to) << c.interval << " " << c.n;
    // Three ways to fail: an unknown interval, a result just past year 9999, and a count of months
    // far beyond the range.
    EXPECT_THROW(vb::DateAdd(QStringLiteral("x"), 1, at(2023, 1, 1)), vb::Error);
    EXPECT_THROW(vb::DateAdd(QStringLiteral("yyyy"), 1, at(9999, 6, 1)), vb::Error);
    EXPECT_THROW(vb::DateAdd(QStringLiteral("m"), 1e9, at(2000, 1, 1)), vb::Error);
}

// The result is the number of calendar boundaries crossed, not the time elapsed: 12/31/2022 to
// 1/1/2023 is one year, while 1/1 to 12/31 of 2023 is none. Going back in time gives a negative
// count. "w" is the exception and counts whole spans of seven days, so 13 days give 1 and 14 give
// 2.
TEST(DateTime, DateDiffCountsBoundaries) {
    const struct {
        const char* interval;
        QDateTime a;
        QDateTime b;
        qint64 diff;
    } cases[] = {
        {"yyyy", at(2022, 12, 31), at(2023, 1, 1), 1},
        {"yyyy", at(2023, 1, 1), at(2023, 12, 31), 0},
        {"q", at(2023, 3, 31), at(2023, 4, 1), 1},
        {"m", at(2023, 1, 31), at(2023, 2, 1), 1},
        {"m", at(2023, 3, 1), at(2022, 12, 31), -3},
        {"d", at(2023, 3, 15, 23, 59), at(2023, 3, 16, 0, 1), 1},
        {"y", at(2023, 3, 15), at(2023, 3, 10), -5},
        {"w", at(2023, 3, 15), at(2023, 3, 28), 1},
        {"w", at(2023, 3, 15), at(2023, 3, 29), 2},
        // "ww" counts Sundays: Saturday 3/18 to Sunday 3/19 is one, Sunday to Saturday none.
        {"ww", at(2023, 3, 18), at(2023, 3, 19), 1},
        {"ww", at(2023, 3, 19), at(2023, 3, 25), 0},
        {"ww", at(2023, 3, 25), at(2023, 3, 11), -2},
        {"h", at(2023, 3, 15, 10, 59), at(2023, 3, 15, 11, 0), 1},
        {"h", at(2023, 3, 15, 10, 0), at(2023, 3, 15, 10, 59), 0},
        {"n", at(2023, 3, 15, 10, 0, 59), at(2023, 3, 15, 10, 1, 0), 1},
        {"s", at(1899, 12, 29, 23, 59, 59), at(1899, 12, 30), 1},
        {"d", at(1899, 12, 29, 18), at(1899, 12, 31, 6), 2},
    };
    // The last row goes from serial -1.75 to 1.25. Its days must be counted by date, 12/29 to
    // 12/31, which is 2; rounding both serials down would give 3.
    for (const auto& c : cases)
        EXPECT_EQ(vb::DateDiff(QString::fromLatin1(c.interval), c.a, c.b), c.diff)
            << c.interval << " " << c.a.toString().toStdString() << " " << c.b.toString().toStdString();
    // With Monday as the first day, Sunday 3/19 to Monday 3/20 crosses one week.
    EXPECT_EQ(vb::DateDiff(QStringLiteral("ww"), at(2023, 3, 19), at(2023, 3, 20), vb::vbMonday), 1);
}

TEST(DateTime, DatePartAndWeekday) {
    const QDateTime d = at(2023, 3, 15, 13, 45, 30); // a Wednesday
    const struct {
        const char* interval;
        int part;
    } cases[] = {
        {"yyyy", 2023}, {"q", 1}, {"m", 3}, {"y", 74}, {"d", 15}, {"w", 4}, {"ww", 11}, {"h", 13}, {"n", 45}, {"s", 30},
    };
    // "y" is the day of the year, 31 + 28 + 15 = 74. 1/1/2023 is a Sunday, so day 74 follows ten
    // full weeks and falls in week 11.
    for (const auto& c : cases)
        EXPECT_EQ(vb::DatePart(QString::fromLatin1(c.interval), d), c.part) << c.interval;
    EXPECT_EQ(vb::Weekday(d), 4);
    EXPECT_EQ(vb::Weekday(d, vb::vbMonday), 3);
    EXPECT_EQ(vb::Weekday(at(2023, 3, 19)), 1);
    EXPECT_EQ(vb::Weekday(at(2023, 3, 18), vb::vbSunday), 7);

    // Week of the year under the three first-week rules; 1/1/2021 is a Friday.
    const struct {
        QDateTime date;
        vb::FirstDayOfWeek day;
        vb::FirstWeekOfYear week;
        int part;
    } weeks[] = {
        {at(2021, 1, 1), vb::vbSunday, vb::vbFirstJan1, 1},
        {at(2021, 1, 3), vb::vbSunday, vb::vbFirstJan1, 2},
        {at(2021, 1, 1), vb::vbMonday, vb::vbFirstFourDays, 53},
        {at(2021, 1, 4), vb::vbMonday, vb::vbFirstFourDays, 1},
        {at(2019, 12, 30), vb::vbMonday, vb::vbFirstFourDays, 1},
        {at(2021, 1, 2), vb::vbSunday, vb::vbFirstFullWeek, 52},
        {at(2021, 1, 3), vb::vbSunday, vb::vbFirstFullWeek, 1},
        {at(2023, 12, 31), vb::vbSunday, vb::vbFirstJan1, 53},
    };
    // A week across New Year can belong to either year. Under the four-day rule 1/1/2021 is in
    // week 53 because its week has only three days in 2021, while 12/30/2019 is in week 1 because
    // its week has five days in 2020. Under the full-week rule 1/2/2021 still belongs to the weeks
    // of 2020, which start on 1/5.
    for (const auto& w : weeks)
        EXPECT_EQ(vb::DatePart(QStringLiteral("ww"), w.date, w.day, w.week), w.part)
            << w.date.toString().toStdString() << " " << w.day << " " << w.week;
}

// The braced list compiles only if all its calls return the same type, so it also holds the
// overloads that take a QVariant to returning one.
TEST(DateTime, NullPropagates) {
    const QVariant null = vb::Null();
    for (const QVariant& r : {vb::DateAdd(QStringLiteral("d"), 1, null), vb::DatePart(QStringLiteral("d"), null),
                              vb::Weekday(null), vb::DateDiff(QStringLiteral("d"), null, QVariant(45000.0)),
                              vb::DateDiff(QStringLiteral("d"), QVariant(45000.0), null)})
        EXPECT_TRUE(vb::IsNull(r));
    // Other values go through CDate: serials and text.
    EXPECT_EQ(vb::DatePart(QStringLiteral("yyyy"), QVariant(45000.0)), QVariant(2023));
    EXPECT_EQ(vb::Weekday(QVariant(QStringLiteral("3/15/2023"))), QVariant(4));
    EXPECT_EQ(vb::DateAdd(QStringLiteral("d"), 1, QVariant(QStringLiteral("3/15/2023"))), QVariant(at(2023, 3, 16)));
    EXPECT_EQ(vb::DateDiff(QStringLiteral("d"), QVariant(45000.0), QVariant(QStringLiteral("3/20/2023"))),
              QVariant(qlonglong(5)));
}

} // namespace
