#include "calendar.h"

#include <chrono>

namespace {

using namespace std::chrono;

// Day 0 of the program's count expressed on the system clock's day count.
constexpr sys_days FirstDay = sys_days{year{1600} / January / 1};

} // namespace

bool CalendarDateValid(CalendarDate date)
{
    // The chrono types store their fields in narrow integers, so anything out
    // of their range must be refused before it is converted.
    if (date.year < static_cast<int>(year::min()) || date.year > static_cast<int>(year::max()))
        return false;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    return ymd.ok();
}

std::optional<DayNumber> JoinDayNumber(CalendarDate date)
{
    if (!CalendarDateValid(date))
        return std::nullopt;
    const sys_days when{year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                       day{static_cast<unsigned>(date.day)}}};
    // Years within ±32767 are at most about 12.6 million days from 1600, far
    // inside the 32-bit range.
    return static_cast<DayNumber>((when - FirstDay).count());
}

CalendarDate SplitDayNumber(DayNumber dayNumber)
{
    const year_month_day ymd{FirstDay + days{dayNumber}};
    return {static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(ymd.year())};
}
