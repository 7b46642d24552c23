// Format: named formats, user formats of numbers, dates and text, and its own rounding.
#include "platform/vb/Convert.h"
#include "platform/vb/Format.h"
#include "platform/vb/Variant.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Runs Format over tables of value, format string and expected text, one table for each family of
// formats. Each test hands its rows to check, which formats the value and compares the whole
// result. The value is a QVariant because its type matters as well as its content: numbers,
// numeric text, dates, Null and Empty can take different paths through the same format. Both
// strings are read as UTF-8, which the rows with Cyrillic letters need.
struct Case {
    QVariant value;
    const char* format;
    const char* expected;
};

// The message names the value's type, since rows such as 1234.5 and the text "1234.5" would
// otherwise look alike.
void check(const std::initializer_list<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(vb::Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << vb::TypeName(c.value).toStdString() << " " << c.value.toString().toStdString() << " | " << c.format;
}

// The minute and second have one digit and the hour is past noon, so padded and unpadded tokens
// differ, as do the 24-hour and 12-hour clocks.
const QDateTime kAfternoon(QDate(2023, 3, 15), QTime(13, 5, 9)); // a Wednesday
// Just after midnight, where the 12-hour clock must show 12 and not 0. The year 2009 shows that
// "yy" keeps its leading zero.
const QDateTime kMorning(QDate(2009, 1, 4), QTime(0, 7, 0)); // a Sunday

// Names are matched without regard to case. Numeric text is formatted as a number and a number
// under a date name is read as a serial, but text that is not a number comes back unchanged. For
// "Yes/No" any value other than zero, such as -3, counts as yes.
TEST(Format, NamedFormats) {
    check({
        {1234.5, "General Number", "1234.5"},
        {-0.25, "general number", "-0.25"},
        {1234.5, "Currency", "$1,234.50"},
        {-1234.5, "Currency", "($1,234.50)"},
        {0, "Currency", "$0.00"},
        {1234.567, "Fixed", "1234.57"},
        {-0.5, "Fixed", "-0.50"},
        {0.001, "Fixed", "0.00"},
        {1234567.891, "Standard", "1,234,567.89"},
        {0.5, "Standard", "0.50"},
        {0.1234, "Percent", "12.34%"},
        {1, "Percent", "100.00%"},
        {1234.5, "Scientific", "1.23E+03"},
        {0.000123, "Scientific", "1.23E-04"},
        {0, "Scientific", "0.00E+00"},
        {0, "Yes/No", "No"},
        {-3, "Yes/No", "Yes"},
        {true, "True/False", "True"},
        {0.0, "On/Off", "Off"},
        {QStringLiteral("abc"), "Currency", "abc"},
        {QStringLiteral("1234.5"), "Currency", "$1,234.50"},
        {45000, "Long Date", "Wednesday, March 15, 2023"},
        {kAfternoon, "Long Date", "Wednesday, March 15, 2023"},
        {kAfternoon, "Medium Date", "15-Mar-23"},
        {kAfternoon, "Short Date", "3/15/2023"},
        {kAfternoon, "Long Time", "1:05:09 PM"},
        {kAfternoon, "Medium Time", "01:05 PM"},
        {kAfternoon, "Short Time", "13:05"},
        {kAfternoon, "General Date", "3/15/2023 1:05:09 PM"},
        {kMorning, "Medium Time", "12:07 AM"},
        {45000.0, "General Date", "3/15/2023"},
        {QStringLiteral("3/15/2023"), "Long Date", "Wednesday, March 15, 2023"},
        {vb::Null(), "Currency", ""},
        {vb::Null(), "Long Date", ""},
    });
}

TEST(Format, NumbersRoundHalfAwayFromZero) {
    // Format rounds half away from zero, unlike CLng and Round.
    EXPECT_EQ(vb::Format(2.5, QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(vb::CLng(2.5), 2);
    // The doubles for 2.675 and 1.005 lie slightly below the written values, yet 2.68 and 1.01 are
    // expected. Rounding therefore has to work on the short decimal digits, not on the exact
    // binary value. A negative number that rounds to zero loses its sign: -0.4 gives "0".
    check({
        {0.5, "0", "1"},
        {1.5, "0", "2"},
        {-2.5, "0", "-3"},
        {0.125, "0.00", "0.13"},
        {2.675, "0.00", "2.68"},
        {1.005, "0.00", "1.01"},
        {9.995, "0.00", "10.00"},
        {-0.4, "0", "0"},
        {0.0049, "0.00", "0.00"},
    });
}

// Integer digits fill the placeholders from the right, with literals in between, and surplus
// digits are still shown: 1234 under "00" stays "1234". Each comma at the end of the integer part
// divides by 1000, so "#,##0," turns 1234567 into 1,235. A percent sign multiplies by 100 unless
// it is escaped.
TEST(Format, NumberPlaceholders) {
    // In scientific formats the integer placeholders set the mantissa's width: "##0.0E+0" shows
    // 123456 as 123.5E+3. If rounding adds a digit, the exponent goes up, so 9.999 becomes
    // 1.00E+01. Sections apply to positive, negative, zero and Null values in that order. A
    // negative section writes its own sign, as in "(5)"; if it is empty, the first section is used
    // with a minus.
    check({
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {5, "0,000", "0,005"},
        {12345678, "#,#", "12,345,678"},
        {5, "000", "005"},
        {1234, "00", "1234"},
        {0, "#", ""},
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {1.2, "0.00##", "1.20"},
        {123456789, "000-00-0000", "123-45-6789"},
        {5551234, "###-####", "555-1234"},
        {1234567, "#,##0,", "1,235"},
        {1234567890, "0,,.0", "1234.6"},
        {0.256, "0%", "26%"},
        {0.256, "0.0 %", "25.6 %"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {1234.5, "0.00e-00", "1.23e03"},
        {0.00015, "0.0E-0", "1.5E-4"},
        {9.999, "0.00E+00", "1.00E+01"},
        {123456, "##0.0E+0", "123.5E+3"},
        // A "#" after a "0" shows a digit; an exponent without placeholders shows its digits;
        // a mantissa without integer placeholders is scaled below 1.
        {1, "000###", "000001"},
        {5, "#0#.#", "05."},
        {12, "0##,###", "000,012"},
        {1234.5, "0.00E+", "1.23E+3"},
        {0.00015, "0.0E-", "1.5E-4"},
        {47.11, ".0000E+0", ".4711E+2"},
        {0.0123, ".00E+00", ".12E-01"},
        {999.99, ".00E+0", ".10E+4"},
        {-5, "$0.00", "-$5.00"},
        {5, "\"Total: \"0", "Total: 5"},
        {5, "0\\%", "5%"},
        {7, "0 \\k\\g", "7 kg"},
        {-5, "0;(0)", "(5)"},
        {0, "0;(0);\\Z\\e\\r\\o", "Zero"},
        {3, "0;(0);\"none\"", "3"},
        {vb::Null(), "0;(0);zero;\"Null\"", "Null"},
        {-5, "0;;\"z\"", "-5"},
        {1e20, "0", "100000000000000000000"},
        {true, "0", "-1"},
        {QStringLiteral(" 1,234.5 "), "0.0", "1234.5"},
        {QStringLiteral("n/a"), "0.00", "n/a"},
        {QDateTime(QDate(2023, 3, 15), QTime(12, 0)), "0.0", "45000.5"},
        // Letters outside ASCII are text, whatever their code's low byte ("а" is U+0430, "к"
        // U+043A, "р" U+0440: "0", ":" and "@" in their low byte).
        {5, "0 а", "5 а"},
        {1234.5, "#,##0.00 грн", "1,234.50 грн"},
        {7, "0 к", "7 к"},
    });
}

// "m" is the minute when it follows an hour token, even with quoted text in between, and the month
// otherwise; "mm/dd/yyyy hh:mm" uses both meanings. "n" is the minute anywhere. An AM/PM marker
// switches the hour to the 12-hour clock although it comes after the hour in the format.
TEST(Format, DateTokens) {
    // The time is rounded to whole seconds before it is split into parts, so 23:59:59.700 on 3/15
    // also moves the date, to 3/16.
    check({
        {kAfternoon, "d dd ddd dddd", "15 15 Wed Wednesday"},
        {kMorning, "d/m/yy", "4/1/09"},
        {kAfternoon, "m mm mmm mmmm", "3 03 Mar March"},
        {kAfternoon, "yyyy yy y q", "2023 23 74 1"},
        {kAfternoon, "w ww", "4 11"},
        {kAfternoon, "h:m:s", "13:5:9"},
        {kAfternoon, "hh:mm:ss", "13:05:09"},
        {kAfternoon, "hh:nn", "13:05"},
        {kAfternoon, "h \"h\" mm", "13 h 05"},
        {kAfternoon, "mm/dd/yyyy hh:mm", "03/15/2023 13:05"},
        {kAfternoon, "h:mm AM/PM", "1:05 PM"},
        {kAfternoon, "h:mm am/pm", "1:05 pm"},
        {kAfternoon, "h:mmA/P", "1:05P"},
        {kMorning, "h:mma/p", "12:07a"},
        {kMorning, "hh:nn AMPM", "12:07 AM"},
        {kAfternoon, "ddddd", "3/15/2023"},
        {kAfternoon, "dddddd", "Wednesday, March 15, 2023"},
        {kAfternoon, "ttttt", "1:05:09 PM"},
        {kAfternoon, "c", "3/15/2023 1:05:09 PM"},
        {kAfternoon, "DD-MMM-YYYY", "15-Mar-2023"},
        {kAfternoon, "\"Due \"d\\d", "Due 15d"},
        {QDateTime(QDate(2023, 3, 15), QTime(23, 59, 59, 700)), "m/d hh:nn:ss", "3/16 00:00:00"},
        {45000.25, "yyyy-mm-dd hh:nn", "2023-03-15 06:00"},
        {QStringLiteral("March 15, 2023"), "yyyymmdd", "20230315"},
        {QStringLiteral("not a date"), "yyyy", "not a date"},
    });
}

// "@" shows a space where there is no character and "&" shows nothing. Short text fills the
// placeholders from the right, so "abc" under "@@@@@" is padded in front; a leading "!" fills from
// the left and pads behind.
TEST(Format, TextPlaceholdersAndNull) {
    // A second section is used for both empty text and Null. Without one, Null gives an empty
    // string, and Empty does too, even under "0.00", where a zero might be expected. With an empty
    // format, other values take their general text form.
    check({
        {QStringLiteral("abc"), "@@@@@", "  abc"},
        {QStringLiteral("abc"), "!@@@@@", "abc  "},
        {QStringLiteral("abc"), "&&&&&", "abc"},
        {QStringLiteral("abcdef"), "@@@", "abcdef"},
        {QStringLiteral("abcdef"), "!@@@", "abcdef"},
        {QStringLiteral("5551234"), "@@@-@@@@", "555-1234"},
        // More characters than placeholders: filled from the left, the rest at the end.
        {QStringLiteral("testing"), "@\\x", "txesting"},
        {QStringLiteral("testing"), "!@\\x", "txesting"},
        {QStringLiteral("abcdef"), "(@@@-@)", "(abc-d)ef"},
        {QStringLiteral("abcdef"), "&&", "abcdef"},
        {QStringLiteral("Hello"), ">", "HELLO"},
        {QStringLiteral("Hello"), "<", "hello"},
        {QStringLiteral("ab"), "(@@@)", "( ab)"},
        {123, "@@@@@", "  123"},
        {QStringLiteral(""), "@;\"(none)\"", "(none)"},
        {vb::Null(), "@;\"(none)\"", "(none)"},
        {vb::Null(), "@@@", ""},
        {vb::Null(), "", ""},
        {vb::Null(), "0.00", ""},
        {QVariant(), "0.00", ""},
        {QVariant(), "", ""},
        {1234.5, "", "1234.5"},
        {kAfternoon, "", "3/15/2023 1:05:09 PM"},
        {QStringLiteral("text"), "", "text"},
        {false, "", "False"},
    });
}

} // namespace
