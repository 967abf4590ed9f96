#include "hash/sha224.h"
#include "hash/sha256.h"
#include "test_sha_common.h"

#include <gtest/gtest.h>

namespace {

const std::string TwoBlockMessage = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";

const ShaAlgorithm SHA256 = {
    .name = "SHA256",
    .id = SHA256AlgorithmId,
    .start = SHA256Start,
    .add = SHA256Add,
    .finish = SHA256Finish,
    .finishBits = SHA256FinishBits,
    .blockLength = 64,
    .digestLength = 32,
    .stateWords = 8,
    .initialState = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19},
    .fipsExamples = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {TwoBlockMessage, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    },
};

const ShaAlgorithm SHA224 = {
    .name = "SHA224",
    .id = SHA224AlgorithmId,
    .start = SHA224Start,
    .add = SHA224Add,
    .finish = SHA224Finish,
    .finishBits = SHA224FinishBits,
    .blockLength = 64,
    .digestLength = 28,
    .stateWords = 8,
    .initialState = {0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939, 0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4},
    .fipsExamples = {
        {"", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
        {"abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {TwoBlockMessage, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {std::string(1000000, 'a'), "20794655980c91d8bbb4c1ea97618a4bf03f42581948b2ee4ee7ad67"},
    },
};

INSTANTIATE_TEST_SUITE_P(SHA256Family, ShaSuite, ShaCases({SHA256, SHA224}), ShaName);
INSTANTIATE_TEST_SUITE_P(SHA256Family, ShaRecordSuite, ShaRecordCases({SHA256, SHA224}), ShaRecordName);

// The finish writes the eight state words, bytes 0..31, and nothing after.
// For SHA-224 bytes 28..31 then hold the eighth word, which the digest leaves
// out (the values were computed with an independent SHA-224 model whose first
// 28 bytes match sha224sum).
TEST(SHA256Family, FinishWritesBytesZeroToThirtyOneOnly)
{
    struct Case {
        const ShaAlgorithm& algorithm;
        const char* message;
        const char* first32Bytes;
    };
    const Case cases[] = {
        {SHA256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {SHA224, "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7d2da082d"},
        {SHA224, "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42fbdd387cb"},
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
                c.algorithm.finishBits(context, digest, 0x55, 0);
            else
                c.algorithm.finish(context, digest);
            EXPECT_EQ(Hex(digest, 32), c.first32Bytes);
            for (std::size_t i = 32; i < digest.size(); ++i)
                ASSERT_EQ(digest[i], 0xAA) << "byte " << i;
        }
    }
}

// SHA-224 is SHA-256 from another start: a context from SHA224Start may be fed
// and finished through the SHA-256 operations.
TEST(SHA256Family, SHA224StartFinishedThroughSHA256Operations)
{
    const auto message = Bytes(TwoBlockMessage);
    DigestContext context;
    SHA224Start(context);
    SHA256Add(context, message.data(), 10);
    SHA256Add(context, message.data() + 10, static_cast<std::int32_t>(message.size() - 10));
    DigestBuffer digest;
    SHA256Finish(context, digest);
    EXPECT_EQ(Hex(digest, 28), "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525");

    const auto vectors = ReadRsp("SHA224_bits.rsp");
    ASSERT_FALSE(vectors.empty());
    const auto& v = vectors.front();
    SHA224Start(context);
    SHA256Add(context, v.message.data(), static_cast<std::int32_t>(v.bitLength / 8));
    SHA256FinishBits(context, digest, v.message[v.bitLength / 8], static_cast<std::int32_t>(v.bitLength % 8));
    EXPECT_EQ(Hex(digest, 28), v.digest);
    EXPECT_TRUE(IsAllZero(context));
}

TEST(SHA256Family, BitCountCarriesFromWordZeroIntoWordOneAndWrapsAt64Bits)
{
    DigestContext context;
    SHA256Start(context);
    context.BitCount[0] = 0xFFFFFFF8u;
    SHA256Add(context, "ab", 2);
    EXPECT_EQ(context.BitCount[0], 8u);
    EXPECT_EQ(context.BitCount[1], 1u);
    context.BitCount[0] = 0xFFFFFFFFu;
    context.BitCount[1] = 0xFFFFFFFFu;
    SHA224Add(context, "c", 1);
    EXPECT_EQ(context.BitCount[0], 7u);
    EXPECT_EQ(context.BitCount[1], 0u);
    EXPECT_EQ(context.BitCount[2], 0u);
}

// One add of 0x20000000 bytes or more counts length * 8 bits, which no longer
// fits in 32 bits; the expected digest comes from sha256sum over the same bytes.
TEST(SHA256Family, LargeAddCountsItsBitsWithTheCarry)
{
    constexpr std::int32_t Large = 0x20000001;
    const std::vector<std::uint8_t> message(Large, 'a');

    DigestContext context;
    SHA256Start(context);
    SHA256Add(context, message.data(), Large);
    const std::uint64_t bits = std::uint64_t{Large} * 8;
    EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(bits));
    EXPECT_EQ(context.BitCount[1], static_cast<std::uint32_t>(bits >> 32));
    DigestBuffer digest;
    SHA256Finish(context, digest);
    EXPECT_EQ(Hex(digest, 32), "bf6084769b780af4396e058ef0eaf9ca59366db146ca86ebfcaf58cbf7a35669");
}

} // namespace
