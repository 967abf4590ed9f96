// FileAccess on every system: what opens for digesting and what does not, the
// file's identity, the survey before opening, and the retry rules of reading.
// Cases only one system has are in test_fileaccess_posix.cpp and
// test_fileaccess_windows.cpp.

#include "platform/fileaccess.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileAccessTest : public TempFolderTest {
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return Utf8(path);
    }
};

TEST_F(FileAccessTest, OpenTellsMissingFoldersAndFilesApart)
{
    const std::string file = Write("file", "abc");
    struct Case {
        std::string name;
        OpenResult expected;
    };
    const Case cases[] = {
        {file, OpenResult::Opened},
        {Utf8(dir_ / "missing"), OpenResult::Missing},
        {Utf8(dir_ / "missing" / "x"), OpenResult::Missing},
        {"", OpenResult::Missing},
        {file + "/x", OpenResult::Missing}, // a file taken as a folder
        {Utf8(dir_), OpenResult::NotAFile},
    };
    for (const Case& c : cases) {
        DigestFile opened;
        EXPECT_EQ(opened.Open(c.name), c.expected) << c.name;
        EXPECT_EQ(opened.IsOpen(), c.expected == OpenResult::Opened) << c.name;
    }
}

TEST_F(FileAccessTest, IdentityFollowsSizeAndModification)
{
    const std::string path = Write("file", "abc");
    DigestFile file;
    ASSERT_EQ(file.Open(path), OpenResult::Opened);
    const auto before = file.Identity();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size, 3u);
    EXPECT_EQ(file.IdentityAtOpening(), *before);
    EXPECT_EQ(file.Identity(), before);
    std::ofstream(PathOfUtf8(path), std::ios::binary | std::ios::app) << "d";
    const auto grown = file.Identity();
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->size, 4u);
    fs::last_write_time(PathOfUtf8(path), fs::last_write_time(PathOfUtf8(path)) - std::chrono::hours(1));
    const auto touched = file.Identity();
    ASSERT_TRUE(touched);
    EXPECT_EQ(touched->size, 4u);
    EXPECT_NE(touched->modified, grown->modified);
    EXPECT_EQ(file.IdentityAtOpening(), *before);
}

TEST_F(FileAccessTest, SurveyGivesPresenceAndClaimedSize)
{
    const std::string file = Write("file", std::string(12345, 'x'));
    FileSurvey survey;
    const FileFacts facts = survey.LookUp(file);
    EXPECT_TRUE(facts.found);
    EXPECT_TRUE(facts.plain);
    EXPECT_EQ(facts.size, 12345u);
    EXPECT_FALSE(survey.LookUp(Utf8(dir_ / "missing")).found);
    const FileFacts folder = survey.LookUp(Utf8(dir_));
    EXPECT_TRUE(folder.found);
    EXPECT_FALSE(folder.plain);
    EXPECT_EQ(folder.size, 0u);
    // The same disk gives the same answer, asked once or again.
    EXPECT_EQ(survey.LookUp(Write("other", "")).rotational, facts.rotational);
}

// A read that gives the answers of a script, one per call, and counts calls.
std::vector<std::int64_t> g_script;
std::size_t g_call = 0;

std::int64_t ScriptedRead(NativeFile, void*, std::size_t, std::int64_t)
{
    return g_call < g_script.size() ? g_script[g_call++] : 0;
}

TEST(ReadPieceTest, FailingAndInterruptedReadsAreRetriedABoundedNumberOfTimes)
{
    const std::vector<std::int64_t> interruptedFor999(999, ReadInterrupted);
    const std::vector<std::int64_t> interruptedFor1000(1000, ReadInterrupted);
    struct Case {
        const char* what;
        std::vector<std::int64_t> script;
        std::int64_t result;
        std::size_t calls;
    };
    std::vector<Case> cases = {
        {"data at once", {10}, 10, 1},
        {"the end at once", {0}, 0, 1},
        {"two failures, then data", {ReadFailed, ReadFailed, 7}, 7, 3},
        {"three failures give up", {ReadFailed, ReadFailed, ReadFailed, 7}, ReadFailed, 3},
        {"interruptions do not count as failures",
         {ReadFailed, ReadInterrupted, ReadFailed, ReadInterrupted, 5},
         5,
         5},
    };
    Case longInterrupted{"999 interruptions, then data", interruptedFor999, 4, 1000};
    longInterrupted.script.push_back(4);
    cases.push_back(longInterrupted);
    Case forGood{"1000 interruptions give up", interruptedFor1000, ReadFailed, 1000};
    forGood.script.push_back(4);
    cases.push_back(forGood);

    char buffer[16];
    for (const Case& c : cases) {
        g_script = c.script;
        g_call = 0;
        EXPECT_EQ(ReadPiece(NativeFile{}, ScriptedRead, buffer, sizeof buffer, 0), c.result) << c.what;
        EXPECT_EQ(g_call, c.calls) << c.what;
    }
}

TEST_F(FileAccessTest, SystemReadReadsAtTheGivenPosition)
{
    const std::string path = Write("file", "0123456789");
    DigestFile file;
    ASSERT_EQ(file.Open(path), OpenResult::Opened);
    char buffer[8] = {};
    EXPECT_EQ(SystemFileRead(file.Native(), buffer, 4, 6), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(SystemFileRead(file.Native(), buffer, 4, 2), 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(SystemFileRead(file.Native(), buffer, 4, 10), 0);
    EXPECT_EQ(SystemFileRead(file.Native(), buffer, 4, 1000), 0);
}

} // namespace
