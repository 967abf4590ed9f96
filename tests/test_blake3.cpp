#include "digest_tool.h"
#include "hash/blake3.h"
#include "hash/blake3lanes.h"
#include "hash/blockfunctions.h"
#include "hash/hashunits.h"
#include "hash/x86blocks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct Vector {
    std::size_t length;
    std::string plain;
    std::string keyed;
};

std::vector<Vector> ReadVectors()
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/BLAKE3_vectors.txt");
    std::vector<Vector> vectors;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Vector v;
        fields >> v.length >> v.plain >> v.keyed;
        vectors.push_back(v);
    }
    return vectors;
}

std::vector<std::uint8_t> VectorInput(std::size_t length)
{
    std::vector<std::uint8_t> input(length);
    for (std::size_t i = 0; i < length; ++i)
        input[i] = static_cast<std::uint8_t>(i % 251);
    return input;
}

std::string KeyedDigest(const std::vector<std::uint8_t>& message, std::size_t cut)
{
    static const std::string key = "whats the Elvish word for friend";
    BLAKE3Context context;
    BLAKE3StartKeyed(context, reinterpret_cast<const std::uint8_t*>(key.data()));
    BLAKE3Add(context, message.data(), cut);
    BLAKE3Add(context, message.data() + cut, message.size() - cut);
    DigestBuffer digest{};
    BLAKE3Finish(context, digest);
    return HexOf(digest.data(), 32);
}

const HashAlgorithm& Blake3()
{
    return *HashAlgorithmOfId(BLAKE3AlgorithmId);
}

// Every case on the portable functions and on the fastest this processor has.
class Blake3Test : public ::testing::TestWithParam<BlockFunctions> {
protected:
    void SetUp() override
    {
        StartHashUnits();
        ChooseBlockFunctions(GetParam());
    }
    void TearDown() override { StartHashUnits(); }
};

TEST_P(Blake3Test, OfficialVectorsWholeAndBytewise)
{
    const auto vectors = ReadVectors();
    ASSERT_EQ(vectors.size(), 35u);
    for (const Vector& v : vectors) {
        SCOPED_TRACE("length " + std::to_string(v.length));
        const auto input = VectorInput(v.length);
        EXPECT_EQ(CatalogueDigestCut(Blake3(), input), v.plain);
        EXPECT_EQ(CatalogueDigestBytewise(Blake3(), input), v.plain);
        EXPECT_EQ(KeyedDigest(input, v.length / 2), v.keyed);
    }
}

// Split once at every offset for the short ones; for the long ones at every
// offset near a block or chunk edge and at steps between them.
TEST_P(Blake3Test, OfficialVectorsSplitAnywhere)
{
    for (const Vector& v : ReadVectors()) {
        const auto input = VectorInput(v.length);
        for (std::size_t cut = 0; cut <= v.length; ++cut) {
            const std::size_t inBlock = cut % 64;
            if (v.length > 3072 && inBlock > 1 && inBlock < 63 && cut % 509 != 0)
                continue;
            ASSERT_EQ(CatalogueDigestCut(Blake3(), input, {cut}), v.plain) << v.length << " cut at " << cut;
            if (cut % 97 == 0) {
                ASSERT_EQ(KeyedDigest(input, cut), v.keyed) << v.length << " cut at " << cut;
            }
        }
    }
}

// Pieces of many sizes in a row, so batches of chunks start at every chunk
// count and the stack is merged from every depth.
TEST_P(Blake3Test, UnevenPiecesAgreeWithWhole)
{
    const auto input = VectorInput(102400);
    const std::string whole = ReadVectors().back().plain;
    for (std::size_t step : {1000u, 1024u, 1025u, 3000u, 4097u, 17 * 1024u, 65536u + 7}) {
        std::vector<std::size_t> cuts;
        for (std::size_t at = step; at < input.size(); at += step)
            cuts.push_back(at);
        EXPECT_EQ(CatalogueDigestCut(Blake3(), input, cuts), whole) << "pieces of " << step;
    }
}

// The digest of `message` in parts of `partChunks` chunks, each part's
// chaining value on its own, then entered in order.
std::string SplitDigest(const std::vector<std::uint8_t>& message, std::size_t partChunks, const std::uint8_t* key)
{
    BLAKE3Context started, combined;
    if (key) {
        BLAKE3StartKeyed(started, key);
        BLAKE3StartKeyed(combined, key);
    } else {
        BLAKE3Start(started);
        BLAKE3Start(combined);
    }
    const std::size_t partBytes = partChunks * BLAKE3ChunkLength;
    for (std::size_t at = 0; at < message.size(); at += partBytes) {
        const std::size_t length = std::min(partBytes, message.size() - at);
        std::uint32_t cv[8];
        BLAKE3SubtreeCv(started, at / BLAKE3ChunkLength, message.data() + at, length, cv);
        BLAKE3AddSubtreeCv(combined, cv, (length + BLAKE3ChunkLength - 1) / BLAKE3ChunkLength);
    }
    DigestBuffer digest{};
    BLAKE3Finish(combined, digest);
    return HexOf(digest.data(), 32);
}

// Every vector longer than one part, in parts of 1 to 32 chunks, plain and
// keyed.
TEST_P(Blake3Test, OfficialVectorsInParts)
{
    static const std::string key = "whats the Elvish word for friend";
    for (const Vector& v : ReadVectors()) {
        const auto input = VectorInput(v.length);
        for (const std::size_t partChunks : {1u, 2u, 4u, 8u, 32u}) {
            if (v.length <= partChunks * BLAKE3ChunkLength)
                continue;
            EXPECT_EQ(SplitDigest(input, partChunks, nullptr), v.plain) << v.length << " in parts of " << partChunks;
            EXPECT_EQ(SplitDigest(input, partChunks, reinterpret_cast<const std::uint8_t*>(key.data())), v.keyed)
                << v.length << " in parts of " << partChunks;
        }
    }
}

// Lengths a byte either side of the ends of chunks, of parts and of the
// subtrees above them, split against whole, so the last part is one byte,
// one chunk, a whole part, and every count between.
TEST_P(Blake3Test, PartsAgreeWithWholeAtEveryEdge)
{
    const auto data = PseudoRandomBytes(300 * 1024 + 1, 11);
    for (const std::size_t partChunks : {1u, 2u, 4u, 16u, 64u}) {
        const std::size_t partBytes = partChunks * BLAKE3ChunkLength;
        for (const std::size_t parts : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 16u, 17u}) {
            for (const std::size_t past : {std::size_t{1}, BLAKE3ChunkLength - 1, BLAKE3ChunkLength,
                     BLAKE3ChunkLength + 1, partBytes / 2 + 1, partBytes - 1, partBytes}) {
                const std::size_t length = parts * partBytes + past;
                if (past > partBytes || length > data.size())
                    continue;
                const std::vector<std::uint8_t> message(data.begin(), data.begin() + static_cast<long>(length));
                ASSERT_EQ(SplitDigest(message, partChunks, nullptr), CatalogueDigestCut(Blake3(), message))
                    << length << " bytes in parts of " << partChunks << " chunks";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BlockFunctions, Blake3Test,
    ::testing::Values(BlockFunctions::Portable, BlockFunctions::Fastest),
    [](const auto& info) { return info.param == BlockFunctions::Portable ? "Portable" : "Fastest"; });

// Every lane function this processor runs against the portable one: chunks
// with counters that cross into the high word, and parents.
TEST(Blake3Lanes, EveryLaneFunctionAgreesWithPortable)
{
    std::vector<BLAKE3LaneFunction> functions;
#if X86_BLOCK_FUNCTIONS
    if (ProcessorHasSse41())
        functions.push_back(BLAKE3LanesSse41);
#endif
#if X86_AVX2_BLOCK_FUNCTION
    if (ProcessorHasAvx2())
        functions.push_back(BLAKE3LanesAvx2);
#endif
#if X86_AVX512_LANE_FUNCTION
    if (ProcessorHasAvx512())
        functions.push_back(BLAKE3LanesAvx512);
#endif
    if (functions.empty())
        GTEST_SKIP() << "this processor runs the portable function only";
    const std::uint32_t key[8] = {1, 2, 3, 4, 5, 6, 7, 0x80000000};
    const auto data = PseudoRandomBytes(16 * 1024, 7);
    for (const BLAKE3LaneFunction& function : functions) {
        SCOPED_TRACE(function.Name);
        for (const std::size_t blocks : {std::size_t{16}, std::size_t{1}, std::size_t{3}}) {
            for (const std::uint64_t counter : {std::uint64_t{0}, std::uint64_t{0xFFFFFFFE}, std::uint64_t{1} << 40}) {
                const BLAKE3Inputs inputs{data.data(), blocks, key, counter, blocks == 16, BLAKE3KeyedHash,
                    blocks == 16 ? BLAKE3ChunkStart : 0u, blocks == 16 ? BLAKE3ChunkEnd : 0u};
                std::vector<std::uint32_t> lanes(8 * function.Width), expected(8 * function.Width);
                function.Run(inputs, lanes.data());
                for (std::size_t i = 0; i < function.Width; ++i) {
                    BLAKE3Inputs one = inputs;
                    one.Data += i * blocks * 64;
                    one.Counter += inputs.CountInputs ? i : 0;
                    BLAKE3HashOne(one, expected.data() + 8 * i);
                }
                EXPECT_EQ(lanes, expected) << blocks << " blocks, counter " << counter;
            }
        }
    }
}

class Blake3Tool : public TempFolderTest {};

TEST_F(Blake3Tool, RandomLengthsAgreeWithB3sum)
{
    if (!ToolAvailable("b3sum"))
        GTEST_SKIP() << "b3sum is not installed";
    StartHashUnits();
    ExpectToolAgrees(Blake3(), "b3sum --no-names", dir_);
}

} // namespace
