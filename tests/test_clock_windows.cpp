// The clock on Windows: the local date and time the system gives.

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <windows.h>

namespace {

struct LocalReading {
    DayNumber day;
    std::int32_t seconds;
    friend bool operator==(const LocalReading&, const LocalReading&) = default;
};

LocalReading ReadingOf(const SYSTEMTIME& t)
{
    using namespace std::chrono;
    const sys_days date{year{t.wYear} / month{t.wMonth} / day{t.wDay}};
    return {static_cast<DayNumber>((date - sys_days{year{1600} / January / 1}).count()),
            t.wHour * 3600 + t.wMinute * 60 + t.wSecond};
}

// The local time before and after the clock functions run; a tick of the
// second or of midnight in between is allowed for by accepting either.
TEST(Clock, MatchesTheSystemsLocalTime)
{
    SYSTEMTIME before{};
    SYSTEMTIME after{};
    GetLocalTime(&before);
    const DayNumber today = TodayDayNumber();
    const std::int32_t seconds = SecondsOfDay();
    GetLocalTime(&after);

    const LocalReading first = ReadingOf(before);
    const LocalReading last = ReadingOf(after);
    EXPECT_TRUE(today == first.day || today == last.day) << today;
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 86399);
    if (first.day == last.day) {
        EXPECT_TRUE(seconds >= first.seconds && seconds <= last.seconds) << seconds;
    }
}

// Local time, not UTC: both readings differ by the zone's offset exactly.
TEST(Clock, FollowsTheLocalZoneNotUtc)
{
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = GetTimeZoneInformation(&zone);
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    const DayNumber today = TodayDayNumber();
    const std::int32_t seconds = SecondsOfDay();

    long bias = zone.Bias; // minutes to add to local time for UTC
    if (kind == TIME_ZONE_ID_DAYLIGHT)
        bias += zone.DaylightBias;
    else if (kind == TIME_ZONE_ID_STANDARD)
        bias += zone.StandardBias;
    const LocalReading fromUtc = ReadingOf(utc);
    const long long local = fromUtc.day * 86400LL + fromUtc.seconds - bias * 60LL;
    const long long read = today * 86400LL + seconds;
    EXPECT_LE(read - local, 2) << "local " << local << ", clock " << read;
    EXPECT_GE(read - local, 0) << "local " << local << ", clock " << read;
}

} // namespace
