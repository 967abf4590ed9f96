// hashwerte: the program's start. Everything else is in RunHashwerte.

#include "console.h"
#include "hashwerte.h"
#include "interrupt.h"

#include "hash/hashunits.h"

#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/widetext.h"

// Windows hands the arguments over as UTF-16; the program's texts are UTF-8.
int wmain(int argc, wchar_t** argv)
{
    StartHashUnits();
    const std::atomic<bool>& stop = CatchInterrupt();
    SystemConsole console;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const std::optional<std::string> text = Utf8FromWide(argv[i]);
        if (!text) {
            console.Err("hashwerte: an argument is not valid UTF-16\n");
            return 1;
        }
        arguments.push_back(*text);
    }
    return RunHashwerte(arguments, console, stop);
}
#else
int main(int argc, char** argv)
{
    StartHashUnits();
    const std::atomic<bool>& stop = CatchInterrupt();
    SystemConsole console;
    return RunHashwerte(std::vector<std::string>(argv + 1, argv + argc), console, stop);
}
#endif
