#pragma once

// The program's calendar: dates are counted in days of the proleptic Gregorian
// calendar (leap years every fourth year, except centuries not divisible by
// 400), day 0 being 1 January 1600.

#include <cstdint>
#include <optional>

// A count of days since 1 January 1600; 876581 is 31 December 3999.
using DayNumber = std::int32_t;

// Two values are reserved by the program's conventions rather than by the
// calendar: the zero date, shown as 00.00.0000, and "no date".
inline constexpr DayNumber ZeroDate = -5;
inline constexpr DayNumber NoDate = -1;

// The last day the program shows: 31 December 3999.
inline constexpr DayNumber LastShownDay = 876581;

// A calendar date as day of month (1-31), month (1-12) and year.
struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;

    friend constexpr bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// True when the three fields name a real day of the calendar in the years
// -32767 to 32767, so 31 April and 29 February 1900 are not valid but
// 29 February 2000 is. Any int values may be passed.
bool CalendarDateValid(CalendarDate date);

// The day number of a valid date; no value for an invalid one. Because the
// calendar runs on before 1600, valid dates can give negative day numbers,
// the reserved -5 and -1 among them (27 and 31 December 1599).
std::optional<DayNumber> JoinDayNumber(CalendarDate date);

// The date of a day number, which must lie in the years -32767 to 32767
// (about ±12 million days around day 0); every day the program handles does.
CalendarDate SplitDayNumber(DayNumber dayNumber);
