#include "digest_tool.h"
#include "function_choice.h"
#include "hash/blockfunctions.h"
#include "hash/hashunits.h"
#include "hash/keccakpermutation.h"
#include "hash/sha3.h"
#include "hash/x86blocks.h"

#include <array>
#include <cctype>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// FIPS 202's examples (NIST's example values): "abc", the empty message,
// 1600 bits of 0xA3 from the byte-oriented set as OpenSSL gives them are
// checked against the tool below.
struct Known {
    HashAlgorithmId id;
    std::string message;
    std::string digest;
};
const Known KnownDigests[] = {
    {SHA3_224AlgorithmId, "abc", "e642824c3f8cf24ad09234ee7d3c766fc9a3a5168d0c94ad73b46fdf"},
    {SHA3_256AlgorithmId, "abc", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {SHA3_384AlgorithmId, "abc",
        "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c2596da7cf0e49be4b298d88cea927ac7f539f1edf228376d25"},
    {SHA3_512AlgorithmId, "abc",
        "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e"
        "10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
    {SHA3_256AlgorithmId, "", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
};

// NIST's examples of bit-oriented messages: the 5 bits 11001 and 30 bits.
struct KnownBits {
    HashAlgorithmId id;
    std::string bits; // the message's bit string, first bit first
    std::string digest;
};
const KnownBits KnownBitDigests[] = {
    {SHA3_224AlgorithmId, "11001", "ffbad5da96bad71789330206dc6768ecaeb1b32dca6b3301489674ab"},
    {SHA3_256AlgorithmId, "11001", "7b0047cf5a456882363cbf0fb05322cf65f4b7059a46365e830132e3b5d957af"},
    {SHA3_384AlgorithmId, "11001",
        "737c9b491885e9bf7428e792741a7bf8dca9653471c3e148473f2c236b6a0a6455eb1dce9f779b4b6b237fef171b1c64"},
    {SHA3_512AlgorithmId, "11001",
        "a13e01494114c09800622a70288c432121ce70039d753cadd2e006e4d961cb27"
        "544c1481e5814bdceb53be6733d5e099795e5e81918addb058e22a9f24883f37"},
    {SHA3_224AlgorithmId, "110010100001101011011110100110",
        "d666a514cc9dba25ac1ba69ed3930460deaac9851b5f0baab007df3b"},
    {SHA3_256AlgorithmId, "110010100001101011011110100110",
        "c8242fef409e5ae9d1f1c857ae4dc624b92b19809f62aa8c07411c54a078b1d0"},
    {SHA3_384AlgorithmId, "110010100001101011011110100110",
        "955b4dd1be03261bd76f807a7efd432435c417362811b8a50c564e7ee9585e1ac7626dde2fdc030f876196ea267f08c3"},
    {SHA3_512AlgorithmId, "110010100001101011011110100110",
        "9834c05a11e1c5d3da9c740e1c106d9e590a0e530b6f6aaa7830525d075ca5db"
        "1bd8a6aa981a28613ac334934a01823cd45f45e49b6d7e6917f2f16778067bab"},
};

// The permutation a choice of block functions gives SHA-3 on this processor.
std::string PermutationUnder(BlockFunctions choice)
{
    ChooseBlockFunctions(choice);
    return BlockFunctionName(SHA3_256AlgorithmId);
}

// Every case runs once on each choice of block functions; a choice that
// picks the same permutation as the one before it is skipped, with a word
// why, as that permutation has run already.
class Sha3Test : public ::testing::TestWithParam<BlockFunctions> {
protected:
    void SetUp() override
    {
        StartHashUnits();
        const BlockFunctions choice = GetParam();
        if (choice != BlockFunctions::Portable
            && PermutationUnder(choice) == PermutationUnder(static_cast<BlockFunctions>(static_cast<int>(choice) - 1)))
            GTEST_SKIP() << "this processor runs no other permutation under this choice than under the one before it, "
                            "which ran already";
        ChooseBlockFunctions(choice);
    }
    void TearDown() override { StartHashUnits(); }
};

std::string ChoiceName(const ::testing::TestParamInfo<BlockFunctions>& info)
{
    const char* names[] = {"Portable", "SSSE3", "AVX2", "AVX512", "Fastest"};
    return names[static_cast<int>(info.param)];
}

TEST_P(Sha3Test, KnownDigests)
{
    for (const Known& known : KnownDigests) {
        const HashAlgorithm& algorithm = *HashAlgorithmOfId(known.id);
        SCOPED_TRACE(std::string(algorithm.Name) + " of \"" + known.message + "\"");
        EXPECT_EQ(CatalogueDigestCut(algorithm, BytesOf(known.message)), known.digest);
        EXPECT_EQ(CatalogueDigestBytewise(algorithm, BytesOf(known.message)), known.digest);
    }
}

// Whole bytes stand for their bits lowest first; the extra bits of the
// finish are the top ones of its byte, the first bit the highest.
TEST_P(Sha3Test, BitMessages)
{
    for (const KnownBits& known : KnownBitDigests) {
        const HashAlgorithm& algorithm = *HashAlgorithmOfId(known.id);
        SCOPED_TRACE(std::string(algorithm.Name) + " of " + known.bits);
        ASSERT_NE(algorithm.FinishBits, nullptr);
        const std::size_t whole = known.bits.size() / 8;
        std::vector<std::uint8_t> bytes(whole);
        for (std::size_t i = 0; i < 8 * whole; ++i)
            if (known.bits[i] == '1')
                bytes[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        std::uint8_t extra = 0;
        const auto extraCount = static_cast<std::int32_t>(known.bits.size() % 8);
        for (std::int32_t k = 0; k < extraCount; ++k)
            if (known.bits[8 * whole + k] == '1')
                extra |= static_cast<std::uint8_t>(0x80u >> k);
        HashState state;
        algorithm.Start(state);
        algorithm.Add(state, bytes.data(), bytes.size());
        DigestBuffer digest{};
        algorithm.FinishBits(state, digest, extra, extraCount);
        EXPECT_EQ(HexOf(digest.data(), algorithm.DigestLength), known.digest);
    }
}

// Every variant, a message of two rates and more split at every offset.
TEST_P(Sha3Test, SplitAtEveryOffset)
{
    const auto message = PseudoRandomBytes(2 * 168 + 13, 5);
    for (HashAlgorithmId id : {SHA3_224AlgorithmId, SHA3_256AlgorithmId, SHA3_384AlgorithmId, SHA3_512AlgorithmId}) {
        const HashAlgorithm& algorithm = *HashAlgorithmOfId(id);
        const std::string whole = CatalogueDigestCut(algorithm, message);
        EXPECT_EQ(CatalogueDigestBytewise(algorithm, message), whole);
        for (std::size_t cut = 0; cut <= message.size(); ++cut)
            for (std::size_t second : {cut, (cut + 9) % (message.size() + 1)})
                ASSERT_EQ(CatalogueDigestCut(algorithm, message, {std::min(cut, second), std::max(cut, second)}),
                    whole)
                    << algorithm.Name << " cut at " << cut << " and " << second;
    }
}

// The finish of 1 to 7 extra bits at every offset in the rate, where the
// padding may spill into a second block: bits past the extra count change
// nothing, and extra bits shift the digest away from the whole-byte one.
TEST_P(Sha3Test, ExtraBitsAtEveryPositionOfTheRate)
{
    const HashAlgorithm& algorithm = *HashAlgorithmOfId(SHA3_512AlgorithmId);
    for (std::size_t length = 60; length < 75; ++length) {
        const auto message = PseudoRandomBytes(length, 9);
        std::set<std::string> seen;
        for (std::int32_t count = 0; count <= 7; ++count) {
            std::string digests[2];
            for (int noise = 0; noise < 2; ++noise) {
                const std::uint8_t bits = static_cast<std::uint8_t>(0xA5 ^ (noise ? (0xFF >> count) : 0));
                HashState state;
                algorithm.Start(state);
                algorithm.Add(state, message.data(), message.size());
                DigestBuffer digest{};
                algorithm.FinishBits(state, digest, count == 0 ? 0 : bits, count);
                digests[noise] = HexOf(digest.data(), 64);
            }
            EXPECT_EQ(digests[0], digests[1]) << length << " bytes and " << count << " bits";
            EXPECT_TRUE(seen.insert(digests[0]).second) << length << " bytes and " << count << " bits";
        }
        EXPECT_EQ(seen.count(CatalogueDigestCut(algorithm, message)), 1u) << length << " bytes and no bits";
    }
}

INSTANTIATE_TEST_SUITE_P(BlockFunctions, Sha3Test, ::testing::ValuesIn(EveryBlockFunctionChoice), ChoiceName);

// The faster permutations by the names SHA3BlockFunctionName gives them,
// each with whether this processor runs it.
struct Permutation {
    const char* name;
    KeccakRun run;
    KeccakAbsorb absorb;
    bool runsHere;
    bool available() const { return runsHere; }
};

// gtest names a failing case by this instead of dumping the record's bytes.
void PrintTo(const Permutation& permutation, std::ostream* os)
{
    *os << permutation.name;
}

std::vector<Permutation> FasterPermutations()
{
    std::vector<Permutation> permutations = {{"unrolled", KeccakPermuteUnrolled, KeccakAbsorbUnrolled, true}};
#if X86_AVX2_BLOCK_FUNCTION
    permutations.push_back(
        {"BMI", KeccakPermuteBmi, KeccakAbsorbBmi, ProcessorHasAvx2() && __builtin_cpu_supports("bmi")});
#endif
#if X86_AVX512_LANE_FUNCTION
    permutations.push_back({"AVX-512", KeccakPermuteAvx512, KeccakAbsorbAvx512, ProcessorHasAvx512()});
#endif
    return permutations;
}

class KeccakPermutations : public ::testing::TestWithParam<Permutation> {
protected:
    void SetUp() override
    {
        if (!GetParam().runsHere)
            GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " permutation";
    }

    // A state of pseudo-random lanes, different for each seed.
    static std::array<std::uint64_t, 25> State(std::uint32_t seed)
    {
        const auto bytes = PseudoRandomBytes(8 * 25, seed);
        std::array<std::uint64_t, 25> lanes{};
        for (int i = 0; i < 25; ++i)
            for (int k = 0; k < 8; ++k)
                lanes[i] = lanes[i] << 8 | bytes[8 * i + k];
        return lanes;
    }
};

TEST_P(KeccakPermutations, PermuteAsThePortableOne)
{
    auto expected = State(21);
    auto lanes = expected;
    for (int turn = 0; turn < 3; ++turn) {
        KeccakPermutePortable(expected.data());
        GetParam().run(lanes.data());
        ASSERT_EQ(lanes, expected) << "turn " << turn;
    }
}

// Every rate of the four variants, one block and several, from a state
// that is not the zero one: every lane of the rate is absorbed, no lane
// past it is.
TEST_P(KeccakPermutations, AbsorbAsThePortableOneAtEveryRate)
{
    const auto blocks = PseudoRandomBytes(4 * 144 + 1, 22);
    for (std::uint32_t rateLanes : {18u, 17u, 13u, 9u}) {
        for (std::size_t count : {1u, 2u, 4u}) {
            auto expected = State(rateLanes + count);
            auto lanes = expected;
            // Off by one byte: the blocks need no alignment.
            KeccakAbsorbPortable(expected.data(), blocks.data() + 1, count, rateLanes);
            GetParam().absorb(lanes.data(), blocks.data() + 1, count, rateLanes);
            ASSERT_EQ(lanes, expected) << rateLanes << " lanes, " << count << " blocks";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faster, KeccakPermutations, ::testing::ValuesIn(FasterPermutations()),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c != 0; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

TEST(KeccakChoice, EachChoiceOfBlockFunctionsTakesTheFastestItAllows)
{
    StartHashUnits();
    std::vector<Permutation> every = {{"portable", KeccakPermutePortable, KeccakAbsorbPortable, true}};
    for (const Permutation& permutation : FasterPermutations())
        every.push_back(permutation);
    ExpectEachChoiceTakesTheFastestItAllows(
        every, [](BlockFunctions choice) { ChooseSHA3BlockFunction(choice); }, SHA3BlockFunctionName,
        {
            {BlockFunctions::Portable, {"portable"}},
            {BlockFunctions::SSSE3, {"unrolled"}},
            {BlockFunctions::AVX2, {"BMI", "unrolled"}},
            {BlockFunctions::AVX512, {"AVX-512", "BMI", "unrolled"}},
            {BlockFunctions::Fastest, {"AVX-512", "BMI", "unrolled"}},
        });
    StartHashUnits();
}

class Sha3Tool : public TempFolderTest {};

TEST_F(Sha3Tool, RandomLengthsAgreeWithOpenssl)
{
    if (!ToolAvailable("openssl"))
        GTEST_SKIP() << "openssl is not installed";
    StartHashUnits();
    for (const char* variant : {"224", "256", "384", "512"}) {
        const HashAlgorithm& algorithm = *HashAlgorithmNamed(std::string("SHA3-") + variant);
        SCOPED_TRACE(algorithm.Name);
        ExpectToolAgrees(algorithm, std::string("openssl dgst -r -sha3-") + variant, dir_);
    }
}

} // namespace
