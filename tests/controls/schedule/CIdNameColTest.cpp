/*
 * Pins down how a list of id, name and value entries behaves: positions count from 1, names are
 * keys that ignore case, and an empty name gives no key. A failing call reports through a message
 * box and hands back null where it has a result, so the tests announce the box first and read the
 * captured text afterwards. NewIndex follows the latest successful change: the position after an
 * add, 0 after a removal or Clear.
 */
#include "controls/schedule/CIdNameCol.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList names(const CIdNameCol& list) {
    QStringList out;
    for (const auto& el : list.NewEnum())
        out << el->Name();
    return out;
}

TEST(CIdNameCol, KeysIgnoreCaseAndRefuseDuplicates) {
    CIdNameCol list;
    const auto room = list.Add(QStringLiteral("Room"), 4, QStringLiteral("v"));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->Id(), 4);
    EXPECT_EQ(room->Value(), QStringLiteral("v"));

    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(list.Add(QStringLiteral("room"), 5, QString()), nullptr);
    EXPECT_TRUE(qztest::dialogs().messages().value(0).startsWith(
        QStringLiteral("Error Number: 457\r\nModule: CIdNameCol\r\nProcedure: Add\r\n")));
    // The refused add leaves the count and NewIndex at 1, as the first entry set them.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.NewIndex(), 1);
    EXPECT_EQ(list.Item(QStringLiteral("ROOM")), room);
    EXPECT_EQ(list.Item(1), room);
}

TEST(CIdNameCol, EmptyNamesHaveNoKey) {
    CIdNameCol list;
    const auto first = list.Add(QString(), 0, QString());
    const auto second = list.Add(QString(), 0, QString());
    EXPECT_EQ(list.Count(), 2);
    // Exists compares the texts themselves, so it finds the empty name that Item, going by key,
    // cannot find below.
    EXPECT_TRUE(list.Exists(QString(), false));
    EXPECT_EQ(list.Item(1), first);
    EXPECT_EQ(list.Item(2), second);

    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(list.Item(QString()), nullptr);
    qztest::dialogs().expectMsgBox();
    EXPECT_EQ(list.Item(3), nullptr);
    qztest::dialogs().expectMsgBox();
    list.Remove(QStringLiteral("missing"));
    const QStringList messages = qztest::dialogs().messages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Procedure: Item")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Error Number: 9\r\n")));
    EXPECT_TRUE(messages[2].contains(QStringLiteral("Procedure: Remove")));
    EXPECT_EQ(list.NewIndex(), 2); // a failed removal changes nothing
}

TEST(CIdNameCol, ExistsComparesWholeTextsOfNameOrValue) {
    CIdNameCol list;
    list.Add(QStringLiteral("abcd"), 0, QStringLiteral("Value"));
    struct Case {
        QString text;
        bool useValue;
        bool expected;
    };
    // The second member picks the text compared: false the name, true the value. abc is only a
    // part of abcd, so it does not match.
    for (const Case& c : {Case{QStringLiteral("abc"), false, false}, Case{QStringLiteral("ABCD"), false, true},
                          Case{QStringLiteral("value"), false, false}, Case{QStringLiteral("VALUE"), true, true},
                          Case{QStringLiteral("abcd"), true, false}})
        EXPECT_EQ(list.Exists(c.text, c.useValue), c.expected) << c.text.toStdString() << " " << c.useValue;
}

TEST(CIdNameCol, RemovalClosesTheGapAndResetsNewIndex) {
    CIdNameCol list;
    for (const char* n : {"a", "b", "c"})
        list.Add(QString::fromLatin1(n), 0, QString());
    EXPECT_EQ(list.NewIndex(), 3);
    const auto b = list.Item(2);
    list.Remove(2);
    EXPECT_EQ(list.NewIndex(), 0);
    EXPECT_EQ(names(list), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(b->Name(), QStringLiteral("b")); // still held
    list.Remove(QStringLiteral("A"));
    EXPECT_EQ(names(list), QStringList{QStringLiteral("c")});

    // A snapshot taken before Clear still walks every element.
    const auto snapshot = list.NewEnum();
    list.Add(QStringLiteral("d"), 0, QString());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.NewIndex(), 0);
    // The snapshot was taken before d was added, so it holds c alone.
    EXPECT_EQ(snapshot.size(), 1);
    list.Clear(); // empty: nothing reported
    // c was in the list before Clear, so this add shows that Clear frees the keys as well.
    EXPECT_EQ(list.Add(QStringLiteral("c"), 0, QString())->Name(), QStringLiteral("c"));
}

} // namespace
