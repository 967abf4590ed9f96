#include "hash/sha384.h"
#include "hash/sha512.h"
#include "test_sha_common.h"

#include <gtest/gtest.h>

namespace {

const std::string TwoBlockMessage =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// State holds chaining value k in words 2k (low half) and 2k + 1 (high half).
const ShaAlgorithm SHA512 = {
    .name = "SHA512",
    .id = SHA512AlgorithmId,
    .start = SHA512Start,
    .add = SHA512Add,
    .finish = SHA512Finish,
    .finishBits = SHA512FinishBits,
    .blockLength = 128,
    .digestLength = 64,
    .stateWords = 16,
    .initialState = {0xF3BCC908, 0x6A09E667, 0x84CAA73B, 0xBB67AE85, 0xFE94F82B, 0x3C6EF372, 0x5F1D36F1, 0xA54FF53A,
                     0xADE682D1, 0x510E527F, 0x2B3E6C1F, 0x9B05688C, 0xFB41BD6B, 0x1F83D9AB, 0x137E2179, 0x5BE0CD19},
    .fipsExamples = {
        {"", "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
             "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {TwoBlockMessage, "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
                          "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
        {std::string(1000000, 'a'), "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
                                    "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    },
};

const ShaAlgorithm SHA384 = {
    .name = "SHA384",
    .id = SHA384AlgorithmId,
    .start = SHA384Start,
    .add = SHA384Add,
    .finish = SHA384Finish,
    .finishBits = SHA384FinishBits,
    .blockLength = 128,
    .digestLength = 48,
    .stateWords = 16,
    .initialState = {0xC1059ED8, 0xCBBB9D5D, 0x367CD507, 0x629A292A, 0x3070DD17, 0x9159015A, 0xF70E5939, 0x152FECD8,
                     0xFFC00B31, 0x67332667, 0x68581511, 0x8EB44A87, 0x64F98FA7, 0xDB0C2E0D, 0xBEFA4FA4, 0x47B5481D},
    .fipsExamples = {
        {"", "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {"abc", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {TwoBlockMessage, "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {std::string(1000000, 'a'),
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
    },
};

INSTANTIATE_TEST_SUITE_P(SHA512Family, ShaSuite, ShaCases({SHA512, SHA384}), ShaName);
INSTANTIATE_TEST_SUITE_P(SHA512Family, ShaRecordSuite, ShaRecordCases({SHA512, SHA384}), ShaRecordName);

// The finish writes all eight chaining values, big-endian. For SHA-384 bytes
// 48..63 then hold the seventh and eighth, which the digest leaves out (the
// values were computed with an independent SHA-384 model whose first 48 bytes
// match sha384sum).
TEST(SHA512Family, FinishWritesAllEightChainingValues)
{
    struct Case {
        const ShaAlgorithm& algorithm;
        const char* message;
        const char* all64Bytes;
    };
    const Case cases[] = {
        {SHA512, "abc", "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
                        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {SHA384, "abc", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed"
                        "8086072ba1e7cc2358baeca134c825a7a303edfdf3b89cd70c66918ece57ba15"},
        {SHA384, "", "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da"
                     "274edebfe76f65fbd51ad2f14898b95bcee000ef66f66d7842e335e601bdf69f"},
    };
    for (const auto& c : cases) {
        for (bool withBits : {false, true}) {
            SCOPED_TRACE(std::string(c.algorithm.name) + " '" + c.message + "'" + (withBits ? " FinishBits" : " Finish"));
            DigestContext context;
            c.algorithm.start(context);
            c.algorithm.add(context, c.message, static_cast<std::int32_t>(std::strlen(c.message)));
            DigestBuffer digest;
            digest.fill(0xAA);
            if (withBits)
                c.algorithm.finishBits(context, digest, 0x55, -1);
            else
                c.algorithm.finish(context, digest);
            EXPECT_EQ(Hex(digest, 64), c.all64Bytes);
        }
    }
}

// SHA-384 is SHA-512 from another start: a context from SHA384Start may be fed
// and finished through the SHA-512 operations.
TEST(SHA512Family, SHA384StartFinishedThroughSHA512Operations)
{
    const auto message = Bytes(TwoBlockMessage);
    DigestContext context;
    SHA384Start(context);
    SHA512Add(context, message.data(), 100);
    SHA512Add(context, message.data() + 100, static_cast<std::int32_t>(message.size() - 100));
    DigestBuffer digest;
    SHA512Finish(context, digest);
    EXPECT_EQ(Hex(digest, 48), SHA384.fipsExamples[2].digest);

    const auto vectors = ReadRsp("SHA384_bits.rsp");
    ASSERT_FALSE(vectors.empty());
    const auto& v = vectors.back();
    SHA384Start(context);
    SHA512Add(context, v.message.data(), static_cast<std::int32_t>(v.bitLength / 8));
    SHA512FinishBits(context, digest, v.message[v.bitLength / 8], static_cast<std::int32_t>(v.bitLength % 8));
    EXPECT_EQ(Hex(digest, 48), v.digest);
    EXPECT_TRUE(IsAllZero(context));
}

TEST(SHA512Family, AddToCountCarriesThroughAllFourWords)
{
    using Words = std::array<std::uint32_t, 4>;
    struct Case {
        Words before;
        std::int32_t amount;
        bool isByteCount;
        Words after;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 5, false, {5, 0, 0, 0}},
        {{0, 0, 0, 0}, 5, true, {40, 0, 0, 0}},
        {{0, 0, 0, 0}, 0x0FFFFFFF, true, {0x7FFFFFF8, 0, 0, 0}},
        {{0, 0, 0, 0}, 0x10000000, true, {0x80000000, 0, 0, 0}},
        {{0, 0, 0, 0}, 0x20000000, true, {0, 1, 0, 0}},
        {{0, 0, 0, 0}, 0x7FFFFFFF, true, {0xFFFFFFF8, 3, 0, 0}},
        {{0xFFFFFFF8, 0, 0, 0}, 1, true, {0, 1, 0, 0}},
        {{0xFFFFFFFF, 0, 0xFFFFFFFF, 7}, 1, false, {0, 1, 0xFFFFFFFF, 7}},
        {{0xFFFFFFFF, 0xFFFFFFFF, 5, 0}, 0x7FFFFFFF, true, {0xFFFFFFF7, 3, 6, 0}},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0}, 1, false, {0, 0, 0, 1}},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x41}, 0x7FFFFFFF, true, {0xFFFFFFF7, 3, 0, 0x42}},
        {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 1, false, {0, 0, 0, 0}}, // modulo 2^128
        {{0x12345678, 0, 0, 0}, 0, true, {0x12345678, 0, 0, 0}},
        // A negative amount counts as its 32-bit pattern (a byte count shifted
        // within 32 bits), not sign-extended to 64 or 128 bits.
        {{0, 0, 0, 0}, -1, false, {0xFFFFFFFF, 0, 0, 0}},
        {{0, 0, 0, 0}, -1, true, {0xFFFFFFF8, 0, 0, 0}},
        {{0x10, 0, 0, 0}, -2, false, {0x0E, 1, 0, 0}},
        {{8, 5, 0, 0}, INT32_MIN, true, {8, 5, 0, 0}},
    };
    for (const auto& c : cases) {
        DigestContext context{};
        std::copy(c.before.begin(), c.before.end(), context.BitCount);
        SHA512AddToCount(context, c.amount, c.isByteCount);
        EXPECT_EQ((Words{context.BitCount[0], context.BitCount[1], context.BitCount[2], context.BitCount[3]}), c.after)
            << "amount " << c.amount << (c.isByteCount ? " bytes" : " bits") << " onto word 0 = " << c.before[0];
    }
}

// An add carries its count into word 3 the same way, and the finish puts all
// four words into the length field, word 3 first. The expected digest, of "a"
// closed with a length field of 2^96 + 7, comes from an independent SHA-512
// model that matches sha512sum on ordinary messages.
TEST(SHA512Family, AddCarriesIntoWordThreeAndTheFinishWritesIt)
{
    DigestContext context;
    SHA512Start(context);
    context.BitCount[0] = context.BitCount[1] = context.BitCount[2] = 0xFFFFFFFFu;
    SHA512Add(context, "a", 1);
    EXPECT_EQ(context.BitCount[0], 7u);
    EXPECT_EQ(context.BitCount[1], 0u);
    EXPECT_EQ(context.BitCount[2], 0u);
    EXPECT_EQ(context.BitCount[3], 1u);
    DigestBuffer digest;
    SHA512Finish(context, digest);
    EXPECT_EQ(Hex(digest, 64),
              "148187217b35d705edc8153d793e9add0ede502e30b279e757104715c4b803a7"
              "860ea124337637aa4aa4658e72d5bc96ae59d1167bc4f439b352a38ed6138868");
}

// One add of 0x20000000 bytes or more takes the 64-bit path of the count and
// carries into word 1; the expected digest comes from sha512sum over the same
// bytes.
TEST(SHA512Family, LargeAddCountsItsBitsWithTheCarry)
{
    constexpr std::int32_t Large = 0x20000001;
    const std::vector<std::uint8_t> message(Large, 'a');

    DigestContext context;
    SHA512Start(context);
    SHA512Add(context, message.data(), Large);
    const std::uint64_t bits = std::uint64_t{Large} * 8;
    EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(bits));
    EXPECT_EQ(context.BitCount[1], static_cast<std::uint32_t>(bits >> 32));
    EXPECT_EQ(context.BitCount[2], 0u);
    DigestBuffer digest;
    SHA512Finish(context, digest);
    EXPECT_EQ(Hex(digest, 64),
              "9eda2d97c619615c62c01da661a66df94c40bda92a5a1fb9187ff2f7cce15431"
              "855b28581386083c2ea3f80ce70807d5f3ff6789bc1eabe30ae7987fc3eb7e45");
}

} // namespace
