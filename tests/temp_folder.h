#pragma once

// A fresh folder of its own under the system's temporary folder for each test,
// removed with everything in it afterwards; and the UTF-8 form of a path, the
// form the program passes file names in on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

// The path as UTF-8 bytes. (fs::path::string() gives the ANSI code page's
// form on Windows, which cannot hold every name.)
inline std::string Utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The path of UTF-8 bytes.
inline std::filesystem::path PathOfUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        std::random_device random;
        for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
            const fs::path candidate = fs::temp_directory_path() / ("md5hashwerte-test-" + std::to_string(random()));
            if (fs::create_directory(candidate))
                dir_ = candidate;
        }
        ASSERT_FALSE(dir_.empty()) << "no temporary folder";
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
};
