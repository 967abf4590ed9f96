// The checksum file reader on its own thread: the same entries as a parse of
// the whole text wherever its reads end, very long lines and NUL bytes, the
// bound on what waits to be taken, a stop at every stage, and files that are
// missing, fail or vanish while read.

#include "engine/checksumreader.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Md5A = "0cc175b9c0f1b6a831c399e269772661";
const std::string Sha256A = "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb";

// What "does it end" allows: far beyond what any of these reads needs, so
// only a read that hangs runs into it.
constexpr std::chrono::seconds EndBound{120};

constexpr std::size_t AnyNumber = std::numeric_limits<std::size_t>::max();

// How the test's reads behave. Set before a read starts (the reader's thread
// starts after), or through the atomics while it runs.
std::atomic<std::int64_t> g_cut{0};         // a read that starts before this byte ends there; 0: none
std::atomic<std::size_t> g_piece{0};        // the most one read gives; 0: what is asked
std::atomic<std::int64_t> g_failFrom{-1};   // reads from this byte on fail; -1: none
std::atomic<std::int64_t> g_holdFrom{-1};   // the first read from this byte on waits; -1: none
std::atomic<bool> g_held{false};            // a read waits, or waited
std::atomic<bool> g_release{false};         // lets the waiting read go
std::atomic<bool> g_holdTimedOut{false};    // the waiting read gave up before it was let go
std::atomic<int> g_readsUnderWay{0};
std::function<void()> g_afterFirstRead;     // runs on the reader's thread after the first read

std::int64_t TestRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    ++g_readsUnderWay;
    if (g_holdFrom >= 0 && offset >= g_holdFrom && !g_held.exchange(true)) {
        const auto until = std::chrono::steady_clock::now() + EndBound;
        while (!g_release) {
            if (std::chrono::steady_clock::now() > until) {
                g_holdTimedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (g_cut > 0 && offset < g_cut)
        count = std::min<std::size_t>(count, static_cast<std::size_t>(g_cut - offset));
    if (g_piece > 0)
        count = std::min<std::size_t>(count, g_piece);
    std::int64_t got = g_failFrom >= 0 && offset >= g_failFrom ? ReadFailed : SystemFileRead(file, buffer, count, offset);
    if (offset == 0 && g_afterFirstRead)
        g_afterFirstRead();
    --g_readsUnderWay;
    return got;
}

// Counts the reader's `ready` calls for the test's thread to wait on, and
// notes any that came after the test said the read was stopped, or a second
// one without a Take between.
class ReadRecord {
public:
    std::function<void()> Ready()
    {
        return [this] {
            if (stopReturned)
                ++late;
            const std::lock_guard guard(lock_);
            ++calls_;
            if (calls_ > takes_ + 1)
                ++unasked;
            changed_.notify_all();
        };
    }
    int Calls()
    {
        const std::lock_guard guard(lock_);
        return calls_;
    }
    // Counted before each Take, so a call that follows the Take sees it.
    void Taking()
    {
        const std::lock_guard guard(lock_);
        ++takes_;
    }
    bool WaitBeyond(int seen)
    {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, EndBound, [&] { return calls_ > seen; });
    }

    std::atomic<bool> stopReturned{false};
    std::atomic<int> late{0};
    std::atomic<int> unasked{0};

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int calls_ = 0;
    int takes_ = 0;
};

struct ReadResult {
    ChecksumFileContent content;
    ChecksumReadEnd end;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesTotal = 0;
    std::size_t largestBatch = 0;
};

// Takes batches of at most `most` until the read's end, waiting for `ready`
// whenever nothing waits; false when the end did not come in time.
bool TakeToEnd(ChecksumFileReader& reader, ReadRecord& record, ReadResult& result, std::size_t most)
{
    for (;;) {
        const int seen = record.Calls();
        record.Taking();
        ChecksumBatch batch = reader.Take(most);
        result.largestBatch = std::max(result.largestBatch, batch.entries.size());
        for (ChecksumEntry& entry : batch.entries)
            result.content.entries.push_back(std::move(entry));
        result.content.notUnderstood = batch.notUnderstood;
        result.bytesRead = batch.bytesRead;
        result.bytesTotal = batch.bytesTotal;
        if (batch.end) {
            result.end = *batch.end;
            return true;
        }
        if (!batch.more && !record.WaitBeyond(seen))
            return false;
    }
}

std::vector<std::string> Names(const ChecksumFileContent& content)
{
    std::vector<std::string> names;
    for (const ChecksumEntry& entry : content.entries)
        names.push_back(entry.name);
    return names;
}

// The name of line `i` of NumberedLines: six digits.
std::string Numbered(std::size_t i)
{
    const std::string number = std::to_string(i);
    return std::string(6 - number.size(), '0') + number;
}

constexpr std::size_t NumberedLineBytes = 32 + 2 + 6 + 1;

// `count` GNU lines of NumberedLineBytes each, named 000000 upwards.
std::string NumberedLines(std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += Md5A + "  " + Numbered(i) + "\n";
    return text;
}

class ChecksumReaderTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        ResetReads();
    }
    void TearDown() override
    {
        ReleaseAndSettle();
        ResetReads();
        TempFolderTest::TearDown();
    }

    static void ResetReads()
    {
        g_cut = 0;
        g_piece = 0;
        g_failFrom = -1;
        g_holdFrom = -1;
        g_held = false;
        g_release = false;
        g_holdTimedOut = false;
        g_afterFirstRead = nullptr;
    }

    // Lets a held read go and waits until no read of the test is under way,
    // so the next case starts without stray reads.
    static void ReleaseAndSettle()
    {
        g_release = true;
        const auto until = std::chrono::steady_clock::now() + EndBound;
        while (g_readsUnderWay > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A stopped read's thread may still be parsing its last piece.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    static bool WaitUntilHeld()
    {
        const auto until = std::chrono::steady_clock::now() + EndBound;
        while (!g_held && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return g_held;
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        const fs::path path = dir_ / PathOfUtf8(name);
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }

    // Reads `path` through the test's reads to its end, taking `most` at a time.
    static ReadResult ReadWhole(const std::string& path, std::size_t most = 1000)
    {
        ReadRecord record;
        ReadResult result;
        ChecksumFileReader reader;
        reader.Start(path, record.Ready(), 0, TestRead);
        EXPECT_TRUE(TakeToEnd(reader, record, result, most)) << "the read did not end";
        EXPECT_FALSE(reader.Running());
        EXPECT_EQ(record.unasked, 0) << "ready ran twice without a Take";
        EXPECT_LE(result.largestBatch, most);
        return result;
    }

    static void ExpectSameAs(const ReadResult& read, const ChecksumFileContent& whole)
    {
        EXPECT_TRUE(read.end.complete);
        EXPECT_EQ(read.end.open, OpenResult::Opened);
        EXPECT_EQ(read.content.entries, whole.entries);
        EXPECT_EQ(read.content.notUnderstood, whole.notUnderstood);
    }
};

// Every way the reads can cut the text: at each single byte (a CR LF split
// between two reads, a UTF-8 character split, a line end as the last byte of
// a read), and every byte a read of its own.
TEST_F(ChecksumReaderTest, GivesTheWholeTextsEntriesWhereverTheReadsEnd)
{
    const std::string report = "Ermittlung der MD5 Hashwerte    15.12.2026   22:50:00 Uhr.\r\n"
                               "MD5 Hashwerte berechnen - Morvelan, Dezember 2026\r\n"
                               "  \r\n"
                               "Hashwerte                                    Dateiname\r\n"
                               "  \r\n"
                               "0CC1 75B9 C0F1 B6A8 31C3 99E2 6977 2661      grouped name\r\n"
                               "abgebrochen                                  stopped\r\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        std::size_t notUnderstood;
    } cases[] = {
        {"lines of every form",
         Md5A + "  one\r\n\\" + Md5A + "  t\\\\o\r\nbad line\n\n# note\r\nSHA256 (tag) = " + Sha256A + "\r\n" + Md5A +
             "  M\xfc" "ller.txt\r\n" + Md5A + "  \xc3\xbc" "ber\n" + Md5A + std::string("  a\0b\n", 6) + Md5A +
             "  last",
         {"one", "t\\o", "tag", "Müller.txt", "über", "last"}, 2},
        {"the program's report", report, {"grouped name"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("sums", c.text);
        const ChecksumFileContent whole = ParseChecksumText(c.text);
        ASSERT_EQ(Names(whole), c.names);
        ASSERT_EQ(whole.notUnderstood, c.notUnderstood);
        for (std::size_t cut = 1; cut < c.text.size(); ++cut) {
            SCOPED_TRACE(cut);
            g_cut = static_cast<std::int64_t>(cut);
            ExpectSameAs(ReadWhole(path), whole);
        }
        g_cut = 0;
        g_piece = 1;
        const ReadResult bytewise = ReadWhole(path, 1);
        ExpectSameAs(bytewise, whole);
        EXPECT_EQ(bytewise.bytesRead, c.text.size());
        EXPECT_EQ(bytewise.bytesTotal, c.text.size());
        g_piece = 0;
    }
}

// Lines up to the longest a checksum line may be are read (a CR before the
// LF counts); a longer one, of any bytes, NUL among them, is counted as not
// understood.
TEST_F(ChecksumReaderTest, CountsOverlongLinesAndLinesWithNulBytes)
{
    const std::size_t MiB = 1024 * 1024;
    const std::string longest = std::string(LongestChecksumLine - Md5A.size() - 2, 'n');
    std::string mixed(MiB, 'x');
    for (std::size_t i = 0; i < mixed.size(); i += 1000)
        mixed[i] = '\0';
    const std::string text = Md5A + "  first\n" + mixed + "\n" + std::string(MiB, '\0') + "\n" + Md5A + "  " +
                             longest + "\n" + Md5A + "  " + longest + "\r\n" + Md5A + std::string("  a\0b\n", 6) +
                             Md5A + "  last\n" + std::string(2 * MiB, 'y');
    const ReadResult read = ReadWhole(Write("sums", text));
    EXPECT_TRUE(read.end.complete);
    const std::vector<std::string> names = Names(read.content);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "first");
    EXPECT_TRUE(names[1] == longest) << "the longest line was not read whole";
    EXPECT_EQ(names[2], "last");
    EXPECT_EQ(read.content.notUnderstood, 5u);
}

// Entries not taken stop the reader once QueuedChecksumEntries wait (a piece
// more at most), and it goes on as they are taken.
TEST_F(ChecksumReaderTest, WaitsWhileTooManyEntriesWaitToBeTaken)
{
    const std::size_t lines = 4 * QueuedChecksumEntries;
    const std::string path = Write("sums", NumberedLines(lines));
    ReadRecord record;
    ChecksumFileReader reader;
    reader.Start(path, record.Ready(), 0, TestRead);
    ASSERT_TRUE(record.WaitBeyond(0));
    // Time for a reader that did not wait to read the file whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    record.Taking();
    ChecksumBatch first = reader.Take(AnyNumber);
    EXPECT_LE(first.entries.size(), QueuedChecksumEntries + ChecksumFilePiece / NumberedLineBytes + 1);
    EXPECT_FALSE(first.end);

    ReadResult rest;
    ASSERT_TRUE(TakeToEnd(reader, record, rest, 700));
    EXPECT_TRUE(rest.end.complete);
    EXPECT_EQ(first.entries.size() + rest.content.entries.size(), lines);
    EXPECT_EQ(rest.content.entries.back().name, Numbered(lines - 1));
    EXPECT_EQ(record.unasked, 0);
}

enum class Ending { Stop, StopTwice, Destroy, Restart };

// Stop returns at once wherever the read is, in a read that hangs too, and
// no `ready` runs once it has returned.
TEST_F(ChecksumReaderTest, NoReadyRunsOnceStopOrTheDestructorHasReturned)
{
    const std::size_t lines = 3 * QueuedChecksumEntries;
    const std::string path = Write("sums", NumberedLines(lines));
    const struct {
        const char* what;
        std::int64_t holdFrom; // -1: no read is held
        bool awaitReady;       // stop once entries were read
        bool toEnd;            // stop after the end was taken
        Ending ending;
    } cases[] = {
        {"held in the first read", 0, false, false, Ending::Stop},
        {"held mid-file", 2 * ChecksumFilePiece, true, false, Ending::Stop},
        {"waiting for entries to be taken", -1, true, false, Ending::Stop},
        {"after the end", -1, false, true, Ending::Stop},
        {"stopped twice", 2 * ChecksumFilePiece, true, false, Ending::StopTwice},
        {"destroyed mid-file", 2 * ChecksumFilePiece, true, false, Ending::Destroy},
        {"started again while held", 2 * ChecksumFilePiece, true, false, Ending::Restart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReads();
        g_holdFrom = c.holdFrom;
        ReadRecord record;
        auto reader = std::make_unique<ChecksumFileReader>();
        reader->Start(path, record.Ready(), 0, TestRead);
        if (c.awaitReady) {
            ASSERT_TRUE(record.WaitBeyond(0));
        }
        if (c.holdFrom >= 0) {
            ASSERT_TRUE(WaitUntilHeld());
        }
        if (c.toEnd) {
            ReadResult result;
            ASSERT_TRUE(TakeToEnd(*reader, record, result, AnyNumber));
            EXPECT_EQ(result.content.entries.size(), lines);
        }

        ReadRecord again;
        switch (c.ending) {
        case Ending::Stop:
            reader->Stop();
            break;
        case Ending::StopTwice:
            reader->Stop();
            reader->Stop();
            break;
        case Ending::Destroy:
            reader.reset();
            break;
        case Ending::Restart:
            reader->Start(path, again.Ready(), 0, TestRead);
            break;
        }
        record.stopReturned = true;
        EXPECT_FALSE(g_holdTimedOut) << "Stop waited for the held read";
        if (reader && c.ending != Ending::Restart) {
            EXPECT_FALSE(reader->Running());
            EXPECT_TRUE(reader->Take(AnyNumber).entries.empty());
        }
        if (c.ending == Ending::Restart) {
            ReadResult result;
            ASSERT_TRUE(TakeToEnd(*reader, again, result, AnyNumber));
            EXPECT_TRUE(result.end.complete);
            EXPECT_EQ(result.content.entries.size(), lines);
        }
        ReleaseAndSettle();
        EXPECT_EQ(record.late, 0);
    }
}

// A file that is not there or no file says why; one whose reads keep failing
// ends incomplete; one deleted while it is read is read whole through the
// open file, as the system keeps it.
TEST_F(ChecksumReaderTest, SaysWhyAFileIsNotReadWhole)
{
    const std::string text = NumberedLines(1000);
    const struct {
        const char* what;
        std::string path;
        std::int64_t failFrom;
        bool deleteWhileRead;
        OpenResult open;
        bool complete;
        std::size_t least; // entries at least
        std::size_t most;  // entries at most
    } cases[] = {
        {"missing", Utf8(dir_ / "none"), -1, false, OpenResult::Missing, false, 0, 0},
        {"a folder", Utf8(dir_), -1, false, OpenResult::NotAFile, false, 0, 0},
        {"failing from the second read", Utf8(dir_ / "sums"), 1, false, OpenResult::Opened, false, 0, 1000 / NumberedLineBytes + 1},
        {"deleted while read", Utf8(dir_ / "sums"), -1, true, OpenResult::Opened, true, 1000, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetReads();
        Write("sums", text);
        g_piece = 1000;
        g_failFrom = c.failFrom;
        if (c.deleteWhileRead)
            g_afterFirstRead = [this] { fs::remove(dir_ / "sums"); };
        const ReadResult read = ReadWhole(c.path);
        EXPECT_EQ(read.end.open, c.open);
        EXPECT_EQ(read.end.complete, c.complete);
        EXPECT_GE(read.content.entries.size(), c.least);
        EXPECT_LE(read.content.entries.size(), c.most);
        if (c.deleteWhileRead) {
            EXPECT_FALSE(fs::exists(dir_ / "sums"));
        }
    }
}

} // namespace
