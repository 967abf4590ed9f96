// TextToInt, TrimText, UpperCaseDE, LowerCaseText, StripTrailingBackslash and
// VisibleFileName
// on arbitrary bytes: each result is checked against a plain reference of the
// helper's contract.

#include "fuzz_check.h"
#include "support/qorfunk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The shown name holds no control character and reads back to the start of
// the name: unchanged when the name has no control character, else through
// its escapes (\\, \t, \n, \r, \xHH).
void CheckVisibleFileName(std::string_view name)
{
    const ShortText shown = VisibleFileName(name);
    const std::string_view s = shown.view();
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    for (const char c : s)
        FUZZ_CHECK(!isControl(c));
    if (std::none_of(name.begin(), name.end(), isControl)) {
        FUZZ_CHECK(shown == ShortText(name));
        return;
    }
    std::string read;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            read += s[i];
            continue;
        }
        FUZZ_CHECK(i + 1 < s.size());
        const char kind = s[++i];
        if (kind == '\\' || kind == 't' || kind == 'n' || kind == 'r') {
            read += kind == '\\' ? '\\' : kind == 't' ? '\t' : kind == 'n' ? '\n' : '\r';
            continue;
        }
        FUZZ_CHECK(kind == 'x' && i + 2 < s.size());
        const int high = DigitValue(s[i + 1], true);
        const int low = DigitValue(s[i + 2], true);
        FUZZ_CHECK(high >= 0 && low >= 0);
        read += static_cast<char>(high * 16 + low);
        i += 2;
    }
    FUZZ_CHECK(StartsWith(name, read));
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
