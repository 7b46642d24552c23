// String functions, Null propagation and the keyed Collection.
#include "platform/vb/Collection.h"
#include "platform/vb/Error.h"
#include "platform/vb/Strings.h"
#include "ErrorOf.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

using vb::Null;

// Checks the string functions against tables of results, with positions counted from 1 and 0
// meaning not found. Calls that should succeed are made while their table is being built, and the
// loops only compare. Calls that should fail are wrapped in functions, so that errorOf can run
// them and return the error number. A start or length beyond the end of the text is accepted; a
// start of 0 or a negative length is error 5.
TEST(Strings, PositionsAndPieces) {
    const QString s = QStringLiteral("Hello World");
    // Replace with a start returns only the text from there on: "abcabc" from 3 is "cabc", giving
    // "cxbc". It doesn't search its own output, so "aaa" with "aa" replaced by "a" ends as "aa".
    // The Trim functions remove spaces but not tabs, and String repeats just the first character
    // of its text.
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {vb::Mid(s, 7), "World"},
        {vb::Mid(s, 1, 5), "Hello"},
        {vb::Mid(s, 20), ""},
        {vb::Mid(s, 10, 99), "ld"},
        {vb::Left(s, 99), "Hello World"},
        {vb::Left(s, 0), ""},
        {vb::Right(s, 5), "World"},
        {vb::Trim(QStringLiteral("  a b  ")), "a b"},
        {vb::LTrim(QStringLiteral("  a ")), "a "},
        {vb::RTrim(QStringLiteral(" a  ")), " a"},
        {vb::Trim(QStringLiteral("\ta\t")), "\ta\t"},
        {vb::LCase(s), "hello world"},
        {vb::UCase(s), "HELLO WORLD"},
        {vb::Space(3), "   "},
        {vb::String(3, QChar(u'x')), "xxx"},
        {vb::String(2, QStringLiteral("ab")), "aa"},
        {vb::Replace(QStringLiteral("abcabc"), QStringLiteral("a"), QStringLiteral("x")), "xbcxbc"},
        {vb::Replace(QStringLiteral("abcabc"), QStringLiteral("a"), QStringLiteral("x"), 3), "cxbc"},
        {vb::Replace(QStringLiteral("aaaa"), QStringLiteral("a"), QStringLiteral("b"), 1, 2), "bbaa"},
        {vb::Replace(QStringLiteral("ABab"), QStringLiteral("a"), QStringLiteral("-"), 1, -1, vb::vbTextCompare),
         "-B-b"},
        {vb::Replace(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("a")), "aa"},
        {vb::Replace(QStringLiteral("abc"), QString(), QStringLiteral("x")), "abc"},
        {vb::Join({QStringLiteral("a"), QStringLiteral("b"), QString()}, QStringLiteral(",")), "a,b,"},
        {vb::Join({QStringLiteral("a"), QStringLiteral("b")}), "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.expected;

    // Positions count from the start of the text even when the search begins later, so InStr from
    // 6 finds the second "o" at 8. For InStrRev the start is the last position a match may reach:
    // from 7 it skips the "o" at 8 and finds the one at 5, and "Hello" ends at 5, too late for a
    // start of 4. A start of -1 searches from the end.
    const struct {
        qsizetype got;
        qsizetype expected;
        const char* what;
    } positions[] = {
        {vb::InStr(s, QStringLiteral("o")), 5, "InStr"},
        {vb::InStr(6, s, QStringLiteral("o")), 8, "InStr from 6"},
        {vb::InStr(s, QStringLiteral("WORLD")), 0, "binary is case-sensitive"},
        {vb::InStr(s, QStringLiteral("WORLD"), vb::vbTextCompare), 7, "text ignores case"},
        {vb::InStr(3, s, QString()), 3, "empty find gives start"},
        {vb::InStr(QString(), QString()), 0, "empty text"},
        {vb::InStr(20, s, QStringLiteral("o")), 0, "start past the end"},
        {vb::InStrRev(s, QStringLiteral("o")), 8, "InStrRev"},
        {vb::InStrRev(s, QStringLiteral("o"), 7), 5, "InStrRev from 7"},
        {vb::InStrRev(s, QStringLiteral("Hello"), 4), 0, "match must end before start"},
        {vb::InStrRev(s, QStringLiteral("L"), -1, vb::vbTextCompare), 10, "InStrRev text"},
        {vb::InStrRev(QString(), QStringLiteral("o")), 0, "InStrRev in empty text"},
        {vb::InStrRev(QString(), QString()), 0, "InStrRev empty in empty"},
        {vb::Len(s), 11, "Len"},
    };
    for (const auto& p : positions)
        EXPECT_EQ(p.got, p.expected) << p.what;

    // The default comparison goes by character code, where "a" (97) comes after "B" (66). Text
    // comparison ignores case and puts "a" first.
    EXPECT_EQ(vb::StrComp(QStringLiteral("a"), QStringLiteral("B")), 1);
    EXPECT_EQ(vb::StrComp(QStringLiteral("a"), QStringLiteral("B"), vb::vbTextCompare), -1);
    EXPECT_EQ(vb::StrComp(QStringLiteral("abc"), QStringLiteral("ABC"), vb::vbTextCompare), 0);
    EXPECT_EQ(vb::StrComp(QStringLiteral("abc"), QStringLiteral("ABC")), 1);

    // Each call sits in a function so that it throws inside errorOf and not while the table is
    // being built, which would end the test. A call that doesn't throw shows up as 0 instead of 5.
    const struct {
        std::function<void()> f;
        const char* what;
    } errors[] = {
        {[&] { vb::Mid(s, 0); }, "Mid start 0"},
        {[&] { vb::Left(s, -1); }, "Left -1"},
        {[&] { vb::Right(s, -1); }, "Right -1"},
        {[&] { vb::InStr(0, s, s); }, "InStr start 0"},
        {[] { vb::Space(-1); }, "Space -1"},
        {[] { vb::String(2, QString()); }, "String of nothing"},
        {[&] { vb::InStrRev(s, s, 0); }, "InStrRev 0"},
        {[&] { vb::Replace(s, s, s, 0); }, "Replace start 0"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(errorOf(e.f), 5) << e.what;
}

// The limit is the greatest number of parts, and the last part keeps the rest undivided: "a,b,c"
// with 2 gives "a" and "b,c". Empty text gives an empty list, not a list with one empty string,
// while a lone delimiter gives two empty parts. An empty delimiter leaves the text whole.
TEST(Strings, Split) {
    const struct {
        const char* text;
        const char* delimiter;
        qsizetype limit;
        QStringList parts;
    } cases[] = {
        {"a,b,,c", ",", -1, {"a", "b", "", "c"}},
        {"a,b,c", ",", 2, {"a", "b,c"}},
        {"a b", " ", -1, {"a", "b"}},
        {"", ",", -1, {}},
        {"abc", "", -1, {"abc"}},
        {"a::b", "::", -1, {"a", "b"}},
        {",", ",", -1, {"", ""}},
        {"aXbxc", "x", -1, {"aXb", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vb::Split(QString::fromUtf8(c.text), QString::fromUtf8(c.delimiter), c.limit), c.parts) << c.text;
    // The same text as the table's last row, which stays at two parts because "X" doesn't match
    // "x" there.
    EXPECT_EQ(vb::Split(QStringLiteral("aXbxc"), QStringLiteral("x"), -1, vb::vbTextCompare),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(vb::Split(QStringLiteral("a b c")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

// For InStr a Null on either side is enough to make the result Null. All calls in the list must
// return a QVariant, or the braced list wouldn't compile.
TEST(Strings, NullPropagates) {
    const QVariant null = Null();
    for (const QVariant& r :
         {vb::Left(null, 1), vb::Right(null, 1), vb::Mid(null, 2), vb::Len(null), vb::Trim(null), vb::LTrim(null),
          vb::RTrim(null), vb::LCase(null), vb::UCase(null), vb::InStr(null, QVariant(QStringLiteral("a"))),
          vb::InStr(QVariant(QStringLiteral("a")), null), vb::StrComp(null, QVariant(QStringLiteral("a")))})
        EXPECT_TRUE(vb::IsNull(r));
    // Other values work on their text; Empty is "".
    EXPECT_EQ(vb::Left(QVariant(12345), 2), QVariant(QStringLiteral("12")));
    // Len counts the characters of the number's text, "2.5", not its size in memory.
    EXPECT_EQ(vb::Len(QVariant(2.5)), QVariant(qlonglong(3)));
    EXPECT_EQ(vb::Len(QVariant()), QVariant(qlonglong(0)));
    EXPECT_EQ(vb::UCase(QVariant(QStringLiteral("ab"))), QVariant(QStringLiteral("AB")));
    EXPECT_EQ(vb::InStr(QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("c"))), QVariant(qlonglong(3)));
    EXPECT_EQ(vb::StrComp(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A")), vb::vbTextCompare),
              QVariant(0));
}

// An item can be reached by its position, counted from 1, or by its key if it was added with one.
// The second item has no key, so positions and keys don't run in parallel.
TEST(Collection, KeysIgnoreCaseAndOrderIsKept) {
    vb::Collection<> c;
    c.Add(QStringLiteral("one"), QStringLiteral("First"));
    c.Add(2);
    c.Add(3.5, QStringLiteral("third"));
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), QVariant(QStringLiteral("one")));
    EXPECT_EQ(c.Item(QStringLiteral("FIRST")), QVariant(QStringLiteral("one")));
    EXPECT_EQ(c.Item(QStringLiteral("Third")), QVariant(3.5));
    EXPECT_TRUE(c.Contains(QStringLiteral("first")));
    EXPECT_FALSE(c.Contains(QStringLiteral("second")));

    // The rows share c and run in order. If the first one did add its item, index 4 would become
    // valid and the row that expects error 9 for it would fail too. A missing key and a bad index
    // give different errors, 5 and 9.
    const struct {
        std::function<void()> f;
        int error;
        const char* what;
    } errors[] = {
        {[&] { c.Add(4, QStringLiteral("FIRST")); }, 457, "duplicate key in another case"},
        {[&] { c.Item(QStringLiteral("missing")); }, 5, "missing key"},
        {[&] { c.Item(0); }, 9, "index 0"},
        {[&] { c.Item(4); }, 9, "index past the end"},
        {[&] { c.Remove(QStringLiteral("missing")); }, 5, "remove missing key"},
    };
    for (const auto& e : errors)
        EXPECT_EQ(errorOf(e.f), e.error) << e.what;
    EXPECT_EQ(c.Count(), 3) << "a failed Add adds nothing";

    // Removing keeps the order and the keys of the others.
    c.Remove(1);
    // Removing the first item moves the others down by one. "third" was added at position 3 and is
    // now at 2, so its key must still lead to 3.5 after the move.
    EXPECT_EQ(c.Item(1), QVariant(2));
    EXPECT_EQ(c.Item(QStringLiteral("THIRD")), QVariant(3.5));
    EXPECT_FALSE(c.Contains(QStringLiteral("first")));
    c.Add(QStringLiteral("again"), QStringLiteral("first")); // the key is free again
    // Iteration follows the positions: the item added again under the old key comes last, not in
    // the place of the removed one.
    QVariantList seen;
    for (const QVariant& v : c)
        seen << v;
    EXPECT_EQ(seen, QVariantList({2, 3.5, QStringLiteral("again")}));

    // Item gives access to the stored value itself, so += through the key changes the 7 in the
    // collection and reading it by position gives 8.
    vb::Collection<int> typed;
    typed.Add(7, QStringLiteral("seven"));
    typed.Item(QStringLiteral("Seven")) += 1;
    EXPECT_EQ(typed.Item(1), 8);
}

} // namespace
