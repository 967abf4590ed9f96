// GroupDigest on arbitrary text: blocks of four separated by single blanks,
// at most 255 characters, no blank at either end.

#include "session/listtexts.h"
#include "fuzz_check.h"
#include "support/qorfunk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The grouping written out step by step: append each block of four and a
// blank, the result cut at 255 after every step as any text is, then trimmed.
ShortText ReferenceGroup(std::string_view text)
{
    ShortText result;
    for (std::size_t i = 0; i < text.size(); i += 4)
        result = result.str() + std::string(text.substr(i, 4)) + ' ';
    std::string_view rest = result.view();
    while (!rest.empty() && IsBlankChar(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && IsBlankChar(rest.back()))
        rest.remove_suffix(1);
    return ShortText(rest);
}

bool HasBlankChar(std::string_view text)
{
    for (char c : text)
        if (IsBlankChar(c))
            return true;
    return false;
}

bool HasContinuationByte(std::string_view text)
{
    for (char c : text)
        if ((static_cast<std::uint8_t>(c) & 0xC0) == 0x80)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ShortText text(std::string_view(reinterpret_cast<const char*>(data), size));
    const ShortText grouped = GroupDigest(text);
    const std::string_view g = grouped.view();

    FUZZ_CHECK(g.size() <= 255);
    FUZZ_CHECK(g.empty() || (!IsBlankChar(g.front()) && !IsBlankChar(g.back())));
    FUZZ_CHECK(grouped == ReferenceGroup(text.view()));
    if (text.empty())
        FUZZ_CHECK(g.empty());

    // A text without blank characters, such as a digest, comes back as its
    // blocks of four joined by single blanks, as far as 255 characters hold.
    if (!HasBlankChar(text.view())) {
        std::string joined;
        for (std::size_t i = 0; i < text.size(); i += 4)
            joined += (i ? " " : "") + std::string(text.view().substr(i, 4));
        FUZZ_CHECK(StartsWith(joined, g));
        const bool plainBytes = !HasContinuationByte(text.view());
        if (plainBytes) {
            std::string_view expected = std::string_view(joined).substr(0, 255);
            if (!expected.empty() && expected.back() == ' ')
                expected.remove_suffix(1);
            FUZZ_CHECK(g == expected);
        }
    }
    return 0;
}
