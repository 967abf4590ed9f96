// FileAccess on what only Windows has: named pipes, devices, files held by
// another handle without sharing, and names in the \\?\ form.

#include "platform/fileaccess.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

using FileAccessWindowsTest = TempFolderTest;

TEST_F(FileAccessWindowsTest, PipesAndDevicesAreNotFiles)
{
    const std::wstring pipe = L"\\\\.\\pipe\\md5hashwerte-access-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    for (const std::string& name : {"\\\\.\\pipe\\md5hashwerte-access-" + std::to_string(GetCurrentProcessId()),
                                     std::string("NUL"), std::string("\\\\.\\NUL")}) {
        DigestFile file;
        EXPECT_EQ(file.Open(name), OpenResult::NotAFile) << name;
    }
    CloseHandle(server);
}

TEST_F(FileAccessWindowsTest, FileHeldWithoutSharingIsUnreadable)
{
    const fs::path path = dir_ / "held";
    std::ofstream(path) << "abc";
    const HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    DigestFile file;
    EXPECT_EQ(file.Open(Utf8(path)), OpenResult::Unreadable);
    CloseHandle(holder);
    EXPECT_EQ(file.Open(Utf8(path)), OpenResult::Opened);
}

TEST_F(FileAccessWindowsTest, NameThatIsNotUtf8IsMissing)
{
    DigestFile file;
    EXPECT_EQ(file.Open(Utf8(dir_) + "\\\xE4.txt"), OpenResult::Missing);
}

} // namespace
