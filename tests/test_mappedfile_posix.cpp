// MappedFile on POSIX systems: the mapped bytes are the file's, the pages
// just read are in memory, and a read
// of pages the file lost after mapping comes back false instead of ending
// the process, on any thread, while reads of the pages left still succeed.

#include "platform/mappedfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using MappedFileTest = TempFolderTest;

constexpr std::size_t Size = 256 * 1024;

std::string Pattern()
{
    std::string bytes(Size, '\0');
    for (std::size_t i = 0; i < Size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

struct Touch {
    const std::uint8_t* data;
    std::size_t at;
    unsigned sum = 0;
};

void ReadByte(void* context)
{
    auto& touch = *static_cast<Touch*>(context);
    touch.sum += *static_cast<const volatile std::uint8_t*>(touch.data + touch.at);
}

TEST_F(MappedFileTest, TheBytesAreTheFilesAndLostPagesFailTheirReads)
{
    const std::string content = Pattern();
    const fs::path path = dir_ / "mapped";
    std::ofstream(path, std::ios::binary) << content;
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    MappedFile mapped;
    ASSERT_TRUE(mapped.Map(file, Size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.Data()), Size), content);
    // Just read whole, every page is in memory; so is any stretch of them.
    EXPECT_TRUE(mapped.InMemory(0, Size));
    EXPECT_TRUE(mapped.InMemory(4095, 2));

    fs::resize_file(path, Size / 4);
    struct Case {
        std::size_t at;
        bool readable;
    };
    for (const Case c : {Case{0, true}, Case{Size / 4 - 1, true}, Case{Size / 2, false}, Case{Size - 1, false},
             Case{100, true}}) {
        for (const bool ownThread : {false, true}) {
            Touch touch{mapped.Data(), c.at};
            bool read = false;
            if (ownThread)
                std::thread([&] { read = ReadMapped(ReadByte, &touch); }).join();
            else
                read = ReadMapped(ReadByte, &touch);
            EXPECT_EQ(read, c.readable) << "byte " << c.at << (ownThread ? " on a thread of its own" : "");
            if (read) {
                EXPECT_EQ(touch.sum, static_cast<unsigned char>(content[c.at]));
            }
        }
    }
    ::close(file);
}

TEST_F(MappedFileTest, NothingIsMappedOfAnEmptyFile)
{
    const fs::path path = dir_ / "empty";
    std::ofstream(path, std::ios::binary).flush();
    const int file = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    MappedFile mapped;
    EXPECT_FALSE(mapped.Map(file, 0));
    EXPECT_EQ(mapped.Data(), nullptr);
    ::close(file);
}

} // namespace
