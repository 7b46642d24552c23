/*
 * Pins the text form that clsEncodeEncr writes and reads, first each way by itself and then as a
 * round trip. Each UTF-8 byte becomes two hex digits with the low digit first, so "a", 0x61, is
 * written as 16. Both directions strip outer blanks and stop at a null character. Decoding also
 * accepts incomplete or foreign input, and takes bytes that are not valid UTF-8 as Latin-1.
 */
#include "core/clsEncodeEncr.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(clsEncodeEncr, EncodesBytesLowDigitFirst) {
    const struct {
        QString plain, encoded;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("162636")},
        {QStringLiteral("Name"), QStringLiteral("E416D656")},
        {QStringLiteral("  abc  "), QStringLiteral("162636")},
        {QStringLiteral("a\nz,"), QStringLiteral("16A0A7C2")},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("1626")},
        {QStringLiteral("\tx"), QStringLiteral("9087")}, // only blanks are stripped
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {QStringLiteral("\u00e9"), QStringLiteral("3C9A")}, // UTF-8 C3 A9
    };
    // One object serves all cases, so anything kept from an earlier call would show in a later
    // result.
    clsEncodeEncr enc;
    for (const auto& c : cases)
        EXPECT_EQ(enc.EncodeString(c.plain), c.encoded) << c.plain.toStdString();
}

TEST(clsEncodeEncr, DecodesPairsAndToleratesOddOrForeignInput) {
    const struct {
        QString encoded, plain;
    } cases[] = {
        {QStringLiteral("162636"), QStringLiteral("abc")},
        {QStringLiteral("1626363"), QStringLiteral("abc")}, // lone last character ignored
        {QStringLiteral(" 162636  "), QStringLiteral("abc")},
        {QStringLiteral("1626") + QChar(0) + QStringLiteral("36"), QStringLiteral("ab")},
        {QStringLiteral("1a2b"), QStringLiteral("\u00a1\u00b2")}, // lower-case digits; not UTF-8, so Latin-1
        {QStringLiteral("G1"), QString(QChar(1))}, // the pair reads "1G": 1, up to the non-digit
        {QStringLiteral("1G"), QString(QChar(0))}, // "G1": nothing read
        {QStringLiteral("9E"), QStringLiteral("\u00e9")}, // the old 8-bit form still reads
        {QStringLiteral("3C9A"), QStringLiteral("\u00e9")},
        {QStringLiteral("7"), QString()},
        {QString(), QString()},
    };
    clsEncodeEncr enc;
    for (const auto& c : cases)
        EXPECT_EQ(enc.DecodeString(c.encoded), c.plain) << c.encoded.toStdString();
}

TEST(clsEncodeEncr, AnyLettersSurviveTheRoundTrip) {
    clsEncodeEncr enc;
    // The samples cover characters of one to four UTF-8 bytes, including one that QString holds as
    // a surrogate pair.
    for (const QString& text : {QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"), QStringLiteral("\u5317\u4eac\u5e02"),
                                QStringLiteral("Caf\u00e9 \U0001F600 \u00df"), QStringLiteral("line\r\nbreak,comma")}) {
        const QString encoded = enc.EncodeString(text);
        // Only whole pairs of upper-case digits may appear, so a comma or line break in the text
        // never shows in the encoded form.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2})*$")).match(encoded).hasMatch());
        EXPECT_EQ(enc.DecodeString(encoded), text);
    }
}
