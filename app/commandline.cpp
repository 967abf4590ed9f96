#include "commandline.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include "platform/widetext.h"

#include <memory>

#include <windows.h>
#include <shellapi.h>
#endif

namespace {

constexpr std::string_view OptionsEnd = "--";

// The arguments after the program's name, in UTF-8.
std::vector<std::string> Arguments(int argc, char** argv)
{
    std::vector<std::string> arguments;
#ifdef _WIN32
    // Windows hands the command line over in UTF-16; the 8-bit argv holds
    // only what the ANSI code page can spell.
    (void)argc;
    (void)argv;
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> wide(CommandLineToArgvW(GetCommandLineW(), &count),
                                                               &LocalFree);
    for (int i = 1; wide && i < count; ++i)
        // A name with an unpaired surrogate, which UTF-8 cannot carry, is
        // left out: no conversion of it names the same file.
        if (const std::optional<std::string> name = Utf8FromWide(wide.get()[i]))
            arguments.push_back(*name);
#else
    // The names' own bytes, whatever their encoding: a decoded and encoded
    // again name could name another file, or none.
    arguments.assign(argv + std::min(argc, 1), argv + argc);
#endif
    return arguments;
}

std::string WholePath(const std::string& name)
{
    const std::filesystem::path path(std::u8string(name.begin(), name.end()));
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (error)
        return name;
#ifdef _WIN32
    const std::u8string text = whole.make_preferred().u8string();
    return std::string(text.begin(), text.end());
#else
    return whole.string();
#endif
}

} // namespace

CommandLine ReadCommandLine(int argc, char** argv)
{
    CommandLine line;
    const std::vector<std::string> arguments = Arguments(argc, argv);
    auto names = arguments.begin();
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == OptionsEnd) {
            line.qtArgumentCount = i;
            break;
        }
    }
    if (const auto end = std::find(arguments.begin(), arguments.end(), OptionsEnd); end != arguments.end())
        names = end + 1;
    for (auto name = names; name != arguments.end(); ++name)
        line.items.push_back(WholePath(*name));
    return line;
}
