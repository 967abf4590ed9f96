// HashEngine on what only POSIX systems have: FIFOs among plain files, files
// the user may not read, and the endless kernel file /proc/self/pagemap.

#include "engine_run.h"
#include "hash/hashunits.h"
#include "md5sum.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class HashEnginePosixTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        StartHashUnits();
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }
};

// A FIFO nobody writes would hold a reader for good; it is refused at once
// and the files around it are digested. (A hang fails by the CTest time-out.)
TEST_F(HashEnginePosixTest, FifoAndDevicesAmongFilesAreNotFiles)
{
    const std::string fifo = Utf8(dir_ / "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string a = Write("a", std::string(100000, 'a'));
    const std::string b = Write("b", "b");
    const std::vector<std::string> files = {a, fifo, "/dev/zero", b};
    std::map<std::size_t, FileResult> results;
    ASSERT_TRUE(RunToEnd(files, MD5AlgorithmId, results));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(HexOf(results.at(0)), Md5sumOfFile(a));
    EXPECT_EQ(results.at(1).outcome, FileOutcome::NotAFile);
    EXPECT_EQ(results.at(2).outcome, FileOutcome::NotAFile);
    EXPECT_EQ(HexOf(results.at(3)), Md5sumOfFile(b));
}

// The engine does not even open a FIFO: a writer waiting for a reader would
// go on and write into a pipe closed at once, and what it wrote would be lost
// to whoever reads the FIFO next (the command line, in its turn).
TEST_F(HashEnginePosixTest, AWriterWaitingAtAFifoStillWaitsAfterTheJob)
{
    const std::string fifo = Utf8(dir_ / "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const int end = ::open(fifo.c_str(), O_WRONLY);
        ::_exit(end >= 0 && ::write(end, "x", 1) == 1 ? 0 : 1);
    }
    // Time for the writer to come to its open, where it waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::map<std::size_t, FileResult> results;
    ASSERT_TRUE(RunToEnd({fifo}, MD5AlgorithmId, results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.at(0).outcome, FileOutcome::NotAFile);
    const int end = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(end, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char got = 0;
    EXPECT_EQ(::read(end, &got, 1), 1);
    EXPECT_EQ(got, 'x');
    ::close(end);
}

// A file without read permission is Unreadable. Root reads any file, so the
// job runs in a child process as the user nobody when the tests run as root;
// the child's exit code carries the outcomes.
TEST_F(HashEnginePosixTest, FileWithoutReadPermissionIsUnreadable)
{
    const std::string locked = Write("locked", "secret");
    const std::string open = Write("open", "abc");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);

    const auto run = [&] {
        JobRecord record;
        HashEngine engine;
        engine.Start(FileListOf({locked, open}), MD5AlgorithmId, record.Ready(engine));
        if (!record.WaitForFinish())
            return 3;
        const auto results = record.ByIndex();
        const bool right = results.size() == 2 && results.at(0).outcome == FileOutcome::Unreadable &&
                           results.at(0).digestLength == 0 && results.at(1).outcome == FileOutcome::Digested;
        return right ? 0 : 1;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(run(), 0);
        return;
    }
    constexpr uid_t Nobody = 65534;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
        ::_exit(dropped ? run() : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong outcomes, 2: could not become nobody, 3: did not end";
}

// /proc/self/pagemap claims 0 bytes and yields one entry for every page of the
// address space: hundreds of GiB. It is read until stopped, and the stop
// comes at once.
TEST_F(HashEnginePosixTest, EndlessKernelFileIsReadUntilStopped)
{
    const char* pagemap = "/proc/self/pagemap";
    std::error_code error;
    if (!fs::is_regular_file(pagemap, error) || fs::file_size(pagemap, error) != 0)
        GTEST_SKIP() << pagemap << " is not a size-0 kernel file here";
    constexpr std::uint64_t WellPastItsSize = 64u << 20;
    JobRecord record;
    auto engine = std::make_unique<HashEngine>();
    engine->Start(FileListOf({pagemap}), MD5AlgorithmId, record.Ready(*engine));
    ASSERT_TRUE(record.WaitFor([](const JobRecord& r) {
        return !r.progress.empty() && r.progress.back().bytesDone > WellPastItsSize;
    }));
    EXPECT_TRUE(engine->Running());
    EXPECT_EQ(record.progress.back().bytesTotal, 0u);
    engine->Stop();
    record.stopReturned = true;
    EXPECT_FALSE(engine->Running());
    engine.reset();
    EXPECT_EQ(record.lateCallbacks, 0);
    EXPECT_EQ(record.finished, 0);
    EXPECT_TRUE(record.results.empty());
}

} // namespace
