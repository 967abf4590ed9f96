#include "checksumitem.h"

#include "checksumlines.h"

#include "platform/pathparts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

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

} // namespace

bool IsChecksumFile(const std::string& utf8Path)
{
    if (!IsChecksumFileName(utf8Path))
        return false;
    // The UTF-8 form converts to the system's own (UTF-16 on Windows) and
    // keeps the bytes elsewhere; a link is followed, as the reading does.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), error);
}
