#include "hash/catalogue.h"
#include "catalogue_digest.h"
#include "hash/hashunits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The digest of `message` through the catalogue entry, added in pieces of
// `step` bytes.
std::string CatalogueDigest(const HashAlgorithm& algorithm, const std::string& message, std::size_t step)
{
    HashState state;
    algorithm.Start(state);
    for (std::size_t at = 0; at < message.size(); at += step)
        algorithm.Add(state, message.data() + at, std::min(step, message.size() - at));
    algorithm.Add(state, nullptr, 0);
    DigestBuffer digest{};
    algorithm.Finish(state, digest);
    return HexOf(digest.data(), algorithm.DigestLength);
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { StartHashUnits(); }
};

TEST_F(CatalogueTest, EveryEntryIsWhole)
{
    std::set<HashAlgorithmId> ids;
    std::set<std::string_view> names;
    ASSERT_FALSE(HashCatalogue().empty());
    EXPECT_EQ(HashCatalogue().front().Name, "MD5");
    for (const HashAlgorithm& algorithm : HashCatalogue()) {
        SCOPED_TRACE(std::string(algorithm.Name));
        EXPECT_TRUE(ids.insert(algorithm.Id).second);
        EXPECT_TRUE(names.insert(algorithm.Name).second);
        EXPECT_FALSE(algorithm.Tag.empty());
        EXPECT_FALSE(algorithm.Extension.empty());
        EXPECT_GT(algorithm.DigestLength, 0);
        EXPECT_LE(algorithm.DigestLength, sizeof(DigestBuffer));
        EXPECT_LE(algorithm.StateSize, MaxHashStateSize);
        EXPECT_TRUE(algorithm.Start && algorithm.Add && algorithm.Finish);
        EXPECT_EQ(HashAlgorithmOfId(algorithm.Id), &algorithm);
        EXPECT_EQ(HashAlgorithmNamed(algorithm.Name), &algorithm);
        if (algorithm.Id < HashRegistrySlots) {
            ASSERT_NE(HashRegistry[algorithm.Id], nullptr);
            EXPECT_EQ(HashRegistry[algorithm.Id]->DigestLength, algorithm.DigestLength);
        } else {
            EXPECT_GE(algorithm.Id, FirstCatalogueOnlyId);
        }
    }
}

// The registry's algorithms give through the catalogue what their own
// operations give, whole and in odd pieces, and the bit finish too.
TEST_F(CatalogueTest, RegistryAlgorithmsGiveTheRegistrysDigests)
{
    std::string message;
    for (int i = 0; i < 1000; ++i)
        message += static_cast<char>(i * 7 + 3);
    for (const HashAlgorithm& algorithm : HashCatalogue()) {
        if (algorithm.Id >= HashRegistrySlots)
            continue;
        SCOPED_TRACE(std::string(algorithm.Name));
        const HashDescriptor& descriptor = *HashRegistry[algorithm.Id];
        DigestContext context;
        descriptor.InitProc(context);
        descriptor.UpdateProc(context, message.data(), static_cast<std::int32_t>(message.size()));
        DigestBuffer expected{};
        descriptor.FinalProc(context, expected);
        for (std::size_t step : {std::size_t{1}, std::size_t{63}, std::size_t{1000}})
            EXPECT_EQ(CatalogueDigest(algorithm, message, step), HexOf(expected.data(), algorithm.DigestLength));

        ASSERT_NE(algorithm.FinishBits, nullptr);
        descriptor.InitProc(context);
        descriptor.UpdateProc(context, "abc", 3);
        descriptor.FinalBitsProc(context, expected, 0xA0, 3);
        HashState state;
        algorithm.Start(state);
        algorithm.Add(state, "abc", 3);
        DigestBuffer got{};
        algorithm.FinishBits(state, got, 0xA0, 3);
        EXPECT_EQ(HexOf(got.data(), algorithm.DigestLength), HexOf(expected.data(), algorithm.DigestLength));
    }
}

TEST_F(CatalogueTest, TextsNameTheirAlgorithm)
{
    struct Case {
        const char* text;
        const char* name; // null: none
    };
    const std::vector<Case> cases = {
        {"MD5", "MD5"},         {"md5", "MD5"},         {"SHA-256", "SHA-256"}, {"sha256", "SHA-256"},
        {"SHA256", "SHA-256"},  {"Sha-256", "SHA-256"}, {"sha1", "SHA-1"},      {"SHA-1", "SHA-1"},
        {"sha-512", "SHA-512"}, {"sha384", "SHA-384"},  {"sha224", "SHA-224"},  {"", nullptr},
        {"sha", nullptr},       {"sha2566", nullptr},   {"md", nullptr},        {"-", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HashAlgorithm* algorithm = HashAlgorithmOfText(c.text);
        if (!c.name) {
            EXPECT_EQ(algorithm, nullptr);
        } else {
            ASSERT_NE(algorithm, nullptr);
            EXPECT_EQ(algorithm->Name, c.name);
        }
    }
    EXPECT_EQ(HashAlgorithmNamed("sha256"), nullptr);
    EXPECT_EQ(HashAlgorithmOfId(0), nullptr);
}

// The fast checksums, through their entries: digests as cksfv and xxhsum
// print them, their tags and extensions as xxhsum and SFV files name them,
// and no finish after extra bits.
TEST_F(CatalogueTest, FastChecksumsGiveTheDigestsTheirToolsPrint)
{
    struct Case {
        HashAlgorithmId id;
        const char* name;
        const char* message;
        const char* digest;
        std::vector<const char*> texts;
    };
    const std::vector<Case> cases = {
        {CRC32CatalogueId, "CRC32", "123456789", "cbf43926", {"crc32", "CRC-32", "sfv"}},
        {XXH3_64CatalogueId, "XXH3-64", "abc", "78af5f94892f3950", {"XXH3", "xxh3", "xxh3-64"}},
        {XXH3_128CatalogueId, "XXH3-128", "abc", "06b05ab6733a618578af5f94892f3950", {"XXH128", "xxh128", "XXH3-128"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HashAlgorithm* algorithm = HashAlgorithmOfId(c.id);
        ASSERT_NE(algorithm, nullptr);
        EXPECT_EQ(algorithm->Name, c.name);
        EXPECT_EQ(algorithm->FinishBits, nullptr);
        for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{100}})
            EXPECT_EQ(CatalogueDigest(*algorithm, c.message, step), c.digest);
        for (const char* text : c.texts)
            EXPECT_EQ(HashAlgorithmOfText(text), algorithm) << text;
    }
    EXPECT_EQ(HashCatalogue().back().Id, XXH3_128CatalogueId);
}

} // namespace
