#include "platform/shorttext.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ShortText, CutsEveryAssignmentAtItsCapacity)
{
    const std::string longText(300, 'x');
    EXPECT_EQ(ShortText(longText).size(), 255u);
    EXPECT_EQ(ShortText10("01.01.20001").view(), "01.01.2000");
    EXPECT_EQ(ShortText80(longText).size(), 80u);
    EXPECT_EQ(ShortText30(ShortText(longText)).size(), 30u);

    ShortText text("short");
    text = longText;
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text.view(), std::string(255, 'x'));
}

TEST(ShortText, KeepsBytesAsTheyAre)
{
    const std::string bytes("a\0\xE4\xFF", 4);
    EXPECT_EQ(ShortText(bytes).view(), bytes);
    EXPECT_TRUE(ShortText().empty());
}

// A cut never leaves half of a UTF-8 character behind; other bytes are cut
// exactly at the capacity.
TEST(ShortText, CutNeverSplitsAUtf8Character)
{
    struct Case {
        std::string text;
        std::size_t expectedSize;
    };
    const std::string pad(9, 'a');
    const Case cases[] = {
        {pad + "\xC3\xBC", 9},           // ü would straddle the tenth byte
        {pad + "b\xC3\xBC", 10},         // cut falls before ü
        {"12345678\xE2\x82\xAC", 8},     // € (3 bytes) from byte 9
        {"1234567\xE2\x82\xAC", 10},     // € ends exactly at the cut
        {"123456789\xF0\x9F\x98\x80", 9},  // a 4-byte character
        {pad + "\xFC\xFC", 10},          // Windows-1252 ü ü: no UTF-8, exact cut
        {pad + "\xC3\x41", 10},          // lead byte without its continuation
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80", 10}, // continuation bytes only
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortText10(c.text).size(), c.expectedSize) << c.text;
}

} // namespace
