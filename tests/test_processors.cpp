// The processors a thread may run on: a thread that a split started leaves
// its starter's processor and may then run on every usable one again.

#include "platform/processors.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ProcessorsTest, AStartedThreadLeavesItsStartersProcessorAndKeepsEveryOne)
{
    const std::size_t usable = UsableProcessors();
    ASSERT_GE(usable, 1u);
    if (usable < 2)
        GTEST_SKIP() << "one processor: nowhere to go";
    const int starter = CurrentProcessor();
    ASSERT_GE(starter, 0);
    // Past the last of the other processors the count goes round again.
    for (const std::size_t index : {std::size_t{1}, std::size_t{2}, usable, usable + 1}) {
        int movedTo = -1;
        std::size_t usableAfter = 0;
        std::thread([&] {
            MoveOffStarter(starter, index);
            movedTo = CurrentProcessor();
            usableAfter = UsableProcessors();
        }).join();
        EXPECT_NE(movedTo, starter) << "thread " << index;
        EXPECT_GE(movedTo, 0) << "thread " << index;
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
