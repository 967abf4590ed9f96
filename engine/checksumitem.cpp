#include "checksumitem.h"

#include "checksumlines.h"

#include <filesystem>
#include <system_error>

bool IsChecksumFile(const std::string& utf8Path)
{
    if (!IsChecksumFileName(utf8Path))
        return false;
    // The UTF-8 form converts to the system's own (UTF-16 on Windows) and
    // keeps the bytes elsewhere; a link is followed, as the reading does.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end())), error);
}
