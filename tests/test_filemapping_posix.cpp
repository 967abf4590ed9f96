// Mapped stretches of files: their bytes in place, and a file that shrinks
// under its mapping turning into a false return of ReadMapped, not the end of
// the program.

#include "temp_folder.h"

#include "engine/filemapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t FileBytes = 4 * FileMappingUnit;

std::vector<char> Content()
{
    std::vector<char> bytes(FileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 4096);
    return bytes;
}

class FileMappingTest : public TempFolderTest {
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
    bool Sum(const FileMapping& mapping, std::uint64_t& sum, const void*& where)
    {
        auto add = [&] {
            for (std::size_t i = 0; i < mapping.Length(); ++i)
                sum += mapping.Bytes()[i];
        };
        return ReadMapped(add, where);
    }

    std::filesystem::path path_;
    int file_ = -1;
};

struct Stretch {
    std::int64_t offset;
    std::size_t length;
};

TEST_F(FileMappingTest, StretchesHoldTheFilesBytes)
{
    const std::vector<char> bytes = Content();
    for (const Stretch stretch : {Stretch{0, FileBytes}, Stretch{0, 1}, Stretch{FileMappingUnit, 3 * FileMappingUnit},
                                  Stretch{3 * FileMappingUnit, 100}}) {
        const auto mapping = FileMapping::Map(file_, stretch.offset, stretch.length);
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

TEST_F(FileMappingTest, WhatCannotBeMappedGivesNone)
{
    // Off the unit, nothing at all, and past the end of the file.
    for (const Stretch stretch :
         {Stretch{1, 100}, Stretch{4096, 100}, Stretch{0, 0}, Stretch{8 * FileMappingUnit, FileMappingUnit}})
        EXPECT_FALSE(FileMapping::Map(file_, stretch.offset, stretch.length)) << stretch.offset << " " << stretch.length;
    EXPECT_FALSE(FileMapping::Map(-1, 0, 100));
}

TEST_F(FileMappingTest, AFileThatShrinksUnderItsMappingIsCaughtEveryTime)
{
    const auto mapping = FileMapping::Map(file_, 0, FileBytes);
    ASSERT_TRUE(mapping);
    std::filesystem::resize_file(path_, FileMappingUnit);
    // Twice: the first catch leaves the next one armed.
    for (int time = 0; time < 2; ++time) {
        std::uint64_t sum = 0;
        const void* where = nullptr;
        EXPECT_FALSE(Sum(*mapping, sum, where)) << time;
        const auto touched = static_cast<const std::uint8_t*>(where);
        EXPECT_GE(touched, mapping->Bytes() + FileMappingUnit) << time;
        EXPECT_LT(touched, mapping->Bytes() + FileBytes) << time;
    }
    // The bytes the file still has read as ever.
    const auto rest = FileMapping::Map(file_, 0, FileMappingUnit);
    ASSERT_TRUE(rest);
    std::uint64_t sum = 0;
    const void* where = nullptr;
    EXPECT_TRUE(Sum(*rest, sum, where));
}

} // namespace
