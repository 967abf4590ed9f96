// hashwerte run in the test's own process, on every system (under Wine for
// Windows): the bytes of both streams and the exit status for a table of
// command lines, written out as md5sum writes them. check_hashwerte.sh
// compares the real program with md5sum itself.

#include "cli/hashwerte.h"
#include "cli/progressline.h"

#include "hash/hashunits.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class TextConsole : public Console {
public:
    explicit TextConsole(std::string input = {}, std::size_t outLimit = std::string::npos)
        : input_(std::move(input)), outLimit_(outLimit)
    {
    }
    bool Out(std::string_view bytes) override
    {
        ++writes;
        if (out.size() + bytes.size() > outLimit_)
            return false;
        out += bytes;
        return true;
    }
    void Err(std::string_view bytes) override { err += bytes; }
    bool ErrIsTerminal() const override { return false; }
    std::int64_t In(void* buffer, std::size_t count) override
    {
        const std::size_t n = std::min(count, input_.size() - taken_);
        std::memcpy(buffer, input_.data() + taken_, n);
        taken_ += n;
        return static_cast<std::int64_t>(n);
    }
    std::string InError() const override { return {}; }

    std::string out;
    std::string err;
    std::size_t writes = 0;

private:
    std::string input_;
    std::size_t taken_ = 0;
    std::size_t outLimit_;
};

constexpr const char* AbcMD5 = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* EmptyMD5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* AbcSHA256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* AbcSHA1 = "a9993e364706816aba3e25717850c26c9cd0d89d";

// A name with a backslash: on Windows the backslash parts the path, so there
// the name is one of a file in a folder.
#ifdef _WIN32
const std::string Backslash = "folder\\z";
const std::string BackslashEscaped = "folder\\\\z";
#else
const std::string Backslash = "back\\slash";
const std::string BackslashEscaped = "back\\\\slash";
#endif

class HashwerteTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
        previous_ = fs::current_path();
        fs::current_path(dir_);
        Write("abc", "abc");
        Write("empty", "");
#ifndef _WIN32
        Write(Backslash, "abc");
#endif
        fs::create_directories("folder/sub");
        fs::create_directories("folder/.hidden");
        Write("folder/z", "abc");
        Write("folder/sub/y", "");
        Write("folder/.hidden/x", "abc");
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        TempFolderTest::TearDown();
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(PathOfUtf8(name), std::ios::binary) << bytes;
    }

    fs::path previous_;
};

struct Case {
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int status;
};

std::string S(const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    return std::string(a) + b + c + d;
}

const std::string Try = "Try 'hashwerte --help' for more information.\n";

TEST_F(HashwerteTest, WritesWhatMd5sumWrites)
{
    const std::string z(1, '\0');
    const Case cases[] = {
        {{"abc", "empty"}, S(AbcMD5, "  abc\n", EmptyMD5, "  empty\n"), "", 0},
        {{"-b", "abc"}, S(AbcMD5, " *abc\n"), "", 0},
        {{"-bt", "abc"}, S(AbcMD5, "  abc\n"), "", 0},
        {{"--tag", "abc"}, S("MD5 (abc) = ", AbcMD5, "\n"), "", 0},
        {{"-a", "SHA-256", "abc"}, S(AbcSHA256, "  abc\n"), "", 0},
        {{"--algorithm=sha256", "abc"}, S(AbcSHA256, "  abc\n"), "", 0},
        {{"-asha1", "--tag", "abc"}, S("SHA1 (abc) = ", AbcSHA1, "\n"), "", 0},
        {{"--alg", "Sha1", "abc"}, S(AbcSHA1, "  abc\n"), "", 0},
        {{Backslash}, S("\\", AbcMD5, "  ") + BackslashEscaped + "\n", "", 0},
        {{"--tag", Backslash}, "\\MD5 (" + BackslashEscaped + ") = " + AbcMD5 + "\n", "", 0},
        {{"-z", Backslash, "abc"}, S(AbcMD5, "  ") + Backslash + z + AbcMD5 + "  abc" + z, "", 0},
        {{"--", "-b"}, "", "hashwerte: -b: No such file or directory\n", 1},
        {{"abc", "missing", "folder", "empty"}, S(AbcMD5, "  abc\n", EmptyMD5, "  empty\n"),
         "hashwerte: missing: No such file or directory\nhashwerte: folder: Is a directory\n", 1},
        {{"a b"}, "", "hashwerte: 'a b': No such file or directory\n", 1},
        {{"-r", "folder", "abc"},
         S(AbcMD5, "  folder/.hidden/x\n", EmptyMD5, "  folder/sub/y\n") + AbcMD5 + "  folder/z\n" + AbcMD5 + "  abc\n",
         "", 0},
        {{"-x"}, "", "hashwerte: invalid option -- 'x'\n" + Try, 1},
        {{"--nosuch"}, "", "hashwerte: unrecognized option '--nosuch'\n" + Try, 1},
        {{"--s"}, "", "hashwerte: option '--s' is ambiguous; possibilities: '--status' '--strict'\n" + Try, 1},
        {{"--tag=1"}, "", "hashwerte: option '--tag' doesn't allow an argument\n" + Try, 1},
        {{"-a"}, "", "hashwerte: option requires an argument -- 'a'\n" + Try, 1},
        {{"-a", "md4", "abc"}, "", "hashwerte: invalid argument 'md4' for '--algorithm'\n" + Try, 1},
        {{"-j", "0", "abc"}, "", "hashwerte: invalid number of jobs: '0'\n" + Try, 1},
        {{"--tag", "-t", "abc"}, "", "hashwerte: --tag does not support --text mode\n" + Try, 1},
        {{"--quiet", "abc"}, "", "hashwerte: the --quiet option is meaningful only when verifying checksums\n" + Try, 1},
        {{"-c", "-z"}, "", "hashwerte: the --zero option is not supported when verifying checksums\n" + Try, 1},
        {{"-c", "--tag"}, "", "hashwerte: the --tag option is meaningless when verifying checksums\n" + Try, 1},
        {{"-c", "-b"}, "", "hashwerte: the --binary and --text options are meaningless when verifying checksums\n" + Try, 1},
    };
    for (const Case& c : cases) {
        TextConsole console;
        const std::atomic<bool> stop{false};
        const int status = RunHashwerte(c.arguments, console, stop);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(console.out, c.out) << shown;
        EXPECT_EQ(console.err, c.err) << shown;
        EXPECT_EQ(status, c.status) << shown;
    }
}

// Every algorithm of the catalogue by the names its own tools go by, each
// line as b3sum, openssl dgst, Python's zlib and xxhsum give it for "abc".
TEST_F(HashwerteTest, TakesEveryAlgorithmByItsToolsName)
{
    const Case cases[] = {
        {{"-a", "blake3", "abc"}, "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85  abc\n", "", 0},
        {{"-a", "BLAKE2b", "abc"},
         "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d1"
         "7d87c5392aab792dc252d5de4533cc9518d38aa8dbf1925ab92386edd4009923  abc\n", "", 0},
        {{"-a", "sha3-256", "abc"}, "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532  abc\n", "", 0},
        {{"-a", "SHA3-512", "abc"},
         "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e"
         "10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0  abc\n", "", 0},
        {{"-a", "crc32", "abc"}, "352441c2  abc\n", "", 0},
        {{"-a", "xxh3", "abc"}, "78af5f94892f3950  abc\n", "", 0},
        {{"-a", "xxh128", "abc"}, "06b05ab6733a618578af5f94892f3950  abc\n", "", 0},
        {{"-a", "XXH3-128", "--tag", "abc"}, "XXH128 (abc) = 06b05ab6733a618578af5f94892f3950\n", "", 0},
        {{"-a", "sha3", "abc"}, "", "hashwerte: invalid argument 'sha3' for '--algorithm'\n" + Try, 1},
    };
    for (const Case& c : cases) {
        TextConsole console;
        const std::atomic<bool> stop{false};
        const int status = RunHashwerte(c.arguments, console, stop);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(console.out, c.out) << shown;
        EXPECT_EQ(console.err, c.err) << shown;
        EXPECT_EQ(status, c.status) << shown;
    }
}

// A folder's files come in the order a file manager lists them, not in byte order.
TEST_F(HashwerteTest, WalksFoldersInTheFileManagersOrder)
{
    fs::create_directories("bilder");
    for (const char* name : {"bild 10", "bild 2", "Bild 3", "apfel"})
        Write(std::string("bilder/") + name, "");
    TextConsole console;
    const std::atomic<bool> stop{false};
    EXPECT_EQ(RunHashwerte({"-r", "bilder"}, console, stop), 0);
    EXPECT_EQ(console.out, S(EmptyMD5, "  bilder/apfel\n", EmptyMD5, "  bilder/bild 2\n") +
                               S(EmptyMD5, "  bilder/Bild 3\n", EmptyMD5, "  bilder/bild 10\n"));
}

TEST_F(HashwerteTest, ChecksWhatChecksumFilesList)
{
    Write("good.md5", S(AbcMD5, "  abc\n", EmptyMD5, " *empty\r\n") + "\\" + AbcMD5 + "  " + BackslashEscaped + "\n");
    Write("mixed.md5", S(EmptyMD5, "  abc\n", "junk\n\n# comment\n", AbcMD5) + "  missing\n" + AbcMD5 +
                           "  folder\n" + AbcMD5 + "  abc\n");
    Write("tags.sha", S("SHA256 (abc) = ", AbcSHA256, "\nMD5 (empty) = ", EmptyMD5) + "\n");
    Write("zero.md5", S(AbcMD5, "  abc") + std::string(1, '\0') + EmptyMD5 + "  empty" + std::string(1, '\0'));
    Write("junk.md5", "nothing\n");
    // The window's report: a header, then the digests (grouped or not) in
    // the column before the names.
    Write("report.txt", "Ermittlung der MD5 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                        "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                        "  \r\n"
                        "Hashwerte                                    Dateiname\r\n"
                        "  \r\n"
                        "9001 5098 3CD2 4FB0 D696 3F7D 28E1 7F72      abc\r\n"
                        "d41d8cd98f00b204e9800998ecf8427e             empty\r\n");
    Write("gone.md5", S(AbcMD5, "  missing\n"));
    const std::string summary = "hashwerte: WARNING: 1 line is improperly formatted\n"
                                "hashwerte: WARNING: 2 listed files could not be read\n"
                                "hashwerte: WARNING: 1 computed checksum did NOT match\n";
    const std::string failures = "hashwerte: missing: No such file or directory\nhashwerte: folder: Is a directory\n";
    const Case cases[] = {
        {{"-c", "good.md5"}, "abc: OK\nempty: OK\n" + Backslash + ": OK\n", "", 0},
        {{"-c", "mixed.md5"}, "abc: FAILED\nmissing: FAILED open or read\nfolder: FAILED open or read\nabc: OK\n",
         failures + summary, 1},
        {{"-c", "--quiet", "mixed.md5"}, "abc: FAILED\nmissing: FAILED open or read\nfolder: FAILED open or read\n",
         failures + summary, 1},
        {{"-c", "--status", "mixed.md5"}, "", failures, 1},
        {{"-c", "-w", "mixed.md5"}, "abc: FAILED\nmissing: FAILED open or read\nfolder: FAILED open or read\nabc: OK\n",
         "hashwerte: mixed.md5: 2: improperly formatted MD5 checksum line\n" + failures + summary, 1},
        {{"-c", "--ignore-missing", "mixed.md5"}, "abc: FAILED\nfolder: FAILED open or read\nabc: OK\n",
         "hashwerte: folder: Is a directory\nhashwerte: WARNING: 1 line is improperly formatted\n"
         "hashwerte: WARNING: 1 listed file could not be read\nhashwerte: WARNING: 1 computed checksum did NOT match\n",
         1},
        {{"-c", "--ignore-missing", "gone.md5"}, "", "hashwerte: gone.md5: no file was verified\n", 1},
        {{"-c", "tags.sha"}, "abc: OK\nempty: OK\n", "", 0},
        {{"-c", "report.txt"}, "abc: OK\nempty: OK\n", "", 0},
        {{"-c", "-a", "sha256", "tags.sha"}, "abc: OK\n", "hashwerte: WARNING: 1 line is improperly formatted\n", 0},
        {{"-c", "--strict", "-a", "sha256", "tags.sha"}, "abc: OK\n",
         "hashwerte: WARNING: 1 line is improperly formatted\n", 1},
        {{"-c", "zero.md5"}, "abc: OK\nempty: OK\n", "", 0},
        {{"-c", "junk.md5", "nosuch.md5", "good.md5"}, "abc: OK\nempty: OK\n" + Backslash + ": OK\n",
         "hashwerte: junk.md5: no properly formatted checksum lines found\n"
         "hashwerte: nosuch.md5: No such file or directory\n",
         1},
    };
    for (const Case& c : cases) {
        TextConsole console;
        const std::atomic<bool> stop{false};
        const int status = RunHashwerte(c.arguments, console, stop);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(console.out, c.out) << shown;
        EXPECT_EQ(console.err, c.err) << shown;
        EXPECT_EQ(status, c.status) << shown;
    }
}

TEST_F(HashwerteTest, ReadsStandardInputInItsTurn)
{
    const struct {
        std::vector<std::string> arguments;
        std::string out;
    } cases[] = {
        {{}, S(AbcMD5, "  -\n")},
        {{"empty", "-", "-"}, S(EmptyMD5, "  empty\n", AbcMD5, "  -\n") + EmptyMD5 + "  -\n"},
        {{"-c"}, "abc: OK\n"},
    };
    for (const auto& c : cases) {
        TextConsole console(c.arguments.empty() ? "abc" : c.arguments[0] == "-c" ? S(AbcMD5, "  abc\n") : "abc");
        const std::atomic<bool> stop{false};
        EXPECT_EQ(RunHashwerte(c.arguments, console, stop), 0);
        EXPECT_EQ(console.out, c.out);
    }
}

TEST_F(HashwerteTest, StopsWhenInterruptedOrWhenOutputIsClosed)
{
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back("abc");
    {
        TextConsole console;
        const std::atomic<bool> stop{true};
        EXPECT_EQ(RunHashwerte(many, console, stop), 130);
        EXPECT_EQ(console.out, "");
    }
    {
        // The reader of a pipe left after the first piece: nothing more is
        // written and nothing is said.
        TextConsole console({}, 10);
        const std::atomic<bool> stop{false};
        RunHashwerte(many, console, stop);
        EXPECT_EQ(console.writes, 1u);
        EXPECT_EQ(console.err, "");
    }
}

TEST(ProgressText, TellsFilesBytesRateAndTimeLeft)
{
    JobProgress progress;
    progress.filesDone = 3;
    progress.filesTotal = 10;
    progress.bytesDone = 500000000;
    progress.bytesTotal = 2000000000;
    EXPECT_EQ(ProgressText(progress, 2.0), "3 von 10 Dateien, 0,5 von 2,0 GB, 250 MB/s, noch 0:06");
    progress.bytesDone = 5000000;
    progress.bytesTotal = 5000000;
    EXPECT_EQ(ProgressText(progress, 1.0), "3 von 10 Dateien, 5,0 von 5,0 MB, 5 MB/s");
}

} // namespace
