// Checksum lines as md5sum, sha1sum, sha256sum, sha512sum --tag and
// cksum -a sha256 (GNU coreutils 9.1) wrote them, read back; and the lines
// this program writes, read by the same reader.

#include "engine/checksumlines.h"
#include "hash/blake2b.h"
#include "hash/blake3.h"
#include "hash/sha3.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Hex(const ChecksumEntry& entry)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < entry.digestLength; ++i)
        hex += {Digits[entry.digest[i] >> 4], Digits[entry.digest[i] & 15]};
    return hex;
}

const std::string Md5A = "0cc175b9c0f1b6a831c399e269772661";
const std::string Sha1A = "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8";
const std::string Sha224A = "abd37534c7d9a2efb9465de931cd7055ffdb8879563ae98078d6d6d5";
const std::string Sha256A = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";
const std::string Sha384A =
    "54a59b9f22b0b80880d8427e548b7c23abd873486e1f035dce9cd697e85175033caa88e6d57bc35efae0b5afd3145f31";
const std::string Sha512A = "1f40fc92da241694750979ee6cf582f2d5d7d28e18335de05abc54d0560e0f5302860c652bf08d560252aa5e74210546"
                            "f369fbbbce8c12cfc7957b2652fe9a75";

struct ReadCase {
    const char* what;
    std::string line;
    HashAlgorithmId algorithm;
    std::string digest;
    std::string name;
};

class ChecksumLineReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ChecksumLineReading, GivesTheAlgorithmDigestAndName)
{
    const ReadCase& c = GetParam();
    const ChecksumLine read = ReadChecksumLine(c.line);
    ASSERT_EQ(read.kind, LineKind::Entry) << c.line;
    EXPECT_EQ(read.entry.algorithm, c.algorithm);
    EXPECT_EQ(Hex(read.entry), c.digest);
    EXPECT_EQ(read.entry.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    ToolsOutput, ChecksumLineReading,
    ::testing::Values(
        ReadCase{"md5sum", Md5A + "  a b", MD5AlgorithmId, Md5A, "a b"},
        ReadCase{"md5sum -b", Md5A + " *a b", MD5AlgorithmId, Md5A, "a b"},
        ReadCase{"sha1sum", Sha1A + "  ümlaut", SHA1AlgorithmId, Sha1A, "ümlaut"},
        ReadCase{"sha224sum", Sha224A + "  x", SHA224AlgorithmId, Sha224A, "x"},
        ReadCase{"sha256sum leading star", Sha256A + "  *star", SHA256AlgorithmId, Sha256A, "*star"},
        ReadCase{"sha256sum -b leading star", Sha256A + " **star", SHA256AlgorithmId, Sha256A, "*star"},
        ReadCase{"sha256sum backslash", "\\" + Sha256A + "  back\\\\slash", SHA256AlgorithmId, Sha256A, "back\\slash"},
        ReadCase{"sha256sum newline", "\\" + Sha256A + "  new\\nline", SHA256AlgorithmId, Sha256A, "new\nline"},
        ReadCase{"sha256sum CR", "\\" + Sha256A + "  cr\\rx", SHA256AlgorithmId, Sha256A, "cr\rx"},
        ReadCase{"sha384sum", Sha384A + "  d/e", SHA384AlgorithmId, Sha384A, "d/e"},
        ReadCase{"upper case digest", "0CC175B9C0F1B6A831C399E269772661  a", MD5AlgorithmId, Md5A, "a"},
        ReadCase{"blanks in and around a name", Md5A + "   two  blanks ", MD5AlgorithmId, Md5A, " two  blanks "},
        ReadCase{"sha512sum --tag", "SHA512 (a b) = " + Sha512A, SHA512AlgorithmId, Sha512A, "a b"},
        ReadCase{"b2sum --tag", "BLAKE2b (a b) = " + Sha512A, BLAKE2bAlgorithmId, Sha512A, "a b"},
        ReadCase{"BLAKE3 tag", "BLAKE3 (a) = " + Sha256A, BLAKE3AlgorithmId, Sha256A, "a"},
        ReadCase{"SHA3-256 tag", "SHA3-256 (a) = " + Sha256A, SHA3_256AlgorithmId, Sha256A, "a"},
        ReadCase{"sha512sum --tag newline", "\\SHA512 (new\\nline) = " + Sha512A, SHA512AlgorithmId, Sha512A,
                 "new\nline"},
        ReadCase{"cksum -a sha256", "SHA256 (*star) = " + Sha256A, SHA256AlgorithmId, Sha256A, "*star"},
        ReadCase{"cksum -a sha256 backslash", "\\SHA256 (back\\\\slash) = " + Sha256A, SHA256AlgorithmId, Sha256A,
                 "back\\slash"},
        ReadCase{"tag name with ') = '", "SHA1 (a) = b) = " + Sha1A, SHA1AlgorithmId, Sha1A, "a) = b"},
        ReadCase{"md5sum --tag", "MD5 (a) = " + Md5A, MD5AlgorithmId, Md5A, "a"},
        ReadCase{"sha224sum --tag", "SHA224 (a) = " + Sha224A, SHA224AlgorithmId, Sha224A, "a"},
        ReadCase{"sha384sum --tag", "SHA384 (a) = " + Sha384A, SHA384AlgorithmId, Sha384A, "a"},
        ReadCase{"indented", "  " + Md5A + "  a", MD5AlgorithmId, Md5A, "a"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct RejectCase {
    const char* what;
    std::string line;
    LineKind kind;
};

class ChecksumLineRejection : public ::testing::TestWithParam<RejectCase> {};

TEST_P(ChecksumLineRejection, IsNoEntry)
{
    const RejectCase& c = GetParam();
    const ChecksumLine read = ReadChecksumLine(c.line);
    EXPECT_EQ(read.kind, c.kind) << c.what;
    EXPECT_TRUE(read.entry.name.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChecksumLineRejection,
    ::testing::Values(RejectCase{"empty", "", LineKind::Blank}, RejectCase{"blanks", " \t ", LineKind::Blank},
                      RejectCase{"comment", "# made by hand", LineKind::Blank},
                      RejectCase{"one blank only", Md5A + " a", LineKind::NotUnderstood},
                      RejectCase{"no name", Md5A + "  ", LineKind::NotUnderstood},
                      RejectCase{"odd digits", Md5A + "0  a", LineKind::NotUnderstood},
                      RejectCase{"length of no algorithm", Md5A + "00  a", LineKind::NotUnderstood},
                      RejectCase{"unknown escape", "\\" + Md5A + "  a\\tb", LineKind::NotUnderstood},
                      RejectCase{"escape at the end", "\\" + Md5A + "  a\\", LineKind::NotUnderstood},
                      RejectCase{"NUL in the name", Md5A + std::string("  a\0b", 5), LineKind::NotUnderstood},
                      RejectCase{"tag and length differ", "SHA256 (a) = " + Md5A, LineKind::NotUnderstood},
                      RejectCase{"unknown tag", "WHIRLPOOL (a) = " + Sha512A, LineKind::NotUnderstood},
                      RejectCase{"lower-case tag", "sha256 (a) = " + Sha256A, LineKind::NotUnderstood},
                      RejectCase{"tag without name", "MD5 () = " + Md5A, LineKind::NotUnderstood},
                      RejectCase{"prose", "Prüfsummen für die Version 12", LineKind::NotUnderstood}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(WriteChecksumLine, WritesWhatGnuWritesAndReadsBack)
{
    const struct {
        std::string name;
        std::string line;
    } cases[] = {
        {"a b", Md5A + "  a b\n"},
        {"*star", Md5A + "  *star\n"},
        {"back\\slash", "\\" + Md5A + "  back\\\\slash\n"},
        {"new\nline", "\\" + Md5A + "  new\\nline\n"},
        {"cr\rx", "\\" + Md5A + "  cr\\rx\n"},
        {"ümlaut", Md5A + "  ümlaut\n"},
    };
    for (const auto& c : cases) {
        ChecksumEntry entry;
        ASSERT_TRUE(ReadHexDigest("0CC175B9C0F1B6A831C399E269772661", entry));
        entry.algorithm = MD5AlgorithmId;
        entry.name = c.name;
        EXPECT_EQ(WriteChecksumLine(entry), c.line);
        const ChecksumLine back = ReadChecksumLine(c.line.substr(0, c.line.size() - 1));
        EXPECT_EQ(back.entry, entry) << c.line;
    }
}

TEST(AlgorithmOfTag, NamesInEitherCase)
{
    EXPECT_EQ(AlgorithmOfTag("sha256"), SHA256AlgorithmId);
    EXPECT_EQ(AlgorithmOfTag("SHA1"), SHA1AlgorithmId);
    EXPECT_EQ(AlgorithmOfTag("md5"), MD5AlgorithmId);
    EXPECT_EQ(AlgorithmOfTag("sha-256"), 0);
    EXPECT_EQ(AlgorithmOfTag(""), 0);
}

TEST(IsChecksumFileName, AnAlgorithmsExtensionOrSumsInAnyCase)
{
    const struct {
        const char* path;
        bool checksumFile;
    } cases[] = {
        {"/srv/iso/SHA256SUMS", true},   {"/srv/iso/sha256sums", true}, {"MD5SUMS", true},
        {"a/b.md5", true},               {"b.SHA512", true},            {"x.sha224", true},
        {"bild.txt", false},             {"SUMS/bild.jpg", false},      {"sums.txt", false},
        {"a.md5/inhalt", false},         {"md5", false},                {"", false},
        {"a.sha-256", false},            {"SUM", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsChecksumFileName(c.path), c.checksumFile) << c.path;
}

TEST(AlgorithmOfChecksumFileName, ExtensionsAndSumsNamesAsTheToolsWriteThem)
{
    const struct {
        const char* name;
        HashAlgorithmId algorithm;
    } cases[] = {
        {"B3SUMS", BLAKE3AlgorithmId},           {"dir/release.b3", BLAKE3AlgorithmId},
        {"x.blake3", BLAKE3AlgorithmId},         {"C:\\sums\\B2SUMS", BLAKE2bAlgorithmId},
        {"a.b2", BLAKE2bAlgorithmId},            {"a.SHA3-256", SHA3_256AlgorithmId},
        {"a.sha3-512", SHA3_512AlgorithmId},     {"SHA256SUMS", SHA256AlgorithmId},
        {"sha512sums", SHA512AlgorithmId},       {"files.md5", MD5AlgorithmId},
        {"SUMS", 0},                             {"notes.txt", 0},
        {".b3", 0},                              {"b3.d/SUMS", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlgorithmOfChecksumFileName(c.name), c.algorithm) << c.name;
}

// A digest's length alone gives SHA-256 or SHA-512 as before; the file's
// name comes first, then the chosen algorithm, each only where its length
// is the digest's.
TEST(UntaggedDigests, TellsByFileNameThenByChoiceThenByLength)
{
    EXPECT_EQ((UntaggedDigests{}).Resolve(32), SHA256AlgorithmId);
    EXPECT_EQ((UntaggedDigests{}).Resolve(64), SHA512AlgorithmId);
    EXPECT_EQ((UntaggedDigests{BLAKE3AlgorithmId, SHA3_256AlgorithmId}).Resolve(32), BLAKE3AlgorithmId);
    EXPECT_EQ((UntaggedDigests{0, SHA3_256AlgorithmId}).Resolve(32), SHA3_256AlgorithmId);
    EXPECT_EQ((UntaggedDigests{BLAKE2bAlgorithmId, SHA3_256AlgorithmId}).Resolve(32), SHA3_256AlgorithmId);
    EXPECT_EQ((UntaggedDigests{BLAKE2bAlgorithmId, SHA3_256AlgorithmId}).Resolve(64), BLAKE2bAlgorithmId);
    EXPECT_EQ((UntaggedDigests{BLAKE3AlgorithmId, MD5AlgorithmId}).Resolve(16), MD5AlgorithmId);
    EXPECT_EQ((UntaggedDigests{BLAKE3AlgorithmId, BLAKE3AlgorithmId}).Resolve(20), SHA1AlgorithmId);
}

std::string Upper(std::string hex)
{
    for (char& c : hex)
        c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
    return hex;
}

// Pasted texts as web pages, mails and other tools show a digest: one digest
// of a known length is found, in any layout, and nothing around it is glued
// on; a text without one, or with several different ones, says so.
TEST(DigestInText, FindsOneDigestAmongOtherText)
{
    const std::string Sha512A = "1f40fc92da241694750979ee6cf582f2d5d7d28e18335de05abc54d0560e0f5302860c652bf08d560252aa5e74210546"
                                "f369fbbbce8c12cfc7957b2652fe9a75";
    const std::string Sha1A = "86f7e437faa5a7fce15d1ddcb9eaeaea377667b8";
    using Kind = FoundDigestKind;
    const struct {
        std::string text;
        Kind kind;
        std::string digest;
    } cases[] = {
        {Sha256A, Kind::One, Sha256A},
        {"SHA256: " + Sha256A + "\n", Kind::One, Sha256A},
        {"sha256 " + Sha256A, Kind::One, Sha256A},
        {"sha256:" + Sha256A, Kind::One, Sha256A},
        {"0CC1 75B9 C0F1 B6A8 31C3 99E2 6977 2661", Kind::One, "0CC175B9C0F1B6A831C399E269772661"},
        {"  " + Md5A + "  a.iso", Kind::One, Md5A},
        {"MD5 (a) = " + Md5A, Kind::One, Md5A},
        // A digest a page wrapped over two lines, or three.
        {Sha256A.substr(0, 40) + "\n" + Sha256A.substr(40), Kind::One, Sha256A},
        {"SHA-256: " + Sha256A.substr(0, 23) + "\r\n" + Sha256A.substr(23) + "\r\n", Kind::One, Sha256A},
        {Sha512A.substr(0, 64) + "\n" + Sha512A.substr(64), Kind::One, Sha512A},
        {Sha512A.substr(0, 50) + "\n" + Sha512A.substr(50, 50) + "\n" + Sha512A.substr(100), Kind::One, Sha512A},
        {"0CC1 75B9 C0F1 B6A8\n31C3 99E2 6977 2661", Kind::One, "0CC175B9C0F1B6A831C399E269772661"},
        // A size, a date or a name beside the digest is not part of it.
        {Md5A + "  12345678 datei.txt", Kind::One, Md5A},
        {Md5A + " 12345678 datei.txt", Kind::One, Md5A},
        {Md5A + "\n12345678 datei.txt", Kind::One, Md5A},
        {"datei.iso 4700372992 " + Sha256A + " 2024-05-01", Kind::One, Sha256A},
        {"0CC1 75B9 C0F1 B6A8 31C3 99E2 6977 2661 1234", Kind::One, "0CC175B9C0F1B6A831C399E269772661"},
        {"SHA256: " + Sha256A.substr(0, 8) + " " + Sha256A.substr(8), Kind::One, Sha256A},
        {Sha512A.substr(0, 64) + " " + Sha512A.substr(64), Kind::Several, ""},
        {"Größe: 12345678 Bytes\nMD5: " + Upper(Md5A) + "\n", Kind::One, Upper(Md5A)},
        {"file-" + Md5A + ".iso", Kind::One, Md5A},
        // The same digest twice is one digest.
        {Md5A + "  a.iso\n" + Upper(Md5A) + "  a.iso\n", Kind::One, Md5A},
        // Several different ones: which one was meant is not guessed.
        {"MD5: " + Md5A + "\nSHA1: " + Sha1A + "\nSHA256: " + Sha256A + "\n", Kind::Several, ""},
        {Md5A + " " + Md5A.substr(0, 31) + "0", Kind::Several, ""},
        {Sha256A + "  a.iso\n" + Sha512A.substr(0, 64) + "  b.iso\n", Kind::Several, ""},
        // No digest of a known length.
        {"no digest here", Kind::None, ""},
        {Md5A.substr(0, 30), Kind::None, ""},
        {Md5A + "ab", Kind::None, ""},
        {Md5A + "x", Kind::None, ""},
        {"Rechnung 1234567890123456 vom 12.05.2024", Kind::None, ""},
        {Md5A.substr(0, 16) + "  " + Md5A.substr(16), Kind::None, ""},
        {"", Kind::None, ""},
    };
    for (const auto& c : cases) {
        const FoundDigest found = DigestInText(c.text);
        EXPECT_EQ(found.kind, c.kind) << c.text;
        EXPECT_EQ(found.hex, c.digest) << c.text;
    }
}

TEST(TextAsUtf8, KeepsUtf8AndReadsOtherTextAsWindows1252)
{
    EXPECT_EQ(TextAsUtf8("gr\xc3\xbc\xc3\x9f"), "grüß");
    EXPECT_EQ(TextAsUtf8("gr\xfc\xdf"), "grüß");
    EXPECT_EQ(TextAsUtf8("\x80 \x9f \x81"), "€ Ÿ \xc2\x81");
    EXPECT_EQ(TextAsUtf8("\xc3"), "Ã");                 // a cut sequence
    EXPECT_EQ(TextAsUtf8("\xc0\xaf"), "À¯");            // an overlong form
    EXPECT_EQ(TextAsUtf8("\xed\xa0\x80"), "í\xc2\xa0€"); // a surrogate
    EXPECT_EQ(TextAsUtf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}

} // namespace
