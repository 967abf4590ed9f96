#include "timeseparator.h"

#include <windows.h>

namespace {

char LoadedSeparator = ':';

} // namespace

void LoadTimeSeparator()
{
    // The user's own choice in the regional settings, as any program shows
    // times. The text may hold up to four characters; the time text has room
    // for one, and only a printable ASCII sign can stand there.
    wchar_t separator[8] = {};
    LoadedSeparator = ':';
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIME, separator, 8) < 2)
        return;
    const wchar_t c = separator[0];
    const bool letterOrDigit = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    if (c > L' ' && c <= L'~' && !letterOrDigit)
        LoadedSeparator = static_cast<char>(c);
}

char TimeSeparator()
{
    return LoadedSeparator;
}
