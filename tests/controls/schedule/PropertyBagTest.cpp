/*
 * Checks how PropertyBag keeps typed values in a JSON object and reads them back. The default
 * passed with a call matters both ways: WriteDate leaves out a value equal to it, and a reader
 * returns it when the key is absent or holds the wrong type. Wrong types also go to a hook, which
 * is set before the first read so that no report is missed.
 */
#include "controls/shared/PropertyBag.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

TEST(PropertyBag, DatesRoundTripAndReadFromText) {
    controls::PropertyBag out;
    out.WriteDate(QStringLiteral("d"), 45292, 0); // 1/1/2024
    out.WriteDate(QStringLiteral("t"), 45292.75, 0); // with a time of day
    out.WriteDate(QStringLiteral("same"), 45000, 45000); // the default: left out
    // A whole day number is written as a date alone; the fraction 0.75 is 18 hours and adds
    // T18:00:00.
    EXPECT_EQ(out.values().value(QStringLiteral("d")).toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(out.values().value(QStringLiteral("t")).toString(), QStringLiteral("2024-01-01T18:00:00"));
    EXPECT_FALSE(out.values().contains(QStringLiteral("same")));

    const controls::PropertyBag in(
        QJsonDocument::fromJson(
            R"({"d":"2024-01-01","t":"2024-01-01T18:00:00","noon":"12:00 pm","serial":45000.5,"Mixed":3})")
            .object());
    EXPECT_EQ(in.ReadDate(QStringLiteral("d"), 0), 45292);
    EXPECT_EQ(in.ReadDate(QStringLiteral("t"), 0), 45292.75);
    // Text with only a time reads as a fraction of a day, a JSON number is taken as the serial
    // itself, and "mixed" finds the key "Mixed" because lookup ignores case.
    EXPECT_EQ(in.ReadDate(QStringLiteral("noon"), 0), 0.5);
    EXPECT_EQ(in.ReadDate(QStringLiteral("serial"), 0), 45000.5);
    EXPECT_EQ(in.ReadDate(QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(in.ReadInt(QStringLiteral("mixed"), 0), 3);
}

TEST(PropertyBag, WrongTypesReadTheirDefaultAndAreReportedOncePerKey) {
    controls::PropertyBag in(QJsonDocument::fromJson(R"({"n":"ten","b":1,"s":5,"d":"someday","ok":true})").object());
    QStringList reported;
    in.setWrongTypeHook([&](const QString& key) { reported << key; });
    EXPECT_EQ(in.ReadInt(QStringLiteral("n"), 10), 10);
    EXPECT_EQ(in.ReadInt(QStringLiteral("n"), 10), 10);
    EXPECT_TRUE(in.ReadBool(QStringLiteral("b"), true));
    EXPECT_EQ(in.ReadString(QStringLiteral("s"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(in.ReadDate(QStringLiteral("d"), 2), 2);
    EXPECT_TRUE(in.ReadBool(QStringLiteral("ok"), false));
    EXPECT_EQ(in.ReadInt(QStringLiteral("absent"), 4), 4);
    // The second read of "n" adds no entry, and "absent" is not listed because a missing key is no
    // type error.
    EXPECT_EQ(reported,
              (QStringList{QStringLiteral("n"), QStringLiteral("b"), QStringLiteral("s"), QStringLiteral("d")}));
}

TEST(PropertyBag, KeepsTheOrderOfFirstWriting) {
    controls::PropertyBag out;
    out.WriteInt(QStringLiteral("z"), 1, 0);
    out.WriteBool(QStringLiteral("a"), true, false);
    out.WriteInt(QStringLiteral("z"), 2, 0);
    // Writing z again replaces its value but keeps its place. The order needs its own list because
    // QJsonObject sorts its keys.
    EXPECT_EQ(out.writtenKeys(), (QStringList{QStringLiteral("z"), QStringLiteral("a")}));
    EXPECT_EQ(out.values().value(QStringLiteral("z")).toInt(), 2);
}

} // namespace
