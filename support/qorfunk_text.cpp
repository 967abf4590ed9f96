#include "qorfunk.h"

#include "platform/codepage.h"

#include <algorithm>
#include <limits>

namespace {

constexpr bool IsBlank(unsigned char c)
{
    return c == 0 || (c >= 9 && c <= 13) || c == ' ';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ShortText UpperCaseDE(const ShortText& text)
{
    // The code page's mapping already takes ä, ö and ü to Ä, Ö and Ü.
    std::string result(text.view());
    for (char& c : result)
        c = static_cast<char>(UpperCaseAnsiChar(static_cast<std::uint8_t>(c)));
    return ShortText(result);
}

ShortText LowerCaseText(const ShortText& text)
{
    std::string_view view = text.view();
    view = view.substr(0, view.find('\0'));
    std::string result(view);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 0x20);
    return ShortText(result);
}

std::string TrimText(std::string_view text)
{
    std::size_t first = 0;
    while (first < text.size() && IsBlank(static_cast<unsigned char>(text[first])))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBlank(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}

ShortText StripTrailingBackslash(const ShortText& path)
{
    std::string_view view = path.view();
    if (view.size() > 3 && view.back() == '\\')
        view.remove_suffix(1);
    return ShortText(view);
}

ShortText VisibleFileName(std::string_view name)
{
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(name.begin(), name.end(), isControl))
        return ShortText(name);

    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : name) {
        std::string escape;
        if (c == '\\')
            escape = "\\\\";
        else if (c == '\t')
            escape = "\\t";
        else if (c == '\n')
            escape = "\\n";
        else if (c == '\r')
            escape = "\\r";
        else if (isControl(c))
            escape = {'\\', 'x', Hex[static_cast<unsigned char>(c) >> 4], Hex[c & 0x0F]};
        if (escape.empty()) {
            shown += c;
            continue;
        }
        // An escape that does not fit whole is left out; the plain characters
        // before it are cut by ShortText, which keeps UTF-8 characters whole.
        if (shown.size() + escape.size() > ShortText::capacity)
            break;
        shown += escape;
    }
    return ShortText(shown);
}

std::int64_t TextToInt(const ShortText& text)
{
    const ShortText80 first80(text);
    const std::string_view s = first80.view();
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == s.size())
        return 0;

    // The value must fit the signed range, whose negative side reaches one
    // further; a hexadecimal text is a value too, not a bit pattern, so
    // "$FFFFFFFFFFFFFFFF" does not fit, nor does "-$FFFFFFFFFFFFFFFF".
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63
                                         : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = base == 16 ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (digit < 0)
            return 0;
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return 0;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // Two's complement negation in unsigned arithmetic; converting back is
    // exact for every value allowed by the limit above.
    return static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
}
