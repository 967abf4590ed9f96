// HashEngine on every system: the digests it gives (MD5 as FileMD5 and md5sum
// give them, the SHA family as the hash units do), what it reports for files
// it cannot digest, its progress and end, stopping at every stage, and files
// that change while they are read. Cases whose subject only one system has
// are in test_hashengine_posix.cpp and test_hashengine_windows.cpp.

#include "engine_folder_test.h"
#include "engine_run.h"
#include "hash/qorhash.h"
#include "hash/sha224.h"
#include "hash/sha256.h"
#include "md5sum.h"
#include "platform/processors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Pattern(std::size_t size, std::size_t seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 4096) & 0xFF);
    return bytes;
}

using HashEngineTest = EngineFolderTest;

constexpr std::size_t MiB = 1024 * 1024;

// Sizes around the block (64), FileMD5's chunk (16 KiB) and the engine's
// largest read (1 MiB), and more files than there are workers.
TEST_F(HashEngineTest, Md5DigestsEqualMd5sumAndFileMD5AtTheirIndexes)
{
    std::vector<std::size_t> sizes = {0, 1, 63, 64, 65, 16383, 16384, 16385, MiB - 1, MiB, MiB + 1, 3 * MiB + 7};
    const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
    for (std::size_t i = 0; i < 2 * workers + 3; ++i)
        sizes.push_back(1000 + i * 4099);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        files.push_back(Write("file" + std::to_string(i), Pattern(sizes[i], i)));

    JobRecord record;
    HashEngine engine;
    engine.Start(FileListOf(files), MD5AlgorithmId, record.Ready(engine));
    ASSERT_TRUE(record.WaitForFinish());
    const auto results = record.ByIndex();
    ASSERT_EQ(results.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const FileResult& result = results.at(i);
        EXPECT_EQ(result.outcome, FileOutcome::Digested) << sizes[i];
        EXPECT_EQ(result.digestLength, 16u);
        EXPECT_EQ(HexOf(result), Md5sumOfFile(files[i])) << sizes[i];
        EXPECT_EQ(HexOf(result), FileMD5(files[i])) << sizes[i];
    }
    EXPECT_EQ(record.fileDoneAfterFinished, 0);
    EXPECT_FALSE(engine.Running());
}

// Reads that deliver at most 1000 bytes, as kernel files deliver theirs: no
// piece then ends on a block edge.
std::int64_t ShortRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    return SystemFileRead(file, buffer, std::min<std::size_t>(count, 1000), offset);
}

// Many files at once go through MD5's lanes, several in each run: sizes
// around blocks, lane slots and batches, files ending while others go on,
// and files missing between them, read whole or in short pieces, and read as
// from a rotational disk, where the readers take turns for what the system
// does not hold in memory.
TEST_F(HashEngineTest, ManyFilesOfEverySizeAgreeWithFileMD5)
{
    const std::size_t edges[] = {0, 1, 63, 64, 65, 4095, 4096, 4097, 65535, 65536, 65537, 300000, 2 * MiB + 100};
    std::vector<std::string> files;
    for (std::size_t i = 0; i < 150; ++i) {
        if (i % 37 == 5)
            files.push_back(Utf8(dir_ / "missing"));
        else
            files.push_back(Write("n" + std::to_string(i), Pattern(edges[i % std::size(edges)] + i / 13, i)));
    }
    const struct {
        FileReadFunction read;
        bool rotational;
    } ways[] = {{SystemFileRead, false}, {ShortRead, false}, {SystemFileRead, true}, {ShortRead, true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.rotational ? "rotational" : "not rotational");
        EngineHooks hooks;
        hooks.read = way.read;
        hooks.everyDiskRotational = way.rotational;
        SetEngineHooks(hooks);
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd(files, MD5AlgorithmId, results));
        ASSERT_EQ(results.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i % 37 == 5) {
                EXPECT_EQ(results.at(i).outcome, FileOutcome::Missing) << i;
                continue;
            }
            EXPECT_EQ(results.at(i).outcome, FileOutcome::Digested) << i;
            EXPECT_EQ(HexOf(results.at(i)), FileMD5(files[i])) << i;
        }
    }
}

// Many files of SHA-256 and SHA-224 at once go through their lanes where
// they beat the single stream here (lanechoice.h), else one stream each:
// either way every digest is the single stream's of the same bytes, for
// sizes around blocks, lane slots and batches, with files missing between.
TEST_F(HashEngineTest, ManyFilesOfSHA256AndSHA224AgreeWithTheSingleStream)
{
    const std::size_t edges[] = {0, 1, 55, 56, 63, 64, 65, 4095, 4096, 4097, 65535, 65536, 65537, 300000};
    struct Algorithm {
        HashAlgorithmId id;
        void (*start)(DigestContext&);
        void (*add)(DigestContext&, const void*, std::int32_t);
        void (*finish)(DigestContext&, DigestBuffer&);
        std::size_t digestLength;
    };
    const Algorithm algorithms[] = {{SHA256AlgorithmId, SHA256Start, SHA256Add, SHA256Finish, 32},
                                    {SHA224AlgorithmId, SHA224Start, SHA224Add, SHA224Finish, 28}};
    std::vector<std::string> files, contents;
    for (std::size_t i = 0; i < 120; ++i) {
        contents.push_back(Pattern(edges[i % std::size(edges)] + i / 14, i));
        files.push_back(i % 29 == 7 ? Utf8(dir_ / "missing") : Write("s" + std::to_string(i), contents.back()));
    }
    for (const Algorithm& algorithm : algorithms) {
        SCOPED_TRACE(static_cast<int>(algorithm.id));
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd(files, algorithm.id, results));
        ASSERT_EQ(results.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i % 29 == 7) {
                EXPECT_EQ(results.at(i).outcome, FileOutcome::Missing) << i;
                continue;
            }
            DigestContext context;
            algorithm.start(context);
            algorithm.add(context, contents[i].data(), static_cast<std::int32_t>(contents[i].size()));
            DigestBuffer digest;
            algorithm.finish(context, digest);
            EXPECT_EQ(results.at(i).outcome, FileOutcome::Digested) << i;
            FileResult expected;
            std::copy(digest.begin(), digest.end(), expected.digest.begin());
            expected.digestLength = algorithm.digestLength;
            EXPECT_EQ(HexOf(results.at(i)), HexOf(expected)) << i;
        }
    }
}

TEST_F(HashEngineTest, FilesThatCannotBeDigestedAreToldApartAmongOthers)
{
    const std::string good = Write("good", Pattern(70000, 1));
    const std::vector<std::string> files = {good, Utf8(dir_ / "missing"), Utf8(dir_), "", Utf8(dir_ / "missing" / "x"),
                                            good};
    const FileOutcome expected[] = {FileOutcome::Digested, FileOutcome::Missing, FileOutcome::NotAFile,
                                    FileOutcome::Missing,  FileOutcome::Missing, FileOutcome::Digested};
    std::map<std::size_t, FileResult> results;
    ASSERT_TRUE(RunToEnd(files, MD5AlgorithmId, results));
    ASSERT_EQ(results.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(results.at(i).outcome, expected[i]) << i;
        const bool digested = expected[i] == FileOutcome::Digested;
        EXPECT_EQ(results.at(i).digestLength, digested ? 16u : 0u) << i;
    }
    EXPECT_EQ(HexOf(results.at(0)), Md5sumOfFile(good));
}

// Every algorithm of the registry against its own unit over the same bytes.
TEST_F(HashEngineTest, EveryAlgorithmAgreesWithItsHashUnit)
{
    // The large ones are read in place, in stretches of 4 MiB: one stretch,
    // exactly one, and three with a byte in the last.
    const std::vector<std::size_t> sizes = {0, 111, 128, 3 * MiB + 5, 4 * MiB, 8 * MiB + 1};
    std::vector<std::string> contents, files;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        contents.push_back(Pattern(sizes[i], i + 40));
        files.push_back(Write("f" + std::to_string(i), contents.back()));
    }
    for (HashAlgorithmId id = 0; id < HashRegistrySlots; ++id) {
        const HashDescriptor* algorithm = HashRegistry[id];
        if (!algorithm)
            continue;
        SCOPED_TRACE(std::string(HashNameText(algorithm->Name)));
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd(files, id, results));
        ASSERT_EQ(results.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            DigestContext context;
            DigestBuffer expected{};
            algorithm->InitProc(context);
            algorithm->UpdateProc(context, contents[i].data(), static_cast<std::int32_t>(contents[i].size()));
            algorithm->FinalProc(context, expected);
            EXPECT_EQ(results.at(i).digestLength, algorithm->DigestLength);
            EXPECT_EQ(results.at(i).digest, expected) << sizes[i];
        }
    }
}

TEST_F(HashEngineTest, AlgorithmWithoutDescriptorMakesEveryFileUnreadable)
{
    const std::string file = Write("a", "abc");
    for (const HashAlgorithmId id : {HashAlgorithmId{0}, HashAlgorithmId{2}, HashAlgorithmId{8}, HashAlgorithmId{200}}) {
        JobRecord record;
        HashEngine engine;
        engine.Start(FileListOf({file, file}), id, record.Ready(engine));
        ASSERT_TRUE(record.WaitForFinish()) << int(id);
        const auto results = record.ByIndex();
        ASSERT_EQ(results.size(), 2u);
        for (const auto& [index, result] : results) {
            EXPECT_EQ(result.outcome, FileOutcome::Unreadable);
            EXPECT_EQ(result.digestLength, 0u);
        }
    }
}

TEST_F(HashEngineTest, EmptyListFinishesWithZeroFigures)
{
    JobRecord record;
    HashEngine engine;
    engine.Start(FileListOf({}), MD5AlgorithmId, record.Ready(engine));
    ASSERT_TRUE(record.WaitForFinish());
    const std::lock_guard guard(record.lock);
    EXPECT_TRUE(record.results.empty());
    EXPECT_EQ(record.finished, 1);
    ASSERT_FALSE(record.progress.empty());
    EXPECT_EQ(record.progress.back().filesTotal, 0u);
    EXPECT_EQ(record.progress.back().bytesDone, 0u);
}

// The last progress comes before finished and holds the whole job's figures;
// figures never go back.
TEST_F(HashEngineTest, FinalProgressHoldsTheJobsFigures)
{
    std::vector<std::string> files;
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        files.push_back(Write("p" + std::to_string(i), Pattern(i * 300000, i)));
        total += i * 300000;
    }
    files.push_back(Utf8(dir_ / "missing"));
    JobRecord record;
    HashEngine engine;
    engine.Start(FileListOf(files), SHA256AlgorithmId, record.Ready(engine));
    ASSERT_TRUE(record.WaitForFinish());
    const std::lock_guard guard(record.lock);
    ASSERT_FALSE(record.progress.empty());
    const JobProgress& last = record.progress.back();
    EXPECT_EQ(last.bytesDone, total);
    EXPECT_EQ(last.bytesTotal, total);
    EXPECT_EQ(last.filesDone, files.size());
    EXPECT_EQ(last.filesTotal, files.size());
    EXPECT_EQ(record.finished, 1);
    for (std::size_t i = 1; i < record.progress.size(); ++i) {
        EXPECT_GE(record.progress[i].bytesDone, record.progress[i - 1].bytesDone);
        EXPECT_GE(record.progress[i].filesDone, record.progress[i - 1].filesDone);
    }
}

// A read that waits, the first time a read starts at or past a chosen byte,
// until the test lets it go, so a job can be caught at a known stage; counts
// the reads still under way.
std::atomic<std::int64_t> g_holdFrom{0}; // 0: no read waits
std::atomic<bool> g_held{false};
std::atomic<bool> g_release{false};
std::atomic<int> g_readsUnderWay{0};

std::int64_t HoldingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    ++g_readsUnderWay;
    if (g_holdFrom > 0 && offset >= g_holdFrom && !g_held.exchange(true)) {
        while (!g_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int64_t got = SystemFileRead(file, buffer, count, offset);
    --g_readsUnderWay;
    return got;
}

void HoldReadFrom(std::int64_t offset)
{
    g_holdFrom = offset;
    g_held = false;
    g_release = false;
    EngineHooks hooks;
    hooks.read = HoldingRead;
    SetEngineHooks(hooks);
}

bool WaitUntilHeld()
{
    const auto until = std::chrono::steady_clock::now() + EndBound;
    while (!g_held && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_held;
}

// Lets the held read go and waits until no read of the test is under way, so
// the next test starts without stray reads.
void ReleaseAndSettle()
{
    g_release = true;
    const auto until = std::chrono::steady_clock::now() + EndBound;
    while (g_readsUnderWay > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A stopped job's threads may still be handing their last batch over.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

enum class Ending { Stop, StopTwice, Destroy, Restart };

TEST_F(HashEngineTest, NoCallbackRunsOnceStopOrTheDestructorHasReturned)
{
    // Small files that are done long before the big one's third MiB is read.
    std::vector<std::string> bigFile = {Write("big", Pattern(8 * MiB + 3, 5))};
    std::vector<std::string> manyFiles;
    for (int i = 0; i < 12; ++i)
        manyFiles.push_back(Write("m" + std::to_string(i), Pattern(1000 + i, i)));
    manyFiles.push_back(bigFile[0]);

    struct Case {
        const char* what;
        const std::vector<std::string>& files;
        std::int64_t holdFrom; // 0: the job is not held
        bool awaitAResult;  // stop only once some file was reported
        bool awaitFinished; // stop after the job's end
        Ending ending;
    };
    const Case cases[] = {
        {"before any file", manyFiles, 0, false, false, Ending::Stop},
        {"mid-file", bigFile, 2 * MiB, false, false, Ending::Stop},
        {"between files", manyFiles, 2 * MiB, true, false, Ending::Stop},
        {"after the end", manyFiles, 0, false, true, Ending::Stop},
        {"stopped twice", bigFile, 2 * MiB, false, false, Ending::StopTwice},
        {"destroyed mid-file", bigFile, 2 * MiB, false, false, Ending::Destroy},
        {"destroyed before any file", manyFiles, 0, false, false, Ending::Destroy},
        {"started again after a stop", manyFiles, 2 * MiB, true, false, Ending::Restart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldReadFrom(c.holdFrom);
        JobRecord record;
        auto engine = std::make_unique<HashEngine>();
        engine->Start(FileListOf(c.files), MD5AlgorithmId, record.Ready(*engine));
        if (c.holdFrom > 0) {
            ASSERT_TRUE(WaitUntilHeld());
        }
        if (c.awaitAResult) {
            ASSERT_TRUE(record.WaitFor([](const JobRecord& r) { return !r.results.empty(); }));
        }
        if (c.awaitFinished) {
            ASSERT_TRUE(record.WaitForFinish());
        }

        switch (c.ending) {
        case Ending::Stop:
        case Ending::Restart:
            engine->Stop();
            break;
        case Ending::StopTwice:
            engine->Stop();
            engine->Stop();
            break;
        case Ending::Destroy:
            engine.reset();
            break;
        }
        record.stopReturned = true;
        if (engine) {
            EXPECT_FALSE(engine->Running());
        }
        ReleaseAndSettle();
        EXPECT_EQ(record.lateCallbacks, 0);
        if (!c.awaitFinished) {
            const std::lock_guard guard(record.lock);
            EXPECT_EQ(record.finished, 0);
            EXPECT_LT(record.results.size(), c.files.size());
        }

        if (c.ending == Ending::Restart) {
            SetEngineHooks(EngineHooks{});
            JobRecord again;
            engine->Start(FileListOf(c.files), MD5AlgorithmId, again.Ready(*engine));
            ASSERT_TRUE(again.WaitForFinish());
            const auto results = again.ByIndex();
            ASSERT_EQ(results.size(), c.files.size());
            EXPECT_EQ(HexOf(results.at(7)), Md5sumOfFile(c.files[7]));
        }
    }
}

// Start while a job runs stops that job: its `ready` does not run once
// Start has returned, and the new job runs whole.
TEST_F(HashEngineTest, StartWhileRunningReplacesTheJob)
{
    const std::vector<std::string> first = {Write("big", Pattern(8 * MiB, 9))};
    const std::vector<std::string> second = {Write("a", "abc"), Write("b", Pattern(2 * MiB + 1, 3))};
    HoldReadFrom(MiB);
    JobRecord old;
    HashEngine engine;
    engine.Start(FileListOf(first), MD5AlgorithmId, old.Ready(engine));
    ASSERT_TRUE(WaitUntilHeld());
    JobRecord next;
    engine.Start(FileListOf(second), MD5AlgorithmId, next.Ready(engine));
    old.stopReturned = true;
    g_release = true;
    EXPECT_TRUE(engine.Running() || next.finished > 0);
    ASSERT_TRUE(next.WaitForFinish());
    const auto results = next.ByIndex();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(HexOf(results.at(0)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(HexOf(results.at(1)), Md5sumOfFile(second[1]));
    ReleaseAndSettle();
    EXPECT_EQ(old.lateCallbacks, 0);
    EXPECT_EQ(old.finished, 0);
}

// Reads of a file that has no byte at the held offset wait until a read is
// held (or the test lets go), so they come only once the held read has the
// disk turn, or has waited for it in vain.
std::int64_t ReadOnceHeld(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    ++g_readsUnderWay;
    std::uint8_t probe = 0;
    if (SystemFileRead(file, &probe, 1, g_holdFrom) == 0) {
        while (!g_held && !g_release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::int64_t got = HoldingRead(file, buffer, count, offset);
    --g_readsUnderWay;
    return got;
}

// On a rotational disk the readers take turns: a read that hangs keeps its
// turn, and the other readers read without it after a while, so the other
// files are still reported while it hangs. (An algorithm without lanes, so
// the two files get a worker each.)
TEST_F(HashEngineTest, AReadThatHangsOnARotationalDiskHoldsNoOtherFileBack)
{
    if (UsableProcessors() < 2)
        GTEST_SKIP() << "one worker reads both files";
    const std::string small = Pattern(1000, 6);
    const std::vector<std::string> files = {Write("big", Pattern(3 * MiB, 5)), Write("small", small)};
    HoldReadFrom(2 * MiB);
    EngineHooks hooks;
    hooks.read = ReadOnceHeld;
    hooks.everyDiskRotational = true;
    SetEngineHooks(hooks);
    JobRecord record;
    HashEngine engine;
    engine.Start(FileListOf(files), SHA1AlgorithmId, record.Ready(engine));
    // Whatever fails, the held read is let go before the test ends, and the
    // job then ends on its own, so none of its threads outlives the test.
    const bool held = WaitUntilHeld();
    const bool reported = held && record.WaitFor([](const JobRecord& r) { return !r.results.empty(); });
    const auto results = record.ByIndex();
    ReleaseAndSettle();
    const bool finished = record.WaitForFinish();
    ASSERT_TRUE(held);
    ASSERT_TRUE(reported);
    ASSERT_TRUE(finished);
    ASSERT_EQ(results.size(), 1u);
    const HashDescriptor& sha1 = *HashRegistry[SHA1AlgorithmId];
    DigestContext context;
    DigestBuffer expected{};
    sha1.InitProc(context);
    sha1.UpdateProc(context, small.data(), static_cast<std::int32_t>(small.size()));
    sha1.FinalProc(context, expected);
    EXPECT_EQ(results.at(1).outcome, FileOutcome::Digested);
    EXPECT_EQ(results.at(1).digest, expected);
}

// Reads that fail follow FileMD5's rules: retried, then the file given up.
std::atomic<int> g_failuresLeft{0};

std::int64_t FailingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    if (offset > 0 && g_failuresLeft.fetch_sub(1) > 0)
        return ReadFailed;
    return SystemFileRead(file, buffer, count, offset);
}

TEST_F(HashEngineTest, FailingReadsAreRetriedThenTheFileIsUnreadable)
{
    const std::string file = Write("f", Pattern(3 * MiB, 2));
    for (const auto& [failures, outcome] : {std::pair{2, FileOutcome::Digested}, std::pair{3, FileOutcome::Unreadable}}) {
        g_failuresLeft = failures;
        EngineHooks hooks;
        hooks.read = FailingRead;
        SetEngineHooks(hooks);
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd({file}, MD5AlgorithmId, results));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.at(0).outcome, outcome) << failures;
        EXPECT_EQ(HexOf(results.at(0)), outcome == FileOutcome::Digested ? Md5sumOfFile(file) : "") << failures;
    }
}

// A file changed on disk after its first read: a change of size or time
// makes it Changed, its digest that of everything read (the file as it
// stands at the end, as FileMD5 gives it). A file deleted while read stays
// readable through the open handle and is digested whole.
std::atomic<int> g_changeReads{0};
std::function<void()> g_change;

std::int64_t ChangingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    const std::int64_t got = SystemFileRead(file, buffer, count, offset);
    if (++g_changeReads == 1)
        g_change();
    return got;
}

TEST_F(HashEngineTest, FileChangedWhileReadIsReportedChanged)
{
    const std::string original = Pattern(3 * MiB, 4);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        FileOutcome outcome;
    };
    const Case cases[] = {
        {"grows", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << Pattern(MiB, 8); },
         FileOutcome::Changed},
        {"shrinks", [](const fs::path& p) { fs::resize_file(p, MiB + MiB / 2); }, FileOutcome::Changed},
        {"is deleted", [](const fs::path& p) { fs::remove(p); }, FileOutcome::Digested},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("changing", original);
        std::string expected;
        g_changeReads = 0;
        g_change = [&] {
            c.change(PathOfUtf8(file));
            expected = fs::exists(PathOfUtf8(file)) ? Md5sumOfFile(file) : Md5sumOfFile(Write("copy", original));
        };
        EngineHooks hooks;
        hooks.read = ChangingRead;
        SetEngineHooks(hooks);
        std::map<std::size_t, FileResult> results;
        ASSERT_TRUE(RunToEnd({file}, MD5AlgorithmId, results));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results.at(0).outcome, c.outcome);
        EXPECT_EQ(HexOf(results.at(0)), expected);
    }
    g_change = nullptr;
}

} // namespace
