#include "engine/filegathering.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

class FileGatheringTest : public TempFolderTest {
protected:
    void Write(const fs::path& relative, const std::string& text = "x")
    {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }

    static std::vector<std::string> Names(const std::vector<GatheredFile>& files)
    {
        std::vector<std::string> names;
        for (const GatheredFile& file : files)
            names.push_back(file.name);
        return names;
    }

    std::vector<GatheredFile> Gather(const std::vector<fs::path>& items)
    {
        std::vector<std::string> names;
        for (const fs::path& item : items)
            names.push_back(Utf8(item));
        const std::atomic<bool> stop{false};
        return GatherFiles(names, stop);
    }
};

TEST_F(FileGatheringTest, AFolderGivesEveryFileBelowItSortedByPathAndNamedBelowIt)
{
    for (const char* name : {"Urlaub/2024/bild 02.jpg", "Urlaub/2024/bild 01.jpg", "Urlaub/a-b.txt", "Urlaub/a/z.txt",
                             "Urlaub/.versteckt", "Urlaub/Grüße/ä.txt", "Urlaub/leer/.keep"})
        Write(fs::path(std::u8string(reinterpret_cast<const char8_t*>(name))));
    fs::create_directories(dir_ / "Urlaub" / "ganz leer");

    const std::vector<GatheredFile> files = Gather({dir_ / "Urlaub"});

    // Path order compares part by part, so a folder's files stay together,
    // and the parts as a file manager lists them, case folded.
    const std::vector<std::string> expected = {".versteckt", "2024/bild 01.jpg", "2024/bild 02.jpg", "a/z.txt",
                                               "a-b.txt", "Grüße/ä.txt", "leer/.keep"};
    EXPECT_EQ(Names(files), expected);
    for (const GatheredFile& file : files)
        EXPECT_TRUE(fs::is_regular_file(PathOfUtf8(file.path))) << file.path;
    EXPECT_EQ(PathOfUtf8(files[1].path), dir_ / "Urlaub" / "2024" / "bild 01.jpg");
}

TEST_F(FileGatheringTest, AFoldersFilesComeInTheOrderAFileManagerListsThem)
{
    for (const char* name : {"bild 10.jpg", "bild 2.jpg", "bild 1.jpg", "Bild 3.jpg", "Zebra.txt", "äpfel.txt",
                             "Apfel.txt", "bach.txt", "Teil 10/a", "Teil 9/a"})
        Write(fs::path("Ordner") / fs::path(std::u8string(reinterpret_cast<const char8_t*>(name))));
    const std::vector<GatheredFile> files = Gather({dir_ / "Ordner"});
    const std::vector<std::string> expected = {"Apfel.txt", "äpfel.txt", "bach.txt", "bild 1.jpg", "bild 2.jpg",
                                               "Bild 3.jpg", "bild 10.jpg", "Teil 9/a", "Teil 10/a", "Zebra.txt"};
    EXPECT_EQ(Names(files), expected);
}

TEST_F(FileGatheringTest, FilesAndMissingNamesAreListedAsGivenUnderTheirNamePart)
{
    Write("b.txt");
    Write("Ordner/c.txt");
    const std::vector<GatheredFile> files = Gather({dir_ / "b.txt", dir_ / "fehlt.txt", dir_ / "Ordner"});
    ASSERT_EQ(Names(files), (std::vector<std::string>{"b.txt", "fehlt.txt", "c.txt"}));
    EXPECT_EQ(files[1].path, Utf8(dir_ / "fehlt.txt"));
}

TEST_F(FileGatheringTest, AStopEndsTheListingEarly)
{
    Write("Ordner/a.txt");
    std::atomic<bool> stop{true};
    EXPECT_TRUE(GatherFiles({Utf8(dir_ / "Ordner"), Utf8(dir_ / "Ordner")}, stop).empty());
}

TEST_F(FileGatheringTest, StartTellsOnceAndTakeHandsTheListInBatches)
{
    Write("Ordner/a.txt");
    Write("Ordner/b/c.txt");
    Write("Ordner/d.txt");
    std::mutex lock;
    std::condition_variable changed;
    int readies = 0;
    FileGathering gathering;
    gathering.Start({Utf8(dir_ / "Ordner")}, [&] {
        const std::lock_guard guard(lock);
        ++readies;
        changed.notify_all();
    });
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return readies > 0; }));
    guard.unlock();
    EXPECT_TRUE(gathering.Running()) << "until its end is taken";
    const GatherBatch first = gathering.Take(2);
    EXPECT_EQ(Names(first.files), (std::vector<std::string>{"a.txt", "b/c.txt"}));
    EXPECT_TRUE(first.more);
    EXPECT_FALSE(first.finished);
    const GatherBatch last = gathering.Take(2);
    EXPECT_EQ(Names(last.files), (std::vector<std::string>{"d.txt"}));
    EXPECT_FALSE(last.more);
    EXPECT_TRUE(last.finished);
    EXPECT_FALSE(gathering.Running());
    EXPECT_TRUE(gathering.Take(2).files.empty());
    const std::lock_guard after(lock);
    EXPECT_EQ(readies, 1);
}

TEST_F(FileGatheringTest, NothingIsHandedOverAfterStop)
{
    for (int i = 0; i < 200; ++i)
        Write("Ordner/" + std::to_string(i % 10) + "/" + std::to_string(i));
    // A list done before Stop may have told; nothing after it, and Take
    // hands nothing of a stopped gathering.
    std::atomic<int> calls{0};
    {
        FileGathering gathering;
        for (int round = 0; round < 20; ++round) {
            gathering.Start({Utf8(dir_ / "Ordner")}, [&] { ++calls; });
            gathering.Stop();
            EXPECT_FALSE(gathering.Running());
            EXPECT_TRUE(gathering.Take(1000).files.empty());
        }
    }
    const int seen = calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls.load(), seen);
}

#ifndef _WIN32
TEST_F(FileGatheringTest, BelowAFolderLinksToFilesCountLinksToFoldersAndSpecialFilesDoNot)
{
    Write("Ordner/echt.txt");
    Write("draussen.txt");
    fs::create_directory_symlink(dir_ / "Ordner", dir_ / "Ordner" / "schleife");
    fs::create_directory_symlink("..", dir_ / "Ordner" / "hoch");
    fs::create_symlink(dir_ / "draussen.txt", dir_ / "Ordner" / "verweis.txt");
    fs::create_symlink(dir_ / "nirgends", dir_ / "Ordner" / "kaputt");
    ASSERT_EQ(mkfifo((dir_ / "Ordner" / "rohr").c_str(), 0600), 0);

    EXPECT_EQ(Names(Gather({dir_ / "Ordner"})), (std::vector<std::string>{"echt.txt", "verweis.txt"}));
    // Given by name, a FIFO is listed: the engine tells it is no file.
    EXPECT_EQ(Names(Gather({dir_ / "Ordner" / "rohr"})), (std::vector<std::string>{"rohr"}));
}

TEST_F(FileGatheringTest, AnUnreadableSubfolderCostsOnlyItsOwnFiles)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    Write("Ordner/a/eins.txt");
    Write("Ordner/b/zwei.txt");
    Write("Ordner/c/drei.txt");
    fs::permissions(dir_ / "Ordner" / "b", fs::perms::none);
    const std::vector<GatheredFile> files = Gather({dir_ / "Ordner"});
    fs::permissions(dir_ / "Ordner" / "b", fs::perms::owner_all);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"a/eins.txt", "c/drei.txt"}));
}

TEST_F(FileGatheringTest, NamesThatAreNoUtf8AreKeptAsTheirBytes)
{
    const std::string latin1 = "gr\xfc\xdf"; // "grüß" in Latin-1
    Write("Ordner/" + latin1);
    Write("Ordner/zeile\nneu");
    const std::vector<GatheredFile> files = Gather({dir_ / "Ordner"});
    ASSERT_EQ(Names(files), (std::vector<std::string>{latin1, "zeile\nneu"}));
    EXPECT_EQ(files[0].path, (dir_ / "Ordner" / latin1).string());
}
#endif

} // namespace
