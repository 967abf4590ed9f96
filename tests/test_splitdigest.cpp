// One large BLAKE3 file shared out among the engine's workers in parts
// (engine/splitdigest.h): the digest equals the hash unit's of the whole
// file at sizes around the parts' and the smallest split file's, whether the
// file is split or left to one worker, read in small pieces or on a
// rotational disk; a file that changes while it is read is read again as
// one stream and reported changed, one that cannot be read unreadable.

#include "engine_folder_test.h"
#include "engine_run.h"
#include "hash/blake3.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t Part = 256 * KiB;
constexpr std::size_t Least = 4 * MiB;

std::string Pattern(std::size_t size, std::size_t seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7 + i / 4093) & 0xFF);
    return bytes;
}

DigestBuffer Blake3Of(const std::string& content)
{
    BLAKE3Context context;
    BLAKE3Start(context);
    BLAKE3Add(context, content.data(), content.size());
    DigestBuffer digest{};
    BLAKE3Finish(context, digest);
    return digest;
}

class SplitDigestTest : public EngineFolderTest {
protected:
    // The one result of a BLAKE3 job over `file` on at most `workers` workers
    // (0: as many as the processor has).
    static FileResult RunOne(const std::string& file, std::size_t workers)
    {
        JobRecord record;
        HashEngine engine;
        engine.LimitWorkers(workers);
        engine.Start(FileListOf({file}), BLAKE3AlgorithmId, record.Ready(engine));
        EXPECT_TRUE(record.WaitForFinish());
        const auto results = record.ByIndex();
        EXPECT_EQ(results.size(), 1u);
        return results.empty() ? FileResult{} : results.begin()->second;
    }
};

std::int64_t SmallPiecesRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    return SystemFileRead(file, buffer, std::min<std::size_t>(count, 1000), offset);
}

TEST_F(SplitDigestTest, PartsAgreeWithTheWholeFileAtEveryEdge)
{
    struct Setting {
        const char* what;
        FileReadFunction read;
        bool rotational;
    };
    const Setting settings[] = {
        {"in whole parts", SystemFileRead, false},
        {"in pieces of 1000 bytes", SmallPiecesRead, false},
        {"on a rotational disk", SystemFileRead, true},
    };
    const std::size_t sizes[] = {Least - 1, Least, Least + 1, Least + KiB, Least + Part - 1, Least + Part + 1,
                                 6 * MiB + KiB - 1, 8 * MiB, 8 * MiB + 1};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.what);
        EngineHooks hooks;
        hooks.read = setting.read;
        hooks.everyDiskRotational = setting.rotational;
        SetEngineHooks(hooks);
        for (const std::size_t size : sizes) {
            const std::string content = Pattern(size, size % 97);
            const std::string file = Write("big", content);
            for (const std::size_t workers : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
                const FileResult result = RunOne(file, workers);
                EXPECT_EQ(result.outcome, FileOutcome::Digested) << size << " bytes, " << workers << " workers";
                EXPECT_EQ(result.digestLength, 32u);
                EXPECT_EQ(result.digest, Blake3Of(content)) << size << " bytes, " << workers << " workers";
            }
        }
    }
}

std::atomic<int> g_reads{0};
std::function<void()> g_change;

std::int64_t ChangingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    if (++g_reads == 1)
        g_change();
    return SystemFileRead(file, buffer, count, offset);
}

std::int64_t FailingRead(NativeFile, void*, std::size_t, std::int64_t)
{
    return -1;
}

TEST_F(SplitDigestTest, AChangedFileIsReadAgainAsOneStream)
{
    const std::string original = Pattern(5 * MiB + 3, 5);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"grows", [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << Pattern(MiB, 8); }},
        {"shrinks", [](const fs::path& p) { fs::resize_file(p, 3 * MiB + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = Write("changing", original);
        std::string changed;
        g_reads = 0;
        g_change = [&] {
            c.change(PathOfUtf8(file));
            std::ifstream in(PathOfUtf8(file), std::ios::binary);
            changed.assign(std::istreambuf_iterator<char>(in), {});
        };
        EngineHooks hooks;
        hooks.read = ChangingRead;
        SetEngineHooks(hooks);
        const FileResult result = RunOne(file, 0);
        EXPECT_EQ(result.outcome, FileOutcome::Changed);
        EXPECT_EQ(result.digest, Blake3Of(changed));
    }
    g_change = nullptr;
}

TEST_F(SplitDigestTest, AFileThatCannotBeReadIsUnreadable)
{
    const std::string file = Write("failing", Pattern(Least + 1, 9));
    EngineHooks hooks;
    hooks.read = FailingRead;
    SetEngineHooks(hooks);
    const FileResult result = RunOne(file, 0);
    EXPECT_EQ(result.outcome, FileOutcome::Unreadable);
    EXPECT_EQ(result.digestLength, 0u);
}

} // namespace
