#include "hash/md5.h"
#include "hash/mem_util.h"
#include "rsp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Hex(const DigestBuffer& digest) { return HexText(digest.data(), 16); }

bool IsAllZero(const DigestContext& context)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&context);
    for (std::size_t i = 0; i < sizeof context; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Digest of `message` added in pieces of the given sizes, cycling through them.
std::string DigestInPieces(const std::vector<std::uint8_t>& message, const std::vector<int>& pieces)
{
    DigestContext context;
    MD5Start(context);
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < message.size(); ++i) {
        const std::size_t size = std::min<std::size_t>(pieces[i % pieces.size()], message.size() - offset);
        MD5Add(context, message.data() + offset, static_cast<std::int32_t>(size));
        offset += size;
    }
    DigestBuffer digest;
    MD5Finish(context, digest);
    return Hex(digest);
}

std::string DigestWhole(const std::vector<std::uint8_t>& message)
{
    return DigestInPieces(message, {static_cast<int>(std::max<std::size_t>(message.size(), 1))});
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 7);
    return data;
}

struct KnownAnswer {
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
const KnownAnswer Rfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, Rfc1321SuiteWholeByteByByteAndSplitAtEveryOffset)
{
    for (const auto& [text, expected] : Rfc1321Suite) {
        const auto message = Bytes(text);
        SCOPED_TRACE(text);
        EXPECT_EQ(DigestWhole(message), expected);
        EXPECT_EQ(DigestInPieces(message, {1}), expected);
        for (std::size_t split = 0; split <= message.size(); ++split) {
            DigestContext context;
            MD5Start(context);
            MD5Add(context, message.data(), static_cast<std::int32_t>(split));
            MD5Add(context, message.data() + split, static_cast<std::int32_t>(message.size() - split));
            DigestBuffer digest;
            MD5Finish(context, digest);
            EXPECT_EQ(Hex(digest), expected) << "split at " << split;
        }
    }
}

TEST(MD5, ByteVectorsWholeAndByteByByte)
{
    const auto vectors = ReadRsp("MD5_bytes.rsp");
    ASSERT_FALSE(vectors.empty());
    for (const auto& v : vectors) {
        SCOPED_TRACE("Len = " + std::to_string(v.bitLength));
        EXPECT_EQ(DigestWhole(v.message), v.digest);
        EXPECT_EQ(DigestInPieces(v.message, {1}), v.digest);
        if (v.message.size() <= 200) { // pieces of every size across the first blocks
            for (std::size_t piece = 1; piece <= v.message.size(); ++piece)
                EXPECT_EQ(DigestInPieces(v.message, {static_cast<int>(piece)}), v.digest) << piece;
        }
    }
}

TEST(MD5, BitVectorsThroughFinishBits)
{
    const auto vectors = ReadRsp("MD5_bits.rsp");
    ASSERT_FALSE(vectors.empty());
    for (const auto& v : vectors) {
        SCOPED_TRACE("Len = " + std::to_string(v.bitLength));
        const auto wholeBytes = static_cast<std::int32_t>(v.bitLength / 8);
        const auto extraBits = static_cast<std::int32_t>(v.bitLength % 8);
        ASSERT_NE(extraBits, 0);
        DigestContext context;
        MD5Start(context);
        MD5Add(context, v.message.data(), wholeBytes);
        DigestBuffer digest;
        MD5FinishBits(context, digest, v.message[wholeBytes], extraBits);
        EXPECT_EQ(Hex(digest), v.digest);
    }
}

TEST(MD5, EverySplittingGivesOneDigest)
{
    const auto message = Pattern(3 * 16384 + 1000);
    const std::string expected = DigestWhole(message);
    const std::vector<std::vector<int>> splittings = {{1}, {63}, {64}, {65}, {16384}, {7, 64, 1, 200, 16384, 3}};
    for (const auto& pieces : splittings)
        EXPECT_EQ(DigestInPieces(message, pieces), expected) << "first piece " << pieces[0];

    // MD5Add and MD5Add16 mixed.
    DigestContext context;
    MD5Start(context);
    std::size_t offset = 0;
    for (bool use16 = true; offset < message.size(); use16 = !use16) {
        const std::size_t size = std::min<std::size_t>(use16 ? 16384 : 77, message.size() - offset);
        if (use16)
            MD5Add16(context, message.data() + offset, static_cast<std::uint16_t>(size));
        else
            MD5Add(context, message.data() + offset, static_cast<std::int32_t>(size));
        offset += size;
    }
    DigestBuffer digest;
    MD5Finish(context, digest);
    EXPECT_EQ(Hex(digest), expected);
}

TEST(MD5, EmptyAndNegativeAddsChangeNothing)
{
    const auto message = Bytes("abc");
    DigestContext context;
    MD5Start(context);
    MD5Add(context, message.data(), 0);
    MD5Add(context, nullptr, 0);
    MD5Add(context, message.data(), -5);
    MD5Add(context, message.data(), 3);
    MD5Add16(context, nullptr, 0);
    DigestBuffer digest;
    MD5Finish(context, digest);
    EXPECT_EQ(Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
}

// 55 pending bytes leave room for the closing byte and the length in the same
// block; 56 to 63 need a second block. Each length is checked against the
// digest of the same bytes added one at a time.
TEST(MD5, FinishAroundTheLengthField)
{
    const auto vectors = ReadRsp("MD5_bytes.rsp");
    for (const auto& v : vectors) {
        const auto pending = v.message.size() % 64;
        if (pending < 55)
            continue;
        SCOPED_TRACE("pending " + std::to_string(pending));
        EXPECT_EQ(DigestWhole(v.message), v.digest);
    }
    EXPECT_EQ(DigestWhole(std::vector<std::uint8_t>(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(DigestWhole(std::vector<std::uint8_t>(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
}

TEST(MD5, FinishBitsOutsideOneToSevenFinishesOnWholeBytes)
{
    const auto message = Bytes("message digest");
    for (std::int32_t bitCount : {0, 8, -1, 100, INT32_MIN}) {
        DigestContext context;
        MD5Start(context);
        MD5Add(context, message.data(), static_cast<std::int32_t>(message.size()));
        DigestBuffer digest;
        MD5FinishBits(context, digest, 0xFF, bitCount);
        EXPECT_EQ(Hex(digest), "f96b697d7cb7938d525a2f31aaf161d0") << bitCount;
    }
}

TEST(MD5, FinishBitsTakesOnlyTheTopBits)
{
    // For each count, bytes that agree in their top bits give one digest, and
    // bytes that differ there give another.
    for (std::int32_t bitCount = 1; bitCount <= 7; ++bitCount) {
        auto finish = [&](std::uint8_t bits) {
            DigestContext context;
            MD5Start(context);
            MD5Add(context, "xyz", 3);
            DigestBuffer digest;
            MD5FinishBits(context, digest, bits, bitCount);
            return Hex(digest);
        };
        const auto top = static_cast<std::uint8_t>(PartialByteMask[bitCount]);
        EXPECT_EQ(finish(0xFF), finish(top)) << bitCount;
        EXPECT_EQ(finish(0x00), finish(static_cast<std::uint8_t>(~top))) << bitCount;
        EXPECT_NE(finish(0xFF), finish(0x00)) << bitCount;
    }
}

TEST(MD5, EveryFinishLeavesTheContextZeroAndTheDigestAreaAsDocumented)
{
    for (int length : {0, 1, 55, 56, 63, 64, 65, 200}) {
        const auto message = Pattern(static_cast<std::size_t>(length));
        SCOPED_TRACE(length);

        DigestContext context;
        MD5Start(context);
        MD5Add(context, message.data(), length);
        DigestBuffer digest;
        digest.fill(0xAA);
        MD5Finish(context, digest);
        EXPECT_TRUE(IsAllZero(context));
        for (std::size_t i = 16; i < digest.size(); ++i)
            ASSERT_EQ(digest[i], 0) << "byte " << i;

        MD5Start(context);
        MD5Add(context, message.data(), length);
        digest.fill(0xAA);
        MD5FinishBits(context, digest, 0xA0, 3);
        EXPECT_TRUE(IsAllZero(context));
        for (std::size_t i = 16; i < digest.size(); ++i)
            ASSERT_EQ(digest[i], 0) << "byte " << i;

        // MD5FinishDigest writes its 16 bytes and not one byte past them.
        struct {
            std::array<std::uint8_t, 16> digest;
            std::uint8_t guard[16];
        } area;
        std::memset(&area, 0xAA, sizeof area);
        MD5Start(context);
        MD5Add(context, message.data(), length);
        MD5FinishDigest(context, area.digest);
        EXPECT_TRUE(IsAllZero(context));
        EXPECT_EQ(HexText(area.digest.data(), 16), DigestWhole(message));
        for (std::uint8_t b : area.guard)
            ASSERT_EQ(b, 0xAA);
    }
}

TEST(MD5, StartSetsTheInitialWordsAndNothingElse)
{
    DigestContext context;
    std::memset(&context, 0x5C, sizeof context);
    MD5Start(context);
    EXPECT_EQ(context.State[0], 0x67452301u);
    EXPECT_EQ(context.State[1], 0xefcdab89u);
    EXPECT_EQ(context.State[2], 0x98badcfeu);
    EXPECT_EQ(context.State[3], 0x10325476u);
    context.State[0] = context.State[1] = context.State[2] = context.State[3] = 0;
    EXPECT_TRUE(IsAllZero(context));
}

// One add of 0x20000000 bytes or more counts length * 8 bits, which no longer
// fits in 32 bits: the carry must reach BitCount word 1. The digest of such an
// add must equal the digest of the same bytes added in smaller pieces.
TEST(MD5, LargeAddCountsItsBitsWithTheCarry)
{
    constexpr std::int32_t Large = 0x20000001;
    std::vector<std::uint8_t> message(Large, 0x61);

    DigestContext context;
    MD5Start(context);
    MD5Add(context, message.data(), Large);
    const std::uint64_t bits = std::uint64_t{Large} * 8;
    EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(bits));
    EXPECT_EQ(context.BitCount[1], static_cast<std::uint32_t>(bits >> 32));
    EXPECT_EQ(context.BitCount[2], 0u);
    DigestBuffer whole;
    MD5Finish(context, whole);

    EXPECT_EQ(Hex(whole), DigestInPieces(message, {1 << 20}));
}

TEST(MD5, BitCountCarriesFromWordZeroIntoWordOne)
{
    DigestContext context;
    MD5Start(context);
    context.BitCount[0] = 0xFFFFFFF8u;
    MD5Add(context, "ab", 2);
    EXPECT_EQ(context.BitCount[0], 8u);
    EXPECT_EQ(context.BitCount[1], 1u);
    // A carry out of word 1 is lost: the count runs modulo 2^64.
    context.BitCount[0] = 0xFFFFFFFFu;
    context.BitCount[1] = 0xFFFFFFFFu;
    MD5Add(context, "c", 1);
    EXPECT_EQ(context.BitCount[0], 7u);
    EXPECT_EQ(context.BitCount[1], 0u);
    EXPECT_EQ(context.BitCount[2], 0u);
}

} // namespace
