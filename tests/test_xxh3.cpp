#include "catalogue_digest.h"
#include "function_choice.h"
#include "hash/hashunits.h"
#include "hash/xxh3.h"
#include "oracle.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Width { Bits64, Bits128 };

struct Pieces {
    std::size_t first;  // bytes of the first add; the rest follow in pieces of
    std::size_t step;   // `step` bytes
};

std::string HashInPieces(Width width, std::string_view message, Pieces pieces)
{
    XXH3State state;
    XXH3Start(state);
    std::size_t at = std::min(pieces.first, message.size());
    XXH3Add(state, message.data(), at);
    for (; at < message.size(); at += pieces.step)
        XXH3Add(state, message.data() + at, std::min(pieces.step, message.size() - at));
    DigestBuffer digest{};
    if (width == Width::Bits64) {
        XXH3Finish64(state, digest);
        return HexOf(digest.data(), XXH3_64DigestLength);
    }
    XXH3Finish128(state, digest);
    return HexOf(digest.data(), XXH3_128DigestLength);
}

std::string Hash(Width width, std::string_view message)
{
    return HashInPieces(width, message, {message.size(), 1});
}

// Lengths at which XXH3 changes its way (1-3, 4-8, 9-16, 17-128, 129-240, the
// long one), the 16- and 32-byte rounds of the middle ones, the stripe (64)
// and block (1024) edges and the 256 bytes a record holds pending.
const std::vector<std::size_t>& EdgeLengths()
{
    static const std::vector<std::size_t> lengths = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 15, 16, 17, 18, 31, 32, 33, 47,
        48, 63, 64, 65, 95, 96, 97, 127, 128, 129, 130, 143, 144, 159, 160, 191, 192, 223, 224, 239, 240, 241, 242,
        255, 256, 257, 300, 319, 320, 321, 511, 512, 513, 1023, 1024, 1025, 1087, 1088, 1089, 2047, 2048, 2049,
        3072, 4095, 4096, 4097, 16385, 100000, 1 << 20};
    return lengths;
}

class XXH3Test : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
    }
    void TearDown() override
    {
        StartHashUnits();
        TempFolderTest::TearDown();
    }

    // xxhsum's hashes of the prefixes of `data` of each EdgeLengths() length,
    // in that order; empty when xxhsum is missing.
    std::vector<std::string> XxhsumOfPrefixes(const std::string& data, Width width)
    {
        std::string command = width == Width::Bits64 ? "xxhsum -H3" : "xxhsum -H2";
        for (std::size_t length : EdgeLengths()) {
            const auto path = dir_ / ("prefix" + std::to_string(length));
            WriteOracleInput(path, std::string_view(data).substr(0, length));
            command += " '" + Utf8(path) + "'";
        }
        const auto output = OracleOutput(command);
        std::vector<std::string> hashes;
        if (!output)
            return hashes;
        // -H3 writes "XXH3 (name) = hash", -H2 "hash  name".
        std::istringstream lines(*output);
        for (std::string line; std::getline(lines, line);) {
            const std::size_t equals = line.rfind(" = ");
            hashes.push_back(width == Width::Bits64 && equals != std::string::npos ? line.substr(equals + 3)
                                                                                   : line.substr(0, line.find(' ')));
        }
        return hashes;
    }
};

const char* Xxhsum = "/usr/bin/xxhsum";

TEST_F(XXH3Test, KnownHashesOfTheEmptyMessageAndAbc)
{
    EXPECT_EQ(Hash(Width::Bits64, ""), "2d06800538d394c2");
    EXPECT_EQ(Hash(Width::Bits128, ""), "99aa06d3014798d86001c324468d497f");
    EXPECT_EQ(Hash(Width::Bits64, "abc"), "78af5f94892f3950");
    EXPECT_EQ(Hash(Width::Bits128, "abc"), "06b05ab6733a618578af5f94892f3950");
}

// What xxhsum 0.8.1 printed for bytes (131 i + 17) mod 256 of these lengths,
// for the systems where it cannot run at test time (Windows, under Wine).
TEST_F(XXH3Test, HashesXxhsumPrinted)
{
    const struct {
        std::size_t length;
        const char* bits64;
        const char* bits128;
    } cases[] = {
        {0, "2d06800538d394c2", "99aa06d3014798d86001c324468d497f"},
        {3, "a107bb65b715c89b", "d3d72a54a914da93a107bb65b715c89b"},
        {8, "b1433dc39b7f946e", "c1dcf76c2349c00260bc8bccebcb0734"},
        {16, "715189ff3dcdcff6", "086a52d17f54b78c9803f5a245db3129"},
        {17, "7d33163b8af0179c", "4721ae433384feedc2f249861431c09e"},
        {128, "ee847f7fcef4ddbc", "d25fb3a54bc43c6e37906c780c01150d"},
        {129, "7e3e7b750239d4fc", "ce245f502a54b8313dc26c2565608a13"},
        {240, "44089a144aade02d", "b39403b41f31eeafe1a4f0922856b524"},
        {241, "ed93572e52acac83", "06229596e1de710aed93572e52acac83"},
        {1024, "f0c5763fadfacd25", "73e0806b4c7d6bbcf0c5763fadfacd25"},
        {1025, "d9b8e93ef3fbe416", "f15a13955d5367e8d9b8e93ef3fbe416"},
        {4096, "b6ea541381e0f6f9", "93b2780c62e00847b6ea541381e0f6f9"},
        {100000, "ce2e97cd0b3b0a41", "a8ad80f14c838a58ce2e97cd0b3b0a41"},
    };
    std::string message(100000, '\0');
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>(i * 131 + 17);
    for (const XXH3Function& function : XXH3Functions()) {
        if (!function.available())
            continue;
        SCOPED_TRACE(function.name);
        UseXXH3Function(function);
        for (const auto& c : cases) {
            const std::string_view prefix = std::string_view(message).substr(0, c.length);
            EXPECT_EQ(Hash(Width::Bits64, prefix), c.bits64) << c.length << " bytes";
            EXPECT_EQ(Hash(Width::Bits128, prefix), c.bits128) << c.length << " bytes";
        }
    }
}

// Every length where the algorithm changes its way, with every function
// this processor runs, against Debian's xxhsum.
TEST_F(XXH3Test, MatchesXxhsumAtEveryEdge)
{
    if (!OracleToolExists(Xxhsum))
        GTEST_SKIP() << Xxhsum << " is not here to compare with";
    const std::string data = RandomBytes(1 << 20, 5);
    for (Width width : {Width::Bits64, Width::Bits128}) {
        const std::vector<std::string> expected = XxhsumOfPrefixes(data, width);
        ASSERT_EQ(expected.size(), EdgeLengths().size()) << "xxhsum failed";
        for (const XXH3Function& function : XXH3Functions()) {
            if (!function.available())
                continue;
            SCOPED_TRACE(function.name);
            UseXXH3Function(function);
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(Hash(width, std::string_view(data).substr(0, EdgeLengths()[i])), expected[i])
                    << (width == Width::Bits64 ? "XXH3-64" : "XXH3-128") << " of " << EdgeLengths()[i] << " bytes";
        }
    }
}

// Added byte by byte, and split in two at every offset, a message gives the
// hash it gives whole, on both sides of the pending area's size.
TEST_F(XXH3Test, PiecesGiveTheWholeMessagesHash)
{
    const std::string data = RandomBytes(2200, 6);
    for (Width width : {Width::Bits64, Width::Bits128})
        for (std::size_t length : {100, 240, 241, 256, 257, 320, 513, 1024, 1025, 2200}) {
            const std::string_view message = std::string_view(data).substr(0, length);
            const std::string whole = Hash(width, message);
            ASSERT_EQ(HashInPieces(width, message, {0, 1}), whole) << "byte by byte, length " << length;
            for (std::size_t split = 0; split <= length; ++split)
                ASSERT_EQ(HashInPieces(width, message, {split, length}), whole)
                    << "split at " << split << ", length " << length;
            for (std::size_t step : {63, 64, 65, 255, 256, 257, 1000})
                ASSERT_EQ(HashInPieces(width, message, {0, step}), whole) << "steps of " << step;
        }
}

// Every stripe function gives the portable one's accumulators, from every
// stripe of a block on and across several blocks.
TEST_F(XXH3Test, EveryFunctionMatchesThePortableOne)
{
    const std::string data = RandomBytes(64 * 40, 7);
    const auto* input = reinterpret_cast<const std::uint8_t*>(data.data());
    const XXH3Function& portable = XXH3Functions()[0];
    for (const XXH3Function& function : XXH3Functions()) {
        SCOPED_TRACE(function.name);
        if (!function.available()) {
            std::printf("%s: not run, this processor lacks it\n", function.name);
            continue;
        }
        for (std::uint32_t from = 0; from < 16; ++from)
            for (std::size_t stripes = 0; stripes <= 40; ++stripes) {
                std::uint64_t expected[8], actual[8];
                for (int i = 0; i < 8; ++i)
                    expected[i] = actual[i] = 0x0123456789ABCDEFULL * static_cast<std::uint64_t>(i + 1);
                std::uint32_t expectedStripe = from, actualStripe = from;
                portable.run(expected, input, stripes, expectedStripe);
                function.run(actual, input, stripes, actualStripe);
                ASSERT_EQ(actualStripe, expectedStripe);
                for (int i = 0; i < 8; ++i)
                    ASSERT_EQ(actual[i], expected[i]) << "from " << from << ", " << stripes << " stripes";
            }
    }
}

TEST_F(XXH3Test, FinishClearsTheRecord)
{
    XXH3State state;
    XXH3Start(state);
    const std::string data = RandomBytes(1000, 8);
    XXH3Add(state, data.data(), data.size());
    DigestBuffer digest{};
    XXH3Finish128(state, digest);
    const XXH3State zero{};
    EXPECT_EQ(std::memcmp(&state, &zero, sizeof state), 0);
}

TEST_F(XXH3Test, StartUpPicksTheFastestFunctionTheProcessorRuns)
{
    EXPECT_STREQ(XXH3FunctionName(), FastestRunning(XXH3Functions()));
    ChooseXXH3Function(BlockFunctions::Portable);
    EXPECT_STREQ(XXH3FunctionName(), "portable");
}

TEST_F(XXH3Test, EachChoiceOfBlockFunctionsTakesTheFastestItAllows)
{
    ExpectEachChoiceTakesTheFastestItAllows(
        XXH3Functions(), [](BlockFunctions choice) { ChooseXXH3Function(choice); }, XXH3FunctionName,
        {
            {BlockFunctions::Portable, {"portable"}},
            {BlockFunctions::SSSE3, {"SSE2", "portable"}},
            {BlockFunctions::AVX2, {"AVX2", "SSE2", "portable"}},
            {BlockFunctions::AVX512, {"AVX-512", "AVX2", "SSE2", "portable"}},
            {BlockFunctions::Fastest, {"AVX-512", "AVX2", "SSE2", "portable"}},
        });
}

} // namespace
