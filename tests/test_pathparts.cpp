#include "platform/pathparts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    std::string path, folder, fileName;
};

void ExpectParts(const Case& c, PathRules rules)
{
    EXPECT_EQ(FolderPartWith(c.path, rules).view(), c.folder) << c.path;
    EXPECT_EQ(FileNamePartWith(c.path, rules), c.fileName) << c.path;
}

TEST(PathParts, WindowsRulesSplitAtBackslashSlashAndDriveColon)
{
    const Case cases[] = {
        {"C:\\Daten\\liste.txt", "C:\\Daten", "liste.txt"},
        {"C:\\liste.txt", "C:\\", "liste.txt"},       // a drive root keeps its backslash
        {"C:/liste.txt", "C:/", "liste.txt"},
        {"C:/Daten/liste.txt", "C:/Daten", "liste.txt"},
        {"C:liste.txt", "C:", "liste.txt"},           // a colon stays with its drive
        {"C:", "C:", ""},
        {"C:\\", "C:\\", ""},
        {"C:\\Daten\\", "C:\\Daten", ""},
        {"\\liste.txt", "\\", "liste.txt"},            // a separator in first place is kept
        {"/liste.txt", "/", "liste.txt"},
        {"\\\\server\\share\\f", "\\\\server\\share", "f"},
        {"a\\b:c", "a\\b:", "c"},
        {"Daten\\a/b", "Daten\\a", "b"},
        {"liste.txt", "", "liste.txt"},
        {"", "", ""},
        {"C:\\\xC3\x84rger\\\xC3\xB6.txt", "C:\\\xC3\x84rger", "\xC3\xB6.txt"},
    };
    for (const auto& c : cases)
        ExpectParts(c, PathRules::Windows);
}

TEST(PathParts, PosixRulesSplitAtSlashOnly)
{
    const Case cases[] = {
        {"/home/x/liste.txt", "/home/x", "liste.txt"},
        {"/liste.txt", "/", "liste.txt"}, // the root keeps its slash
        {"/", "/", ""},
        {"//liste.txt", "/", "liste.txt"},
        {"/home/x/", "/home/x", ""},
        {"x/liste.txt", "x", "liste.txt"},
        {"liste.txt", "", "liste.txt"},
        {"", "", ""},
        {"C:\\Daten\\liste.txt", "", "C:\\Daten\\liste.txt"}, // backslash and colon are name characters
        {"a:/liste.txt", "a:", "liste.txt"},
        {"/home/a:b\\c", "/home", "a:b\\c"},
        {"/home/\xC3\xA4/\xC3\xB6.txt", "/home/\xC3\xA4", "\xC3\xB6.txt"},
    };
    for (const auto& c : cases)
        ExpectParts(c, PathRules::Posix);
}

// A file name is given whole, however long: a Windows name of 255 characters
// can take up to 765 bytes of UTF-8.
TEST(PathParts, FileNamesOfAnyLengthAreWhole)
{
    std::string umlauts;
    for (int i = 0; i < 255; ++i)
        umlauts += "\xC3\xA4";
    const std::string longName = umlauts + ".txt";
    ExpectParts({"C:\\Daten\\" + longName, "C:\\Daten", longName}, PathRules::Windows);
    ExpectParts({"/home/x/" + longName, "/home/x", longName}, PathRules::Posix);
}

TEST(PathParts, PlainFunctionsFollowTheRunningPlatform)
{
#ifdef _WIN32
    EXPECT_EQ(NativePathRules, PathRules::Windows);
#else
    EXPECT_EQ(NativePathRules, PathRules::Posix);
#endif
    const std::string paths[] = {"C:\\liste.txt", "/home/x/liste.txt", "/liste.txt", "a:b", ""};
    for (const auto& path : paths) {
        EXPECT_EQ(FolderPart(path), FolderPartWith(path, NativePathRules)) << path;
        EXPECT_EQ(FileNamePart(path), FileNamePartWith(path, NativePathRules)) << path;
    }
}

// A checksum file's names: relative ones from its folder, absolute ones as
// they are, each system's forms of absolute under its rules.
TEST(PathParts, ChecksumFileNamesAreTakenFromTheFilesFolderUnlessAbsolute)
{
    const struct {
        PathRules rules;
        std::string checksumFile, folder, name, resolved;
    } cases[] = {
        {PathRules::Posix, "/srv/iso/SHA256SUMS", "/srv/iso/", "debian.iso", "/srv/iso/debian.iso"},
        {PathRules::Posix, "/srv/iso/SHA256SUMS", "/srv/iso/", "sub/a b.txt", "/srv/iso/sub/a b.txt"},
        {PathRules::Posix, "/srv/iso/SHA256SUMS", "/srv/iso/", "/etc/hosts", "/etc/hosts"},
        {PathRules::Posix, "/SHA256SUMS", "/", "a", "/a"},
        {PathRules::Posix, "SUMS", "", "a", "a"},
        {PathRules::Posix, "/srv/a\\b.md5", "/srv/", "C:x", "/srv/C:x"}, // a backslash is a character here
        {PathRules::Posix, "/srv/x.md5", "/srv/", "\\server\\f", "/srv/\\server\\f"},
        {PathRules::Windows, "C:\\Daten\\SHA256SUMS", "C:\\Daten\\", "a.iso", "C:\\Daten\\a.iso"},
        {PathRules::Windows, "C:/Daten/x.md5", "C:/Daten/", "sub/a", "C:/Daten/sub/a"},
        {PathRules::Windows, "C:\\Daten\\x.md5", "C:\\Daten\\", "D:\\b", "D:\\b"},
        {PathRules::Windows, "C:\\Daten\\x.md5", "C:\\Daten\\", "\\\\server\\f", "\\\\server\\f"},
        {PathRules::Windows, "C:\\Daten\\x.md5", "C:\\Daten\\", "/f", "/f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderWithSeparatorWith(c.checksumFile, c.rules), c.folder) << c.checksumFile;
        EXPECT_EQ(ResolvedNameWith(c.folder, c.name, c.rules), c.resolved) << c.name;
    }
}

} // namespace
