#pragma once

// The local date and time of day, as the result file's header shows them.
// Both follow the local time zone in force at the moment of the call (on POSIX
// systems the TZ setting, on Windows the system's time zone).

#include "calendar.h"

#include <cstdint>

// Today's local date; NoDate if the system cannot give the local time.
DayNumber TodayDayNumber();

// The local time of day in whole seconds since midnight, 0 to 86399 (the
// fraction of the current second is cut off). A leap second, which only time
// zones that count them report, is shown as the second before it. 0 if the
// system cannot give the local time.
std::int32_t SecondsOfDay();
