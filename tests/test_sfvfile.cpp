// SFV files: what the writer writes, read back by the checksum reader and
// accepted by cksfv; and what cksfv writes, read by the checksum reader.

#include "engine/checksumfile.h"
#include "engine/sfvfile.h"
#include "hash/catalogue.h"
#include "hash/hashunits.h"
#include "oracle.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ChecksumEntry CrcEntry(std::string name, std::string_view content)
{
    const HashAlgorithm& crc = *HashAlgorithmOfId(CRC32CatalogueId);
    HashState state;
    crc.Start(state);
    crc.Add(state, content.data(), content.size());
    ChecksumEntry entry;
    crc.Finish(state, entry.digest);
    entry.digestLength = crc.DigestLength;
    entry.algorithm = crc.Id;
    entry.name = std::move(name);
    return entry;
}

class SfvFileTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
    }
};

TEST_F(SfvFileTest, WritesHeaderAndUpperCaseCrcsWithCrLf)
{
    std::vector<ChecksumEntry> entries = {CrcEntry("123", "123456789"), CrcEntry("Urlaub 2024/bild 01.jpg", "")};
    ChecksumEntry md5;
    ASSERT_TRUE(ReadHexDigest("0cc175b9c0f1b6a831c399e269772661", md5));
    md5.algorithm = MD5AlgorithmId;
    md5.name = "md5";
    entries.push_back(md5);
    entries.push_back(CrcEntry("new\nline", "x"));
    const SfvText sfv = WriteSfvFile(entries, "MD5 Hashwerte berechnen", "17.12.2026 19:47:46");
    EXPECT_EQ(sfv.text, "; MD5 Hashwerte berechnen, 17.12.2026 19:47:46\r\n;\r\n"
                        "123 CBF43926\r\n"
                        "Urlaub 2024/bild 01.jpg 00000000\r\n");
    EXPECT_EQ(sfv.leftOut, 2u);

    const ChecksumFileContent back = ParseChecksumText(sfv.text, UntaggedDigestsOfFile("back.sfv"));
    EXPECT_EQ(back.notUnderstood, 0u);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0], entries[0]);
    EXPECT_EQ(back.entries[1], entries[1]);
}

#ifndef _WIN32
const char* Cksfv = "/usr/bin/cksfv";

const std::vector<std::pair<std::string, std::string>> Files = {
    {"a", "abc"}, {"mit blanks.rar", "123456789"}, {"leer", ""}, {"ümlaut.flac", std::string(100000, 'x')},
};

TEST_F(SfvFileTest, CksfvAcceptsWhatIsWritten)
{
    if (!OracleToolExists(Cksfv))
        GTEST_SKIP() << Cksfv << " is not here to check with";
    std::vector<ChecksumEntry> entries;
    for (const auto& [name, content] : Files) {
        WriteOracleInput(dir_ / PathOfUtf8(name), content);
        entries.push_back(CrcEntry(name, content));
    }
    WriteOracleInput(dir_ / "ours.sfv", WriteSfvFile(entries, "MD5 Hashwerte berechnen", "heute").text);
    const auto output = OracleOutput("cd '" + Utf8(dir_) + "' && " + Cksfv + " -q -f ours.sfv 2>&1");
    EXPECT_TRUE(output.has_value()) << "cksfv found errors";
}

TEST_F(SfvFileTest, ReadsWhatCksfvWrites)
{
    if (!OracleToolExists(Cksfv))
        GTEST_SKIP() << Cksfv << " is not here to write an SFV file";
    std::string names;
    for (const auto& [name, content] : Files) {
        WriteOracleInput(dir_ / PathOfUtf8(name), content);
        names += " '" + name + "'";
    }
    const auto output = OracleOutput("cd '" + Utf8(dir_) + "' && " + Cksfv + names + " > theirs.sfv");
    ASSERT_TRUE(output.has_value()) << "cksfv failed";
    const ChecksumFileRead read = ReadChecksumFile(Utf8(dir_ / "theirs.sfv"));
    ASSERT_TRUE(read.complete);
    EXPECT_EQ(read.content.notUnderstood, 0u);
    ASSERT_EQ(read.content.entries.size(), Files.size());
    for (std::size_t i = 0; i < Files.size(); ++i)
        EXPECT_EQ(read.content.entries[i], CrcEntry(Files[i].first, Files[i].second)) << Files[i].first;
}
#endif

} // namespace
