// FileMD5 on every system: what it digests, what it refuses, and how it reads.
// Cases whose subject only one system has are in test_qorhash_posix.cpp and
// test_qorhash_windows.cpp.

#include "hash/qorhash.h"
#include "md5sum.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FileMD5Test : public TempFolderTest {
protected:
    std::string Write(const std::string& utf8Name, const std::string& content)
    {
        const fs::path path = dir_ / PathOfUtf8(utf8Name);
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }
};

constexpr const char* DigestOfAbc = "900150983CD24FB0D6963F7D28E17F72";

TEST_F(FileMD5Test, EmptyFileGivesTheDigestOfTheEmptyMessage)
{
    EXPECT_EQ(FileMD5(Write("empty", "")), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(FileMD5Test, ChunkBoundariesAgreeWithMd5sum)
{
    for (std::size_t size : {1u, 16383u, 16384u, 16385u, 3u * 16384u + 7u}) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7 + 3);
        const auto path = Write("data" + std::to_string(size), content);
        EXPECT_EQ(FileMD5(path), Md5sumOfFile(path)) << size;
    }
}

TEST_F(FileMD5Test, ResultIs32UpperCaseHexDigits)
{
    const auto digest = FileMD5(Write("abc", "abc"));
    EXPECT_EQ(digest, DigestOfAbc);
    EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(FileMD5Test, WhatCannotBeDigestedGivesTheEmptyText)
{
    EXPECT_EQ(FileMD5(Utf8(dir_ / "missing")), "");
    EXPECT_EQ(FileMD5(""), "");
    EXPECT_EQ(FileMD5(Utf8(dir_)), ""); // a folder
    EXPECT_EQ(FileMD5(Utf8(dir_ / "missing" / "x")), "");
}

// Names are UTF-8 inside the program on every system; names with characters
// outside any one ANSI code page (Greek, Chinese, an emoji) open as well as
// umlauts do.
TEST_F(FileMD5Test, NamesBeyondTheAnsiCodePageAreDigested)
{
    const char* names[] = {
        "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F.txt",      // äöüß
        "\xCE\xB1\xCE\xB2\xCE\xB3.txt",              // αβγ
        "\xE4\xB8\xAD\xE6\x96\x87.txt",              // 中文
        "\xF0\x9F\x98\x80.txt",                      // 😀, outside the 16-bit plane
        "\xE2\x82\xAC \xCE\xA9 \xE4\xB8\xAD.txt",    // € Ω 中
    };
    for (const char* name : names)
        EXPECT_EQ(FileMD5(Write(name, "abc")), DigestOfAbc) << name;
}

TEST_F(FileMD5Test, RelativeNameIsOpenedFromTheCurrentFolder)
{
    Write("relative.txt", "abc");
    const fs::path saved = fs::current_path();
    fs::current_path(dir_);
    const std::string digest = FileMD5("relative.txt");
    fs::current_path(saved);
    EXPECT_EQ(digest, DigestOfAbc);
}

TEST_F(FileMD5Test, FileHeldOpenForWritingIsStillRead)
{
    const auto path = Write("open", "abc");
    std::ofstream writer(PathOfUtf8(path), std::ios::app);
    ASSERT_TRUE(writer.is_open());
    EXPECT_EQ(FileMD5(path), DigestOfAbc);
}

// Paths are opened as given, not cut to 255 characters first, and past the
// classic 260-character limit of Windows too.
TEST_F(FileMD5Test, PathLongerThan260CharactersIsDigested)
{
    fs::path deep = dir_;
    while (deep.native().size() < 300)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    const auto path = Utf8(deep / "file.txt");
    std::ofstream(deep / "file.txt") << "abc";
    ASSERT_GT(path.size(), 260u);
    EXPECT_EQ(FileMD5(path), DigestOfAbc);
}

// Readers of our own that stand for the system's read.

// Delivers `g_claimed` from the start whatever file it is given, in pieces of
// at most 4096 bytes as kernel files deliver them, then the end.
std::string g_claimed;

std::int64_t ContentRead(NativeFile, void* buffer, std::size_t count, std::int64_t offset)
{
    const auto at = static_cast<std::size_t>(offset);
    if (at >= g_claimed.size())
        return 0;
    const std::size_t n = std::min({count, std::size_t{4096}, g_claimed.size() - at});
    std::memcpy(buffer, g_claimed.data() + at, n);
    return static_cast<std::int64_t>(n);
}

// A file is read until a read finds nothing, not to the size it claims: kernel
// files claim 0 bytes (/proc) or 4096 (/sys) whatever they hold.
TEST_F(FileMD5Test, FileIsReadUntilTheEndNotToItsClaimedSize)
{
    const auto file = Write("claims-nothing", "");
    for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{3 * 16384 + 5}}) {
        g_claimed.assign(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            g_claimed[i] = static_cast<char>(i * 13 + size);
        EXPECT_EQ(FileMD5(file, ContentRead), Md5sumOfFile(Write("expected", g_claimed))) << size;
    }
}

// Reads that fail at chosen calls and pass to the system otherwise. A call
// count far beyond what these small files need marks a reading that would not
// end; the reader then gives up the test.
int g_calls = 0;
int g_failFrom = 0;  // calls from this one on fail...
int g_failCount = 0; // ...this many times...
std::int64_t g_failure = ReadFailed; // ...like this
bool g_runaway = false;
constexpr int RunawayCalls = 100000;

std::int64_t FlakyRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    const int call = g_calls++;
    if (call >= RunawayCalls) {
        g_runaway = true;
        return ReadFailed;
    }
    if (call >= g_failFrom && call < g_failFrom + g_failCount)
        return g_failure;
    return SystemFileRead(file, buffer, count, offset);
}

TEST_F(FileMD5Test, FailingReadsAreRetriedAndAPersistentFailureGivesNoDigest)
{
    const auto path = Write("big", std::string(5 * 16384 + 100, 'q'));
    const auto expected = Md5sumOfFile(path);

    struct Case {
        const char* what;
        int failFrom, failCount;
        std::int64_t failure;
        bool digested;
    };
    const Case cases[] = {
        {"no failure", 0, 0, ReadFailed, true},
        {"one failure mid-file is retried", 2, 1, ReadFailed, true},
        {"two in a row are retried", 2, 2, ReadFailed, true},
        {"a read that keeps failing gives up", 2, 3, ReadFailed, false},
        {"every read fails", 0, RunawayCalls, ReadFailed, false},
        {"data, then reads that keep failing (a file waiting for news)", 1, RunawayCalls, ReadFailed, false},
        {"interrupted reads are tried again", 2, 50, ReadInterrupted, true},
        {"a read interrupted for good ends", 2, RunawayCalls, ReadInterrupted, false},
        {"interrupted for good from the start", 0, RunawayCalls, ReadInterrupted, false},
    };
    for (const auto& c : cases) {
        g_calls = 0;
        g_failFrom = c.failFrom;
        g_failCount = c.failCount;
        g_failure = c.failure;
        g_runaway = false;
        EXPECT_EQ(FileMD5(path, FlakyRead), c.digested ? expected : "") << c.what;
        EXPECT_FALSE(g_runaway) << c.what << ": the reading did not end by itself";
    }
}

// A sparse file over 4 GiB: sizes and positions are 64-bit and the whole file
// is digested. Takes a few seconds; compared with md5sum.
TEST_F(FileMD5Test, SparseFileOver4GiBAgreesWithMd5sum)
{
    const auto path = dir_ / "sparse";
    {
        std::ofstream out(path, std::ios::binary);
        out << "head";
    }
    constexpr std::uintmax_t Size = (std::uintmax_t{1} << 32) + 12345;
    fs::resize_file(path, Size);
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(Size - 4));
        out << "tail";
    }
    ASSERT_EQ(fs::file_size(path), Size);
    EXPECT_EQ(FileMD5(Utf8(path)), Md5sumOfFile(Utf8(path)));
}

} // namespace
