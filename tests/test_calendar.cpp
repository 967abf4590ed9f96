#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

TEST(Calendar, KnownDays)
{
    struct Case {
        DayNumber day;
        CalendarDate date;
    };
    const Case cases[] = {
        {0, {1, 1, 1600}},         {59, {29, 2, 1600}},       {-1, {31, 12, 1599}},
        {-5, {27, 12, 1599}},      {102268, {1, 1, 1880}},    {109573, {1, 1, 1900}},
        {146097, {1, 1, 2000}},    {175108, {6, 6, 2079}},    {876581, {31, 12, 3999}},
        {876582, {1, 1, 4000}},
    };
    for (const auto& c : cases) {
        const CalendarDate split = SplitDayNumber(c.day);
        EXPECT_EQ(split, c.date) << c.day << " gave " << split.day << '.' << split.month << '.' << split.year;
        EXPECT_EQ(JoinDayNumber(c.date), c.day) << c.day;
    }
}

// Every day the program can show, walked with a day-by-day counter built on
// the leap-year rule, and the counter itself checked against std::chrono.
TEST(Calendar, EveryDayFrom1600To3999SplitsAndJoins)
{
    using namespace std::chrono;
    CalendarDate expected{1, 1, 1600};
    sys_days chronoDay = sys_days{year{1600} / January / 1};
    for (DayNumber day = 0; day <= LastShownDay; ++day) {
        const year_month_day ymd{chronoDay};
        ASSERT_EQ(expected, (CalendarDate{static_cast<int>(static_cast<unsigned>(ymd.day())),
                                          static_cast<int>(static_cast<unsigned>(ymd.month())),
                                          static_cast<int>(ymd.year())}))
            << day;
        ASSERT_EQ(SplitDayNumber(day), expected) << day;
        ASSERT_EQ(JoinDayNumber(expected), day) << day;
        ASSERT_TRUE(CalendarDateValid(expected)) << day;

        const int monthLength = DaysInMonth(expected.month, expected.year);
        if (expected.day == monthLength) {
            ASSERT_FALSE(CalendarDateValid({monthLength + 1, expected.month, expected.year})) << day;
            expected.day = 1;
            if (++expected.month == 13) {
                expected.month = 1;
                ++expected.year;
            }
        } else {
            ++expected.day;
        }
        chronoDay += days{1};
    }
    EXPECT_EQ(expected, (CalendarDate{1, 1, 4000}));
}

TEST(Calendar, ImpossibleDatesAreInvalid)
{
    struct Case {
        CalendarDate date;
        bool valid;
    };
    const Case cases[] = {
        {{31, 4, 2021}, false},  {{30, 4, 2021}, true},   {{29, 2, 1900}, false}, {{29, 2, 2000}, true},
        {{29, 2, 2100}, false},  {{29, 2, 2024}, true},   {{29, 2, 2023}, false}, {{30, 2, 2000}, false},
        {{0, 1, 2000}, false},   {{32, 1, 2000}, false},  {{1, 0, 2000}, false},  {{1, 13, 2000}, false},
        {{-1, 1, 2000}, false},  {{1, -1, 2000}, false},  {{257, 1, 2000}, false}, {{1, 269, 2000}, false},
        {{1, 1, 32767}, true},   {{31, 12, -32767}, true}, {{1, 1, 32768}, false}, {{1, 1, -32768}, false},
        {{1, 1, INT_MAX}, false}, {{1, 1, INT_MIN}, false}, {{1, 1, 65536 + 2000}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CalendarDateValid(c.date), c.valid) << c.date.day << '.' << c.date.month << '.' << c.date.year;
        EXPECT_EQ(JoinDayNumber(c.date).has_value(), c.valid) << c.date.day << '.' << c.date.month << '.' << c.date.year;
    }
}

TEST(Calendar, EndsOfTheSupportedYearsRoundTrip)
{
    for (const CalendarDate date : {CalendarDate{1, 1, -32767}, CalendarDate{31, 12, 32767}}) {
        const auto day = JoinDayNumber(date);
        ASSERT_TRUE(day.has_value());
        EXPECT_EQ(SplitDayNumber(*day), date);
    }
}

} // namespace
