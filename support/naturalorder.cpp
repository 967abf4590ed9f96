#include "naturalorder.h"

#include <algorithm>
#include <cstdint>

namespace {

// The plain letters the Latin-1 letters U+00C0 to U+00FF sort as; '*' for the
// two signs among them (kept as they are), two letters where one sorts as two.
constexpr const char* Latin1Folds[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // C0-CF
    "d", "n", "o", "o", "o", "o", "o",  "*", "o", "u", "u", "u", "u", "y", "th", "ss", // D0-DF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",  // E0-EF
    "d", "n", "o", "o", "o", "o", "o",  "*", "o", "u", "u", "u", "u", "y", "th", "y",  // F0-FF
};

// The plain letters of Latin Extended-A, U+0100 to U+017F, by ranges.
struct FoldRange {
    char32_t last;
    const char* letters;
};
constexpr FoldRange LatinExtendedFolds[] = {
    {0x0105, "a"},  {0x010D, "c"}, {0x0111, "d"}, {0x011B, "e"}, {0x0123, "g"}, {0x0127, "h"},
    {0x0131, "i"},  {0x0133, "ij"}, {0x0135, "j"}, {0x0138, "k"}, {0x0142, "l"}, {0x014B, "n"},
    {0x0151, "o"},  {0x0153, "oe"}, {0x0159, "r"}, {0x0161, "s"}, {0x0167, "t"}, {0x0173, "u"},
    {0x0175, "w"},  {0x0178, "y"}, {0x017E, "z"}, {0x017F, "s"},
};

// Bytes that are no part of a UTF-8 character sort after every character.
constexpr std::uint32_t StrayByteKey = 0x110000;
// A run of digits sorts among the characters where the digit 0 would.
constexpr std::uint32_t NumberKey = '0';

// Reads a name as the keys it sorts by: one for each character (folded to
// its plain lower-case letters), one for each run of digits (whose value
// is compared on its own).
class Keys {
public:
    explicit Keys(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pending_ == nullptr && at_ >= text_.size(); }

    // The next key; for a run of digits NumberKey, its digits without
    // leading zeros in `digits`.
    std::uint32_t Next(std::string_view& digits)
    {
        if (pending_ != nullptr) {
            const std::uint32_t key = static_cast<unsigned char>(*pending_++);
            if (*pending_ == '\0')
                pending_ = nullptr;
            return key;
        }
        const auto lead = static_cast<unsigned char>(text_[at_]);
        if (lead >= '0' && lead <= '9') {
            std::size_t end = at_;
            while (end < text_.size() && text_[end] >= '0' && text_[end] <= '9')
                ++end;
            std::size_t start = at_;
            while (start + 1 < end && text_[start] == '0')
                ++start;
            digits = text_.substr(start, end - start);
            at_ = end;
            return NumberKey;
        }
        if (lead < 0x80) {
            ++at_;
            return lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead;
        }
        const char32_t c = Decode();
        if (c >= StrayByteKey)
            return c;
        return Fold(c);
    }

private:
    // The character at the cursor, the cursor moved past it; a stray byte
    // gives StrayByteKey and its value.
    char32_t Decode()
    {
        const auto lead = static_cast<unsigned char>(text_[at_]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x06 ? 2 : (lead >> 4) == 0x0E ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at_ + length > text_.size()) {
            ++at_;
            return StrayByteKey + lead;
        }
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text_[at_ + i]);
            if ((next & 0xC0) != 0x80) {
                ++at_;
                return StrayByteKey + lead;
            }
            c = (c << 6) | (next & 0x3F);
        }
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < Least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            ++at_;
            return StrayByteKey + lead;
        }
        at_ += length;
        return c;
    }

    // The key of character `c`; a letter that sorts as two leaves the second pending.
    std::uint32_t Fold(char32_t c)
    {
        const char* letters = nullptr;
        if (c >= 'A' && c <= 'Z')
            return c + ('a' - 'A');
        if (c >= 0xC0 && c <= 0xFF)
            letters = Latin1Folds[c - 0xC0];
        else if (c >= 0x100 && c <= 0x17F)
            for (const FoldRange& range : LatinExtendedFolds)
                if (c <= range.last) {
                    letters = range.letters;
                    break;
                }
        if (letters == nullptr || *letters == '*') {
            // Greek and Cyrillic capitals beside their small letters.
            if ((c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F))
                return c + 0x20;
            if (c >= 0x400 && c <= 0x40F)
                return c + 0x50;
            return c;
        }
        if (letters[1] != '\0')
            pending_ = letters + 1;
        return static_cast<unsigned char>(letters[0]);
    }

    std::string_view text_;
    std::size_t at_ = 0;
    const char* pending_ = nullptr;
};

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int NaturalCompare(std::string_view a, std::string_view b)
{
    // Names sorted together mostly share a long start ("Urlaub/2024/bild "):
    // its keys are the same on both sides, up to the start of the character
    // or the run of digits the first differing byte belongs to.
    std::size_t same = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    auto continues = [](std::string_view text, std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    while (same > 0 && (continues(a, same) || continues(b, same) || (a[same - 1] >= '0' && a[same - 1] <= '9')))
        --same;
    Keys left(a.substr(same)), right(b.substr(same));
    while (!left.AtEnd() && !right.AtEnd()) {
        std::string_view leftDigits, rightDigits;
        const std::uint32_t leftKey = left.Next(leftDigits);
        const std::uint32_t rightKey = right.Next(rightDigits);
        if (leftKey != rightKey)
            return leftKey < rightKey ? -1 : 1;
        if (leftKey == NumberKey) {
            // Without leading zeros, the longer number is the larger.
            if (leftDigits.size() != rightDigits.size())
                return leftDigits.size() < rightDigits.size() ? -1 : 1;
            if (const int order = leftDigits.compare(rightDigits); order != 0)
                return Sign(order);
        }
    }
    if (left.AtEnd() != right.AtEnd())
        return left.AtEnd() ? -1 : 1;
    return Sign(a.compare(b));
}

bool NaturalPathLess(std::string_view a, std::string_view b)
{
    while (true) {
        const std::size_t aEnd = a.find('/');
        const std::size_t bEnd = b.find('/');
        if (const int order = NaturalCompare(a.substr(0, aEnd), b.substr(0, bEnd)); order != 0)
            return order < 0;
        if (aEnd == std::string_view::npos || bEnd == std::string_view::npos)
            return aEnd == std::string_view::npos && bEnd != std::string_view::npos;
        a.remove_prefix(aEnd + 1);
        b.remove_prefix(bEnd + 1);
    }
}
