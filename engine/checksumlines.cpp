#include "checksumlines.h"

#include "support/qorfunk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Equal but for the case of ASCII letters.
bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::size_t HexRun(std::string_view text)
{
    std::size_t length = 0;
    while (length < text.size() && HexDigitValue(text[length]) >= 0)
        ++length;
    return length;
}

// Undoes the escapes GNU writes (\\, \n, \r); false for any other escape.
bool Unescape(std::string_view escaped, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            name += escaped[i];
            continue;
        }
        if (++i == escaped.size())
            return false;
        switch (escaped[i]) {
        case '\\': name += '\\'; break;
        case 'n': name += '\n'; break;
        case 'r': name += '\r'; break;
        default: return false;
        }
    }
    return true;
}

// No system names a file with a NUL byte or with nothing.
bool UsableName(std::string_view name)
{
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

bool TakeName(std::string_view raw, bool escaped, ChecksumEntry& entry)
{
    if (escaped) {
        if (!Unescape(raw, entry.name))
            return false;
    } else {
        entry.name.assign(raw);
    }
    return UsableName(entry.name);
}

// TAG (name) = digest
bool ReadTagLine(std::string_view line, bool escaped, ChecksumEntry& entry)
{
    const std::size_t open = line.find(" (");
    if (open == std::string_view::npos)
        return false;
    // The tools write their tags in upper case only.
    HashAlgorithmId algorithm = 0;
    for (const HashAlgorithm& known : HashCatalogue())
        if (known.Tag == line.substr(0, open))
            algorithm = known.Id;
    if (algorithm == 0)
        return false;
    // The name may hold ") = " itself: the digest follows the last one.
    const std::size_t close = line.rfind(") = ");
    if (close == std::string_view::npos || close < open + 2)
        return false;
    if (!ReadHexDigest(line.substr(close + 4), entry) || entry.digestLength != DigestLengthOf(algorithm))
        return false;
    entry.algorithm = algorithm;
    return TakeName(line.substr(open + 2, close - open - 2), escaped, entry);
}

// digest  name, digest *name
bool ReadGnuLine(std::string_view line, bool escaped, ChecksumEntry& entry)
{
    const std::size_t hex = HexRun(line);
    if (hex + 2 > line.size() || line[hex] != ' ' || (line[hex + 1] != ' ' && line[hex + 1] != '*'))
        return false;
    if (!ReadHexDigest(line.substr(0, hex), entry))
        return false;
    entry.algorithm = AlgorithmOfDigestLength(entry.digestLength);
    return entry.algorithm != 0 && TakeName(line.substr(hex + 2), escaped, entry);
}

// Windows-1252's characters at 0x80 to 0x9F; its five unassigned codes keep
// the C1 control of the same number, as Windows itself maps them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t more = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + more >= text.size())
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and codes past U+10FFFF are no UTF-8.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, char16_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

HashAlgorithmId AlgorithmOfDigestLength(std::size_t bytes)
{
    for (const HashAlgorithm& known : HashCatalogue())
        if (known.DigestLength == bytes)
            return known.Id;
    return 0;
}

std::size_t DigestLengthOf(HashAlgorithmId algorithm)
{
    for (const HashAlgorithm& known : HashCatalogue())
        if (known.Id == algorithm)
            return known.DigestLength;
    return 0;
}

HashAlgorithmId AlgorithmOfTag(std::string_view tag)
{
    for (const HashAlgorithm& known : HashCatalogue())
        if (SameIgnoringCase(tag, known.Tag) || SameIgnoringCase(tag, known.Extension))
            return known.Id;
    return 0;
}

bool ReadHexDigest(std::string_view hex, ChecksumEntry& entry)
{
    if (hex.empty() || hex.size() % 2 != 0 || hex.size() / 2 > entry.digest.size() || HexRun(hex) != hex.size())
        return false;
    entry.digestLength = hex.size() / 2;
    for (std::size_t i = 0; i < entry.digestLength; ++i)
        entry.digest[i] = static_cast<std::uint8_t>(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
    return true;
}

ChecksumLine ReadChecksumLine(std::string_view line)
{
    ChecksumLine result;
    // Blanks before the record are allowed, as GNU allows them.
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos || line[start] == '#') {
        result.kind = LineKind::Blank;
        return result;
    }
    line.remove_prefix(start);
    const bool escaped = line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    if (ReadTagLine(line, escaped, result.entry) || ReadGnuLine(line, escaped, result.entry))
        result.kind = LineKind::Entry;
    else
        result.entry = {};
    return result;
}

std::string WriteChecksumLine(const ChecksumEntry& entry)
{
    static constexpr char Digits[] = "0123456789abcdef";
    const bool escape = entry.name.find_first_of("\\\n\r") != std::string::npos;
    std::string line;
    line.reserve(entry.digestLength * 2 + entry.name.size() + 4);
    if (escape)
        line += '\\';
    for (std::size_t i = 0; i < entry.digestLength; ++i) {
        line += Digits[entry.digest[i] >> 4];
        line += Digits[entry.digest[i] & 15];
    }
    line += "  ";
    for (const char c : entry.name) {
        switch (escape ? c : '\0') {
        case '\\': line += "\\\\"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c; break;
        }
    }
    line += '\n';
    return line;
}

std::string DigestInText(std::string_view text)
{
    text = text.substr(0, 64 * 1024);
    struct Word {
        std::string_view hex;
        bool joinedToNext = false;
    };
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t run = HexRun(text.substr(i));
        if (run == 0) {
            ++i;
            continue;
        }
        words.push_back({text.substr(i, run)});
        i += run;
        const std::size_t gap = text.find_first_not_of(" \t", i);
        words.back().joinedToNext = gap != i && gap != std::string_view::npos && HexRun(text.substr(gap)) > 0;
        i = gap == std::string_view::npos ? text.size() : gap;
    }
    constexpr std::size_t LongestHex = 2 * sizeof(DigestBuffer);
    std::string best;
    for (std::size_t first = 0; first < words.size(); ++first) {
        std::string joined;
        for (std::size_t last = first; last < words.size(); ++last) {
            joined.append(words[last].hex);
            if (joined.size() > LongestHex)
                break;
            if (joined.size() % 2 == 0 && joined.size() > best.size() && AlgorithmOfDigestLength(joined.size() / 2) != 0)
                best = joined;
            if (!words[last].joinedToNext)
                break;
        }
    }
    return best;
}

std::string TextAsUtf8(std::string_view text)
{
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : static_cast<char16_t>(byte));
    }
    return out;
}
