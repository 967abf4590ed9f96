#include "hash/qorhash.h"
#include "md5sum.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileMD5Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qorhash-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& content)
    {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path dir_;
};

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
    EXPECT_EQ(digest, "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(FileMD5Test, WhatCannotBeDigestedGivesTheEmptyText)
{
    EXPECT_EQ(FileMD5((dir_ / "missing").string()), "");
    EXPECT_EQ(FileMD5(""), "");
    EXPECT_EQ(FileMD5(dir_.string()), "");            // a folder
    EXPECT_EQ(FileMD5("/dev/null"), "");              // a device
    EXPECT_EQ(FileMD5((dir_ / "missing" / "x").string()), "");
}

// Opening a FIFO for reading would wait for a writer forever; it is refused at
// once instead. (A hang here fails the test by its CTest time-out.)
TEST_F(FileMD5Test, FifoIsRefusedWithoutBlocking)
{
    const auto path = (dir_ / "fifo").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(FileMD5(path), "");
}

TEST_F(FileMD5Test, FileHeldOpenForWritingIsStillRead)
{
    const auto path = Write("open", "abc");
    std::ofstream writer(path, std::ios::app);
    ASSERT_TRUE(writer.is_open());
    EXPECT_EQ(FileMD5(path), "900150983CD24FB0D6963F7D28E17F72");
}

// Paths are opened as given, not cut to 255 characters first.
TEST_F(FileMD5Test, PathLongerThan255CharactersIsDigested)
{
    fs::path deep = dir_;
    while (deep.string().size() < 300)
        deep /= std::string(40, 'd');
    fs::create_directories(deep);
    const auto path = (deep / "file.txt").string();
    std::ofstream(path) << "abc";
    ASSERT_GT(path.size(), 255u);
    EXPECT_EQ(FileMD5(path), "900150983CD24FB0D6963F7D28E17F72");
}

// Reads that fail through a reader of our own.
int g_calls = 0;
int g_failFrom = 0;  // calls from this one on fail...
int g_failCount = 0; // ...this many times

std::int64_t FlakyRead(int fd, void* buffer, std::size_t count, std::int64_t offset)
{
    const int call = g_calls++;
    if (call >= g_failFrom && call < g_failFrom + g_failCount) {
        errno = EIO;
        return -1;
    }
    return ::pread(fd, buffer, count, offset);
}

TEST_F(FileMD5Test, ReadErrorsAreRetriedAndAPersistentOneGivesNoDigest)
{
    const auto path = Write("big", std::string(5 * 16384 + 100, 'q'));
    const auto expected = Md5sumOfFile(path);

    struct Case {
        int failFrom, failCount;
        const char* what;
        bool digested;
    };
    const Case cases[] = {
        {0, 0, "no failure", true},
        {2, 1, "one failure mid-file is retried", true},
        {2, 2, "two in a row are retried", true},
        {2, 3, "a read that keeps failing gives up", false},
        {0, 1000, "every read fails", false},
    };
    for (const auto& c : cases) {
        g_calls = 0;
        g_failFrom = c.failFrom;
        g_failCount = c.failCount;
        EXPECT_EQ(FileMD5(path, FlakyRead), c.digested ? expected : "") << c.what;
    }
}

// A sparse file over 4 GiB: sizes and positions are 64-bit and the whole file
// is digested. Takes a few seconds; compared with md5sum.
TEST_F(FileMD5Test, SparseFileOver4GiBAgreesWithMd5sum)
{
    const auto path = (dir_ / "sparse").string();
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
    EXPECT_EQ(FileMD5(path), Md5sumOfFile(path));
}

} // namespace
