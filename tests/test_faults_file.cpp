// FileMD5 on files that change under it: files that shrink, grow or vanish
// while they are read, reads that deliver less than the size promised, and a
// second thread rewriting the file. The digest must end and cover exactly the
// bytes that were read.

#include "hash/qorhash.h"
#include "md5sum.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

// The byte at `offset` of every test file, so a file cut or extended at any
// point still holds the same bytes where it overlaps.
char PatternByte(std::size_t offset)
{
    return static_cast<char>((offset * 131 + offset / 4096) & 0xFF);
}

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = PatternByte(i);
    return bytes;
}

// What md5sum says about `content`, in upper case as FileMD5 answers.
std::string Md5sumOf(const fs::path& folder, const std::string& content)
{
    const auto path = folder / "md5sum-input";
    std::ofstream(path, std::ios::binary) << content;
    return Md5sumOfFile(Utf8(path));
}

// The reader handed to FileMD5. After read number `changeAfter` (counting from
// 1) it does `change` to the file on disk; it counts what it delivered, and
// refuses to go on (failing its reads) once it has been called far more often
// than any sound reading of these small files needs, so a reading that does not
// end shows up as a test failure rather than a hang.
struct Reader {
    Reader(fs::path file, int after, std::function<void(const fs::path&)> what)
        : path(std::move(file)), changeAfter(after), change(std::move(what))
    {
    }
    fs::path path;
    int changeAfter;
    std::function<void(const fs::path&)> change;
    std::string delivered;
    int calls = 0;
    bool runaway = false;
};
Reader* g_reader = nullptr;
constexpr int RunawayCalls = 10000;

std::int64_t WatchedRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    Reader& reader = *g_reader;
    if (++reader.calls > RunawayCalls) {
        reader.runaway = true;
        return ReadFailed;
    }
    const auto got = SystemFileRead(file, buffer, count, offset);
    if (got > 0)
        reader.delivered.append(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
    if (reader.calls == reader.changeAfter)
        reader.change(reader.path);
    return got;
}

class FaultsFileTest : public TempFolderTest {
protected:
    void TearDown() override
    {
        g_reader = nullptr;
        TempFolderTest::TearDown();
    }

    fs::path WritePattern(const char* name, std::size_t size)
    {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << Pattern(size);
        return path;
    }
};

void ResizeTo(const fs::path& path, std::size_t size)
{
    const auto old = fs::file_size(path);
    if (size <= old) {
        fs::resize_file(path, size);
        return;
    }
    std::ofstream(path, std::ios::binary | std::ios::app) << Pattern(size).substr(old);
}

constexpr std::size_t Chunk = 16384;

// The file changes size between two reads; the size is looked at afresh before
// every read, so the digest covers what stood in the file at each read.
TEST_F(FaultsFileTest, FileThatChangesSizeWhileReadIsDigestedAsRead)
{
    struct Case {
        const char* what;
        std::size_t size;
        int changeAfter;
        std::size_t newSize;
        std::size_t digested; // bytes the digest must cover
    };
    const Case cases[] = {
        {"shrinks behind the read position", 5 * Chunk + 100, 2, 20000, 2 * Chunk},
        {"shrinks into the next chunk", 5 * Chunk + 100, 2, 2 * Chunk + 7232, 2 * Chunk + 7232},
        {"shrinks to nothing after the first read", 5 * Chunk + 100, 1, 0, Chunk},
        {"shrinks to a chunk boundary", 5 * Chunk + 100, 1, 3 * Chunk, 3 * Chunk},
        {"grows after the first read", 3 * Chunk, 1, 12 * Chunk + 5, 12 * Chunk + 5},
        {"grows during its last read", 2 * Chunk + 10, 3, 4 * Chunk, 4 * Chunk},
        {"one byte grows to several chunks", 1, 1, 3 * Chunk + 1, 3 * Chunk + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reader reader{WritePattern("changing", c.size), c.changeAfter,
                      [&c](const fs::path& path) { ResizeTo(path, c.newSize); }};
        g_reader = &reader;
        const std::string digest = FileMD5(Utf8(reader.path), WatchedRead);
        EXPECT_FALSE(reader.runaway);
        EXPECT_EQ(reader.delivered.size(), c.digested);
        EXPECT_EQ(digest, Md5sumOf(dir_, Pattern(c.digested)));
    }
}

// A file deleted between two reads is still open, so its bytes remain
// readable to the end: the digest is that of the whole file. (On Windows the
// deletion succeeds only because the file is opened sharing deletion.)
TEST_F(FaultsFileTest, FileDeletedWhileReadIsDigestedWhole)
{
    Reader reader{WritePattern("deleted", 4 * Chunk + 3), 1, [](const fs::path& path) { fs::remove(path); }};
    g_reader = &reader;
    EXPECT_EQ(FileMD5(Utf8(reader.path), WatchedRead), Md5sumOf(dir_, Pattern(4 * Chunk + 3)));
    EXPECT_FALSE(fs::exists(reader.path));
    EXPECT_FALSE(reader.runaway);
}

// Reads that report the end (0 bytes, no error) while the size still promises
// more must end the reading, not repeat it forever.
std::int64_t EndTooEarly(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    if (++g_reader->calls > RunawayCalls) {
        g_reader->runaway = true;
        return ReadFailed;
    }
    if (offset >= static_cast<std::int64_t>(Chunk))
        return 0;
    return SystemFileRead(file, buffer, count, offset);
}

TEST_F(FaultsFileTest, EndBeforeTheSizeSaidEndsTheReading)
{
    Reader reader{WritePattern("short", 3 * Chunk), 0, nullptr};
    g_reader = &reader;
    const std::string digest = FileMD5(Utf8(reader.path), EndTooEarly);
    EXPECT_FALSE(reader.runaway) << "FileMD5 kept reading past an end of file";
    // Either the bytes that could be read or no digest; never a wrong-length text.
    EXPECT_TRUE(digest.empty() || digest == Md5sumOf(dir_, Pattern(Chunk))) << digest;
}

// A second thread rewrites the file at other lengths while it is digested
// again and again: every digest ends and is 32 hexadecimal digits, and once
// the writer stops the digest is that of the file as it stands.
TEST_F(FaultsFileTest, FileRewrittenByAnotherThreadAlwaysGivesADigest)
{
    const auto path = WritePattern("rewritten", 8 * Chunk);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (std::size_t round = 0; !stop; ++round) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << Pattern((round * 7919) % (10 * Chunk));
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 200; ++i) {
        const std::string digest = FileMD5(Utf8(path));
        ASSERT_EQ(digest.size(), 32u) << "round " << i;
        ASSERT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digest;
    }
    stop = true;
    writer.join();
    std::ifstream in(path, std::ios::binary);
    const std::string final(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(FileMD5(Utf8(path)), Md5sumOf(dir_, final));
}

} // namespace
