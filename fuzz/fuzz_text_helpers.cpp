// TextToInt, TrimText, UpperCaseDE, LowerCaseText, StripTrailingBackslash and
// VisibleFileName
// on arbitrary bytes: each result is checked against a plain reference of the
// helper's contract.

#include "fuzz_check.h"
#include "support/qorfunk.h"

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

int DigitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A code point in UTF-8.
std::string Utf8Of(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// TextToInt's contract written out the slow way: the first 80 characters (cut
// as every text of 80 is cut), spaces, one sign, decimal digits or a hex prefix
// and hex digits, nothing after them. The signed value, in either base, must
// fit a signed 64-bit number.
std::int64_t ReferenceTextToInt(std::string_view text)
{
    text = text.substr(0, ShortTextCutPoint(text, 80));
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    bool hex = false;
    if (StartsWith(rest, "0x") || StartsWith(rest, "0X")) {
        hex = true;
        rest.remove_prefix(2);
    } else if (StartsWith(rest, "$") || StartsWith(rest, "x") || StartsWith(rest, "X")) {
        hex = true;
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return 0;
    const unsigned base = hex ? 16 : 10;
    // Magnitude limit: 2^63 - 1, or 2^63 negated.
    const unsigned __int128 limit = (std::uint64_t{1} << 63) - (negative ? 0 : 1);
    unsigned __int128 magnitude = 0;
    for (char c : rest) {
        const int digit = DigitValue(c, hex);
        if (digit < 0)
            return 0;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit)
            return 0;
    }
    const auto bits = static_cast<std::uint64_t>(magnitude);
    return static_cast<std::int64_t>(negative ? std::uint64_t{0} - bits : bits);
}

std::string ReferenceTrim(std::string_view text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && IsBlankChar(text[first]))
        ++first;
    while (end > first && IsBlankChar(text[end - 1]))
        --end;
    return std::string(text.substr(first, end - first));
}

void CheckUpperCaseDE(const ShortText& text)
{
    const ShortText upper = UpperCaseDE(text);
    FUZZ_CHECK(upper.size() == text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto in = static_cast<std::uint8_t>(text[i]);
        const auto out = static_cast<std::uint8_t>(upper[i]);
        if (in >= 'a' && in <= 'z')
            FUZZ_CHECK(out == in - 0x20);
        else if (in == 0xE4 || in == 0xF6 || in == 0xFC) // ä ö ü
            FUZZ_CHECK(out == in - 0x20);
        else if (in < 0x80 || in == 0xDF) // ASCII without a-z, and ß, have no capital
            FUZZ_CHECK(out == in);
    }
    // Upper case is upper case: a second pass changes nothing.
    FUZZ_CHECK(UpperCaseDE(upper) == upper);
}

void CheckLowerCaseText(const ShortText& text)
{
    const ShortText lower = LowerCaseText(text);
    const std::string_view source = text.view().substr(0, text.view().find('\0'));
    FUZZ_CHECK(lower.size() == source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char in = source[i];
        FUZZ_CHECK(lower[i] == (in >= 'A' && in <= 'Z' ? static_cast<char>(in + 0x20) : in));
    }
}

void CheckStripTrailingBackslash(const ShortText& path)
{
    const ShortText stripped = StripTrailingBackslash(path);
    const std::string_view p = path.view();
    if (p.size() > 3 && p.back() == '\\')
        FUZZ_CHECK(stripped == p.substr(0, p.size() - 1));
    else
        FUZZ_CHECK(stripped == p);
}

// The UTF-8 character at the start of `s` in its shortest form, found by
// encoding every candidate code point again: its code point and length, or
// length 0.
std::pair<char32_t, std::size_t> ReferenceUtf8(std::string_view s)
{
    for (std::size_t length = 1; length <= 4 && length <= s.size(); ++length) {
        char32_t value = 0;
        const auto lead = static_cast<unsigned char>(s[0]);
        value = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            continue;
        if (Utf8Of(value) == s.substr(0, length))
            return {value, length};
    }
    return {0, 0};
}

// The characters a shown name may not hold as they are: controls, and those
// that break lines in some readers, turn the text around or show nothing.
bool MustBeEscaped(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> Ranges[] = {
        {0x00, 0x1F},     {0x7F, 0x9F},     {0xAD, 0xAD},     {0x34F, 0x34F},   {0x61C, 0x61C},
        {0x180E, 0x180E}, {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB},
    };
    return std::any_of(std::begin(Ranges), std::end(Ranges),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The shown name is whole UTF-8 without a character that must be escaped, and
// its escapes (\\, \t, \n, \r, \xHH for a byte, \uHHHH for a character) read
// back to the whole name: so no name is cut, none looks like a line break or
// like another name, and no two names show the same. A name of plain
// characters alone comes back unchanged.
void CheckVisibleFileName(std::string_view name)
{
    const std::string shown = VisibleFileName(name);
    const std::string_view s = shown;
    std::string read;
    for (std::size_t i = 0; i < s.size();) {
        const auto [character, length] = ReferenceUtf8(s.substr(i));
        FUZZ_CHECK(length > 0 && !MustBeEscaped(character));
        if (character != '\\') {
            read += s.substr(i, length);
            i += length;
            continue;
        }
        FUZZ_CHECK(i + 1 < s.size());
        const char kind = s[i + 1];
        i += 2;
        if (kind == '\\' || kind == 't' || kind == 'n' || kind == 'r') {
            read += kind == '\\' ? '\\' : kind == 't' ? '\t' : kind == 'n' ? '\n' : '\r';
            continue;
        }
        FUZZ_CHECK(kind == 'x' || kind == 'u');
        const std::size_t digits = kind == 'x' ? 2 : 4;
        FUZZ_CHECK(i + digits <= s.size());
        char32_t value = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            const int digit = DigitValue(s[i + d], true);
            FUZZ_CHECK(digit >= 0 && !(s[i + d] >= 'a' && s[i + d] <= 'f')); // upper case only
            value = value * 16 + static_cast<char32_t>(digit);
        }
        i += digits;
        if (kind == 'x') {
            read += static_cast<char>(value);
        } else {
            FUZZ_CHECK(MustBeEscaped(value));
            read += Utf8Of(value);
        }
    }
    FUZZ_CHECK(read == name);

    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '\\';
    });
    if (plain)
        FUZZ_CHECK(shown == name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ShortText text(bytes);

    FUZZ_CHECK(TextToInt(text) == ReferenceTextToInt(text.view()));

    const std::string trimmed = TrimText(bytes);
    FUZZ_CHECK(trimmed == ReferenceTrim(bytes));

    CheckUpperCaseDE(text);
    CheckLowerCaseText(text);
    CheckStripTrailingBackslash(text);
    CheckVisibleFileName(bytes);
    return 0;
}
