// The file-name and folder parts of arbitrary paths under both rule sets,
// against the rules written out position by position.

#include "fuzz_check.h"
#include "platform/pathparts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

std::string_view Separators(PathRules rules)
{
    return rules == PathRules::Windows ? "\\/:" : "/";
}

void Check(std::string_view p, PathRules rules)
{
    const std::size_t last = p.find_last_of(Separators(rules));

    const std::string_view name = FileNamePartWith(p, rules);
    const ShortText folder = FolderPartWith(p, rules);
    FUZZ_CHECK(folder.size() <= 255);

    if (last == std::string_view::npos) {
        FUZZ_CHECK(name == p);
        FUZZ_CHECK(folder.empty());
        return;
    }
    FUZZ_CHECK(name == p.substr(last + 1));
    FUZZ_CHECK(name.find_first_of(Separators(rules)) == std::string_view::npos);

    std::size_t kept = last; // the folder without its final separator
    if (last == 0)
        kept = 1; // the root keeps its one character
    else if (rules == PathRules::Windows && (p[last] == ':' || p[last - 1] == ':'))
        kept = last + 1; // "C:" of "C:file", "C:\" of "C:\file"
    FUZZ_CHECK(folder == ShortText(p.substr(0, kept)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Paths of any length: the file name is never cut, the folder at 255 bytes.
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    Check(path, PathRules::Posix);
    Check(path, PathRules::Windows);
    FUZZ_CHECK(FileNamePart(path) == FileNamePartWith(path, NativePathRules));
    FUZZ_CHECK(FolderPart(path) == FolderPartWith(path, NativePathRules));
    return 0;
}
