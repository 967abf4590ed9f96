#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The C library's view of a moment, for comparison.
struct LocalReading {
    DayNumber day;
    std::int32_t seconds;
};

LocalReading Reading(const std::tm& t)
{
    using namespace std::chrono;
    const sys_days date{year{t.tm_year + 1900} / month{static_cast<unsigned>(t.tm_mon + 1)} /
                        day{static_cast<unsigned>(t.tm_mday)}};
    return {static_cast<DayNumber>((date - sys_days{year{1600} / January / 1}).count()),
            t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec};
}

LocalReading LocalReadingAt(std::time_t when)
{
    tzset();
    std::tm t{};
    localtime_r(&when, &t);
    return Reading(t);
}

// Runs the clock functions while the time moves on and accepts what the C
// library says for any second from just before to just after the call, so a
// tick of the second or of midnight in between does not matter.
void ExpectClockMatches(const std::function<LocalReading(std::time_t)>& readingAt)
{
    const std::time_t before = std::time(nullptr);
    const DayNumber today = TodayDayNumber();
    const std::int32_t seconds = SecondsOfDay();
    const std::time_t after = std::time(nullptr);

    bool dayMatched = false;
    bool secondsMatched = false;
    for (std::time_t t = before; t <= after; ++t) {
        const LocalReading expected = readingAt(t);
        dayMatched = dayMatched || expected.day == today;
        secondsMatched = secondsMatched || expected.seconds == seconds;
    }
    EXPECT_TRUE(dayMatched) << today;
    EXPECT_TRUE(secondsMatched) << seconds;
    EXPECT_GE(seconds, 0);
    EXPECT_LE(seconds, 86399);
}

TEST(Clock, MatchesTheCLibraryLocalTime)
{
    ExpectClockMatches(LocalReadingAt);
}

// Restores TZ as it was when the test started.
class TimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
    }
    void TearDown() override
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// Zones far from UTC, given as POSIX rules so no zone database is needed; the
// expected values come from UTC plus the offset, so a clock read as UTC, or
// one that misses a change of TZ, fails here.
TEST_F(TimeZoneTest, FollowsTheLocalZone)
{
    struct Case {
        const char* tz;
        long offsetSeconds;
    };
    const Case cases[] = {
        {"UTC0", 0},
        {"<+1345>-13:45", 13 * 3600 + 45 * 60},
        {"<-11>11", -11 * 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        ExpectClockMatches([&](std::time_t t) {
            const std::time_t shifted = t + c.offsetSeconds;
            std::tm utc{};
            gmtime_r(&shifted, &utc);
            return Reading(utc);
        });
    }
}

} // namespace
