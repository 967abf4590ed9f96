#pragma once

// What the SHA tests share: one algorithm's operations as a table row, digest
// helpers, and the checks every SHA algorithm has to pass, written once as a
// parameterised suite that each SHA test file instantiates for its algorithms,
// each on its portable block function and on the fastest this processor runs.

#include "hash/blockfunctions.h"
#include "hash/hash.h"
#include "hash/mem_util.h"
#include "rsp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

struct KnownAnswer {
    std::string message;
    const char* digest; // lower-case hex
};

// An algorithm as the tests drive it: its own four operations called
// directly (not through its descriptor), its sizes and what it must produce.
struct ShaAlgorithm {
    const char* name; // also the prefix of its vector files in tests/data
    HashAlgorithmId id;
    HashInitProc start;
    HashUpdateProc add;
    HashFinalProc finish;
    HashFinalBitsProc finishBits;
    int blockLength;
    int digestLength;
    int stateWords; // State words in use; the rest stay zero
    std::array<std::uint32_t, 16> initialState; // State right after start
    std::vector<KnownAnswer> fipsExamples;
};

// gtest names a failing case by this instead of dumping the record's bytes.
inline void PrintTo(const ShaAlgorithm& algorithm, std::ostream* os) { *os << algorithm.name; }

inline std::string Hex(const DigestBuffer& digest, int length) { return HexText(digest.data(), length); }

inline bool IsAllZero(const DigestContext& context)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&context);
    return std::all_of(bytes, bytes + sizeof context, [](std::uint8_t b) { return b == 0; });
}

inline std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

inline std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + (i >> 8) * 7);
    return data;
}

// Feeds `message` in pieces of the given sizes, cycling through them.
inline void AddInPieces(const ShaAlgorithm& algorithm, DigestContext& context, const std::vector<std::uint8_t>& message,
                        const std::vector<int>& pieces)
{
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < message.size(); ++i) {
        const std::size_t size = std::min<std::size_t>(pieces[i % pieces.size()], message.size() - offset);
        algorithm.add(context, message.data() + offset, static_cast<std::int32_t>(size));
        offset += size;
    }
}

// The digest (first digestLength bytes) of `message` added in pieces.
inline std::string DigestInPieces(const ShaAlgorithm& algorithm, const std::vector<std::uint8_t>& message,
                                  const std::vector<int>& pieces)
{
    DigestContext context;
    algorithm.start(context);
    AddInPieces(algorithm, context, message, pieces);
    DigestBuffer digest;
    algorithm.finish(context, digest);
    return Hex(digest, algorithm.digestLength);
}

inline std::string DigestWhole(const ShaAlgorithm& algorithm, const std::vector<std::uint8_t>& message)
{
    return DigestInPieces(algorithm, message, {static_cast<int>(std::max<std::size_t>(message.size(), 1))});
}

// The digest of `wholeBytes` bytes of `message` followed by the top
// `bitCount` bits of `bits`.
inline std::string DigestWithBits(const ShaAlgorithm& algorithm, const std::vector<std::uint8_t>& message,
                                  std::size_t wholeBytes, std::uint8_t bits, std::int32_t bitCount)
{
    DigestContext context;
    algorithm.start(context);
    algorithm.add(context, message.data(), static_cast<std::int32_t>(wholeBytes));
    DigestBuffer digest;
    algorithm.finishBits(context, digest, bits, bitCount);
    return Hex(digest, algorithm.digestLength);
}

// Piece sizes around one block, and a ragged mix; one table per block length.
inline const std::vector<std::vector<int>>& SplitSizes(int blockLength)
{
    static const std::vector<std::vector<int>> for64 = {{1}, {3}, {63}, {64}, {65}, {127}, {7, 64, 1, 200, 16384, 3}};
    static const std::vector<std::vector<int>> for128 = {{1}, {3}, {127}, {128}, {129}, {255}, {7, 128, 1, 300, 16384, 3}};
    return blockLength == 128 ? for128 : for64;
}

// The name of the block function `choice` gives algorithm `id`, and whether
// the choice before it in EveryBlockFunctionChoice gives the same, so that a
// case on it would only repeat one already run.
inline std::string BlockFunctionUnder(BlockFunctions choice, HashAlgorithmId id)
{
    ChooseBlockFunctions(choice);
    return BlockFunctionName(id);
}

inline bool SameAsTheChoiceBefore(BlockFunctions choice, HashAlgorithmId id)
{
    if (choice == BlockFunctions::Portable)
        return false;
    const auto before = static_cast<BlockFunctions>(static_cast<int>(choice) - 1);
    const std::string previous = BlockFunctionUnder(before, id);
    return BlockFunctionUnder(choice, id) == previous;
}

inline const char* ChoiceName(BlockFunctions choice)
{
    switch (choice) {
    case BlockFunctions::Portable:
        return "Portable";
    case BlockFunctions::SSSE3:
        return "SSSE3";
    case BlockFunctions::AVX2:
        return "AVX2";
    case BlockFunctions::AVX512:
        return "AVX512";
    case BlockFunctions::Fastest:
        break;
    }
    return "Fastest";
}

// Every case runs once on each choice of block functions; a choice that picks
// the same function as the one before it is skipped, with a word why, as that
// function has run already. So every block function a user's machine may
// pick, of those this processor runs, is one that ran here.
class ShaSuite : public ::testing::TestWithParam<std::tuple<ShaAlgorithm, BlockFunctions>> {
protected:
    void SetUp() override
    {
        const BlockFunctions choice = std::get<1>(GetParam());
        if (SameAsTheChoiceBefore(choice, Algorithm().id))
            GTEST_SKIP() << "this processor runs no other block function for " << Algorithm().name << " under "
                         << ChoiceName(choice) << " than under the choice before it, which ran already";
        ChooseBlockFunctions(choice);
    }

    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }

    static const ShaAlgorithm& Algorithm() { return std::get<0>(GetParam()); }
};

// The algorithms of one test file, each on every choice of block functions.
inline auto ShaCases(std::initializer_list<ShaAlgorithm> algorithms)
{
    return ::testing::Combine(::testing::ValuesIn(std::vector<ShaAlgorithm>(algorithms)),
                              ::testing::ValuesIn(EveryBlockFunctionChoice));
}

inline std::string ShaName(const ::testing::TestParamInfo<ShaSuite::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + ChoiceName(std::get<1>(info.param));
}

TEST_P(ShaSuite, FipsExamplesWholeAndInPieces)
{
    const auto& algorithm = Algorithm();
    ASSERT_FALSE(algorithm.fipsExamples.empty());
    for (const auto& [text, expected] : algorithm.fipsExamples) {
        const auto message = Bytes(text);
        SCOPED_TRACE("message of " + std::to_string(message.size()) + " bytes");
        EXPECT_EQ(DigestWhole(algorithm, message), expected);
        for (const auto& pieces : SplitSizes(algorithm.blockLength))
            EXPECT_EQ(DigestInPieces(algorithm, message, pieces), expected) << "first piece " << pieces[0];
    }
}

TEST_P(ShaSuite, ByteVectorsWholeByteByByteAndInPiecesOfEverySize)
{
    const auto& algorithm = Algorithm();
    const auto vectors = ReadRsp(std::string(algorithm.name) + "_bytes.rsp");
    ASSERT_FALSE(vectors.empty());
    for (const auto& v : vectors) {
        SCOPED_TRACE("Len = " + std::to_string(v.bitLength));
        EXPECT_EQ(DigestWhole(algorithm, v.message), v.digest);
        EXPECT_EQ(DigestInPieces(algorithm, v.message, {1}), v.digest);
        if (v.message.size() <= 3 * static_cast<std::size_t>(algorithm.blockLength)) {
            for (std::size_t piece = 2; piece < v.message.size(); ++piece)
                EXPECT_EQ(DigestInPieces(algorithm, v.message, {static_cast<int>(piece)}), v.digest) << piece;
        }
    }
}

TEST_P(ShaSuite, BitVectorsThroughFinishBits)
{
    const auto& algorithm = Algorithm();
    const auto vectors = ReadRsp(std::string(algorithm.name) + "_bits.rsp");
    ASSERT_FALSE(vectors.empty());
    for (const auto& v : vectors) {
        SCOPED_TRACE("Len = " + std::to_string(v.bitLength));
        const auto wholeBytes = static_cast<std::size_t>(v.bitLength / 8);
        const auto extraBits = static_cast<std::int32_t>(v.bitLength % 8);
        ASSERT_NE(extraBits, 0);
        EXPECT_EQ(DigestWithBits(algorithm, v.message, wholeBytes, v.message[wholeBytes], extraBits), v.digest);
    }
}

// Messages that leave one byte short of the length field pending at the
// finish (55 of 64, 111 of 128) still fit the closing byte and the length into
// their last block; one byte more needs a block of its own. The vector files
// give the digest of every such length.
TEST_P(ShaSuite, FinishAroundTheLengthField)
{
    const auto& algorithm = Algorithm();
    const auto vectors = ReadRsp(std::string(algorithm.name) + "_bytes.rsp");
    const std::size_t block = static_cast<std::size_t>(algorithm.blockLength);
    const std::size_t lengthField = block == 128 ? 16 : 8;
    const std::size_t lengths[] = {block - lengthField - 1, block - lengthField, block - 1,
                                   2 * block - lengthField - 1, 2 * block - lengthField};
    for (std::size_t length : lengths) {
        const auto found = std::find_if(vectors.begin(), vectors.end(),
                                        [&](const RspVector& v) { return v.message.size() == length && v.bitLength % 8 == 0; });
        ASSERT_NE(found, vectors.end()) << "no vector of " << length << " bytes";
        EXPECT_EQ(DigestWhole(algorithm, found->message), found->digest) << length << " bytes";
    }
}

TEST_P(ShaSuite, EmptyAndNegativeAddsChangeNothing)
{
    const auto& algorithm = Algorithm();
    const auto message = Bytes("abc");
    DigestContext context;
    algorithm.start(context);
    algorithm.add(context, message.data(), 0);
    algorithm.add(context, nullptr, 0);
    algorithm.add(context, message.data(), -5);
    algorithm.add(context, message.data(), INT32_MIN);
    algorithm.add(context, message.data(), 3);
    DigestBuffer digest;
    algorithm.finish(context, digest);
    const auto abc = std::find_if(algorithm.fipsExamples.begin(), algorithm.fipsExamples.end(),
                                  [](const KnownAnswer& known) { return known.message == "abc"; });
    ASSERT_NE(abc, algorithm.fipsExamples.end());
    EXPECT_EQ(Hex(digest, algorithm.digestLength), abc->digest);
}

TEST_P(ShaSuite, FinishBitsOutsideOneToSevenFinishesOnWholeBytes)
{
    const auto& algorithm = Algorithm();
    const auto message = Pattern(77);
    const std::string expected = DigestWhole(algorithm, message);
    for (std::int32_t bitCount : {0, 8, -1, 9, 100, INT32_MIN, INT32_MAX})
        EXPECT_EQ(DigestWithBits(algorithm, message, message.size(), 0xFF, bitCount), expected) << bitCount;
}

TEST_P(ShaSuite, FinishBitsTakesOnlyTheTopBits)
{
    const auto& algorithm = Algorithm();
    const auto message = Bytes("xyz");
    for (std::int32_t bitCount = 1; bitCount <= 7; ++bitCount) {
        auto finish = [&](std::uint8_t bits) { return DigestWithBits(algorithm, message, message.size(), bits, bitCount); };
        const auto top = PartialByteMask[bitCount];
        EXPECT_EQ(finish(0xFF), finish(top)) << bitCount;
        EXPECT_EQ(finish(0x00), finish(static_cast<std::uint8_t>(~top))) << bitCount;
        EXPECT_NE(finish(0xFF), finish(0x00)) << bitCount;
        // The lowest of the counted bits matters too.
        EXPECT_NE(finish(top), finish(static_cast<std::uint8_t>(top & (top << 1)))) << bitCount;
    }
}

TEST_P(ShaSuite, StartSetsTheInitialValueAndNothingElse)
{
    const auto& algorithm = Algorithm();
    DigestContext context;
    std::memset(&context, 0x5C, sizeof context);
    algorithm.start(context);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(context.State[i], algorithm.initialState[i]) << "State word " << i;
    std::memset(context.State, 0, sizeof context.State);
    EXPECT_TRUE(IsAllZero(context));
}

// Whatever the algorithm does not use stays zero while it runs, and every
// finish leaves the whole context zero.
TEST_P(ShaSuite, UnusedPartsStayZeroAndEveryFinishClearsTheContext)
{
    const auto& algorithm = Algorithm();
    const auto block = static_cast<std::size_t>(algorithm.blockLength);
    for (std::size_t length : {0, 1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129, 300}) {
        SCOPED_TRACE(length);
        const auto message = Pattern(length);
        for (std::int32_t bitCount : {0, 3}) {
            DigestContext context;
            algorithm.start(context);
            AddInPieces(algorithm, context, message, {50});
            for (int i = algorithm.stateWords; i < 16; ++i)
                ASSERT_EQ(context.State[i], 0u) << "State word " << i;
            if (block == 64) { // a 64-bit count
                EXPECT_EQ(context.BitCount[2], 0u);
                EXPECT_EQ(context.BitCount[3], 0u);
            }
            for (std::size_t i = block; i < sizeof context.PendingBlock; ++i)
                ASSERT_EQ(context.PendingBlock[i], 0) << "PendingBlock byte " << i;
            EXPECT_EQ(context.PendingCount, static_cast<std::int32_t>(length % block));
            EXPECT_EQ(context.BitCount[0], static_cast<std::uint32_t>(8 * length));
            DigestBuffer digest;
            algorithm.finishBits(context, digest, 0xA0, bitCount);
            EXPECT_TRUE(IsAllZero(context)) << "bitCount " << bitCount;
        }
    }
}

// Every other block function leaves the very record the portable one leaves
// after every add, State and the copy of the last whole block in
// PendingBlock included: callers see no difference but speed.
class ShaRecordSuite : public ::testing::TestWithParam<std::tuple<ShaAlgorithm, BlockFunctions>> {
protected:
    void TearDown() override { ChooseBlockFunctions(BlockFunctions::Portable); }
};

// The algorithms of one test file, each on every choice after the portable.
inline auto ShaRecordCases(std::initializer_list<ShaAlgorithm> algorithms)
{
    return ::testing::Combine(::testing::ValuesIn(std::vector<ShaAlgorithm>(algorithms)),
                              ::testing::ValuesIn(std::begin(EveryBlockFunctionChoice) + 1,
                                                  std::end(EveryBlockFunctionChoice)));
}

inline std::string ShaRecordName(const ::testing::TestParamInfo<ShaRecordSuite::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + ChoiceName(std::get<1>(info.param));
}

TEST_P(ShaRecordSuite, LeavesTheRecordOfThePortableAfterEveryAdd)
{
    const auto& [algorithm, choice] = GetParam();
    if (SameAsTheChoiceBefore(choice, algorithm.id))
        GTEST_SKIP() << "this processor runs no other block function for " << algorithm.name << " under "
                     << ChoiceName(choice) << " than under the choice before it, which ran already";

    const auto message = Pattern(6000);
    const std::vector<int> pieces = {1, 200, 3 * algorithm.blockLength, 17, algorithm.blockLength, 1000};
    auto recordsAfterEachAdd = [&](BlockFunctions choice) {
        ChooseBlockFunctions(choice);
        std::vector<DigestContext> records;
        DigestContext context;
        algorithm.start(context);
        std::size_t offset = 0;
        for (std::size_t i = 0; offset < message.size(); ++i) {
            const std::size_t size = std::min<std::size_t>(pieces[i % pieces.size()], message.size() - offset);
            algorithm.add(context, message.data() + offset, static_cast<std::int32_t>(size));
            offset += size;
            records.push_back(context);
        }
        return records;
    };
    const auto chosen = recordsAfterEachAdd(choice);
    const auto portable = recordsAfterEachAdd(BlockFunctions::Portable);
    ASSERT_EQ(chosen.size(), portable.size());
    for (std::size_t i = 0; i < chosen.size(); ++i)
        ASSERT_EQ(std::memcmp(&chosen[i], &portable[i], sizeof(DigestContext)), 0) << "after add " << i;
}
