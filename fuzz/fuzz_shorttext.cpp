// Assigning arbitrary bytes to the short texts of every capacity: the value
// never exceeds its capacity, is a prefix of what was assigned, and is cut
// short of the capacity only to keep a whole UTF-8 sequence out.

#include "fuzz_check.h"
#include "platform/shorttext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool IsContinuation(char c)
{
    return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence a lead byte opens; 0 for any other byte.
std::size_t SequenceLength(char c)
{
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0xC2 && b <= 0xDF)
        return 2;
    if (b >= 0xE0 && b <= 0xEF)
        return 3;
    if (b >= 0xF0 && b <= 0xF4)
        return 4;
    return 0;
}

// Where the text must be cut: before a whole sequence (lead byte and all its
// continuation bytes present) that starts before the capacity and ends after
// it, else exactly at the capacity.
std::size_t ExpectedCut(std::string_view text, std::size_t capacity)
{
    if (text.size() <= capacity)
        return text.size();
    for (std::size_t lead = capacity >= 3 ? capacity - 3 : 0; lead < capacity; ++lead) {
        const std::size_t length = SequenceLength(text[lead]);
        if (length == 0 || lead + length <= capacity || lead + length > text.size())
            continue;
        bool whole = true;
        for (std::size_t i = lead + 1; i < lead + length; ++i)
            whole = whole && IsContinuation(text[i]);
        if (whole)
            return lead;
    }
    return capacity;
}

template <std::size_t Capacity>
BasicShortText<Capacity> Check(std::string_view bytes)
{
    const BasicShortText<Capacity> text(bytes);
    FUZZ_CHECK(text.size() <= Capacity);
    FUZZ_CHECK(StartsWith(bytes, text.view()));
    FUZZ_CHECK(text.size() == ExpectedCut(bytes, Capacity));
    FUZZ_CHECK(ShortTextCutPoint(bytes, Capacity) == text.size());
    // Assigning the value again keeps it as it is.
    FUZZ_CHECK(BasicShortText<Capacity>(text.view()) == text);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ShortText full = Check<255>(bytes);
    const ShortText80 name = Check<80>(bytes);
    const ShortText30 number = Check<30>(bytes);
    const ShortText10 date = Check<10>(bytes);

    // Passing a text on to a smaller capacity cuts it as assigning the bytes
    // would; to a larger one keeps it whole.
    FUZZ_CHECK(ShortText80(full) == name);
    FUZZ_CHECK(ShortText30(full) == number);
    FUZZ_CHECK(ShortText10(number) == date);
    FUZZ_CHECK(ShortText(date) == date.view());
    FUZZ_CHECK(ShortText(name) == name.view());
    return 0;
}
