#include "support/naturalorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(NaturalCompare, SortsNamesAsAFileManagerLists)
{
    // Each list is in the order wanted; it is sorted from its reverse.
    const std::vector<std::vector<std::string>> lists = {
        {"bild 1", "bild 2", "bild 10", "bild 11", "bild 100"},
        {"bild 01", "bild 1", "bild 001b", "bild 2"}, // leading zeros: equal numbers, bytes decide
        {"Apfel", "apfel", "Äpfel", "äpfel", "Apfelbaum", "Bach", "Zebra"},
        {"Masse", "Maße", "Massen", "Mast"},
        {"a", "B", "c", "D"},
        {"Ölkanne", "Orange", "Öse", "Pilz"},
        {"file", "file 2.txt", "file.txt", "file10.txt"}, // a blank before a point, as in the bytes
        {"x9y", "x10", "x10y", "xa"},
        {"éclair", "Eimer", "Élan", "Ende"},
        {"2024", "2024-01", "a2024"},
        {"zebra", "Ωmega", "ωmegb"}, // letters of other scripts after the Latin ones, their case folded
        {"namea", "namez", "name\xE4"}, // a byte that is no UTF-8 after everything
        {"99999999999999999999998", "99999999999999999999999", "100000000000000000000000"},
    };
    for (const std::vector<std::string>& wanted : lists) {
        std::vector<std::string> sorted(wanted.rbegin(), wanted.rend());
        std::sort(sorted.begin(), sorted.end(), NaturalLess);
        EXPECT_EQ(sorted, wanted) << wanted.front();
    }
}

TEST(NaturalCompare, IsATotalOrderConsistentWithItself)
{
    const std::vector<std::string> names = {"", "a", "A", "ä", "Ä", "ae", "æ", "ss", "ß", "SS", "a1", "a01", "a001",
                                            "a 1", "a-1", "a10", "a9", "1", "01", "0", "00", "\xFF", "\xC3", "Z",
                                            "zz", "z z", "ﬁ", "€", "a\xE4", "a\xC3\xA4", "ÿ", "Ÿ", "y"};
    for (const std::string& a : names) {
        EXPECT_EQ(NaturalCompare(a, a), 0) << a;
        for (const std::string& b : names) {
            const int ab = NaturalCompare(a, b);
            EXPECT_EQ(ab, -NaturalCompare(b, a)) << a << " / " << b;
            EXPECT_EQ(ab == 0, a == b) << a << " / " << b;
            for (const std::string& c : names) {
                if (ab < 0 && NaturalCompare(b, c) < 0) {
                    EXPECT_LT(NaturalCompare(a, c), 0) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(NaturalPathLess, ComparesPartByPart)
{
    const std::vector<std::string> wanted = {".versteckt", "2024/bild 2.jpg", "2024/bild 10.jpg", "a/z.txt",
                                             "a-b.txt", "Grüße/ä.txt", "leer/.keep", "leer/x/y"};
    std::vector<std::string> sorted(wanted.rbegin(), wanted.rend());
    std::sort(sorted.begin(), sorted.end(), NaturalPathLess);
    EXPECT_EQ(sorted, wanted);
    EXPECT_TRUE(NaturalPathLess("a", "a/b"));
    EXPECT_FALSE(NaturalPathLess("a/b", "a"));
    EXPECT_FALSE(NaturalPathLess("a/b", "a/b"));
}

} // namespace
