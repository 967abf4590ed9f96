// LoadTimeSeparator on POSIX systems: the locale the environment names.

#include "platform/timeseparator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// Keeps the locale variables of the environment and the process's LC_TIME as
// they were, and loads the separator of the untouched environment again.
class LoadTimeSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto& [name, value] : savedEnvironment_)
            if (const char* current = std::getenv(name))
                value = current;
        savedLcTime_ = std::setlocale(LC_TIME, nullptr);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : savedEnvironment_)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        std::setlocale(LC_TIME, savedLcTime_.c_str());
        LoadTimeSeparator();
    }

private:
    std::pair<const char*, std::optional<std::string>> savedEnvironment_[2] = {{"LC_ALL", {}}, {"LOCPATH", {}}};
    std::string savedLcTime_;
};

TEST_F(LoadTimeSeparatorTest, ReadsTheColonOfCUtf8)
{
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    LoadTimeSeparator();
    EXPECT_EQ(TimeSeparator(), ':');
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C"); // not left at C.UTF-8
}

TEST_F(LoadTimeSeparatorTest, FallsBackToTheColonForAnUnknownLocale)
{
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    LoadTimeSeparator();
    EXPECT_EQ(TimeSeparator(), ':');
}

// A locale of our own whose times read 14.05.07, compiled with the C
// library's localedef and found through LOCPATH, so no installed locale is
// needed.
TEST_F(LoadTimeSeparatorTest, ReadsThePointOfALocaleThatUsesIt)
{
    namespace fs = std::filesystem;
    // One directory per process, as other builds may run this test at the same time.
    const fs::path dir = fs::path(::testing::TempDir()) / ("timeseparator_locale_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "dots.src") << "LC_TIME\n"
                                       "abday \"Su\";\"Mo\";\"Tu\";\"We\";\"Th\";\"Fr\";\"Sa\"\n"
                                       "day \"Su\";\"Mo\";\"Tu\";\"We\";\"Th\";\"Fr\";\"Sa\"\n"
                                       "abmon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
                                       "mon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
                                       "d_t_fmt \"%d.%m.%Y %H.%M.%S\"\n"
                                       "d_fmt \"%d.%m.%Y\"\n"
                                       "t_fmt \"%H.%M.%S\"\n"
                                       "am_pm \"\";\"\"\n"
                                       "t_fmt_ampm \"\"\n"
                                       "END LC_TIME\n";
    // -c: the other categories are missing on purpose; localedef then warns
    // and fails its exit code but writes the locale all the same.
    const std::string command = "localedef -c -i '" + (dir / "dots.src").string() + "' '" + (dir / "dots").string() +
                                "' >/dev/null 2>&1";
    std::system(command.c_str());
    if (!fs::exists(dir / "dots" / "LC_TIME"))
        GTEST_SKIP() << "localedef could not build a test locale";

    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "dots", 1);
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    LoadTimeSeparator();
    EXPECT_EQ(TimeSeparator(), '.');
    // The process's own LC_TIME is back to what it was.
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "C");
    fs::remove_all(dir);
}

} // namespace
