#include "hash/sha1.h"
#include "test_sha_common.h"

#include <gtest/gtest.h>

namespace {

const std::string TwoBlockMessage = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const ShaAlgorithm SHA1 = {
    .name = "SHA1",
    .id = SHA1AlgorithmId,
    .start = SHA1Start,
    .add = SHA1Add,
    .finish = SHA1Finish,
    .finishBits = SHA1FinishBits,
    .blockLength = 64,
    .digestLength = 20,
    .stateWords = 5,
    .initialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0},
    .fipsExamples = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {TwoBlockMessage, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    },
};

INSTANTIATE_TEST_SUITE_P(SHA1, ShaSuite, ShaCases({SHA1}), ShaName);
INSTANTIATE_TEST_SUITE_P(SHA1, ShaRecordSuite, ShaRecordCases({SHA1}), ShaRecordName);

// Both finishes write the 20 digest bytes and zero the other 44.
TEST(SHA1, FinishZeroesTheRestOfTheDigestArea)
{
    for (std::int32_t bitCount : {0, 5}) {
        DigestContext context;
        SHA1Start(context);
        SHA1Add(context, "abc", 3);
        DigestBuffer digest;
        digest.fill(0xAA);
        SHA1FinishBits(context, digest, 0x18, bitCount);
        if (bitCount == 0) {
            EXPECT_EQ(Hex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
        }
        for (std::size_t i = 20; i < digest.size(); ++i)
            ASSERT_EQ(digest[i], 0) << "byte " << i << ", bitCount " << bitCount;
    }
    DigestContext context;
    SHA1Start(context);
    DigestBuffer digest;
    digest.fill(0xAA);
    SHA1Finish(context, digest);
    for (std::size_t i = 20; i < digest.size(); ++i)
        ASSERT_EQ(digest[i], 0) << "byte " << i;
}

TEST(SHA1, BitCountCarriesFromWordZeroIntoWordOneAndWrapsAt64Bits)
{
    DigestContext context;
    SHA1Start(context);
    context.BitCount[0] = 0xFFFFFFF8u;
    SHA1Add(context, "ab", 2);
    EXPECT_EQ(context.BitCount[0], 8u);
    EXPECT_EQ(context.BitCount[1], 1u);
    context.BitCount[0] = 0xFFFFFFFFu;
    context.BitCount[1] = 0xFFFFFFFFu;
    SHA1Add(context, "c", 1);
    EXPECT_EQ(context.BitCount[0], 7u);
    EXPECT_EQ(context.BitCount[1], 0u);
    EXPECT_EQ(context.BitCount[2], 0u);
}

// One add of 0x20000000 bytes or more counts length * 8 bits, which no longer
// fits in 32 bits; the expected digest comes from sha1sum over the same bytes.
TEST(SHA1, LargeAddCountsItsBitsWithTheCarry)
{
    constexpr std::int32_t Large = 0x20000001;
    const std::vector<std::uint8_t> message(Large, 'a');

    DigestContext context;
    SHA1Start(context);
    SHA1Add(context, message.data(), Large);
    const std::uint64_t bits = std::uint64_t{Large} * 8;
    EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(bits));
    EXPECT_EQ(context.BitCount[1], static_cast<std::uint32_t>(bits >> 32));
    DigestBuffer digest;
    SHA1Finish(context, digest);
    EXPECT_EQ(Hex(digest, 20), "dcbdc3cd7d6d9539f16e69b992fc4bc0a85c9eb2");
}

} // namespace
