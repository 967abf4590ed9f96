// FileMD5 on what only POSIX systems have: FIFOs, device nodes and the
// kernel's files under /proc and /sys, which claim a size that has nothing to
// do with what they hold.

#include "hash/qorhash.h"
#include "md5sum.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using FileMD5PosixTest = TempFolderTest;

TEST_F(FileMD5PosixTest, DeviceIsRefused)
{
    EXPECT_EQ(FileMD5("/dev/null"), "");
    EXPECT_EQ(FileMD5("/dev/zero"), ""); // would never end
}

// Opening a FIFO for reading would wait for a writer forever; it is refused at
// once instead. (A hang here fails the test by its CTest time-out.)
TEST_F(FileMD5PosixTest, FifoIsRefusedWithoutBlocking)
{
    const auto path = Utf8(dir_ / "fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(FileMD5(path), "");
}

// What the system's read delivered, recorded on its way to the digest.
std::string g_delivered;

std::int64_t RecordingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    const std::int64_t got = SystemFileRead(file, buffer, count, offset);
    if (got > 0)
        g_delivered.append(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
    return got;
}

std::string Md5sumOfContent(const fs::path& folder, const std::string& content)
{
    const auto path = folder / "md5sum-input";
    std::ofstream(path, std::ios::binary) << content;
    return Md5sumOfFile(Utf8(path));
}

// /proc files claim 0 bytes and hold text; some change from one read to the
// next (/proc/self/status is the reader's own), so the digest is compared
// with md5sum over exactly what was read, and the unchanging /proc/version
// with md5sum over the file itself.
TEST_F(FileMD5PosixTest, ProcFilesThatClaimNoSizeAreDigestedWhole)
{
    for (const char* file : {"/proc/version", "/proc/cpuinfo", "/proc/self/status"}) {
        std::error_code error;
        if (!fs::is_regular_file(file, error) || fs::file_size(file, error) != 0)
            GTEST_SKIP() << file << " is not a size-0 kernel file here";
        g_delivered.clear();
        const std::string digest = FileMD5(file, RecordingRead);
        EXPECT_FALSE(g_delivered.empty()) << file;
        EXPECT_EQ(digest, Md5sumOfContent(dir_, g_delivered)) << file;
    }
    EXPECT_EQ(FileMD5("/proc/version"), Md5sumOfFile("/proc/version"));
}

// sysfs promises 4096 bytes and delivers a line.
TEST_F(FileMD5PosixTest, KernelFileShorterThanItsSizeIsDigestedAsRead)
{
    const fs::path file = "/sys/devices/system/cpu/online";
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) != 4096)
        GTEST_SKIP() << file << " is not a 4096-byte sysfs file here";
    std::string content;
    {
        std::ifstream in(file, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_LT(content.size(), 4096u);
    EXPECT_EQ(FileMD5(file.string()), Md5sumOfContent(dir_, content));
}

} // namespace
