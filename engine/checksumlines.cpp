#include "checksumlines.h"

#include "platform/pathparts.h"
#include "support/qorfunk.h"

#include <algorithm>
#include <array>
#include <cctype>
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

// A file's name after its folders, and its extension: what follows the last
// dot, none where the only dot begins the name (".b3").
std::string_view BaseName(std::string_view utf8Name)
{
    return utf8Name.substr(utf8Name.find_last_of("/\\") + 1);
}

std::string_view ExtensionOf(std::string_view base)
{
    const std::size_t dot = base.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? std::string_view() : base.substr(dot + 1);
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
bool ReadGnuLine(std::string_view line, bool escaped, const UntaggedDigests& untagged, ChecksumEntry& entry)
{
    const std::size_t hex = HexRun(line);
    if (hex + 2 > line.size() || line[hex] != ' ' || (line[hex + 1] != ' ' && line[hex + 1] != '*'))
        return false;
    if (!ReadHexDigest(line.substr(0, hex), entry))
        return false;
    entry.algorithm = untagged.Resolve(entry.digestLength);
    return entry.algorithm != 0 && TakeName(line.substr(hex + 2), escaped, entry);
}

// name CRC (SFV): the CRC is the last word, after one blank or more. The
// Windows tools that write these files separate folders with backslashes.
bool ReadSfvLine(std::string_view line, ChecksumEntry& entry)
{
    line = line.substr(0, line.find_last_not_of(" \t") + 1);
    const std::size_t blank = line.find_last_of(" \t");
    if (blank == std::string_view::npos || line.size() - blank - 1 != 2 * DigestLengthOf(CRC32CatalogueId) ||
        !ReadHexDigest(line.substr(blank + 1), entry))
        return false;
    const std::size_t nameEnd = line.find_last_not_of(" \t", blank);
    if (nameEnd == std::string_view::npos)
        return false;
    entry.name.assign(line.substr(0, nameEnd + 1));
    std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
    entry.algorithm = CRC32CatalogueId;
    return UsableName(entry.name);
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

HashAlgorithmId AlgorithmOfChecksumFileName(std::string_view utf8Name)
{
    const std::string_view base = BaseName(utf8Name);
    if (const HashAlgorithm* algorithm = HashAlgorithmOfText(ExtensionOf(base)))
        return algorithm->Id;
    constexpr std::string_view Sums = "SUMS";
    if (base.size() > Sums.size()) {
        const std::string_view end = base.substr(base.size() - Sums.size());
        bool sums = true;
        for (std::size_t i = 0; i < Sums.size(); ++i)
            sums = sums && (end[i] == Sums[i] || end[i] == Sums[i] - 'A' + 'a');
        if (sums) {
            if (const HashAlgorithm* algorithm = HashAlgorithmOfText(base.substr(0, base.size() - Sums.size())))
                return algorithm->Id;
        }
    }
    return 0;
}

HashAlgorithmId UntaggedDigests::Resolve(std::size_t digestLength) const
{
    for (const HashAlgorithmId preferred : {byReport, byFileName, chosen})
        if (preferred != 0 && DigestLengthOf(preferred) == digestLength)
            return preferred;
    return AlgorithmOfDigestLength(digestLength);
}

UntaggedDigests UntaggedDigestsOfFile(std::string_view utf8Name, HashAlgorithmId chosen)
{
    UntaggedDigests untagged{AlgorithmOfChecksumFileName(utf8Name), chosen};
    // CRC32's files are SFV files, and only under that name: elsewhere a line
    // "name CRC" is too loose a form to be taken for one.
    untagged.sfv = SameIgnoringCase(ExtensionOf(BaseName(utf8Name)), HashAlgorithmOfId(CRC32CatalogueId)->Extension);
    return untagged;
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

bool IsChecksumFileName(std::string_view path)
{
    const std::string_view name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && AlgorithmOfTag(name.substr(dot + 1)) != 0)
        return true;
    constexpr std::string_view Sums = "SUMS";
    return name.size() >= Sums.size() &&
           std::equal(Sums.begin(), Sums.end(), name.end() - Sums.size(),
                      [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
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

ChecksumLine ReadChecksumLine(std::string_view line, const UntaggedDigests& untagged)
{
    ChecksumLine result;
    // Blanks before the record are allowed, as GNU allows them.
    const std::size_t start = line.find_first_not_of(" \t");
    // SFV files comment with semicolons.
    if (start == std::string_view::npos || line[start] == '#' || (untagged.sfv && line[start] == ';')) {
        result.kind = LineKind::Blank;
        return result;
    }
    line.remove_prefix(start);
    if (untagged.sfv && ReadSfvLine(line, result.entry)) {
        result.kind = LineKind::Entry;
        return result;
    }
    result.entry = {};
    const bool escaped = line.front() == '\\';
    if (escaped)
        line.remove_prefix(1);
    if (ReadTagLine(line, escaped, result.entry) || ReadGnuLine(line, escaped, untagged, result.entry))
        result.kind = LineKind::Entry;
    else
        result.entry = {};
    return result;
}

std::string WriteChecksumLine(const ChecksumEntry& entry)
{
    static constexpr char Digits[] = "0123456789abcdef";
    const bool escape = entry.name.find_first_of("\\\n\r") != std::string::npos;
    // xxhsum takes the 16 digits of a GNU line for XXH64, not XXH3; it writes
    // and reads XXH3 with its tag.
    const HashAlgorithm* tagged = entry.algorithm == XXH3_64CatalogueId ? HashAlgorithmOfId(entry.algorithm) : nullptr;
    std::string hex;
    for (std::size_t i = 0; i < entry.digestLength; ++i) {
        hex += Digits[entry.digest[i] >> 4];
        hex += Digits[entry.digest[i] & 15];
    }
    std::string line;
    line.reserve(hex.size() + entry.name.size() + 16);
    if (escape)
        line += '\\';
    if (tagged)
        line.append(tagged->Tag).append(" (");
    else
        line.append(hex).append("  ");
    for (const char c : entry.name) {
        switch (escape ? c : '\0') {
        case '\\': line += "\\\\"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c; break;
        }
    }
    if (tagged)
        line.append(") = ").append(hex);
    line += '\n';
    return line;
}

FoundDigest DigestInText(std::string_view text)
{
    text = text.substr(0, 64 * 1024);
    const auto wordCharacter = [text](std::size_t at) {
        const char c = text[at];
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    // The hexadecimal words: whole words of hex digits only ("SHA256" is none),
    // each with what joins it to the next.
    enum class Join { None, Blank, LineBreak };
    struct Word {
        std::size_t begin = 0, end = 0;
        Join join = Join::None;
        bool endsLine = false; // only blanks follow it on its line
    };
    const auto blankAt = [text](std::size_t at) -> std::size_t {
        if (text[at] == ' ' || text[at] == '\t')
            return 1;
        return text.substr(at, 2) == "\xC2\xA0" ? 2 : 0; // a web page's no-break space
    };
    const auto lineBreakAt = [text](std::size_t at) -> std::size_t {
        return text.substr(at, 2) == "\r\n" ? 2 : text[at] == '\n' || text[at] == '\r' ? 1 : 0;
    };
    std::vector<Word> words;
    std::size_t joinedTo = 0; // where the last word's join leads
    for (std::size_t i = 0; i < text.size();) {
        if (!wordCharacter(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && wordCharacter(end))
            ++end;
        // A join leads to a word of hex digits only.
        const bool hex = HexRun(text.substr(i, end - i)) == end - i;
        if (!words.empty() && words.back().join != Join::None && (!hex || joinedTo != i))
            words.back().join = Join::None;
        if (!hex) {
            i = end;
            continue;
        }
        Word word{i, end};
        std::size_t after = end;
        while (after < text.size() && blankAt(after) > 0)
            after += blankAt(after);
        word.endsLine = after == text.size() || lineBreakAt(after) > 0;
        if (end < text.size()) {
            const std::size_t blank = blankAt(end), lineBreak = lineBreakAt(end);
            const std::size_t next = end + blank + lineBreak;
            if ((blank > 0) != (lineBreak > 0) && next < text.size() && wordCharacter(next)) {
                word.join = blank > 0 ? Join::Blank : Join::LineBreak;
                joinedTo = next;
            }
        }
        words.push_back(word);
        i = end;
    }
    const std::size_t textBegin = text.find_first_not_of(" \t\r\n");
    const std::size_t textEnd = text.find_last_not_of(" \t\r\n") + 1;

    // Every run of words that can be one digest, as [first, last].
    constexpr std::size_t LongestHex = 2 * sizeof(DigestBuffer);
    constexpr std::size_t ShortestAmongText = 16; // bytes
    constexpr std::size_t LongestBlock = 16;      // digits
    const auto knownHexLength = [](std::size_t digits) {
        return digits % 2 == 0 && AlgorithmOfDigestLength(digits / 2) != 0;
    };
    const auto wholeDigest = [&](std::size_t digits) {
        return digits >= 2 * ShortestAmongText && knownHexLength(digits);
    };
    struct Run {
        std::size_t first, last, digits;
    };
    std::vector<Run> runs;
    for (std::size_t first = 0; first < words.size(); ++first) {
        std::size_t digits = 0;
        std::size_t lineDigits = 0; // of the run on the current line
        std::size_t block = 0;      // the length of the run's first word on the line
        bool regular = true;        // the line's words so far are blocks of that length
        for (std::size_t last = first; last < words.size(); ++last) {
            const std::size_t length = words[last].end - words[last].begin;
            if (last > first) {
                if (words[last - 1].join == Join::Blank) {
                    // Blocks of one size, the last maybe shorter, make one
                    // digest; so do pieces of other sizes, unless the line
                    // already holds a whole digest.
                    if (regular && block <= LongestBlock && length <= block)
                        regular = length == block;
                    else if (wholeDigest(lineDigits))
                        break;
                    else
                        regular = false;
                } else {
                    // A wrap. A line that is a whole digest on its own goes on
                    // only into a line that holds nothing but the rest.
                    if (wholeDigest(lineDigits)) {
                        std::size_t end = last;
                        while (words[end].join == Join::Blank)
                            ++end;
                        if (!words[end].endsLine)
                            break;
                    }
                    lineDigits = 0;
                }
            }
            if (last == first || words[last - 1].join == Join::LineBreak) {
                block = length;
                regular = true;
            }
            digits += length;
            lineDigits += length;
            if (digits > LongestHex)
                break;
            const bool wholeText = words[first].begin == textBegin && words[last].end == textEnd;
            if (knownHexLength(digits) && (digits >= 2 * ShortestAmongText || wholeText))
                runs.push_back({first, last, digits});
            if (words[last].join == Join::None)
                break;
        }
    }

    // The longest runs first, then the earlier ones; a run inside or across
    // one taken is no digest of its own.
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.digits > b.digits; });
    std::vector<bool> taken(words.size(), false);
    FoundDigest found;
    std::string foundDigits;
    for (const Run& run : runs) {
        if (std::any_of(taken.begin() + static_cast<std::ptrdiff_t>(run.first),
                        taken.begin() + static_cast<std::ptrdiff_t>(run.last) + 1, [](bool word) { return word; }))
            continue;
        std::fill(taken.begin() + static_cast<std::ptrdiff_t>(run.first),
                  taken.begin() + static_cast<std::ptrdiff_t>(run.last) + 1, true);
        std::string hex;
        for (std::size_t w = run.first; w <= run.last; ++w)
            hex.append(text.substr(words[w].begin, words[w].end - words[w].begin));
        std::string digits = hex;
        for (char& c : digits)
            c = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
        if (found.kind == FoundDigestKind::None) {
            found = {FoundDigestKind::One, std::move(hex)};
            foundDigits = std::move(digits);
        } else if (digits != foundDigits) {
            return {FoundDigestKind::Several, {}};
        }
    }
    return found;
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
