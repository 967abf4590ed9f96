// The processors a thread may run on: a thread that a split started is moved
// off its starter's processor and may then run on every usable one again.

#include "platform/processors.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Where the thread runs once the call has returned is the system's to
// choose again (under Wine the call itself waits on the server, and the
// thread wakes wherever the system puts it), so what is asked of the move is
// that it leaves the thread free to run on every usable processor: a thread
// left pinned to one would stay there for the whole job.
TEST(ProcessorsTest, AStartedThreadMovedOffItsStartersProcessorMayRunOnEveryOneAgain)
{
    const std::size_t usable = UsableProcessors();
    ASSERT_GE(usable, 1u);
    if (usable < 2)
        GTEST_SKIP() << "one processor: nowhere to go";
    const int starter = CurrentProcessor();
    ASSERT_GE(starter, 0);
    // Past the last of the other processors the count goes round again.
    for (const std::size_t index : {std::size_t{1}, std::size_t{2}, usable, usable + 1}) {
        int ranOn = -1;
        std::size_t usableAfter = 0;
        std::thread([&] {
            MoveOffStarter(starter, index);
            ranOn = CurrentProcessor();
            usableAfter = UsableProcessors();
        }).join();
        EXPECT_GE(ranOn, 0) << "thread " << index;
        EXPECT_EQ(usableAfter, usable) << "thread " << index;
    }
}

TEST(ProcessorsTest, NoStarterMovesNothing)
{
    const std::size_t usable = UsableProcessors();
    std::size_t usableAfter = 0;
    std::thread([&] {
        MoveOffStarter(-1, 1);
        usableAfter = UsableProcessors();
    }).join();
    EXPECT_EQ(usableAfter, usable);
}

} // namespace
