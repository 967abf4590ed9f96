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

// Lines of files whose name gives their algorithm: SFV files (.sfv, with
// ; comments and the CRC last), and xxhsum's .xxh128 files, whose 32 digits
// are XXH3-128 rather than MD5.
TEST(ChecksumLineOfANamedFile, ReadsTheFormsOfThatFile)
{
    const HashAlgorithmId Crc = CRC32CatalogueId;
    const struct {
        const char* what;
        std::string line;
        const char* file; // the checksum file's name
        LineKind kind;
        HashAlgorithmId algorithm;
        std::string digest;
        std::string name;
    } cases[] = {
        {"cksfv", "a 352441C2", "a.sfv", LineKind::Entry, Crc, "352441c2", "a"},
        {"blanks in the name", "Urlaub 2024/bild 01.jpg cbf43926", "a.sfv", LineKind::Entry, Crc, "cbf43926",
         "Urlaub 2024/bild 01.jpg"},
        {"aligned CRCs", "kurz.rar      CBF43926  ", "a.sfv", LineKind::Entry, Crc, "cbf43926", "kurz.rar"},
        {"Windows folders", "CD1\\track 01.flac 00000000", "a.sfv", LineKind::Entry, Crc, "00000000", "CD1/track 01.flac"},
        {"hex name, CRC last", "deadbeef  cafebabe", "a.sfv", LineKind::Entry, Crc, "cafebabe", "deadbeef"},
        {"comment", "; Generated by cksfv v1.3.15", "a.sfv", LineKind::Blank, 0, "", ""},
        {"indented comment", "  ;", "a.sfv", LineKind::Blank, 0, "", ""},
        {"no name", "352441C2", "a.sfv", LineKind::NotUnderstood, 0, "", ""},
        {"CRC of seven digits", "a 352441C", "a.sfv", LineKind::NotUnderstood, 0, "", ""},
        {"GNU line in an SFV file", Md5A + "  a", "a.sfv", LineKind::Entry, MD5AlgorithmId, Md5A, "a"},
        {"SFV line elsewhere", "a 352441C2", "a.txt", LineKind::NotUnderstood, 0, "", ""},
        {"SFV line in a CRC32SUMS file", "a 352441C2", "CRC32SUMS", LineKind::NotUnderstood, 0, "", ""},
        {"SFV in any case", "a 352441C2", "A.SFV", LineKind::Entry, Crc, "352441c2", "a"},
        {"semicolon elsewhere", "; a 352441C2", "a.txt", LineKind::NotUnderstood, 0, "", ""},
        {"xxhsum -H2", "06b05ab6733a618578af5f94892f3950  a", "a.xxh128", LineKind::Entry,
         XXH3_128CatalogueId, "06b05ab6733a618578af5f94892f3950", "a"},
        {"xxhsum -H2, unnamed", "06b05ab6733a618578af5f94892f3950  a", "a.txt", LineKind::Entry, MD5AlgorithmId,
         "06b05ab6733a618578af5f94892f3950", "a"},
        {"MD5 line in an .xxh3 file", Md5A + "  a", "a.xxh3", LineKind::Entry, MD5AlgorithmId, Md5A, "a"},
        {"xxhsum -H3", "XXH3 (a b) = 78af5f94892f3950", "a.txt", LineKind::Entry, XXH3_64CatalogueId, "78af5f94892f3950",
         "a b"},
        {"xxhsum -H2 --tag", "XXH128 (a) = 06b05ab6733a618578af5f94892f3950", "a.txt", LineKind::Entry,
         XXH3_128CatalogueId, "06b05ab6733a618578af5f94892f3950", "a"},
        {"16 digits are XXH3", "78af5f94892f3950  a", "a.txt", LineKind::Entry, XXH3_64CatalogueId, "78af5f94892f3950",
         "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChecksumLine read = ReadChecksumLine(c.line, UntaggedDigestsOfFile(c.file));
        EXPECT_EQ(read.kind, c.kind);
        EXPECT_EQ(read.entry.algorithm, c.algorithm);
        EXPECT_EQ(Hex(read.entry), c.digest);
        EXPECT_EQ(read.entry.name, c.name);
    }
}

TEST(AlgorithmOfChecksumFileName, IsTheExtensionOrWhatComesBeforeSums)
{
    const struct {
        const char* name;
        HashAlgorithmId algorithm;
    } cases[] = {
        {"/a/b.sfv", CRC32CatalogueId},     {"B.SFV", CRC32CatalogueId},     {"x.xxh3", XXH3_64CatalogueId},
        {"x.xxh128", XXH3_128CatalogueId},  {"C:\\d\\e.sha256", SHA256AlgorithmId}, {"SHA256SUMS", SHA256AlgorithmId},
        {"/iso/SHA512SUMS", SHA512AlgorithmId}, {"liste.txt", 0},          {"SUMS", 0},
        {"a.sfv/liste", 0},                 {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AlgorithmOfChecksumFileName(c.name), c.algorithm) << c.name;
}

TEST(WriteChecksumLine, WritesXxh3WithItsTagAsXxhsumDoes)
{
    for (const char* name : {"a b", "back\\slash"}) {
        ChecksumEntry entry;
        ASSERT_TRUE(ReadHexDigest("78AF5F94892F3950", entry));
        entry.algorithm = XXH3_64CatalogueId;
        entry.name = name;
        const std::string line = WriteChecksumLine(entry);
        EXPECT_EQ(line, entry.name == "a b" ? "XXH3 (a b) = 78af5f94892f3950\n"
                                            : "\\XXH3 (back\\\\slash) = 78af5f94892f3950\n");
        EXPECT_EQ(ReadChecksumLine(line.substr(0, line.size() - 1)).entry, entry);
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
    // The report's own first line comes before the file's name.
    EXPECT_EQ((UntaggedDigests{MD5AlgorithmId, MD5AlgorithmId, XXH3_128CatalogueId}).Resolve(16), XXH3_128CatalogueId);
    EXPECT_EQ((UntaggedDigests{MD5AlgorithmId, 0, XXH3_128CatalogueId}).Resolve(8), XXH3_64CatalogueId);
    // A file is read as an SFV file only under that name.
    EXPECT_TRUE(UntaggedDigestsOfFile("/a/B.Sfv").sfv);
    EXPECT_FALSE(UntaggedDigestsOfFile("x.crc32").sfv);
    EXPECT_FALSE(UntaggedDigestsOfFile("sfv").sfv);
    EXPECT_FALSE(UntaggedDigestsOfFile("a.sfv/SUMS", CRC32CatalogueId).sfv);
    EXPECT_EQ(UntaggedDigestsOfFile("x.crc32", SHA1AlgorithmId).byFileName, CRC32CatalogueId);
    EXPECT_EQ(UntaggedDigestsOfFile("x.crc32", SHA1AlgorithmId).chosen, SHA1AlgorithmId);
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
