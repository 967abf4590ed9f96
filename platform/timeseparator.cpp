#include "timeseparator.h"

namespace {

constexpr char DefaultSeparator = ':';

bool IsSeparatorCandidate(char c)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    return c > ' ' && c <= '~' && !letter && !digit;
}

// Flags, field width and the E/O modifiers that may stand between a '%' and
// its conversion letter.
bool IsConversionPrefix(char c)
{
    return c == '_' || c == '-' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O' || (c >= '1' && c <= '9');
}

} // namespace

char TimeSeparatorOfFormat(std::string_view format)
{
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%') {
            std::size_t j = i + 1;
            while (j < format.size() && IsConversionPrefix(format[j]))
                ++j;
            if (j == format.size())
                break;
            const char conversion = format[j];
            if (conversion == 'T' || conversion == 'R' || conversion == 'r')
                return ':';
            i = j; // any other conversion, %% included, is a field, not a separator
            continue;
        }
        if (IsSeparatorCandidate(format[i]))
            return format[i];
    }
    return DefaultSeparator;
}
