#include "session/timeleft.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uint64_t MB = 1'000'000;

TEST(PaceWindow, KnowsNoPaceBeforeASecondOfWork)
{
    PaceWindow pace;
    EXPECT_FALSE(pace.BytesPerSecond());
    pace.Add(milliseconds(0), 0);
    pace.Add(milliseconds(900), 90 * MB);
    EXPECT_FALSE(pace.BytesPerSecond());
    EXPECT_FALSE(pace.TimeLeft(1000 * MB));
    pace.Add(milliseconds(1000), 100 * MB);
    ASSERT_TRUE(pace.BytesPerSecond());
    EXPECT_DOUBLE_EQ(*pace.BytesPerSecond(), 100.0 * MB);
    // 900 MB left at 100 MB/s.
    EXPECT_EQ(pace.TimeLeft(1000 * MB), seconds(9));
}

TEST(PaceWindow, FollowsTheRecentPaceNotTheWholeWorks)
{
    // Ten seconds of fast small files from the cache, then a slow disk: the
    // estimate must follow the disk within the window's span.
    PaceWindow pace(seconds(5));
    std::uint64_t bytes = 0;
    for (int ms = 0; ms <= 10'000; ms += 50) {
        pace.Add(milliseconds(ms), bytes);
        bytes += 5 * MB; // 100 MB/s
    }
    for (int ms = 10'050; ms <= 20'000; ms += 50) {
        bytes += MB / 2; // 10 MB/s
        pace.Add(milliseconds(ms), bytes);
    }
    ASSERT_TRUE(pace.BytesPerSecond());
    EXPECT_NEAR(*pace.BytesPerSecond(), 10.0 * MB, 0.5 * MB);
    EXPECT_NEAR(static_cast<double>(pace.TimeLeft(bytes + 300 * MB)->count()), 30.0, 2.0);
}

TEST(PaceWindow, RoundsUpAndKnowsNothingWhenTheTotalIsPassedOrNothingMoves)
{
    PaceWindow pace;
    pace.Add(milliseconds(0), 0);
    pace.Add(milliseconds(2000), 3 * MB); // 1.5 MB/s
    EXPECT_EQ(pace.TimeLeft(4 * MB), seconds(1));  // 0.67 s
    EXPECT_EQ(pace.TimeLeft(3 * MB), seconds(0));  // done
    EXPECT_FALSE(pace.TimeLeft(2 * MB));           // a growing file passed its claimed size

    PaceWindow still;
    still.Add(milliseconds(0), 5 * MB);
    still.Add(milliseconds(3000), 5 * MB);
    EXPECT_FALSE(still.TimeLeft(10 * MB));
}

TEST(PaceWindow, FiguresOfNewWorkStartOver)
{
    PaceWindow pace;
    pace.Add(milliseconds(0), 0);
    pace.Add(milliseconds(2000), 200 * MB);
    // The next job of a check counts its bytes from nought.
    pace.Add(milliseconds(2100), 1 * MB);
    EXPECT_FALSE(pace.BytesPerSecond());
    pace.Add(milliseconds(3100), 11 * MB);
    EXPECT_DOUBLE_EQ(*pace.BytesPerSecond(), 10.0 * MB);

    pace.Restart();
    EXPECT_FALSE(pace.BytesPerSecond());
}

TEST(PaceWindow, ManySamplesStillReachBackTheWholeSpan)
{
    PaceWindow pace(seconds(5));
    // A sample every millisecond for twenty seconds at 1 MB/s.
    for (int ms = 0; ms <= 20'000; ++ms)
        pace.Add(milliseconds(ms), static_cast<std::uint64_t>(ms) * 1000);
    ASSERT_TRUE(pace.BytesPerSecond());
    EXPECT_NEAR(*pace.BytesPerSecond(), 1.0 * MB, 1.0);
}

TEST(TimeLeftText, SecondsMinutesAndHours)
{
    struct Case {
        long long seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "noch 1 s"}, {1, "noch 1 s"}, {30, "noch 30 s"}, {59, "noch 59 s"}, {60, "noch 1 min"},
        {61, "noch 2 min"}, {3540, "noch 59 min"}, {3541, "noch 1 h"}, {3600, "noch 1 h"},
        {3601, "noch 1 h 1 min"}, {3900, "noch 1 h 5 min"}, {90000, "noch 25 h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLeftText(seconds(c.seconds)), c.text) << c.seconds;
}

TEST(SpeedText, DecimalUnitsInGermanNotation)
{
    struct Case {
        double bytesPerSecond;
        const char* text;
    };
    const Case cases[] = {
        {500, "0,5 kB/s"}, {999'949, "999,9 kB/s"}, {1e6, "1,0 MB/s"}, {253e6, "253,0 MB/s"},
        {1.44e9, "1,4 GB/s"}, {2500e9, "2.500,0 GB/s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpeedText(c.bytesPerSecond), c.text) << c.bytesPerSecond;
}

} // namespace
