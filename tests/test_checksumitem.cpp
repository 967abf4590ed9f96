// Which dropped or named item is a checksum file: a regular file by its name,
// never a folder or anything else of that name.

#include "engine/checksumitem.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;

class ChecksumItemTest : public TempFolderTest {
protected:
    std::string Path(const std::string& name) const { return Utf8(dir_ / PathOfUtf8(name)); }
    void File(const std::string& name) const { std::ofstream(dir_ / PathOfUtf8(name)) << "x"; }
    void Folder(const std::string& name) const { fs::create_directories(dir_ / PathOfUtf8(name)); }
};

TEST_F(ChecksumItemTest, OnlyARegularFileOfAChecksumNameIsOne)
{
    for (const char* name : {"SHA256SUMS", "md5sums", "a.md5", "b.SHA512", "Prüfsummen.sha1", "c.txt", "d", "e.md5.txt"})
        File(name);
    for (const char* name : {"checksums", "SHA256SUMS.d", "ordner.md5", "Sammlung.sha256"})
        Folder(name);
    const struct {
        const char* name;
        bool checksumFile;
    } cases[] = {
        {"SHA256SUMS", true},      {"md5sums", true},         {"a.md5", true},          {"b.SHA512", true},
        {"Prüfsummen.sha1", true}, {"c.txt", false},          {"d", false},             {"e.md5.txt", false},
        {"checksums", false},      {"ordner.md5", false},     {"Sammlung.sha256", false}, {"fehlt.md5", false},
        {"SHA256SUMS.d", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsChecksumFile(Path(c.name)), c.checksumFile) << c.name;
}

#ifndef _WIN32
// A link counts as what it leads to; a FIFO is no file to read lines from.
TEST_F(ChecksumItemTest, ALinkCountsAsWhatItLeadsToAndAFifoAsNone)
{
    File("echt.md5");
    Folder("ordner");
    fs::create_symlink(dir_ / "echt.md5", dir_ / "link.md5");
    fs::create_symlink(dir_ / "ordner", dir_ / "linkSUMS");
    fs::create_symlink(dir_ / "nirgends", dir_ / "tot.md5");
    ASSERT_EQ(::mkfifo(Path("rohr.sha256").c_str(), 0600), 0);
    EXPECT_TRUE(IsChecksumFile(Path("link.md5")));
    EXPECT_FALSE(IsChecksumFile(Path("linkSUMS")));
    EXPECT_FALSE(IsChecksumFile(Path("tot.md5")));
    EXPECT_FALSE(IsChecksumFile(Path("rohr.sha256")));
}
#endif

} // namespace
