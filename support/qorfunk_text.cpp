#include "qorfunk.h"

#include "platform/codepage.h"

#include <algorithm>
#include <limits>

namespace {

constexpr bool IsBlank(unsigned char c)
{
    return c == 0 || (c >= 9 && c <= 13) || c == ' ';
}

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 0; // 0: the text does not start with a whole character
};

// The UTF-8 character at the start of `text`: only the shortest form, no
// surrogate, nothing past U+10FFFF.
Utf8Character DecodeUtf8(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80; // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return {codePoint, length};
}

// Characters that break a line in some readers, turn the text around them, or
// show nothing at all: in a name they could fake a row or pose as another
// name. All of them lie below U+10000.
constexpr bool IsHiddenOrLineBreaking(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) ||      // C1 controls, NEL (U+0085) among them
           c == 0xAD ||                     // soft hyphen
           c == 0x34F ||                    // combining grapheme joiner
           c == 0x61C ||                    // Arabic letter mark
           c == 0x180E ||                   // Mongolian vowel separator
           (c >= 0x200B && c <= 0x200F) ||  // zero-width space, non-joiner, joiner, LRM, RLM
           (c >= 0x2028 && c <= 0x202E) ||  // line and paragraph separators, embeddings, overrides
           (c >= 0x2060 && c <= 0x2064) ||  // word joiner, invisible operators
           (c >= 0x2066 && c <= 0x206F) ||  // isolates, deprecated format characters
           c == 0xFEFF ||                   // zero-width no-break space (byte order mark)
           (c >= 0xFFF9 && c <= 0xFFFB);    // interlinear annotation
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

std::string VisibleFileName(std::string_view name)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '\\') {
            shown += "\\\\";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            shown += {'\\', 'x', Hex[c >> 4], Hex[c & 0x0F]};
        } else if (c < 0x80) {
            shown += static_cast<char>(c);
        } else if (const Utf8Character character = DecodeUtf8(name.substr(i)); character.length == 0) {
            // A byte that is no part of a UTF-8 character would show as the
            // same replacement mark as any other such byte.
            shown += {'\\', 'x', Hex[c >> 4], Hex[c & 0x0F]};
        } else {
            if (IsHiddenOrLineBreaking(character.codePoint))
                shown += {'\\', 'u', Hex[character.codePoint >> 12], Hex[(character.codePoint >> 8) & 0x0F],
                          Hex[(character.codePoint >> 4) & 0x0F], Hex[character.codePoint & 0x0F]};
            else
                shown.append(name.substr(i, character.length));
            i += character.length;
            continue;
        }
        ++i;
    }
    return shown;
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

std::string FileNameOfVisible(std::string_view shown)
{
    const auto hexValue = [shown](std::size_t at, std::size_t digits) -> std::int32_t {
        if (at + digits > shown.size())
            return -1;
        std::int32_t value = 0;
        for (std::size_t k = 0; k < digits; ++k) {
            const int digit = HexDigitValue(shown[at + k]);
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    std::string name;
    name.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const char next = i + 1 < shown.size() && shown[i] == '\\' ? shown[i + 1] : '\0';
        std::int32_t code = -1;
        switch (next) {
        case '\\': name += '\\'; ++i; continue;
        case 't': name += '\t'; ++i; continue;
        case 'n': name += '\n'; ++i; continue;
        case 'r': name += '\r'; ++i; continue;
        case 'x':
            if ((code = hexValue(i + 2, 2)) >= 0) {
                name += static_cast<char>(code);
                i += 3;
                continue;
            }
            break;
        case 'u':
            // Only characters are written so: a surrogate half is none.
            if ((code = hexValue(i + 2, 4)) >= 0 && (code < 0xD800 || code > 0xDFFF)) {
                if (code < 0x80) {
                    name += static_cast<char>(code);
                } else if (code < 0x800) {
                    name += static_cast<char>(0xC0 | (code >> 6));
                    name += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    name += static_cast<char>(0xE0 | (code >> 12));
                    name += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    name += static_cast<char>(0x80 | (code & 0x3F));
                }
                i += 5;
                continue;
            }
            break;
        default:
            break;
        }
        name += shown[i];
    }
    return name;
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
