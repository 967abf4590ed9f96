#include "qorfunk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Fixed-point text of value with decimals digits, right-aligned in width, as
// printf's "%*.*Lf" writes it: in full, however long, when it needs more.
std::string FixedText(int width, int decimals, long double value)
{
    const int length = std::snprintf(nullptr, 0, "%*.*Lf", width, decimals, value);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%*.*Lf", width, decimals, value);
    text.pop_back();
    return text;
}

// "-0", "-0.00" and the like lose their sign.
void DropSignOfZero(std::string& text)
{
    const std::size_t minus = text.find('-');
    if (minus != std::string::npos && text.find_first_of("123456789") == std::string::npos)
        text.erase(minus, 1);
}

// Keeps the comma, the sign and the digits, and puts a point before each digit
// that starts a group of three integer digits, counted back from the comma
// (or from the end when there is none). No point goes before the first digit,
// so none follows the sign.
std::string GroupThousands(const std::string& text)
{
    const std::size_t comma = std::min(text.find(','), text.size());
    std::string grouped;
    bool digitKept = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != ',' && c != '-')
            continue;
        if (digit && digitKept && i < comma && (comma - i) % 3 == 0)
            grouped += '.';
        grouped += c;
        digitKept = digitKept || digit;
    }
    return grouped;
}

} // namespace

ShortText30 NumberText(std::uint8_t width, std::uint8_t decimals, std::uint8_t grouping, long double value)
{
    // The result can hold no more than 30 characters; a wider column would
    // only push the number out of what is kept.
    const int columns = std::min<int>(width, ShortText30::capacity);
    const std::string overflow(static_cast<std::size_t>(columns), '$');
    if (!std::isfinite(value))
        return overflow;
    if (std::fabs(value) < 1e-9L)
        value = 0;

    std::string text = FixedText(columns, decimals, value);
    DropSignOfZero(text);
    if (const std::size_t point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    if (grouping == 1)
        text = GroupThousands(text);

    if (text.size() > static_cast<std::size_t>(columns))
        return overflow;
    return std::string(static_cast<std::size_t>(columns) - text.size(), ' ') + text;
}
