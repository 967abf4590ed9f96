#include "function_choice.h"
#include "hash/crc32.h"
#include "hash/hashunits.h"
#include "oracle.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::uint32_t CrcInPieces(std::string_view message, std::size_t step)
{
    DigestContext context;
    CRC32Start(context);
    for (std::size_t at = 0; at < message.size(); at += step)
        CRC32Add(context, message.data() + at, std::min(step, message.size() - at));
    return CRC32Value(context);
}

std::uint32_t Crc(std::string_view message)
{
    return CrcInPieces(message, message.empty() ? 1 : message.size());
}

class CRC32Test : public TempFolderTest {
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
};

TEST_F(CRC32Test, KnownValues)
{
    const struct {
        std::string_view message;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000},
        {"a", 0xE8B7BE43},
        {"123456789", 0xCBF43926},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc(c.message), c.crc) << c.message;
}

// What Python's zlib.crc32 gave for bytes (131 i + 17) mod 256 of these
// lengths, for the systems where it cannot run at test time (Windows, under
// Wine), with every function the processor runs.
TEST_F(CRC32Test, CrcsZlibGave)
{
    const struct {
        std::size_t length;
        std::uint32_t crc;
    } cases[] = {
        {3, 0x745BDA8C},   {8, 0xB1C612FF},    {16, 0xBF22721D},   {17, 0xB060D020},   {128, 0x8A90C0D1},
        {129, 0xA4543EDD}, {240, 0xD6030451},  {241, 0x19B55F05},  {1024, 0x5A9C92B4}, {1025, 0x74E42478},
        {4096, 0xAD28DFA2}, {100000, 0x4E76FFCC},
    };
    std::string message(100000, '\0');
    for (std::size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<char>(i * 131 + 17);
    for (const CRC32Function& function : CRC32Functions()) {
        if (!function.available())
            continue;
        SCOPED_TRACE(function.name);
        UseCRC32Function(function);
        for (const auto& c : cases)
            EXPECT_EQ(Crc(std::string_view(message).substr(0, c.length)), c.crc) << c.length << " bytes";
    }
}

TEST_F(CRC32Test, FinishWritesEightHexDigitsWorthMostSignificantFirstAndClears)
{
    DigestContext context;
    CRC32Start(context);
    CRC32Add(context, "123456789", 9);
    DigestBuffer digest{};
    CRC32Finish(context, digest);
    EXPECT_EQ(digest[0], 0xCB);
    EXPECT_EQ(digest[1], 0xF4);
    EXPECT_EQ(digest[2], 0x39);
    EXPECT_EQ(digest[3], 0x26);
    const DigestContext zero{};
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof context), 0);
}

// Every function the processor runs gives the portable register at every
// length around its set-up and its steps, from every alignment, and from a
// register other than the start.
TEST_F(CRC32Test, EveryFunctionMatchesThePortableOne)
{
    const std::string data = RandomBytes(5000, 1);
    const CRC32Run portable = CRC32Functions()[0].run;
    for (const CRC32Function& function : CRC32Functions()) {
        SCOPED_TRACE(function.name);
        if (!function.available()) {
            std::printf("%s: not run, this processor lacks it\n", function.name);
            continue;
        }
        for (std::size_t offset = 0; offset < 17; ++offset)
            for (std::size_t length = 0; length + offset <= 1200; length += (length < 600 ? 1 : 7)) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(data.data()) + offset;
                ASSERT_EQ(function.run(0x12345678, p, length), portable(0x12345678, p, length))
                    << "offset " << offset << " length " << length;
            }
        const auto* p = reinterpret_cast<const std::uint8_t*>(data.data());
        EXPECT_EQ(function.run(0xFFFFFFFF, p, data.size()), portable(0xFFFFFFFF, p, data.size()));
    }
}

TEST_F(CRC32Test, PiecesOfAnySizeGiveTheWholeMessagesCrc)
{
    const std::string data = RandomBytes(3000, 2);
    const std::uint32_t whole = Crc(data);
    for (std::size_t step : {1, 3, 15, 16, 17, 64, 255, 256, 257, 1000, 2999})
        EXPECT_EQ(CrcInPieces(data, step), whole) << "step " << step;
}

// Python's zlib, an independent implementation, on random lengths up to
// 1 MiB with every function this processor runs.
TEST_F(CRC32Test, MatchesPythonsZlib)
{
    const char* python = "/usr/bin/python3";
    if (!OracleToolExists(python))
        GTEST_SKIP() << python << " is not here to compare with";
    const std::string data = RandomBytes(1 << 20, 3);
    std::mt19937 random(4);
    std::vector<std::size_t> lengths = {0, 1, 255, 256, 511, 512, 1 << 20};
    while (lengths.size() < 200)
        lengths.push_back(random() % (lengths.size() < 100 ? 4096 : data.size()));
    const auto input = dir_ / "data";
    WriteOracleInput(input, data);
    std::string list;
    for (std::size_t length : lengths)
        list += std::to_string(length) + ",";
    const auto output = OracleOutput(std::string(python) + " -c \"import sys,zlib;d=open(sys.argv[1],'rb').read();"
        + "[print(zlib.crc32(d[:n])) for n in [" + list + "]]\" '" + Utf8(input) + "'");
    ASSERT_TRUE(output.has_value()) << "python3 failed";
    std::istringstream lines(*output);
    for (const CRC32Function& function : CRC32Functions()) {
        if (!function.available())
            continue;
        SCOPED_TRACE(function.name);
        UseCRC32Function(function);
        lines.clear();
        lines.seekg(0);
        for (std::size_t length : lengths) {
            std::uint32_t expected = 0;
            ASSERT_TRUE(lines >> expected);
            EXPECT_EQ(Crc(std::string_view(data).substr(0, length)), expected) << "length " << length;
        }
    }
}

TEST_F(CRC32Test, StartUpPicksTheFastestFunctionTheProcessorRuns)
{
    EXPECT_STREQ(CRC32FunctionName(), FastestRunning(CRC32Functions()));
    ChooseCRC32Function(BlockFunctions::Portable);
    EXPECT_STREQ(CRC32FunctionName(), "portable");
}

TEST_F(CRC32Test, EachChoiceOfBlockFunctionsTakesTheFastestItAllows)
{
    ExpectEachChoiceTakesTheFastestItAllows(
        CRC32Functions(), [](BlockFunctions choice) { ChooseCRC32Function(choice); }, CRC32FunctionName,
        {
            {BlockFunctions::Portable, {"portable"}},
            {BlockFunctions::SSSE3, {"PCLMULQDQ", "portable"}},
            {BlockFunctions::AVX2, {"VPCLMULQDQ AVX2", "PCLMULQDQ", "portable"}},
            {BlockFunctions::AVX512, {"VPCLMULQDQ", "VPCLMULQDQ AVX2", "PCLMULQDQ", "portable"}},
            {BlockFunctions::Fastest, {"VPCLMULQDQ", "VPCLMULQDQ AVX2", "PCLMULQDQ", "portable"}},
        });
}

} // namespace
