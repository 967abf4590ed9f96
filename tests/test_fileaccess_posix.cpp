// FileAccess on what only POSIX systems have: FIFOs, devices, sockets, files
// the user may not read, and disks sysfs describes.

#include "platform/fileaccess.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using FileAccessPosixTest = TempFolderTest;

// None of these may block the opening thread. (A hang fails by the CTest
// time-out.)
TEST_F(FileAccessPosixTest, FifosDevicesAndSocketsAreNotFiles)
{
    const std::string fifo = Utf8(dir_ / "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socketName = Utf8(dir_ / "socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    socketName.copy(address.sun_path, socketName.size());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    FileSurvey survey;
    for (const std::string& name : {fifo, socketName, std::string("/dev/null"), std::string("/dev/zero")}) {
        DigestFile file;
        EXPECT_EQ(file.Open(name), OpenResult::NotAFile) << name;
        const FileFacts facts = survey.LookUp(name);
        EXPECT_TRUE(facts.found) << name;
        EXPECT_FALSE(facts.plain) << name;
    }
    ::close(listener);
}

// Root reads any file, so the open runs in a child process as the user
// nobody when the tests run as root.
TEST_F(FileAccessPosixTest, FileWithoutReadPermissionIsUnreadable)
{
    const std::string locked = Utf8(dir_ / "locked");
    std::ofstream(locked) << "secret";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const auto open = [&] {
        DigestFile file;
        return file.Open(locked) == OpenResult::Unreadable ? 0 : 1;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(open(), 0);
        return;
    }
    constexpr uid_t Nobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        ::_exit(dropped ? open() : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not Unreadable, 2: could not become nobody";
}

// The kernel's files lie on no disk: not rotational.
// A read of what the page cache holds gives the bytes; once the file's pages
// are dropped it would wait for the disk and says so instead. (A file system
// in memory holds every page for good: there only the first half holds.)
TEST_F(FileAccessPosixTest, ReadIfCachedTakesOnlyWhatMemoryHolds)
{
    const std::string content(256 * 1024, 'x');
    const std::string name = Utf8(dir_ / "cached");
    std::ofstream(name, std::ios::binary) << content;
    DigestFile file;
    ASSERT_EQ(file.Open(name), OpenResult::Opened);
    std::string buffer(content.size(), '\0');
    const std::int64_t first = SystemFileReadIfCached(file.Native(), buffer.data(), buffer.size(), 0);
    // Some file systems take no read that may not wait (tmpfs on older
    // kernels): every read then goes the ordinary way.
    if (first == ReadWouldWait)
        GTEST_SKIP() << "the file system offers no read from memory only";
    ASSERT_EQ(first, static_cast<std::int64_t>(content.size()));
    EXPECT_EQ(buffer, content);
    EXPECT_EQ(SystemFileReadIfCached(file.Native(), buffer.data(), buffer.size(), content.size()), 0);

    ASSERT_EQ(::fdatasync(file.Native()), 0);
    ASSERT_EQ(::posix_fadvise(file.Native(), 0, 0, POSIX_FADV_DONTNEED), 0);
    const std::int64_t after = SystemFileReadIfCached(file.Native(), buffer.data(), buffer.size(), 0);
    if (after >= 0)
        GTEST_SKIP() << "the file system keeps the pages in memory";
    EXPECT_EQ(after, ReadWouldWait);
    EXPECT_EQ(ReadPiece(file.Native(), SystemFileRead, buffer.data(), buffer.size(), 0),
              static_cast<std::int64_t>(content.size()));
}

TEST_F(FileAccessPosixTest, FilesOnNoDiskAreNotRotational)
{
    FileSurvey survey;
    const FileFacts proc = survey.LookUp("/proc/version");
    ASSERT_TRUE(proc.found);
    EXPECT_FALSE(proc.rotational);
}

// A file's disk as sysfs describes it: its block device's queue, or for a
// partition its parent's. Checked where the temporary folder's device has
// such an entry.
TEST_F(FileAccessPosixTest, RotationalAsSysfsSaysOfTheDisk)
{
    const std::string file = Utf8(dir_ / "file");
    std::ofstream(file) << "x";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const std::string device =
        "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    std::string flag;
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"})
        if (flag.empty())
            std::ifstream(device + queue) >> flag;
    FileSurvey survey;
    EXPECT_EQ(survey.LookUp(file).rotational, flag == "1") << device;
}

} // namespace
