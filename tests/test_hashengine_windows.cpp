// HashEngine on what only Windows has: named pipes and files another handle
// holds without sharing, among plain files.

#include "engine_run.h"
#include "hash/hashunits.h"
#include "md5sum.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

using HashEngineWindowsTest = TempFolderTest;

TEST_F(HashEngineWindowsTest, PipesDevicesAndFilesHeldWithoutSharingAmongFiles)
{
    StartHashUnits();
    const fs::path a = dir_ / "a", held = dir_ / "held";
    std::ofstream(a, std::ios::binary) << std::string(100000, 'a');
    std::ofstream(held, std::ios::binary) << "held";
    const HANDLE holder = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::wstring pipeName = L"\\\\.\\pipe\\md5hashwerte-engine-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);

    const std::vector<std::string> files = {Utf8(a), "\\\\.\\pipe\\md5hashwerte-engine-" +
                                                         std::to_string(GetCurrentProcessId()),
                                            "NUL", Utf8(held)};
    std::map<std::size_t, FileResult> results;
    ASSERT_TRUE(RunToEnd(files, MD5AlgorithmId, results));
    CloseHandle(server);
    CloseHandle(holder);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(HexOf(results.at(0)), Md5sumOfFile(Utf8(a)));
    EXPECT_EQ(results.at(1).outcome, FileOutcome::NotAFile);
    EXPECT_EQ(results.at(2).outcome, FileOutcome::NotAFile);
    EXPECT_EQ(results.at(3).outcome, FileOutcome::Unreadable);
}

} // namespace
