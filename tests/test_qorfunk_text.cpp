#include "support/qorfunk.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UpperCaseDE, MapsTheWindows1252Letters)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"abcdef0123456789", "ABCDEF0123456789"},
        {"\xE4\xF6\xFC", "\xC4\xD6\xDC"},           // ä ö ü
        {"\xDF", "\xDF"},                           // ß has no capital
        {"\xE9\xE0\xFE", "\xC9\xC0\xDE"},           // é à þ
        {"\xF7\xD7", "\xF7\xD7"},                   // ÷ × stay
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},   // š œ ž ÿ
        {"\xB5", "\xB5"},                           // µ stays
        {"ABC !?{}", "ABC !?{}"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpperCaseDE(c.in).view(), c.out) << c.in;
}

TEST(LowerCaseText, LowersOnlyAsciiLettersAndEndsAtZero)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"0123456789ABCDEF", "0123456789abcdef"},
        {"\xC4\xD6\xDC", "\xC4\xD6\xDC"}, // umlauts stay
        {"@[`{", "@[`{"},                 // neighbours of A-Z
        {std::string("AB\0CD", 5), "ab"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowerCaseText(c.in).view(), c.out);
}

TEST(TrimText, DropsBlankCodesAtBothEnds)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"  /home/x  ", "/home/x"},
        {std::string("\0\t\n\v\f\r x y \r\n\0", 14), "x y"},
        {" \t \r\n", ""},
        {"", ""},
        {"a", "a"},
        {"\x1F" "a\x0E", "\x1F" "a\x0E"}, // 14 and 31 are not blanks
        {std::string(300, ' ') + "z", "z"}, // any length
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimText(c.in), c.out);
}

TEST(StripTrailingBackslash, KeepsShortPathsAndRemovesOnlyOne)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"C:\\", "C:\\"},
        {"C:\\Daten\\", "C:\\Daten"},
        {"C:\\Daten\\\\", "C:\\Daten\\"},
        {"C:\\Daten", "C:\\Daten"},
        {"ab\\", "ab\\"},
        {"abcd\\", "abcd"},
        {"/home/x/", "/home/x/"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTrailingBackslash(c.in).view(), c.out) << c.in;
}

// A name with a line break or another control character cannot pose as more
// than one line: each is written as an escape.
TEST(VisibleFileName, WritesControlCharactersAsEscapes)
{
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"a.txt\r\nD41D8CD98F00B204E9800998ECF8427E             evil.exe",
         "a.txt\\r\\nD41D8CD98F00B204E9800998ECF8427E             evil.exe"},
        {"zeile\nzwei", "zeile\\nzwei"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"\x01\x1B\x1F\x7F", "\\x01\\x1B\\x1F\\x7F"},
        {"\x0B\x0C", "\\x0B\\x0C"},
        // With a control character, a backslash is doubled: "\\n" here is a
        // backslash and an n, not a line break.
        {"a\\nb\n", "a\\\\nb\\n"},
        {"Prüfung\r", "Prüfung\\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleFileName(c.name).view(), c.shown) << c.shown;
}

TEST(VisibleFileName, KeepsNamesWithoutControlCharactersAsTheyAre)
{
    for (const std::string name : {"a.txt", "a\\nb.txt", "back\\slash", "Prüfsumme äöü €", " \x80\xFF~", ""})
        EXPECT_EQ(VisibleFileName(name).view(), name) << name;
    EXPECT_EQ(VisibleFileName(std::string(300, 'n')).view(), std::string(255, 'n'));
}

// The shown name holds 255 characters; the cut never leaves half an escape
// or half a UTF-8 character.
TEST(VisibleFileName, CutsAt255BetweenEscapesAndCharacters)
{
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {std::string(253, 'a') + "\n", std::string(253, 'a') + "\\n"},
        {std::string(254, 'a') + "\nb", std::string(254, 'a')},
        {std::string(252, 'a') + "\x01", std::string(252, 'a')},
        {std::string(251, 'a') + "\x01z", std::string(251, 'a') + "\\x01"},
        {std::string(254, 'a') + "ü\n", std::string(254, 'a')},
        {std::string(200, '\n'), [] {
             std::string shown;
             for (int i = 0; i < 127; ++i)
                 shown += "\\n";
             return shown;
         }()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleFileName(c.name).view(), c.shown) << c.name.size();
}

TEST(TextToInt, AcceptsOnlyOneWholeInteger)
{
    struct Case {
        std::string text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {" 42", 42},
        {"42 ", 0},
        {"\t42", 0},
        {"+42", 42},
        {"-7", -7},
        {"- 7", 0},
        {"+-7", 0},
        {"$1F", 31},
        {"x1f", 31},
        {"X1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-$10", -16},
        {"$", 0},
        {"0x", 0},
        {"1F", 0},
        {"$1G", 0},
        {"", 0},
        {"ja", 0},
        {"1.0", 0},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", 0},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", 0},
        {"99999999999999999999", 0},
        {"$10000000000000000", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

// A hexadecimal text is a value like a decimal one: it must fit the signed
// 64-bit range, the negative side one further.
TEST(TextToInt, HexadecimalValuesMustFitTheSignedRange)
{
    struct Case {
        std::string text;
        std::int64_t value;
    };
    const Case cases[] = {
        {"$7FFFFFFFFFFFFFFF", INT64_MAX},
        {"0x7fffffffffffffff", INT64_MAX},
        {"$8000000000000000", 0},
        {"$FFFFFFFFFFFFFFFF", 0},
        {"-$7FFFFFFFFFFFFFFF", -INT64_MAX},
        {"-$8000000000000000", INT64_MIN},
        {"-0X8000000000000000", INT64_MIN},
        {"-$8000000000000001", 0},
        {"-$FFFFFFFFFFFFFFFF", 0},
        {"-$10000000000000000", 0},
        {"$00000000000000000000000000FFFFFFFF", 0xFFFFFFFF}, // leading zeros cost nothing
        {"-$0", 0},
        {"-0", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextToInt, ReadsOnlyTheFirst80Characters)
{
    const std::string zeros79 = std::string(79, '0');
    EXPECT_EQ(TextToInt(zeros79 + "5"), 5);
    EXPECT_EQ(TextToInt(zeros79 + "5x"), 5);   // the 81st character is not read
    EXPECT_EQ(TextToInt(std::string(80, ' ') + "5"), 0);
}

} // namespace
