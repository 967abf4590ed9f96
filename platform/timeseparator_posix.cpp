#include "timeseparator.h"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace {

char LoadedSeparator = ':';

} // namespace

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
