// MappedFile on POSIX systems: the mapped bytes are the file's, whole or a
// stretch of it, the pages just read are in memory, and a read of pages the
// file lost after mapping comes back false, with the address it touched,
// instead of ending the process, on any thread and every time, while reads of
// the pages left still succeed.

#include "platform/mappedfile.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
    const auto mapped = MappedFile::Map(file, 0, Size);
    ASSERT_TRUE(mapped);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->Bytes()), Size), content);
    // Just read whole, every page is in memory; so is any stretch of them.
    EXPECT_TRUE(mapped->InMemory(0, Size));
    EXPECT_TRUE(mapped->InMemory(4095, 2));

    fs::resize_file(path, Size / 4);
    struct Case {
        std::size_t at;
        bool readable;
    };
    for (const Case c : {Case{0, true}, Case{Size / 4 - 1, true}, Case{Size / 2, false}, Case{Size - 1, false},
             Case{100, true}}) {
        for (const bool ownThread : {false, true}) {
            Touch touch{mapped->Bytes(), c.at};
            bool read = false;
            const void* where = nullptr;
            if (ownThread)
                std::thread([&] { read = ReadMapped(ReadByte, &touch, where); }).join();
            else
                read = ReadMapped(ReadByte, &touch, where);
            EXPECT_EQ(read, c.readable) << "byte " << c.at << (ownThread ? " on a thread of its own" : "");
            if (read) {
                EXPECT_EQ(touch.sum, static_cast<unsigned char>(content[c.at]));
            } else {
                EXPECT_EQ(where, mapped->Bytes() + c.at) << "byte " << c.at;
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
    EXPECT_FALSE(MappedFile::Map(file, 0, 0));
    EXPECT_FALSE(MappedFile::Fetch(file, 0, 0));
    ::close(file);
}

TEST_F(MappedFileTest, PagesTheSystemDroppedAreNotInMemory)
{
    const std::string content = Pattern();
    const fs::path path = dir_ / "dropped";
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    // Written a page at a time, so no page shares a folio of the cache with
    // another, which would keep it there.
    for (std::size_t at = 0; at < Size; at += 4096)
        ASSERT_EQ(::write(file, content.data() + at, 4096), 4096);
    ASSERT_EQ(::fsync(file), 0);
    ASSERT_EQ(::posix_fadvise(file, Size / 2, Size / 2, POSIX_FADV_DONTNEED), 0);
    // Mapped from the first unit on, so the stretches asked about lie that
    // far into the file.
    const auto mapped = MappedFile::Map(file, MappedFileUnit, Size - MappedFileUnit);
    ASSERT_TRUE(mapped);
    const std::size_t half = Size / 2 - MappedFileUnit;
    struct Case {
        std::uint64_t at;
        std::size_t length;
        bool inMemory;
    };
    const Case cases[] = {Case{0, half, true}, Case{100, 10, true}, Case{half - 1, 1, true}, Case{half - 1, 2, false},
        Case{half, 4096, false}, Case{0, Size - MappedFileUnit, false}};
    std::vector<bool> answers;
    for (const Case& c : cases)
        answers.push_back(mapped->InMemory(c.at, c.length));
    // Only now a read that may not wait shows whether the system let the
    // second half go (a memory file system keeps it): it starts reading the
    // pages back in.
    char byte;
    iovec piece{&byte, 1};
    if (::preadv2(file, &piece, 1, Size / 2, RWF_NOWAIT) >= 0) {
        ::close(file);
        GTEST_SKIP() << "this file system keeps the pages";
    }
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(answers[i], cases[i].inMemory) << cases[i].at << " " << cases[i].length;
    ::close(file);
}

constexpr std::size_t FileBytes = 4 * MappedFileUnit;

std::vector<char> Content()
{
    std::vector<char> bytes(FileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

// Stretches fetched into memory, as a reader of many files in lanes maps them.
class FetchedStretchTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        path_ = dir_ / "file";
        const std::vector<char> bytes = Content();
        std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file_ = ::open(path_.c_str(), O_RDONLY);
        ASSERT_GE(file_, 0);
    }
    void TearDown() override
    {
        ::close(file_);
        TempFolderTest::TearDown();
    }

    // The sum of the mapped bytes, read inside ReadMapped.
    bool Sum(const MappedFile& mapping, std::uint64_t& sum, const void*& where)
    {
        auto add = [&] {
            for (std::size_t i = 0; i < mapping.Length(); ++i)
                sum += mapping.Bytes()[i];
        };
        return ReadMapped(add, where);
    }

    fs::path path_;
    int file_ = -1;
};

struct Stretch {
    std::int64_t offset;
    std::size_t length;
};

TEST_F(FetchedStretchTest, StretchesHoldTheFilesBytes)
{
    const std::vector<char> bytes = Content();
    for (const Stretch stretch : {Stretch{0, FileBytes}, Stretch{0, 1}, Stretch{MappedFileUnit, 3 * MappedFileUnit},
                                  Stretch{3 * MappedFileUnit, 100}}) {
        const auto mapping = MappedFile::Fetch(file_, stretch.offset, stretch.length);
        ASSERT_TRUE(mapping) << stretch.offset << " " << stretch.length;
        EXPECT_EQ(mapping->Offset(), stretch.offset);
        ASSERT_EQ(mapping->Length(), stretch.length);
        EXPECT_EQ(std::vector<char>(mapping->Bytes(), mapping->Bytes() + stretch.length),
                  std::vector<char>(bytes.begin() + stretch.offset, bytes.begin() + stretch.offset + stretch.length));
        std::uint64_t sum = 0;
        const void* where = nullptr;
        EXPECT_TRUE(Sum(*mapping, sum, where));
    }
}

TEST_F(FetchedStretchTest, WhatCannotBeMappedGivesNone)
{
    // Off the unit, nothing at all, and past the end of the file.
    for (const Stretch stretch :
         {Stretch{1, 100}, Stretch{4096, 100}, Stretch{0, 0}, Stretch{8 * MappedFileUnit, MappedFileUnit}})
        EXPECT_FALSE(MappedFile::Fetch(file_, stretch.offset, stretch.length)) << stretch.offset << " " << stretch.length;
    EXPECT_FALSE(MappedFile::Fetch(-1, 0, 100));
}

TEST_F(FetchedStretchTest, AFileThatShrinksUnderItsMappingIsCaughtEveryTime)
{
    const auto mapping = MappedFile::Fetch(file_, 0, FileBytes);
    ASSERT_TRUE(mapping);
    fs::resize_file(path_, MappedFileUnit);
    // Twice: the first catch leaves the next one armed.
    for (int time = 0; time < 2; ++time) {
        std::uint64_t sum = 0;
        const void* where = nullptr;
        EXPECT_FALSE(Sum(*mapping, sum, where)) << time;
        const auto touched = static_cast<const std::uint8_t*>(where);
        EXPECT_GE(touched, mapping->Bytes() + MappedFileUnit) << time;
        EXPECT_LT(touched, mapping->Bytes() + FileBytes) << time;
    }
    // The bytes the file still has read as ever.
    const auto rest = MappedFile::Fetch(file_, 0, MappedFileUnit);
    ASSERT_TRUE(rest);
    std::uint64_t sum = 0;
    const void* where = nullptr;
    EXPECT_TRUE(Sum(*rest, sum, where));
}

} // namespace
