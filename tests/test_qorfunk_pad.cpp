#include "support/qorfunk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PadText, AlignsInExactlyWidthCharacters)
{
    struct Case {
        std::string text;
        int width;
        char alignment;
        std::string padded;
    };
    const Case cases[] = {
        {"abc", 6, 'L', "abc   "},
        {"abc", 6, 'l', "abc   "},
        {"abc", 6, 'R', "   abc"},
        {"abc", 6, 'r', "   abc"},
        {"abc", 6, 'C', " abc  "},
        {"abc", 6, 'c', " abc  "},
        {"abc", 6, 'Z', " abc  "},
        {"abc", 6, 'z', " abc  "},
        {"ab", 6, 'C', "  ab  "},
        {"abc", 6, 'X', "abc   "}, // any other letter aligns left
        {"abc", 6, ' ', "abc   "},
        {"abc", 6, '\0', "abc   "},
        {"", 3, 'R', "   "},
        {"", 3, 'C', "   "},
        {"abc", 3, 'C', "abc"},
        {"0123456789ABCDEF0123456789ABCDEF", 45, 'L', "0123456789ABCDEF0123456789ABCDEF             "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PadText(c.text, static_cast<std::uint8_t>(c.width), c.alignment).view(), c.padded)
            << '"' << c.text << "\" " << c.width << ' ' << static_cast<int>(c.alignment);
}

TEST(PadText, CutsToTheWidthWhateverTheAlignment)
{
    for (const char alignment : {'L', 'R', 'r', 'C', 'Z', 'Q'}) {
        EXPECT_EQ(PadText("abc", 2, alignment).view(), "ab") << alignment;
        EXPECT_EQ(PadText("abc", 0, alignment).view(), "") << alignment;
    }
}

TEST(PadText, FullWidthOf255)
{
    const std::string longText(255, 'x');
    EXPECT_EQ(PadText(longText, 255, 'C').view(), longText);
    EXPECT_EQ(PadText("x", 255, 'R').view(), std::string(254, ' ') + "x");
}

TEST(PadText, DoesNotSplitAUtf8Character)
{
    // "xä" in UTF-8 is x, C3, A4: a cut after two bytes moves back before the
    // ä and a blank fills the column. A single Windows-1252 ä (E4) is cut as
    // it stands.
    EXPECT_EQ(PadText("x\xC3\xA4yz", 2, 'L').view(), "x ");
    EXPECT_EQ(PadText("x\xC3\xA4yz", 3, 'L').view(), "x\xC3\xA4");
    EXPECT_EQ(PadText("x\xC3\xA4yz", 2, 'R').view(), " x");
    EXPECT_EQ(PadText("\xE4\xE4\xE4", 2, 'L').view(), "\xE4\xE4");
}

TEST(ReplaceChar, ReplacesEveryOccurrence)
{
    struct Case {
        std::string text;
        char oldChar, newChar;
        std::string replaced;
    };
    const Case cases[] = {
        {" 1 3 99 ", ' ', '0', "01030990"},
        {"abc", 'x', 'y', "abc"},
        {"", ' ', '0', ""},
        {"a\xE4\xE4z", '\xE4', '\xC4', "a\xC4\xC4z"},
        {"aaa", 'a', 'a', "aaa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceChar(c.text, c.oldChar, c.newChar).view(), c.replaced) << c.text;
}

TEST(RepeatChar, GivesCountCopies)
{
    EXPECT_EQ(RepeatChar(0, 'x').view(), "");
    EXPECT_EQ(RepeatChar(3, '$').view(), "$$$");
    EXPECT_EQ(RepeatChar(255, '-').view(), std::string(255, '-'));
    EXPECT_EQ(Blanks(0).view(), "");
    EXPECT_EQ(Blanks(10).view(), "          ");
    EXPECT_EQ(Blanks(255).view(), std::string(255, ' '));
}

} // namespace
