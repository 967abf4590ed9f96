// Whole checksum files: line ends, encodings, the program's own report,
// lines of no known form, very long lines, and files the real tools wrote.

#include "engine/checksumfile.h"
#include "hash/blake2b.h"
#include "hash/blake3.h"
#include "hash/sha3.h"

#include "hash/catalogue.h"
#include "hash/hashunits.h"
#include "oracle.h"
#include "support/qorfunk.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>

namespace {

const std::string Md5A = "0cc175b9c0f1b6a831c399e269772661";
const std::string Sha256A = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";

std::vector<std::string> Names(const ChecksumFileContent& content)
{
    std::vector<std::string> names;
    for (const ChecksumEntry& entry : content.entries)
        names.push_back(entry.name);
    return names;
}

TEST(ParseChecksumText, ReadsEveryLineEndAndCountsWhatItDoesNotUnderstand)
{
    const ChecksumFileContent content = ParseChecksumText(Md5A + "  lf\n" + Md5A + "  crlf\r\n" + "\n# note\n" +
                                                          "what is this\r\n" + "SHA256 (tag) = " + Sha256A +
                                                          "\n" + Md5A + "  last without end");
    EXPECT_EQ(Names(content), (std::vector<std::string>{"lf", "crlf", "tag", "last without end"}));
    EXPECT_EQ(content.entries[2].algorithm, SHA256AlgorithmId);
    EXPECT_EQ(content.entries[3].algorithm, MD5AlgorithmId);
    EXPECT_EQ(content.notUnderstood, 1u);
}

TEST(ParseChecksumText, ReadsALineThatIsNoUtf8AsWindows1252)
{
    const ChecksumFileContent content = ParseChecksumText(Md5A + "  M\xfc" "ller.txt\r\n" + Md5A + "  M\xc3\xbcller.txt\n");
    EXPECT_EQ(Names(content), (std::vector<std::string>{"Müller.txt", "Müller.txt"}));
}

TEST(ParseChecksumText, ReadsTheProgramsOwnReport)
{
    const std::string report = "Ermittlung der MD5 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                               "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                               "  \r\n"
                               "Hashwerte                                    Dateiname\r\n"
                               "  \r\n"
                               "0CC1 75B9 C0F1 B6A8 31C3 99E2 6977 2661      grouped name\r\n"
                               "0cc175b9c0f1b6a831c399e269772661             lower\r\n"
                               "abgebrochen                                  stopped\r\n";
    const ChecksumFileContent content = ParseChecksumText(report);
    EXPECT_EQ(Names(content), (std::vector<std::string>{"grouped name", "lower"}));
    EXPECT_EQ(content.notUnderstood, 1u);

    const std::string checked = "Ermittlung der SHA-256 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                                "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                                "  \r\n"
                                "Hashwerte" + std::string(57, ' ') + "Ergebnis      Dateiname\r\n"
                                "  \r\n" +
                                Sha256A + "  stimmt        a\r\n";
    const ChecksumFileContent second = ParseChecksumText(checked);
    ASSERT_EQ(Names(second), std::vector<std::string>{"a"});
    EXPECT_EQ(second.entries[0].algorithm, SHA256AlgorithmId);

    // The first line names the algorithm of its digests, before any other
    // of their length, the file's name's too.
    const std::string xxh128 = "Ermittlung der XXH3-128 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                               "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                               "  \r\n"
                               "Hashwerte                                    Dateiname\r\n"
                               "  \r\n"
                               "06b05ab6733a618578af5f94892f3950             a\r\n";
    const ChecksumFileContent third = ParseChecksumText(xxh128, UntaggedDigestsOfFile("report.md5", MD5AlgorithmId));
    ASSERT_EQ(Names(third), std::vector<std::string>{"a"});
    EXPECT_EQ(third.entries[0].algorithm, XXH3_128CatalogueId);
}

// The report shows a name with escapes (a control, a byte that is no UTF-8,
// an invisible or direction-turning character, a backslash): read back, each
// row names the very file it was written for.
TEST(ParseChecksumText, ReadsTheReportsEscapedNamesBackToTheFilesNames)
{
    const std::string names[] = {
        "back\\slash",
        "C:\\Daten\\bild.jpg",
        "zeile\nzwei\r",
        "tab\there",
        "rechnung\u202Etxt.exe",
        "null\u200Bbreit\uFEFF",
        "gut.txt\u2028fake\u2029",
        "nel\u0085",
        "lat1-\xE4-\xFF",
        "kurz\xE2\x80",
        "\x01\x1B\x7F",
        "lit\\u2028 lit\\x41 lit\\n",
        "Müller 日本語 😀",
    };
    std::string report = "Ermittlung der MD5 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                         "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                         "  \r\n"
                         "Hashwerte                                    Dateiname\r\n"
                         "  \r\n";
    for (const std::string& name : names)
        report += Md5A + std::string(13, ' ') + VisibleFileName(name) + "\r\n";
    const ChecksumFileContent content = ParseChecksumText(report);
    EXPECT_EQ(content.notUnderstood, 0u);
    EXPECT_EQ(Names(content), std::vector<std::string>(std::begin(names), std::end(names)));
}

TEST(ChecksumParser, CountsAnOverlongLineWithoutKeepingIt)
{
    ChecksumParser parser;
    parser.Feed(Md5A + "  first\n");
    const std::string piece(64 * 1024, 'x');
    for (int i = 0; i < 16; ++i) // a line of a MiB, fed in pieces
        parser.Feed(piece);
    parser.Feed(std::string("\0\0\n", 3) + Md5A + "  after\n");
    const ChecksumFileContent content = parser.Finish();
    EXPECT_EQ(Names(content), (std::vector<std::string>{"first", "after"}));
    EXPECT_EQ(content.notUnderstood, 1u);
}

TEST(ChecksumParser, GivesTheSameWhereverTheTextIsCut)
{
    const std::string text = Md5A + "  one\r\n\\" + Md5A + "  t\\\\o\r\nbad\nSHA256 (x) = " + Sha256A + "\r\n";
    const ChecksumFileContent whole = ParseChecksumText(text);
    ASSERT_EQ(whole.entries.size(), 3u);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        ChecksumParser parser;
        parser.Feed(text.substr(0, cut));
        parser.Feed(text.substr(cut));
        const ChecksumFileContent content = parser.Finish();
        EXPECT_EQ(content.entries, whole.entries) << cut;
        EXPECT_EQ(content.notUnderstood, whole.notUnderstood) << cut;
    }
}

class ChecksumFileTest : public TempFolderTest {};

#ifndef _WIN32
// A line that is no UTF-8 names a file by its own bytes where the folder
// holds a file of those bytes, as md5sum and this program write them on a
// system that names files by bytes; else it is Windows-1252 text, as older
// Windows tools write it.
TEST_F(ChecksumFileTest, ANameOfNoUtf8IsTheFileOfItsBytesWhereOneIsThere)
{
    for (const char* name : {"lat1-\xE4.txt", "M\xC3\xBCller.txt"})
        std::ofstream(dir_ / name) << "a";
    std::ofstream(dir_ / "SUMS", std::ios::binary)
        << Md5A << "  lat1-\xE4.txt\n" << Md5A << "  M\xFCller.txt\n" << "\\" << Md5A << "  zeile\\n\xE4\n";
    const ChecksumFileRead read = ReadChecksumFile(Utf8(dir_ / "SUMS"));
    EXPECT_EQ(Names(read.content), (std::vector<std::string>{"lat1-\xE4.txt", "M\xC3\xBCller.txt", "zeile\n\xC3\xA4"}));
    // Without a folder to look in, the text is Windows-1252.
    std::ifstream in(dir_ / "SUMS", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Names(ParseChecksumText(text)), (std::vector<std::string>{"lat1-\xC3\xA4.txt", "M\xC3\xBCller.txt", "zeile\n\xC3\xA4"}));
}
#endif

TEST_F(ChecksumFileTest, ReadsAFileAndSaysWhyOneDoesNotOpen)
{
    {
        std::ofstream out(dir_ / "SHA256SUMS", std::ios::binary);
        out << Sha256A << "  a\n";
    }
    const ChecksumFileRead read = ReadChecksumFile(Utf8(dir_ / "SHA256SUMS"));
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(Names(read.content), std::vector<std::string>{"a"});

    const ChecksumFileRead missing = ReadChecksumFile(Utf8(dir_ / "none"));
    EXPECT_FALSE(missing.complete);
    EXPECT_EQ(missing.open, OpenResult::Missing);

    const ChecksumFileRead folder = ReadChecksumFile(Utf8(dir_));
    EXPECT_FALSE(folder.complete);
    EXPECT_EQ(folder.open, OpenResult::NotAFile);
}

#ifndef _WIN32
// The real tools over awkward names: every name and digest they wrote is read.
TEST_F(ChecksumFileTest, ReadsWhatTheRealToolsWrite)
{
    const std::vector<std::string> names = {"a b", "ümlaut", "back\\slash", "new\nline", "*star", "cr\rx"};
    for (const std::string& name : names) {
        std::ofstream out(dir_ / PathOfUtf8(name), std::ios::binary);
        out << name;
    }
    const struct {
        const char* command;
        HashAlgorithmId algorithm;
    } tools[] = {
        {"md5sum", MD5AlgorithmId},           {"sha1sum", SHA1AlgorithmId},
        {"sha256sum", SHA256AlgorithmId},     {"sha512sum --tag", SHA512AlgorithmId},
        {"cksum -a sha256", SHA256AlgorithmId}, {"sha256sum -b", SHA256AlgorithmId},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.command);
        const std::string command = "cd '" + Utf8(dir_) + "' && " + tool.command + " -- * > ../sums-" +
                                    dir_.filename().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::filesystem::path sums = dir_.parent_path() / ("sums-" + dir_.filename().string());
        const ChecksumFileRead read = ReadChecksumFile(Utf8(sums));
        std::filesystem::remove(sums);
        ASSERT_TRUE(read.complete);
        EXPECT_EQ(read.content.notUnderstood, 0u);
        std::vector<std::string> read_names = Names(read.content);
        std::sort(read_names.begin(), read_names.end());
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(read_names, expected);
        for (const ChecksumEntry& entry : read.content.entries)
            EXPECT_EQ(entry.algorithm, tool.algorithm) << entry.name;
    }
}

// b3sum's B3SUMS and b2sum's files, with and without tags, and a line of
// each without a tag in a file that only the chosen algorithm tells: every
// entry gets the algorithm and the digest the tool wrote.
TEST_F(ChecksumFileTest, ReadsWhatB3sumAndB2sumWriteByTagOrName)
{
    if (std::system("command -v b3sum >/dev/null && command -v b2sum >/dev/null") != 0)
        GTEST_SKIP() << "b3sum or b2sum is not installed";
    for (const std::string name : {"a b", "ümlaut"}) {
        std::ofstream out(dir_ / PathOfUtf8(name), std::ios::binary);
        out << name;
    }
    const struct {
        const char* command;
        const char* sums;
        HashAlgorithmId chosen;
        HashAlgorithmId algorithm;
    } tools[] = {
        {"b3sum", "B3SUMS", MD5AlgorithmId, BLAKE3AlgorithmId},
        {"b3sum", "sums.b3", SHA3_256AlgorithmId, BLAKE3AlgorithmId},
        {"b3sum", "sums.txt", BLAKE3AlgorithmId, BLAKE3AlgorithmId},
        {"b3sum", "sums.txt", MD5AlgorithmId, SHA256AlgorithmId},
        {"b2sum", "B2SUMS", MD5AlgorithmId, BLAKE2bAlgorithmId},
        {"b2sum --tag", "sums.txt", SHA512AlgorithmId, BLAKE2bAlgorithmId},
    };
    for (const auto& tool : tools) {
        SCOPED_TRACE(std::string(tool.command) + " > " + tool.sums);
        const std::filesystem::path folder = dir_.parent_path() / ("sums-" + dir_.filename().string());
        std::filesystem::create_directories(folder);
        const std::filesystem::path sums = folder / tool.sums;
        const std::string command = "cd '" + Utf8(dir_) + "' && " + tool.command + " -- * > '" + Utf8(sums) + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const ChecksumFileRead read = ReadChecksumFile(Utf8(sums), tool.chosen);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(read.complete);
        EXPECT_EQ(read.content.notUnderstood, 0u);
        ASSERT_EQ(read.content.entries.size(), 2u);
        for (const ChecksumEntry& entry : read.content.entries)
            EXPECT_EQ(entry.algorithm, tool.algorithm) << entry.name;
    }
}

// What the writer writes, md5sum -c and sha256sum -c accept, every line OK.
TEST_F(ChecksumFileTest, RealToolsAcceptWhatIsWritten)
{
    const std::vector<std::string> names = {"a b", "ümlaut", "back\\slash", "new\nline", "*star", "cr\rx"};
    for (const auto& [tool, algorithm] : {std::pair{"md5sum", MD5AlgorithmId}, std::pair{"sha256sum", SHA256AlgorithmId}}) {
        SCOPED_TRACE(tool);
        std::string text;
        for (const std::string& name : names) {
            std::ofstream(dir_ / PathOfUtf8(name), std::ios::binary) << name;
            // The digest as the tool itself gives it, through a name without tricks.
            std::ofstream(dir_ / "plain", std::ios::binary) << name;
            const std::string command = std::string(tool) + " < '" + Utf8(dir_ / "plain") + "'";
            std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
            char line[200] = {};
            ASSERT_TRUE(pipe && std::fgets(line, sizeof line, pipe.get()));
            ChecksumEntry entry;
            ASSERT_TRUE(ReadHexDigest(std::string(line, std::string_view(line).find(' ')), entry));
            entry.algorithm = algorithm;
            entry.name = name;
            text += WriteChecksumLine(entry);
        }
        std::ofstream(dir_ / "sums", std::ios::binary) << text;
        const std::string command = "cd '" + Utf8(dir_) + "' && " + tool + " -c sums 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
        std::string output;
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get()))
            output.append(buffer, got);
        EXPECT_EQ(::pclose(pipe.release()), 0) << output;
        std::size_t oks = 0;
        for (std::size_t at = output.find(": OK\n"); at != std::string::npos; at = output.find(": OK\n", at + 1))
            ++oks;
        EXPECT_EQ(oks, names.size()) << output;
    }
}

// The digest of `content` by the catalogue's `id`, as an entry for `name`.
ChecksumEntry EntryOf(HashAlgorithmId id, const std::string& name, std::string_view content)
{
    const HashAlgorithm& algorithm = *HashAlgorithmOfId(id);
    HashState state;
    algorithm.Start(state);
    algorithm.Add(state, content.data(), content.size());
    ChecksumEntry entry;
    algorithm.Finish(state, entry.digest);
    entry.digestLength = algorithm.DigestLength;
    entry.algorithm = id;
    entry.name = name;
    return entry;
}

// xxhsum's files, its XXH3 tag lines and its XXH128 GNU lines (32 digits,
// which only the .xxh128 name tells from MD5), read whole; and what the
// writer writes for both, xxhsum -c accepts.
TEST_F(ChecksumFileTest, XxhsumFilesBothWays)
{
    const char* xxhsum = "/usr/bin/xxhsum";
    if (!OracleToolExists(xxhsum))
        GTEST_SKIP() << xxhsum << " is not here to compare with";
    StartHashUnits();
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a b", "abc"}, {"ümlaut", "x"}, {"leer", ""}, {"lang", std::string(5000, 'y')}};
    std::string names;
    for (const auto& [name, content] : files) {
        WriteOracleInput(dir_ / PathOfUtf8(name), content);
        names += " '" + name + "'";
    }
    for (const auto& [option, id, extension] :
         {std::tuple{"-H3", XXH3_64CatalogueId, "xxh3"}, std::tuple{"-H2", XXH3_128CatalogueId, "xxh128"}}) {
        SCOPED_TRACE(extension);
        const std::string theirs = std::string("theirs.") + extension;
        ASSERT_TRUE(OracleOutput("cd '" + Utf8(dir_) + "' && " + xxhsum + " " + option + names + " > " + theirs));
        const ChecksumFileRead read = ReadChecksumFile(Utf8(dir_ / theirs));
        EXPECT_EQ(read.content.notUnderstood, 0u);
        ASSERT_EQ(read.content.entries.size(), files.size());
        std::string ours;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const ChecksumEntry expected = EntryOf(id, files[i].first, files[i].second);
            EXPECT_EQ(read.content.entries[i], expected);
            ours += WriteChecksumLine(expected);
        }
        const std::string oursName = std::string("ours.") + extension;
        WriteOracleInput(dir_ / oursName, ours);
        EXPECT_TRUE(OracleOutput("cd '" + Utf8(dir_) + "' && " + xxhsum + " -c " + oursName + " >/dev/null 2>&1"))
            << ours;
    }
}
#endif

} // namespace
