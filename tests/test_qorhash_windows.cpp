// FileMD5 on what only Windows has: named pipes, devices, files other handles
// hold open with or without sharing, names in the \\?\ form, and names the
// UTF-8 inside cannot map to UTF-16.

#include "hash/qorhash.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* DigestOfAbc = "900150983CD24FB0D6963F7D28E17F72";

using FileMD5WindowsTest = TempFolderTest;

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// A named pipe with a server waiting for its client: opening it would connect
// and reading would wait for the server to write. Refused at once. (A hang
// here fails the test by its CTest time-out.)
TEST_F(FileMD5WindowsTest, NamedPipeIsRefusedWithoutBlocking)
{
    const std::wstring name = L"\\\\.\\pipe\\md5hashwerte-test-" + std::to_wstring(GetCurrentProcessId());
    const HandleCloser server{CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr)};
    ASSERT_NE(server.handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(FileMD5("\\\\.\\pipe\\md5hashwerte-test-" + std::to_string(GetCurrentProcessId())), "");
}

TEST_F(FileMD5WindowsTest, DeviceIsRefused)
{
    EXPECT_EQ(FileMD5("NUL"), "");
    EXPECT_EQ(FileMD5("\\\\.\\NUL"), "");
    EXPECT_EQ(FileMD5(Utf8(dir_ / "NUL")), ""); // a device name counts in any folder
}

// The file is opened sharing reading, writing and deletion, so whatever
// another program does with it, it can be read, unless that program holds it
// without sharing reading.
TEST_F(FileMD5WindowsTest, FileHeldByAnotherHandleIsReadUnlessItSharesNoReading)
{
    const fs::path path = dir_ / "held.txt";
    std::ofstream(path, std::ios::binary) << "abc";
    struct Case {
        const char* what;
        DWORD access, share;
        bool digested;
    };
    const Case cases[] = {
        {"held for reading, no sharing", GENERIC_READ, 0, false},
        {"held for writing, no sharing", GENERIC_WRITE, 0, false},
        {"held for writing, sharing writing only", GENERIC_WRITE, FILE_SHARE_WRITE, false},
        {"held for reading, sharing reading", GENERIC_READ, FILE_SHARE_READ, true},
        {"held for writing, sharing reading", GENERIC_WRITE, FILE_SHARE_READ, true},
        {"held for writing, sharing reading and writing", GENERIC_READ | GENERIC_WRITE,
         FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"held for deletion, sharing everything", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         true},
    };
    for (const auto& c : cases) {
        const HandleCloser other{
            CreateFileW(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
        ASSERT_NE(other.handle, INVALID_HANDLE_VALUE) << c.what;
        EXPECT_EQ(FileMD5(Utf8(path)), c.digested ? DigestOfAbc : "") << c.what;
    }
}

// Names already in the long form are taken as they are.
TEST_F(FileMD5WindowsTest, NameInTheLongFormIsDigested)
{
    const fs::path path = dir_ / "long-form.txt";
    std::ofstream(path, std::ios::binary) << "abc";
    EXPECT_EQ(FileMD5("\\\\?\\" + Utf8(fs::absolute(path))), DigestOfAbc);
}

// A name that is not UTF-8 names no file: it is never guessed into another.
TEST_F(FileMD5WindowsTest, NameThatIsNotUtf8GivesTheEmptyText)
{
    const fs::path path = dir_ / L"\x00E4.txt"; // ä
    std::ofstream(path, std::ios::binary) << "abc";
    EXPECT_EQ(FileMD5(Utf8(dir_) + "\\\xE4.txt"), ""); // ä in Windows-1252
    EXPECT_EQ(FileMD5(Utf8(path)), DigestOfAbc);
}

} // namespace
