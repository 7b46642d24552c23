/*
 * Checks how a type letter and a format name choose the editor kind of a field: a fixed kind for
 * 17 letters, two kinds for A, and no kind for other text.
 */
#include "core/FieldKinds.h"

#include <gtest/gtest.h>

using namespace modMain;

TEST(FieldKinds, EveryLetterMapsToItsKind) {
    const struct {
        const char* letter;
        EditFieldKind kind;
    } cases[] = {
        {"N", kindNumeric}, {"D", kindDate},  {"E", kindMemo},      {"B", kindBoolean},  {"C", kindCurrency},
        {"L", kindOle},     {"T", kindTime},  {"P", kindPassword},  {"S", kindDateTime}, {"R", kindColor},
        {"H", kindHtml},    {"I", kindImage}, {"J", kindImageLink}, {"K", kindFileName}, {"G", kindGrid},
        {"F", kindTab},     {"M", kindBlob},
    };
    for (const auto& c : cases) {
        const QString letter = QString::fromLatin1(c.letter);
        EXPECT_EQ(GetFieldKind(letter, QString()), c.kind) << c.letter;
        // The format name plays no part for any letter but A.
        EXPECT_EQ(GetFieldKind(letter, QStringLiteral("Currency")), c.kind) << c.letter;
    }
}

// The format name is not looked up: an unknown one, and even a single space, counts as a format.
TEST(FieldKinds, TextKindDependsOnlyOnFormatNameBeingEmpty) {
    EXPECT_EQ(GetFieldKind(QStringLiteral("A"), QString()), kindAlpha);
    EXPECT_EQ(GetFieldKind(QStringLiteral("A"), QStringLiteral("Currency")), kindFormattedAlpha);
    EXPECT_EQ(GetFieldKind(QStringLiteral("A"), QStringLiteral("no such format")), kindFormattedAlpha);
    EXPECT_EQ(GetFieldKind(QStringLiteral("A"), QStringLiteral(" ")), kindFormattedAlpha);
}

TEST(FieldKinds, AnythingElseHasNoEditorAndNothingGivesPrompt) {
    // The match is exact in case and length, so "a", "A " and "AN" give kindNone just as the empty
    // text does.
    for (const char* text : {"a", " A", "A ", "AN", "", "X", "Q", "n", "1"})
        EXPECT_EQ(GetFieldKind(QString::fromLatin1(text), QString()), kindNone) << '"' << text << '"';
    // Sweeps the single characters from 0 to 0x24F, with a format name set, to show that none of
    // them leads to kindPrompt.
    for (char16_t c = 0; c < 0x250; ++c)
        EXPECT_NE(GetFieldKind(QString(QChar(c)), QStringLiteral("f")), kindPrompt);
}
