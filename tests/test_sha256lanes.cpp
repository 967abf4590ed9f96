#include "catalogue_digest.h"
#include "hash/blockfunctions.h"
#include "hash/mem_util.h"
#include "hash/sha256lanes.h"
#include "sha256lanes_scheduler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr SHA256LaneFunction AllLaneFunctions[] = {SHA256LaneFunction::Portable, SHA256LaneFunction::SSE2,
                                                   SHA256LaneFunction::AVX2, SHA256LaneFunction::AVX512};

struct Variant {
    const char* name;
    const SHA256Variant* functions;
    int digestLength;
};
const Variant Variants[] = {{"SHA256", &SHA256Single, 32}, {"SHA224", &SHA224Single, 28}};

// Bytes that differ from message to message and from block to block.
std::vector<std::uint8_t> Noise(std::size_t size) { return XorshiftBytes(size, 0x2545F491); }

// Messages of the given sizes, one after the other in one buffer, each
// starting 0 to 6 bytes after the one before ends, so their starts fall on
// every alignment.
struct MessageSet {
    std::vector<std::uint8_t> buffer;
    std::vector<SHA256LaneMessage> messages;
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

// Every case runs on each lane function for SHA-256 and SHA-224; the lane
// functions this processor or build lacks are skipped with a word why.
class SHA256LanesSuite : public ::testing::TestWithParam<std::tuple<SHA256LaneFunction, Variant>> {
protected:
    void SetUp() override
    {
        if (!SHA256LaneFunctionAvailable(std::get<0>(GetParam())))
            GTEST_SKIP() << "this build or processor cannot run this lane function";
        ChooseSHA256LaneFunction(std::get<0>(GetParam()));
    }

    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }

    static const Variant& Hash() { return std::get<1>(GetParam()); }

    // Hashes the set's messages through the lanes and compares each digest
    // with the single-stream one.
    static void ExpectSameDigests(const MessageSet& set, std::size_t lanes, std::size_t maxBlocksPerRun)
    {
        const auto digests = HashInSHA256Lanes(*Hash().functions, set.messages, lanes, maxBlocksPerRun);
        for (std::size_t i = 0; i < set.messages.size(); ++i)
            ASSERT_EQ(HexText(digests[i].data(), Hash().digestLength),
                      HexText(SingleStreamDigest(*Hash().functions, set.messages[i]).data(), Hash().digestLength))
                << "message " << i << " of " << set.messages.size() << ", " << set.messages[i].size << " bytes, in "
                << lanes << " lanes, runs of at most " << maxBlocksPerRun << " blocks";
    }
};

std::string CaseName(const ::testing::TestParamInfo<SHA256LanesSuite::ParamType>& info)
{
    const char* names[] = {"Portable", "SSE2", "AVX2", "AVX512"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(LaneFunctions, SHA256LanesSuite,
                         ::testing::Combine(::testing::ValuesIn(AllLaneFunctions), ::testing::ValuesIn(Variants)),
                         CaseName);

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

// More messages than lanes, of unequal lengths: lanes refill as their
// messages end while the others go on; with runs of one or two blocks the
// states also carry over from run to run.
TEST_P(SHA256LanesSuite, ManyMessagesOfUnequalLengthsMatchTheSingleStream)
{
    const MessageSet tails = Separate(EveryTail());
    std::vector<std::size_t> long_sizes;
    for (std::size_t i = 0; i < 40; ++i)
        long_sizes.push_back(64 * (1 + i * 37 % 29) + i * 11 % 64);
    const MessageSet longer = Separate(long_sizes);
    for (std::size_t maxBlocks : {std::size_t{1}, std::size_t{2}, Unlimited}) {
        ExpectSameDigests(tails, SHA256LaneCount(), maxBlocks);
        ExpectSameDigests(longer, SHA256LaneCount(), maxBlocks);
    }
}

// Runs of every width from one lane to the most: the lanes of a group beyond
// those in use hash lane 0's data and must not disturb the others.
TEST_P(SHA256LanesSuite, EveryLaneCountUpToTheMost)
{
    const MessageSet set = Separate({64, 1000, 129, 4096, 63, 640, 700, 65, 128, 333, 2000, 191, 64, 5000, 77, 256,
                                     1, 900});
    for (std::size_t lanes = 1; lanes <= SHA256LaneCount(); ++lanes)
        ExpectSameDigests(set, lanes, Unlimited);
}

// One message alone in the lanes, long enough for many runs.
TEST_P(SHA256LanesSuite, OneMessageAlone)
{
    for (std::size_t size : {std::size_t{64}, std::size_t{1000}, std::size_t{1} << 16})
        ExpectSameDigests(Separate({size}), 1, 3);
}

// The record a lane hands over is the one the add leaves after the same
// bytes, but for PendingBlock, which nothing reads beyond PendingCount.
TEST_P(SHA256LanesSuite, LaneRecordIsTheAddsRecord)
{
    const MessageSet set = Separate({64 * 9});
    DigestContext started;
    Hash().functions->start(started);
    SHA256LaneStates states{};
    for (std::size_t lane = 0; lane < SHA256LaneCount(); ++lane)
        SHA256LaneStart(states, lane, started);
    std::vector<const std::uint8_t*> data(SHA256LaneCount(), set.messages[0].data);
    SHA256LanesRun(states, data.data(), SHA256LaneCount(), 9);

    DigestContext expected = started;
    Hash().functions->add(expected, set.messages[0].data, 64 * 9);
    std::memset(expected.PendingBlock, 0, sizeof expected.PendingBlock);
    for (std::size_t lane = 0; lane < SHA256LaneCount(); ++lane) {
        DigestContext context;
        SHA256LaneToContext(states, lane, 64 * 9, context);
        EXPECT_EQ(std::memcmp(&context, &expected, sizeof context), 0) << "lane " << lane;
    }
}

// A run of no blocks leaves every state as it was.
TEST_P(SHA256LanesSuite, NoBlocksChangeNothing)
{
    SHA256LaneStates states{};
    for (std::size_t k = 0; k < 8; ++k)
        for (std::size_t lane = 0; lane < SHA256MaxLanes; ++lane)
            states.H[k][lane] = static_cast<std::uint32_t>(k * 0x01000193 + lane);
    const SHA256LaneStates before = states;
    const std::uint8_t byte = 0;
    std::vector<const std::uint8_t*> data(SHA256LaneCount(), &byte);
    SHA256LanesRun(states, data.data(), SHA256LaneCount(), 0);
    EXPECT_EQ(std::memcmp(&states, &before, sizeof states), 0);
}

// The bit count of the handed-over record carries into its high word beyond
// 2^32 bits, as the add's does.
TEST(SHA256Lanes, LaneRecordCountsBitsBeyondTwoToThe32)
{
    SHA256LaneStates states{};
    DigestContext context;
    SHA256LaneToContext(states, 0, std::uint64_t{0x123456789} * 64, context);
    const std::uint64_t bits = std::uint64_t{0x123456789} * 512;
    EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(bits));
    EXPECT_EQ(context.BitCount[1], static_cast<std::uint32_t>(bits >> 32));
    EXPECT_EQ(context.PendingCount, 0);
}

class SHA256LaneChoice : public ::testing::Test {
protected:
    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }
};

// Each choice of block functions picks the widest lane function it allows
// that this processor runs, and each function has its width.
TEST_F(SHA256LaneChoice, BlockFunctionChoicePicksTheWidestItAllows)
{
    struct Case {
        BlockFunctions choice;
        SHA256LaneFunction widest;
        std::size_t lanes;
    };
    SHA256LaneFunction best = SHA256LaneFunction::Portable;
    std::size_t bestLanes = 1;
    const Case cases[] = {{BlockFunctions::Portable, SHA256LaneFunction::Portable, 1},
                          {BlockFunctions::SSSE3, SHA256LaneFunction::SSE2, 4},
                          {BlockFunctions::AVX2, SHA256LaneFunction::AVX2, 8},
                          {BlockFunctions::AVX512, SHA256LaneFunction::AVX512, 16}};
    for (const Case& c : cases) {
        if (SHA256LaneFunctionAvailable(c.widest)) {
            best = c.widest;
            bestLanes = c.lanes;
        }
        ChooseBlockFunctions(c.choice);
        EXPECT_EQ(ChosenSHA256LaneFunction(), best) << static_cast<int>(c.choice);
        EXPECT_EQ(SHA256LaneCount(), bestLanes) << static_cast<int>(c.choice);
    }
    ChooseBlockFunctions(BlockFunctions::Fastest);
    EXPECT_EQ(ChosenSHA256LaneFunction(), best);
}

} // namespace
