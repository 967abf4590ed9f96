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
        {"a\\nb\n", "a\\\\nb\\n"},
        {"Prüfung\r", "Prüfung\\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleFileName(c.name), c.shown) << c.shown;
}

// Characters that break lines in some readers (NEL, U+2028, U+2029), turn the
// text's direction or show nothing are escapes too, by their code point; a
// byte that is no part of a UTF-8 character is an escape by its value.
TEST(VisibleFileName, WritesLineBreakingDirectionAndInvisibleCharactersAsEscapes)
{
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"gut.txt\u2028D41D8CD98F00B204E9800998ECF8427E             fake.exe",
         "gut.txt\\u2028D41D8CD98F00B204E9800998ECF8427E             fake.exe"},
        {"absatz\u2029", "absatz\\u2029"},
        {"nel\u0085\u0080\u009F", "nel\\u0085\\u0080\\u009F"},
        {"rechnung\u202Etxt.exe", "rechnung\\u202Etxt.exe"},
        {"\u202A\u202B\u202C\u202D\u200E\u200F\u061C", "\\u202A\\u202B\\u202C\\u202D\\u200E\\u200F\\u061C"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        {"null\u200Bbreit\u200C\u200D\u2060\uFEFF\u00AD", "null\\u200Bbreit\\u200C\\u200D\\u2060\\uFEFF\\u00AD"},
        {"lat1-\xE4-\xFF", "lat1-\\xE4-\\xFF"},                   // Latin-1 bytes, no UTF-8
        {"\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80", "\\xC0\\x80 \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"}, // overlong, surrogate, too high
        {"kurz\xE2\x80", "kurz\\xE2\\x80"},                        // cut short
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleFileName(c.name), c.shown) << c.shown;
}

// A backslash is always doubled: a name that spells an escape reads back to
// itself, not to the name the escape stands for.
TEST(VisibleFileName, ShownNamesReadBackToOneNameOnly)
{
    EXPECT_EQ(VisibleFileName("lit\\r\\nname"), "lit\\\\r\\\\nname");
    EXPECT_EQ(VisibleFileName("lit\r\nname"), "lit\\r\\nname");
    EXPECT_EQ(VisibleFileName("back\\slash\\"), "back\\\\slash\\\\");
    EXPECT_EQ(VisibleFileName("u\\u2028"), "u\\\\u2028");
    EXPECT_NE(VisibleFileName("u\\u2028"), VisibleFileName("u\u2028"));
}

TEST(VisibleFileName, KeepsOtherNamesAsTheyAre)
{
    for (const std::string name : {"a.txt", "Prüfsumme äöü €", "日本語.txt", "😀 emoji", "\u00A0nbsp", "~", ""})
        EXPECT_EQ(VisibleFileName(name), name) << name;
}

// However long the name and however many escapes it takes, nothing is cut.
TEST(VisibleFileName, NeverCuts)
{
    EXPECT_EQ(VisibleFileName(std::string(300, 'n')), std::string(300, 'n'));
    std::string escapes;
    for (int i = 0; i < 70; ++i)
        escapes += "\\x01";
    EXPECT_EQ(VisibleFileName(std::string(70, '\x01') + "A.txt"), escapes + "A.txt");
    EXPECT_EQ(VisibleFileName(std::string(254, 'a') + "ü\n"), std::string(254, 'a') + "ü\\n");
}

// Every name shown reads back to itself: the hostile names of the tables
// above, and names that spell escapes or end in half of one.
TEST(FileNameOfVisible, ReadsEveryShownNameBackToItself)
{
    const std::string names[] = {
        "a.txt\r\nD41D8CD98F00B204E9800998ECF8427E             evil.exe",
        std::string("nul\0", 4),
        "\x01\x1B\x1F\x7F\x0B\x0C\t",
        "a\\nb\n",
        "gut.txt\u2028fake.exe\u2029",
        "nel\u0085\u0080\u009F",
        "rechnung\u202Etxt.exe",
        "\u202A\u202B\u202C\u202D\u200E\u200F\u061C\u2066\u2067\u2068\u2069",
        "null\u200Bbreit\u200C\u200D\u2060\uFEFF\u00AD",
        "lat1-\xE4-\xFF",
        "\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80",
        "kurz\xE2\x80",
        "lit\\u2028 lit\\x41 lit\\\\ \\",
        "Prüfsumme äöü € 日本語 😀 \u00A0",
    };
    for (const std::string& name : names)
        EXPECT_EQ(FileNameOfVisible(VisibleFileName(name)), name) << VisibleFileName(name);
}

TEST(FileNameOfVisible, KeepsABackslashThatBeginsNoEscape)
{
    const struct {
        std::string shown, name;
    } cases[] = {
        {"C:\\Daten\\bild.jpg", "C:\\Daten\\bild.jpg"},
        {"\\x4", "\\x4"},
        {"\\xZZ", "\\xZZ"},
        {"\\u20", "\\u20"},
        {"\\uD800", "\\uD800"},
        {"ende\\", "ende\\"},
        {"\\x41\\u00e4\\U", "A\u00E4\\U"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameOfVisible(c.shown), c.name) << c.shown;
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
