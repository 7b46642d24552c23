#include "catalog/SqlText.h"

#include <gtest/gtest.h>

TEST(SqlText, NormalizeWhitespaceMakesOneLineWithSingleBlanks)
{
    const struct {
        QString in, out;
    } cases[] = {
        {"SELECT *\r\n\tFROM  T\r\n\tWHERE a = 1", "SELECT * FROM T WHERE a = 1"},
        {QString("a") + QChar(11) + "b\rc\nd", "a b c d"},
        {"   lead and trail   ", " lead and trail "},
        {"x\r\n\r\ny", "x y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modMain::NormalizeWhitespace(c.in), c.out) << c.in.toStdString();
}
