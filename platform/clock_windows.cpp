#include "clock.h"

#include <algorithm>
#include <windows.h>

// GetLocalTime follows the system's time zone and its daylight saving rules;
// it cannot fail.

DayNumber TodayDayNumber()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return JoinDayNumber({now.wDay, now.wMonth, now.wYear}).value_or(NoDate);
}

std::int32_t SecondsOfDay()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now.wHour * 3600 + now.wMinute * 60 + std::min<int>(now.wSecond, 59);
}
