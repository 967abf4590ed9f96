#include "digest_tool.h"
#include "hash/blake2b.h"
#include "hash/blockfunctions.h"
#include "hash/hashunits.h"
#include "hash/x86blocks.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const HashAlgorithm& Blake2b()
{
    return *HashAlgorithmOfId(BLAKE2bAlgorithmId);
}

// RFC 7693 appendix A, and the empty message as b2sum gives it.
struct Known {
    std::string message;
    std::string digest;
};
const Known KnownDigests[] = {
    {"abc", "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
            "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923"},
    {"", "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419"
         "d25e1031afee585313896444934eb04b903a685b1448b755d56f701afe9be2ce"},
};

// Every choice of block functions, a choice that picks the compression of
// the one before it skipped, as that compression has run already.
class Blake2bTest : public ::testing::TestWithParam<BlockFunctions> {
protected:
    void SetUp() override
    {
        StartHashUnits();
        const BlockFunctions choice = GetParam();
        if (choice != BlockFunctions::Portable) {
            ChooseBlockFunctions(static_cast<BlockFunctions>(static_cast<int>(choice) - 1));
            const std::string before = BLAKE2bBlockFunctionName();
            ChooseBlockFunctions(choice);
            if (before == BLAKE2bBlockFunctionName())
                GTEST_SKIP() << "this processor runs no other BLAKE2b compression under this choice than under the "
                                "one before it, which ran already";
        }
        ChooseBlockFunctions(choice);
    }
    void TearDown() override { StartHashUnits(); }
};

TEST_P(Blake2bTest, KnownDigests)
{
    for (const Known& known : KnownDigests) {
        EXPECT_EQ(CatalogueDigestCut(Blake2b(), BytesOf(known.message)), known.digest);
        EXPECT_EQ(CatalogueDigestBytewise(Blake2b(), BytesOf(known.message)), known.digest);
    }
}

// A message of up to nine blocks split at every offset gives the digest of
// the whole: the last block is held back whatever the pieces, and the whole
// blocks before it go in runs of every length.
TEST_P(Blake2bTest, SplitAtEveryOffset)
{
    for (std::size_t length : {127u, 128u, 129u, 256u, 300u, 1100u}) {
        const auto message = PseudoRandomBytes(length, 3);
        const std::string whole = CatalogueDigestCut(Blake2b(), message);
        EXPECT_EQ(CatalogueDigestBytewise(Blake2b(), message), whole);
        for (std::size_t cut = 0; cut <= length; ++cut)
            ASSERT_EQ(CatalogueDigestCut(Blake2b(), message, {cut}), whole) << length << " cut at " << cut;
    }
}

std::string ChoiceName(const ::testing::TestParamInfo<BlockFunctions>& info)
{
    const char* names[] = {"Portable", "SSSE3", "AVX2", "AVX512", "Fastest"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(BlockFunctions, Blake2bTest, ::testing::ValuesIn(EveryBlockFunctionChoice), ChoiceName);

// The vector compressions this processor runs give the portable one's
// chaining value, with a counter in both words and either last-block flag.
TEST(Blake2bCompressions, AgreeWithPortable)
{
    std::vector<std::pair<BLAKE2bCompression, const char*>> functions;
#if X86_AVX2_BLOCK_FUNCTION
    if (ProcessorHasAvx2())
        functions.emplace_back(BLAKE2bCompressAvx2, "AVX2");
#endif
#if X86_AVX512_LANE_FUNCTION
    if (ProcessorHasAvx512VL())
        functions.emplace_back(BLAKE2bCompressAvx512, "AVX-512");
#endif
    if (functions.empty())
        GTEST_SKIP() << "this processor runs the portable function only";
    const auto blocks = PseudoRandomBytes(128 * 8, 11);
    for (const auto& [function, name] : functions) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 8; ++i) {
            std::uint64_t expected[8], h[8];
            for (int k = 0; k < 8; ++k)
                expected[k] = h[k] = 0x0123456789ABCDEFu * static_cast<std::uint64_t>(k + i + 1);
            const std::uint64_t t[2] = {0xFFFFFFFFFFFFFF80u + static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(i)};
            BLAKE2bCompressPortable(expected, blocks.data() + 128 * i, t, i % 2 == 1);
            function(h, blocks.data() + 128 * i, t, i % 2 == 1);
            EXPECT_TRUE(std::equal(h, h + 8, expected)) << "block " << i;
        }
    }
}

// Every run this processor has gives the chaining value and the counter of
// the portable compression block by block, for runs of one block and more,
// the counter's low word carrying into its high word on the way.
TEST(Blake2bRuns, AgreeWithPortableBlockByBlock)
{
    std::vector<std::pair<BLAKE2bRun, const char*>> functions = {{BLAKE2bRunPortable, "portable"}};
#if X86_AVX2_BLOCK_FUNCTION
    if (ProcessorHasAvx2())
        functions.emplace_back(BLAKE2bRunAvx2, "AVX2");
#endif
#if X86_AVX512_LANE_FUNCTION
    if (ProcessorHasAvx512VL())
        functions.emplace_back(BLAKE2bRunAvx512, "AVX-512");
#endif
    const auto blocks = PseudoRandomBytes(128 * 8, 13);
    for (const auto& [function, name] : functions) {
        SCOPED_TRACE(name);
        for (std::size_t count = 1; count <= 8; ++count) {
            std::uint64_t expected[8], h[8];
            for (int k = 0; k < 8; ++k)
                expected[k] = h[k] = 0xFEDCBA9876543210u * static_cast<std::uint64_t>(k + count);
            std::uint64_t expectedCount[2] = {0xFFFFFFFFFFFFFD00u, 7};
            std::uint64_t t[2] = {expectedCount[0], expectedCount[1]};
            for (std::size_t i = 0; i < count; ++i) {
                expectedCount[0] += 128;
                expectedCount[1] += expectedCount[0] < 128 ? 1 : 0;
                BLAKE2bCompressPortable(expected, blocks.data() + 128 * i, expectedCount, false);
            }
            function(h, blocks.data(), count, t);
            EXPECT_TRUE(std::equal(h, h + 8, expected)) << count << " blocks";
            EXPECT_EQ(t[0], expectedCount[0]) << count << " blocks";
            EXPECT_EQ(t[1], expectedCount[1]) << count << " blocks";
        }
    }
}

class Blake2bTool : public TempFolderTest {};

TEST_F(Blake2bTool, RandomLengthsAgreeWithB2sum)
{
    if (!ToolAvailable("b2sum"))
        GTEST_SKIP() << "b2sum is not installed";
    StartHashUnits();
    ExpectToolAgrees(Blake2b(), "b2sum", dir_);
}

TEST_F(Blake2bTool, RandomLengthsAgreeWithOpenssl)
{
    if (!ToolAvailable("openssl"))
        GTEST_SKIP() << "openssl is not installed";
    StartHashUnits();
    ExpectToolAgrees(Blake2b(), "openssl dgst -r -blake2b512", dir_);
}

} // namespace
