// LoadTimeSeparator on Windows: the time separator of the user's regional
// settings, changed here for the test and put back afterwards.

#include "platform/timeseparator.h"

#include <gtest/gtest.h>

#include <string>
#include <windows.h>

namespace {

class UserTimeSeparatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t current[8] = {};
        ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, current, 8), 0);
        saved_ = current;
    }
    void TearDown() override
    {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, saved_.c_str());
        LoadTimeSeparator();
    }

    static void SetUserSeparator(const wchar_t* separator)
    {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIME, separator));
    }

private:
    std::wstring saved_;
};

TEST_F(UserTimeSeparatorTest, ReadsTheSeparatorTheUserChose)
{
    struct Case {
        const wchar_t* chosen;
        char separator;
    };
    const Case cases[] = {
        {L".", '.'},
        {L":", ':'},
        {L"-", '-'},
        {L"h", ':'},      // a letter cannot stand between the digits
        {L"\x2236", ':'}, // a ratio sign beyond ASCII does not fit one byte
    };
    for (const auto& c : cases) {
        ASSERT_NO_FATAL_FAILURE(SetUserSeparator(c.chosen));
        LoadTimeSeparator();
        EXPECT_EQ(TimeSeparator(), c.separator) << static_cast<int>(c.chosen[0]);
    }
}

} // namespace
