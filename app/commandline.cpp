#include "commandline.h"

#include "pathtext.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

std::vector<std::string> CommandLineItems(int argc, char** argv)
{
    std::vector<std::string> items;
#ifdef _WIN32
    // Windows hands the command line over in UTF-16, which Qt reads; the
    // 8-bit argv holds only what the ANSI code page can spell.
    (void)argc;
    (void)argv;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        items.push_back(PathBytes(QFileInfo(arguments[i]).absoluteFilePath()));
#else
    // The names' own bytes, whatever their encoding: a decoded and encoded
    // again name could name another file, or none.
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path name(argv[i]);
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(name, error);
        items.push_back(error ? name.string() : whole.string());
    }
#endif
    return items;
}
