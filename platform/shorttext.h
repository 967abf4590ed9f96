#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Where a text of `size` bytes must be cut to hold at most `capacity` bytes.
// The system's texts are byte strings; file names are UTF-8 here, so a cut that
// would split a UTF-8 sequence moves back to the start of that sequence. Bytes
// that do not form such a sequence are cut exactly at the capacity.
constexpr std::size_t ShortTextCutPoint(std::string_view text, std::size_t capacity)
{
    if (text.size() <= capacity)
        return text.size();
    auto isContinuation = [](char c) { return (static_cast<std::uint8_t>(c) & 0xC0) == 0x80; };
    if (!isContinuation(text[capacity]))
        return capacity;
    // Walk back over at most three continuation bytes to the lead byte.
    std::size_t lead = capacity;
    while (lead > 0 && capacity - lead < 3 && isContinuation(text[lead - 1]))
        --lead;
    if (lead == 0)
        return capacity;
    --lead;
    const auto b = static_cast<std::uint8_t>(text[lead]);
    const std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    // Only a real lead byte whose sequence runs past the cut moves the cut.
    if (length == 0 || lead + length <= capacity)
        return capacity;
    for (std::size_t i = lead + 1; i < lead + length; ++i)
        if (i >= text.size() || !isContinuation(text[i]))
            return capacity;
    return lead;
}

// A text of at most Capacity bytes, held with its length. Every assignment cuts
// a longer text at the capacity, so the value never grows past it.
template <std::size_t Capacity>
class BasicShortText {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr BasicShortText() = default;
    constexpr BasicShortText(std::string_view text) { assign(text); }
    constexpr BasicShortText(const char* text) : BasicShortText(std::string_view(text)) {}
    BasicShortText(const std::string& text) : BasicShortText(std::string_view(text)) {}
    template <std::size_t Other>
    constexpr BasicShortText(const BasicShortText<Other>& other)
    {
        if constexpr (Other <= Capacity) { // always fits: nothing to cut
            length_ = other.size();
            for (std::size_t i = 0; i < length_; ++i)
                chars_[i] = other[i];
        } else {
            assign(other.view());
        }
    }

    constexpr void assign(std::string_view text)
    {
        length_ = ShortTextCutPoint(text, Capacity);
        for (std::size_t i = 0; i < length_; ++i)
            chars_[i] = text[i];
    }

    constexpr std::string_view view() const { return {chars_.data(), length_}; }
    std::string str() const { return std::string(view()); }
    constexpr std::size_t size() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }
    constexpr char operator[](std::size_t i) const { return chars_[i]; }
    constexpr operator std::string_view() const { return view(); }

    friend constexpr bool operator==(const BasicShortText& a, const BasicShortText& b) { return a.view() == b.view(); }
    friend constexpr bool operator==(const BasicShortText& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, Capacity> chars_{};
    std::size_t length_ = 0;
};

using ShortText = BasicShortText<255>;   // file names, digests, settings values, result lines
using ShortText10 = BasicShortText<10>;  // date and time texts
using ShortText30 = BasicShortText<30>;  // number texts
using ShortText80 = BasicShortText<80>;  // settings names and defaults, text read as a number
