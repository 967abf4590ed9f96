#include "hash/mem_util.h"

#include <gtest/gtest.h>

namespace {

TEST(MemUtil, ByteToHexGivesTwoLowerCaseDigits)
{
    const std::pair<std::uint8_t, const char*> cases[] = {{0x00, "00"}, {0x0F, "0f"}, {0xA0, "a0"}, {0xFF, "ff"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ByteToHex(value), text);
}

TEST(MemUtil, HexTextCoversTheBytesInOrder)
{
    const std::uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    EXPECT_EQ(HexText(bytes, 3), "00abff");
    EXPECT_EQ(HexText(bytes, 1), "00");
    EXPECT_EQ(HexText(bytes, 0), "");
    EXPECT_EQ(HexText(bytes, -1), "");
    EXPECT_EQ(HexText(nullptr, 3), "");
}

TEST(MemUtil, HexTextUpToIncludesTheLastIndex)
{
    std::uint8_t digest[16];
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<std::uint8_t>(i * 17);
    EXPECT_EQ(HexTextUpTo(digest, 15), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(HexTextUpTo(digest, 0), "00");
    EXPECT_EQ(HexTextUpTo(digest, -1), "");
    EXPECT_EQ(HexTextUpTo(nullptr, 15), "");
}

} // namespace
