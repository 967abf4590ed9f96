#include "support/qorfunk.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct Case {
    int width, decimals, grouping;
    long double value;
    std::string text;
};

void ExpectNumberTexts(std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(static_cast<std::uint8_t>(c.width), static_cast<std::uint8_t>(c.decimals),
                             static_cast<std::uint8_t>(c.grouping), c.value)
                      .view(),
                  c.text)
            << "width " << c.width << ", decimals " << c.decimals << ", grouping " << c.grouping << ", value "
            << static_cast<double>(c.value);
}

TEST(NumberText, RightAlignsWithADecimalComma)
{
    ExpectNumberTexts({
        {10, 0, 0, 8, "         8"},
        {10, 2, 0, 3.14159L, "      3,14"},
        {10, 0, 0, 1234567, "   1234567"},
        {4, 0, 0, 1234, "1234"},
        {10, 0, 0, -42, "       -42"},
        {3, 1, 0, 0.25L, "0,2"}, // printf's rounding: the tie goes to the even digit
        {5, 0, 0, 2.5L, "    2"},
        {5, 0, 0, 3.5L, "    4"},
    });
}

TEST(NumberText, GroupsThousandsOnlyForGroupingOne)
{
    ExpectNumberTexts({
        {12, 2, 1, 1234567.891L, "1.234.567,89"},
        {10, 0, 1, 1234567, " 1.234.567"},
        {10, 0, 2, 1234567, "   1234567"},
        {10, 0, 255, 1234567, "   1234567"},
        {7, 0, 1, 999, "    999"},
        {7, 0, 1, 1000, "  1.000"},
        {11, 0, 1, 100000000, "100.000.000"},
        {14, 3, 1, 1234.5L, "     1.234,500"},
        {10, 3, 1, 0.5L, "     0,500"},
        {30, 0, 1, 1e22L, "10.000.000.000.000.000.000.000"},
        {29, 0, 1, 1e22L, std::string(29, '$')},
    });
}

TEST(NumberText, KeepsTheMinusSignBeforeTheFirstDigit)
{
    ExpectNumberTexts({
        {10, 0, 1, -1234567, "-1.234.567"},
        {10, 0, 1, -123456, "  -123.456"},
        {10, 0, 1, -123, "      -123"},
        {10, 0, 1, -1000, "    -1.000"},
        {12, 2, 1, -1234.5L, "   -1.234,50"},
        {12, 2, 1, -123456.25L, " -123.456,25"},
        {9, 0, 1, -1234567, "$$$$$$$$$"}, // the points make it 10 wide
    });
}

TEST(NumberText, MagnitudesBelowOneBillionthAreZero)
{
    ExpectNumberTexts({
        {10, 0, 0, 5e-10L, "         0"},
        {10, 0, 0, -5e-10L, "         0"},
        {10, 2, 1, -9.99e-10L, "      0,00"},
        {10, 0, 0, -0.0L, "         0"},
        {12, 9, 0, 1e-9L, " 0,000000001"}, // the limit itself is not below it
        {12, 9, 0, -1e-9L, "-0,000000001"},
        {12, 9, 0, 1.5e-10L, " 0,000000000"},
    });
}

TEST(NumberText, AValueRoundingToZeroHasNoSign)
{
    ExpectNumberTexts({
        {5, 0, 0, -0.4L, "    0"},
        {6, 1, 0, -0.04L, "   0,0"},
        {5, 0, 1, -0.4L, "    0"},
        {5, 0, 0, -0.6L, "   -1"},
    });
}

TEST(NumberText, DollarSignsWhenTheNumberDoesNotFit)
{
    const long double infinity = std::numeric_limits<long double>::infinity();
    ExpectNumberTexts({
        {3, 0, 0, 12345, "$$$"},
        {3, 0, 1, 12345, "$$$"},
        {4, 0, 1, 1234, "$$$$"}, // fits only without its point
        {4, 2, 0, 9.999L, "$$$$"}, // rounds up to 10,00
        {0, 0, 0, 8, ""},
        {5, 0, 0, infinity, "$$$$$"},
        {5, 0, 0, -infinity, "$$$$$"},
        {5, 0, 0, std::numeric_limits<long double>::quiet_NaN(), "$$$$$"},
        {10, 0, 0, LDBL_MAX, "$$$$$$$$$$"},
        {10, 2, 1, -LDBL_MAX, "$$$$$$$$$$"},
    });
}

// The result holds 30 characters: wider columns act as 30, and a number is
// only shown when all of it fits, never cut.
TEST(NumberText, WidthsFromThirtyOn)
{
    const std::string thirtyDollars(30, '$');
    ExpectNumberTexts({
        {30, 0, 0, 0x1p98L, "316912650057057350374175801344"},
        {30, 0, 0, 0x1p100L, thirtyDollars}, // 31 digits
        {31, 0, 0, 0x1p100L, thirtyDollars},
        {255, 0, 0, 1e40L, thirtyDollars},
        {30, 27, 0, 123.5L, thirtyDollars}, // 31 characters with all its decimals
        {40, 0, 0, 8, std::string(29, ' ') + "8"},
        {255, 2, 1, 1234.5L, std::string(22, ' ') + "1.234,50"},
        {255, 0, 0, -LDBL_MAX, thirtyDollars},
    });
}

TEST(NumberText, FontSizeTextTrimsToTheDigits)
{
    EXPECT_EQ(TrimText(NumberText(10, 0, 0, 10).view()), "10");
    EXPECT_EQ(TrimText(NumberText(10, 0, 0, 72).view()), "72");
}

} // namespace
