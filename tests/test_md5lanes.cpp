#include "catalogue_digest.h"
#include "hash/blockfunctions.h"
#include "hash/hashunits.h"
#include "hash/md5.h"
#include "hash/md5lanes.h"
#include "hash/mem_util.h"
#include "md5lanes_scheduler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr MD5LaneFunction AllLaneFunctions[] = {MD5LaneFunction::Portable, MD5LaneFunction::SSE2,
                                                MD5LaneFunction::AVX2, MD5LaneFunction::AVX512};

std::string Hex(const MD5Digest& digest) { return HexText(digest.data(), 16); }

// Bytes that differ from message to message and from block to block.
std::vector<std::uint8_t> Noise(std::size_t size) { return XorshiftBytes(size, 0x9E3779B9); }

// Messages of the given sizes, one after the other in one buffer, each
// starting 0 to 6 bytes after the one before ends, so their starts fall on
// every alignment.
struct MessageSet {
    std::vector<std::uint8_t> buffer;
    std::vector<LaneMessage> messages;
};

MessageSet Separate(const std::vector<std::size_t>& sizes)
{
    std::vector<std::size_t> starts;
    std::size_t end = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        starts.push_back(end + i % 7);
        end = starts.back() + sizes[i];
    }
    MessageSet set{Noise(end), {}};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        set.messages.push_back({set.buffer.data() + starts[i], sizes[i]});
    return set;
}

// Messages of the given sizes all in one buffer, message i starting at byte
// i, so that neighbours overlap in all but one byte at the start.
MessageSet Overlapping(const std::vector<std::size_t>& sizes)
{
    std::size_t end = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        end = std::max(end, i + sizes[i]);
    MessageSet set{Noise(end), {}};
    for (std::size_t i = 0; i < sizes.size(); ++i)
        set.messages.push_back({set.buffer.data() + i, sizes[i]});
    return set;
}

// Every case runs on each lane function; those this processor or build
// lacks are skipped with a word why.
class MD5LanesSuite : public ::testing::TestWithParam<MD5LaneFunction> {
protected:
    void SetUp() override
    {
        if (!MD5LaneFunctionAvailable(GetParam()))
            GTEST_SKIP() << "this build or processor cannot run this lane function";
        ChooseMD5LaneFunction(GetParam());
    }

    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }

    // Hashes the set's messages through the lanes and compares each digest
    // with the single-stream one.
    static void ExpectSameDigests(const MessageSet& set, std::size_t lanes, std::size_t maxBlocksPerRun)
    {
        const std::vector<MD5Digest> digests = HashInLanes(set.messages, lanes, maxBlocksPerRun);
        for (std::size_t i = 0; i < set.messages.size(); ++i)
            ASSERT_EQ(Hex(digests[i]), Hex(SingleStreamMD5(set.messages[i])))
                << "message " << i << " of " << set.messages.size() << ", " << set.messages[i].size << " bytes, in "
                << lanes << " lanes, runs of at most " << maxBlocksPerRun << " blocks";
    }
};

std::string LaneFunctionName(const ::testing::TestParamInfo<MD5LaneFunction>& info)
{
    const char* names[] = {"Portable", "SSE2", "AVX2", "AVX512"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(LaneFunctions, MD5LanesSuite, ::testing::ValuesIn(AllLaneFunctions), LaneFunctionName);

constexpr std::size_t Unlimited = ~std::size_t{0};

// Sizes 64 * blocks + tail for every tail 0 to 63 and 0 to 3 whole blocks,
// in an order that puts unequal lengths side by side.
std::vector<std::size_t> EveryTail()
{
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t k = i * 97 % 256;
        sizes.push_back(64 * (k % 4) + k / 4);
    }
    return sizes;
}

std::vector<std::size_t> Sizes(std::size_t count, std::size_t base, std::size_t step, std::size_t modulo)
{
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count; ++i)
        sizes.push_back(base + i * step % modulo);
    return sizes;
}

// All the lanes a run takes, messages of every kind. Lanes refill as their
// messages end while the others go on; with runs of one or two blocks the
// states also carry over from run to run.
TEST_P(MD5LanesSuite, ManyMessagesMatchSingleStreamMD5)
{
    const std::size_t all = MD5LaneCount();
    struct Case {
        const char* what;
        MessageSet set;
        std::size_t maxBlocksPerRun;
    };
    const Case cases[] = {
        {"every tail, unequal lengths", Separate(EveryTail()), Unlimited},
        {"every tail, short runs", Separate(EveryTail()), 1},
        {"three times as many messages as lanes", Separate(Sizes(3 * all + 1, 0, 397, 1500)), 2},
        {"long messages", Separate(Sizes(all, 64 * 150, 7, 64)), Unlimited},
        {"equal whole blocks", Separate(Sizes(all, 64 * 5, 0, 1)), Unlimited},
        {"lanes sharing one buffer", Overlapping(Sizes(2 * all + 3, 0, 131, 700)), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSameDigests(c.set, all, c.maxBlocksPerRun);
    }
}

// Runs with each number of lanes, partial groups included; the pointers past
// that number are null.
TEST_P(MD5LanesSuite, EveryLaneCountUpToTheMost)
{
    for (std::size_t lanes = 1; lanes <= MD5LaneCount(); ++lanes) {
        SCOPED_TRACE(lanes);
        ExpectSameDigests(Separate(Sizes(2 * lanes + 1, 60, 211, 900)), lanes, 4);
    }
}

TEST_P(MD5LanesSuite, OneMessageAlone)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{63}, std::size_t{64}, std::size_t{64 * 37 + 5}}) {
        SCOPED_TRACE(size);
        ExpectSameDigests(Separate({size}), 1, Unlimited);
    }
}

// A run of no blocks leaves every state as it was.
TEST_P(MD5LanesSuite, NoBlocksChangeNothing)
{
    MD5LaneStates states;
    for (std::size_t i = 0; i < MD5MaxLanes; ++i) {
        states.A[i] = static_cast<std::uint32_t>(i);
        states.B[i] = static_cast<std::uint32_t>(i * 3);
        states.C[i] = static_cast<std::uint32_t>(i * 5);
        states.D[i] = static_cast<std::uint32_t>(i * 7);
    }
    const MD5LaneStates before = states;
    const std::vector<std::uint8_t> block(64);
    const std::vector<const std::uint8_t*> data(MD5MaxLanes, block.data());
    MD5LanesRun(states, data.data(), MD5LaneCount(), 0);
    EXPECT_EQ(std::memcmp(&states, &before, sizeof states), 0);
}

// The record a lane hands over is the one MD5Add leaves after the same
// blocks, in everything MD5Add and the finishes read.
TEST_P(MD5LanesSuite, LaneRecordIsMD5AddsRecord)
{
    const std::vector<std::uint8_t> message = Noise(64 * 9);
    const std::size_t lanes = MD5LaneCount();
    MD5LaneStates states;
    std::vector<const std::uint8_t*> data;
    for (std::size_t i = 0; i < lanes; ++i) {
        MD5LaneStart(states, i);
        data.push_back(message.data() + 64 * (i % 3));
    }
    MD5LanesRun(states, data.data(), lanes, 6);
    for (std::size_t i = 0; i < lanes; ++i) {
        DigestContext fromLane, fromAdd;
        std::memset(&fromLane, 0xA5, sizeof fromLane);
        MD5LaneToContext(states, i, 64 * 6, fromLane);
        MD5Start(fromAdd);
        MD5Add(fromAdd, data[i], 64 * 6);
        EXPECT_EQ(std::memcmp(fromLane.State, fromAdd.State, sizeof fromAdd.State), 0) << "lane " << i;
        EXPECT_EQ(std::memcmp(fromLane.BitCount, fromAdd.BitCount, sizeof fromAdd.BitCount), 0) << "lane " << i;
        EXPECT_EQ(fromLane.PendingCount, fromAdd.PendingCount) << "lane " << i;
    }
}

// The bit count of the record as MD5Add keeps it: 64 bits, low word first,
// modulo 2^64.
TEST(MD5Lanes, LaneRecordCountsBitsAsMD5Add)
{
    struct Case {
        std::uint64_t bytes;
        std::uint32_t low, high;
    };
    const Case cases[] = {
        {0, 0, 0},
        {64, 512, 0},
        {std::uint64_t{1} << 29, 0, 1},
        {(std::uint64_t{1} << 32) + 64, 512, 8},
        {(std::uint64_t{1} << 61) + 128, 1024, 0},
    };
    MD5LaneStates states;
    MD5LaneStart(states, 5);
    for (const auto& c : cases) {
        DigestContext context;
        MD5LaneToContext(states, 5, c.bytes, context);
        EXPECT_EQ(context.BitCount[0], c.low) << c.bytes;
        EXPECT_EQ(context.BitCount[1], c.high) << c.bytes;
        EXPECT_EQ(context.BitCount[2], 0u);
        EXPECT_EQ(context.BitCount[3], 0u);
    }
}

// ---------------------------------------------------------------------------
// The choice of the lane function.

class MD5LaneChoice : public ::testing::Test {
protected:
    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }
};

TEST_F(MD5LaneChoice, EachFunctionHasItsShape)
{
    struct Shape {
        MD5LaneFunction function;
        const char* name;
        std::size_t width, count;
    };
    const Shape shapes[] = {
        {MD5LaneFunction::Portable, "portable", 1, 1},
        {MD5LaneFunction::SSE2, "SSE2", 4, 12},
        {MD5LaneFunction::AVX2, "AVX2", 8, 32},
        {MD5LaneFunction::AVX512, "AVX-512", 16, 64},
    };
    EXPECT_TRUE(MD5LaneFunctionAvailable(MD5LaneFunction::Portable));
    for (const auto& s : shapes) {
        if (!MD5LaneFunctionAvailable(s.function))
            continue;
        ChooseMD5LaneFunction(s.function);
        EXPECT_EQ(ChosenMD5LaneFunction(), s.function);
        EXPECT_STREQ(MD5LaneFunctionName(), s.name);
        EXPECT_EQ(MD5LaneGroupWidth(), s.width) << s.name;
        EXPECT_EQ(MD5LaneCount(), s.count) << s.name;
    }
}

// The block functions' choice reaches the lanes: Portable picks the portable
// lane function, Fastest the widest available, and so does start-up.
TEST_F(MD5LaneChoice, BlockFunctionChoicePicksPortableOrWidest)
{
    MD5LaneFunction widest = MD5LaneFunction::Portable;
    for (MD5LaneFunction f : AllLaneFunctions)
        if (MD5LaneFunctionAvailable(f))
            widest = f;
    ChooseBlockFunctions(BlockFunctions::Fastest);
    EXPECT_EQ(ChosenMD5LaneFunction(), widest);
    ChooseBlockFunctions(BlockFunctions::Portable);
    EXPECT_EQ(ChosenMD5LaneFunction(), MD5LaneFunction::Portable);
    EXPECT_STREQ(MD5LaneFunctionName(), "portable");
    StartHashUnits();
    EXPECT_EQ(ChosenMD5LaneFunction(), widest);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// A processor that has the instructions gets the lane functions built on
// them; otherwise the suites above would skip them there without a word.
TEST_F(MD5LaneChoice, AvailableAsTheProcessorReports)
{
    EXPECT_TRUE(MD5LaneFunctionAvailable(MD5LaneFunction::SSE2));
    EXPECT_EQ(MD5LaneFunctionAvailable(MD5LaneFunction::AVX2),
              __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"));
    EXPECT_EQ(MD5LaneFunctionAvailable(MD5LaneFunction::AVX512), __builtin_cpu_supports("avx512f") != 0);
}
#endif

} // namespace
