#include "controls/schedule/CScheduleCol.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr double kMinute = 1.0 / 1440;
double hm(int h, int m) { return (h * 60 + m) * kMinute; }

TEST(CScheduleEl, NewAppointmentDefaults) {
    CScheduleEl el;
    EXPECT_EQ(el.Length(), 1);
    EXPECT_NEAR(el.EndTime(), el.StartTime() + kMinute, 1e-12);
    EXPECT_EQ(el.Index(), 0);
    EXPECT_EQ(el.Column(), 1);
    EXPECT_EQ(el.ColumnCount(), 1);
    EXPECT_EQ(el.BackColor(), 0xFFFFFF);
    EXPECT_EQ(el.ForeColor(), 0);
    EXPECT_FALSE(el.IsEvent());
}

TEST(CScheduleEl, LengthTimeAndIndexRules) {
    struct LengthCase {
        int written, read;
    };
    for (const LengthCase& c : {LengthCase{0, 1}, LengthCase{-30, 1}, LengthCase{1, 1}, LengthCase{45, 45}}) {
        CScheduleEl el;
        el.setLength(c.written);
        EXPECT_EQ(el.Length(), c.read) << c.written;
    }

    CScheduleEl el;
    el.setStartTime(38354 + hm(14, 30)); // 2 January 2005 14:30
    EXPECT_NEAR(el.StartTime(), 0.6041666666666666, 1e-10);
    EXPECT_DOUBLE_EQ(el.GetStartTime(), el.StartTime());

    el.setStartTime(hm(23, 30));
    el.setLength(90);
    EXPECT_NEAR(el.EndTime(), hm(1, 0), 1e-12); // 01:00 of day 0, not of the next day

    el.setIsEvent(true);
    EXPECT_EQ(el.Length(), 0);
    EXPECT_EQ(el.EndTime(), -1);
    el.setIsEvent(false);
    EXPECT_EQ(el.Length(), 90);

    el.setId(42);
    EXPECT_EQ(el.Index(), 42);
    el.setId(7);
    EXPECT_EQ(el.Index(), 7);

    el.setCategoryIndex(2);
    el.setCategory(QStringLiteral("Other"));
    EXPECT_EQ(el.CategoryIndex(), 2);
}

TEST(CScheduleCol, NewCollectionAnswersEmpty) {
    CScheduleCol col;
    EXPECT_EQ(col.Count(), 0);
    EXPECT_EQ(col.SpecialRoomCount(), 0);
    EXPECT_EQ(col.SpecialRoomIndex(QStringLiteral("R1")), 0);
    EXPECT_EQ(col.SpecialCategoryColor(0), -1);
    EXPECT_EQ(col.ItemByCount(1), nullptr);
    EXPECT_EQ(col.SpecialRoomHeaderName(), QString());

    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(col.SpecialRoomName(1), QString());
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(col.SpecialProviderColor(1), 0);
    const auto messages = qztest::dialogs().messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0],
              QStringLiteral("Error Number: 9\r\nModule: CScheduleCol\r\nProcedure: SpecialRoomName\r\n\r\n"
                             "Subscript out of range\r\n"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Procedure: SpecialProviderColor")));
}

TEST(CScheduleCol, NamedListsIgnoreCaseAndKeepTheFirstSlot) {
    CScheduleCol col;
    col.AddSpecialCategory(QStringLiteral("Blue"), 0xFF);
    EXPECT_TRUE(col.SpecialCategoryExists(QStringLiteral("BLUE")));
    EXPECT_EQ(col.SpecialCategoryIndex(QStringLiteral("blue")), 1);
    EXPECT_EQ(col.SpecialCategoryName(1), QStringLiteral("Blue"));
    EXPECT_EQ(col.SpecialCategoryColor(1), 0xFF);

    col.AddSpecialCategory(QStringLiteral("BLUE"), 0xFF00);
    EXPECT_EQ(col.SpecialCategoryCount(), 2);
    EXPECT_EQ(col.SpecialCategoryIndex(QStringLiteral("Blue")), 1);
    EXPECT_EQ(col.SpecialCategoryName(2), QStringLiteral("BLUE"));
    EXPECT_EQ(col.SpecialCategoryColor(2), 0xFF00);

    col.AddSpecialRoom(QStringLiteral("R1"));
    col.AddSpecialRoom(QStringLiteral("R2"));
    col.AddSpecialProvider(QStringLiteral("Smith"), 0x123456);
    EXPECT_EQ(col.SpecialRoomIndex(QStringLiteral("r2")), 2);
    EXPECT_FALSE(col.SpecialRoomExists(QStringLiteral("R3")));
    EXPECT_EQ(col.SpecialProviderIndex(QStringLiteral("SMITH")), 1);
    EXPECT_EQ(col.SpecialProviderColor(1), 0x123456);
}

TEST(CScheduleCol, OrderLookupAndDuplicates) {
    CScheduleCol col;
    for (int id : {7, 3, 9})
        col.AddSpecial(id, 38414, QString(), hm(9, 0), 30, QStringLiteral("Visit %1").arg(id), QString(), QString(), 0);
    EXPECT_EQ(col.Count(), 3);
    EXPECT_EQ(col.ItemByCount(2)->Id(), 3);
    EXPECT_EQ(col.ItemContainerPosition(9), 3);
    EXPECT_EQ(col.ItemContainerPosition(5), 0);
    EXPECT_EQ(col.ItemByCount(4), nullptr);
    EXPECT_EQ(col.ItemByCount(0), nullptr);
    for (int i = 1; i <= col.Count(); ++i)
        EXPECT_EQ(col.ItemByCount(i)->ContainerPosition(), i);
    EXPECT_TRUE(col.Exists(3));
    EXPECT_EQ(col.Item(9)->DisplayText(), QStringLiteral("Visit 9"));

    col.AddSpecial(3, 40000, QString(), 0, 5, QStringLiteral("Other"), QString(), QString(), 0);
    EXPECT_EQ(col.Count(), 3);
    EXPECT_EQ(col.Item(3)->DisplayText(), QStringLiteral("Visit 3"));
    EXPECT_EQ(col.Add(3, QStringLiteral("n"), 0, QString(), 0, 5, QStringLiteral("Other")), nullptr);
    const auto added = col.Add(4, QStringLiteral("n"), 0, QString(), 0, 5, QStringLiteral("New"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ContainerPosition(), 4);
    EXPECT_EQ(added->Name(), QStringLiteral("n"));

    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(col.Item(5), nullptr);
    EXPECT_EQ(qztest::dialogs().messages().value(0),
              QStringLiteral("Error Number: 5\r\nModule: CScheduleCol\r\nProcedure: Item\r\n\r\n"
                             "Invalid procedure call or argument\r\nId: 5\r\n"));
    EXPECT_EQ(col.Count(), 4);
}

// Days picked from the day index, capped per day: the first of each day in collection
// order across days, and every day's whole count.
TEST(CScheduleCol, ItemsOnDaysKeepsCollectionOrderAndCountsCappedDays) {
    CScheduleCol col;
    const double d = 38414;
    // Id: day offset. Day 0 holds four, day 1 two, day 3 one; one before and one after.
    const std::vector<std::pair<int, int>> added = {{10, 1}, {11, 0}, {12, 3}, {13, 0}, {14, -1},
                                                    {15, 1}, {16, 0}, {17, 4}, {18, 0}};
    for (const auto& [id, day] : added)
        col.AddSpecial(id, d + day + 0.25, QString(), hm(9, 0), 30, QString(), QString(), QString(), 0);
    const auto ids = [](const QList<CScheduleCol::ElPtr>& items) {
        QList<int> out;
        for (const auto& el : items)
            out << el->Id();
        return out;
    };
    struct Case {
        int perDay;
        QList<int> ids;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {10, 11, 12}}, Case{2, {10, 11, 12, 13, 15}},
                          Case{9, {10, 11, 12, 13, 15, 16, 18}}}) {
        QList<int> counts;
        EXPECT_EQ(ids(col.ItemsOnDays(d, d + 3, c.perDay, &counts)), c.ids) << c.perDay;
        EXPECT_EQ(counts, QList<int>({4, 2, 0, 1})) << c.perDay;
    }
    EXPECT_EQ(ids(col.ItemsOnDays(d, d + 3)), QList<int>({10, 11, 12, 13, 15, 16, 18}));
    // A day moved after the index was made is found on its new day.
    col.Item(18)->setStartDate(d + 2);
    QList<int> counts;
    EXPECT_EQ(ids(col.ItemsOnDays(d, d + 3, 1, &counts)), QList<int>({10, 11, 12, 18}));
    EXPECT_EQ(counts, QList<int>({3, 2, 1, 1}));
    // Items added after the index was made join it; a move after them is found too; a
    // repeated Id is refused and leaves the index as it was.
    EXPECT_TRUE(col.AddSpecial(19, d + 2, QString(), hm(9, 0), 30, QString(), QString(), QString(), 0));
    EXPECT_FALSE(col.AddSpecial(19, d, QString(), hm(9, 0), 30, QString(), QString(), QString(), 0));
    EXPECT_EQ(ids(col.ItemsOnDays(d + 2, d + 2)), QList<int>({18, 19}));
    col.Item(19)->setStartDate(d + 3);
    EXPECT_EQ(ids(col.ItemsOnDays(d + 2, d + 3)), QList<int>({12, 18, 19}));
    // Emptied and filled again, the index holds the new items only.
    col.Clear();
    EXPECT_TRUE(col.ItemsOnDays(d - 1, d + 4).isEmpty());
    col.AddSpecial(20, d + 1, QString(), hm(9, 0), 30, QString(), QString(), QString(), 0);
    col.AddSpecial(21, d, QString(), hm(9, 0), 30, QString(), QString(), QString(), 0);
    EXPECT_EQ(ids(col.ItemsOnDays(d, d + 3, 9, &counts)), QList<int>({20, 21}));
    EXPECT_EQ(counts, QList<int>({1, 1, 0, 0}));
}

TEST(CScheduleCol, AddSpecialFillsTheAppointment) {
    CScheduleCol col;
    col.setSpecialCategoryHeaderName(QStringLiteral("Category"));
    col.setSpecialRoomHeaderName(QStringLiteral("Room"));
    col.setSpecialProviderHeaderName(QStringLiteral("Provider"));
    col.AddSpecialCategory(QStringLiteral("Blue"), 0xFF);
    col.AddSpecialRoom(QStringLiteral("R1"));

    const QChar cr(13);
    struct Tip {
        QString category, room, provider, expected;
    };
    const QList<Tip> tips = {
        {QString(), QString(), QString(), QStringLiteral("Visit")},
        {QStringLiteral("Blue"), QString(), QString(),
         QStringLiteral("Category: Blue") + cr + cr + QStringLiteral("Visit")},
        {QStringLiteral("Blue"), QStringLiteral("R1"), QStringLiteral("Smith"),
         QStringLiteral("Provider: Smith") + cr + QStringLiteral("Room: R1") + cr + QStringLiteral("Category: Blue") +
             cr + cr + QStringLiteral("Visit")},
    };
    int id = 0;
    for (const Tip& t : tips) {
        col.AddSpecial(++id, 0, t.room, 0, 10, QStringLiteral("Visit"), t.category, t.provider, 0);
        EXPECT_EQ(col.Item(id)->ToolTipText(), t.expected) << id;
    }
    const auto full = col.Item(3);
    EXPECT_EQ(full->CategoryIndex(), 1);
    EXPECT_EQ(full->RoomIndex(), 1);
    EXPECT_EQ(full->ProviderIndex(), 0); // declared after, or never
    EXPECT_EQ(full->Name(), QString());

    // Start date keeps its day, start time its time of day.
    col.AddSpecial(10, 38414 + hm(10, 0), QString(), 36526 + hm(9, 15), 30, QString(), QString(), QString(), 0);
    EXPECT_DOUBLE_EQ(col.Item(10)->StartDate(), 38414);
    EXPECT_NEAR(col.Item(10)->StartTime(), hm(9, 15), 1e-10);

    struct EventCase {
        int colStartTime;
        bool isEvent;
        int length;
    };
    for (const EventCase& c : {EventCase{-1, true, 0}, EventCase{0, false, 30}, EventCase{4, false, 30}}) {
        col.AddSpecial(++id + 100, 0, QString(), 0, 30, QString(), QString(), QString(), c.colStartTime);
        const auto el = col.ItemByCount(col.Count());
        EXPECT_EQ(el->IsEvent(), c.isEvent) << c.colStartTime;
        EXPECT_EQ(el->Length(), c.length) << c.colStartTime;
    }
}

TEST(CScheduleCol, ClearKeepsWhatItShouldAndHandedOutAppointmentsLive) {
    CScheduleCol col;
    col.setSpecialRoomHeaderName(QStringLiteral("Room"));
    col.AddSpecialRoom(QStringLiteral("R1"));
    col.AddSpecial(1, 0, QStringLiteral("R1"), 0, 30, QStringLiteral("A"), QString(), QString(), 0);
    const auto held = col.Item(1);

    col.Clear(true);
    EXPECT_EQ(col.Count(), 0);
    EXPECT_EQ(col.SpecialRoomCount(), 1);
    EXPECT_EQ(held->DisplayText(), QStringLiteral("A"));
    col.AddSpecial(2, 0, QStringLiteral("R1"), 0, 30, QStringLiteral("B"), QString(), QString(), 0);
    EXPECT_EQ(col.ItemContainerPosition(2), 1);
    EXPECT_EQ(col.Item(2)->RoomIndex(), 1);

    col.Clear();
    EXPECT_EQ(col.Count(), 0);
    EXPECT_EQ(col.SpecialRoomCount(), 0);
    EXPECT_FALSE(col.SpecialRoomExists(QStringLiteral("R1")));
    EXPECT_EQ(col.SpecialRoomHeaderName(), QStringLiteral("Room"));
}

// Rows added as records: an appointment is made for the days asked for, with its text read
// from its row then, and let go once other days are asked for, unless it is held or changed.
TEST(CScheduleCol, RowsAreMadeForTheDaysShownAndLetGoAfter) {
    CScheduleCol col;
    col.setSpecialCategoryHeaderName(QStringLiteral("Customer"));
    col.AddSpecialCategory(QStringLiteral("Acme"), 0xFF);
    QList<qint64> read;
    col.setRowSource([&read](qint64 row) {
        read << row;
        return QStringLiteral("row %1").arg(row);
    });
    const double d = 38414;
    // Row: id, day offset. Row 2 repeats an Id (refused); rows 4 and 5 are not given.
    struct Row {
        qint64 row;
        int id, day;
        bool added;
    };
    const QList<Row> rows = {{0, 7, 0, true}, {1, 3, 1, true},  {2, 7, 1, false},
                             {3, 9, 0, true}, {6, 12, 2, true}, {7, 1, 0, true}};
    for (const Row& r : rows)
        EXPECT_EQ(col.AddRow(r.id, d + r.day, QString(), 0, 120, QStringLiteral("Acme"), QString(), -1, r.row),
                  r.added)
            << r.row;
    EXPECT_EQ(col.Count(), 5);
    EXPECT_EQ(col.HeldCount(), 0);
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(col.Exists(1));
    EXPECT_FALSE(col.Exists(2));
    EXPECT_EQ(col.ItemContainerPosition(12), 4);

    const auto ids = [](const QList<CScheduleCol::ElPtr>& items) {
        QList<int> out;
        for (const auto& el : items)
            out << el->Id();
        return out;
    };
    QList<CScheduleCol::ElPtr> day0 = col.ItemsOnDays(d, d);
    EXPECT_EQ(ids(day0), QList<int>({7, 9, 1}));
    EXPECT_EQ(col.HeldCount(), 3);
    EXPECT_EQ(read, QList<qint64>({0, 3, 7}));
    const auto first = day0[0];
    EXPECT_EQ(first->DisplayText(), QStringLiteral("row 0"));
    EXPECT_EQ(first->ToolTipText(), QStringLiteral("Customer: Acme\r\rrow 0"));
    EXPECT_EQ(first->CategoryIndex(), 1);
    EXPECT_TRUE(first->IsEvent());
    EXPECT_DOUBLE_EQ(first->StartDate(), d);
    EXPECT_EQ(first->ContainerPosition(), 1);
    EXPECT_EQ(col.Item(12)->DisplayText(), QStringLiteral("row 6"));
    // Asked again, the same appointments come without reading their rows again.
    read.clear();
    EXPECT_EQ(col.ItemsOnDays(d, d)[1], day0[1]);
    EXPECT_TRUE(read.isEmpty());

    // Changed, held or neither, then other days asked for: only the last is let go.
    day0[1]->setDisplayText(QStringLiteral("changed"));
    const CScheduleCol::ElPtr held = day0[0];
    const int moved = day0[1]->Id();
    day0.clear();
    col.ItemsOnDays(d + 1, d + 2);
    EXPECT_EQ(col.HeldCount(), 2 + 2); // the held and the changed, and days 1 and 2's two
    EXPECT_EQ(col.Item(moved)->DisplayText(), QStringLiteral("changed"));
    EXPECT_EQ(col.Item(7), held);
    read.clear();
    EXPECT_EQ(col.Item(1)->DisplayText(), QStringLiteral("row 7"));
    EXPECT_EQ(read, QList<qint64>({7}));
    // A changed appointment moved to another day is found there, and no longer on its own.
    col.Item(moved)->setStartDate(d + 2);
    EXPECT_EQ(ids(col.ItemsOnDays(d + 2, d + 2)), QList<int>({9, 12}));
    EXPECT_EQ(ids(col.ItemsOnDays(d, d)), QList<int>({7, 1}));
    // A walk over all appointments does not keep them all.
    for (int i = 1; i <= col.Count(); ++i)
        EXPECT_NE(col.ItemByCount(i), nullptr);
    col.Clear();
    EXPECT_EQ(col.HeldCount(), 0);
    EXPECT_EQ(held->DisplayText(), QStringLiteral("row 0"));
}

// Ids given out of order are found as quickly, past the point where those added since are
// merged into the sorted ones; a repeated Id is refused before and after it.
TEST(CScheduleCol, RowIdsOutOfOrderAreFoundAndRepeatsRefused) {
    CScheduleCol col;
    const int n = 150000;
    // Even Ids first, in order, then odd ones scattered (7919 is prime to n: no repeats).
    const auto idOf = [n](int i) { return i < 1000 ? 2 * i : (i * 7919) % n * 2 + 1; };
    qint64 row = 0;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(col.AddRow(idOf(i), 38414 + i % 30, QString(), 0, 30, QString(), QString(), -1, row++)) << i;
    for (int i : {2, 5000, 140000})
        EXPECT_FALSE(col.AddRow(idOf(i), 38414, QString(), 0, 30, QString(), QString(), -1, row++)) << i;
    EXPECT_EQ(col.Count(), n);
    for (int i : {0, 999, 1000, 70000, n - 1})
        EXPECT_EQ(col.ItemContainerPosition(idOf(i)), i + 1) << i;
    EXPECT_FALSE(col.Exists(2 * n + 1));
    EXPECT_FALSE(col.Exists(-5));
    EXPECT_LT(col.HeldCount(), 10);
    // Every appointment walked, then a day shown: what stays held is a bound, not the whole.
    for (int i = 1; i <= col.Count(); ++i)
        ASSERT_NE(col.ItemByCount(i), nullptr);
    col.ItemsOnDays(38414, 38414);
    EXPECT_LE(col.HeldCount(), 2 * (n / 30) + 8192);
}

} // namespace
