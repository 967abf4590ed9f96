#include "clock.h"

#include <algorithm>
#include <ctime>

namespace {

bool LocalNow(std::tm& now)
{
    // localtime_r need not look at TZ again by itself; tzset makes a TZ set
    // since the last call count.
    tzset();
    const std::time_t seconds = std::time(nullptr);
    return localtime_r(&seconds, &now) != nullptr;
}

} // namespace

DayNumber TodayDayNumber()
{
    std::tm now{};
    if (!LocalNow(now))
        return NoDate;
    return JoinDayNumber({now.tm_mday, now.tm_mon + 1, now.tm_year + 1900}).value_or(NoDate);
}

std::int32_t SecondsOfDay()
{
    std::tm now{};
    if (!LocalNow(now))
        return 0;
    return now.tm_hour * 3600 + now.tm_min * 60 + std::min(now.tm_sec, 59);
}
