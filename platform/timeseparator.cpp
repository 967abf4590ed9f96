#include "timeseparator.h"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace {

constexpr char DefaultSeparator = ':';

char LoadedSeparator = DefaultSeparator;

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

void LoadTimeSeparator()
{
    // nl_langinfo answers for the process's locale, so LC_TIME is switched to
    // the environment's for the question and back at once; the rest of the
    // program keeps the locale it had. (A private newlocale object would avoid
    // the switch, but glibc's newlocale leaks its copy of LOCPATH.)
    const char* current = std::setlocale(LC_TIME, nullptr);
    const std::string saved = current ? current : "C";
    std::string format;
    if (std::setlocale(LC_TIME, "") != nullptr)
        format = nl_langinfo(T_FMT);
    std::setlocale(LC_TIME, saved.c_str());
    LoadedSeparator = TimeSeparatorOfFormat(format);
}

char TimeSeparator()
{
    return LoadedSeparator;
}
