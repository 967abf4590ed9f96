#include "support/qorfunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

const std::string TenBlanks(10, ' ');
const std::string EightBlanks(8, ' ');

TEST(DateText, ShowsDaysAsDayMonthYearWithPoints)
{
    struct Case {
        DayNumber day;
        std::string text;
    };
    const Case cases[] = {
        {INT_MIN, TenBlanks},
        {-6, TenBlanks},
        {-5, "00.00.0000"},
        {-4, TenBlanks},
        {-1, TenBlanks},
        {0, TenBlanks},
        {1, "02.01.1900"},        // short day numbers count from 1 January 1900
        {59, "01.03.1900"},       // 1900 has no 29 February
        {65535, "06.06.2079"},
        {65536, "07.06.1779"},    // above the short range: a full day number
        {102267, "31.12.1879"},
        {102268, "01.01.1880"},
        {109573, "01.01.1900"},
        {146097, "01.01.2000"},
        {146156, "29.02.2000"},
        {876581, "31.12.3999"},
        {876582, TenBlanks},
        {INT_MAX, TenBlanks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateText(c.day).view(), c.text) << c.day;
}

TEST(ExpandShortDayNumber, MovesOnlyTheShortRange)
{
    struct Case {
        DayNumber day, expanded;
    };
    const Case cases[] = {
        {INT_MIN, INT_MIN}, {-5, -5},         {-1, -1},           {0, 0},
        {1, 109574},        {65535, 175108},  {65536, 65536},     {102267, 102267},
        {102268, 102268},   {876581, 876581}, {876582, 876582},   {INT_MAX, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandShortDayNumber(c.day), c.expanded) << c.day;
}

TEST(DayNumberValid, ZeroDateAndTheShownDays)
{
    struct Case {
        DayNumber day;
        bool valid;
    };
    const Case cases[] = {
        {INT_MIN, false}, {-6, false},    {-5, true},      {-4, false},     {-1, false},
        {0, false},       {1, true},      {65536, true},   {876581, true},  {876582, false},
        {INT_MAX, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DayNumberValid(c.day), c.valid) << c.day;
}

TEST(DateDigits, EightDigitsOrAFallback)
{
    struct Case {
        DayNumber day;
        std::string digits;
    };
    const Case cases[] = {
        {145795, "05031999"}, // 5 March 1999
        {-5, "00000000"},
        {1, "02011900"},
        {0, EightBlanks},
        {-1, EightBlanks},
        {-6, EightBlanks},
        {876581, "31123999"},
        {876582, EightBlanks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDigits(c.day).view(), c.digits) << c.day;
}

TEST(DottedDateText, PutsPointsIntoEightDigits)
{
    struct Case {
        std::string digits, text;
    };
    const Case cases[] = {
        {"", "00.00.0000"},
        {"1234", "12.34.0000"},
        {"05031999", "05.03.1999"},
        {"0503199912", "05.03.1999"},   // cut to 8
        {"050319991234", "05.03.1999"}, // beyond the first 10 as well
        {"1 3 1999", "10.30.1999"},     // every blank becomes 0
        {"        ", "00.00.0000"},
        {"ab", "ab.00.0000"},           // other characters stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(DottedDateText(c.digits).view(), c.text) << '"' << c.digits << '"';
}

// The tests run in C.UTF-8, whose time separator is the colon.
TEST(TimeText, HoursMinutesAndSecondsOfTheDay)
{
    struct Case {
        std::int32_t seconds;
        std::string text;
    };
    const Case cases[] = {
        {0, "00:00.00"},
        {59, "00:00.59"},
        {60, "00:01.00"},
        {3599, "00:59.59"},
        {3600, "01:00.00"},
        {14 * 3600 + 5 * 60 + 7, "14:05.07"},
        {86399, "23:59.59"},
        {86400, ""},
        {-1, ""},
        {INT_MIN, ""},
        {INT_MAX, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeText(c.seconds).view(), c.text) << c.seconds;
}

} // namespace
