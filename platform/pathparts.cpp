#include "pathparts.h"

#include <string_view>

namespace {

constexpr std::string_view Separators(PathRules rules)
{
    return rules == PathRules::Windows ? std::string_view("\\/:") : std::string_view("/");
}

} // namespace

std::string_view FileNamePartWith(std::string_view p, PathRules rules)
{
    const std::size_t last = p.find_last_of(Separators(rules));
    if (last == std::string_view::npos)
        return p;
    return p.substr(last + 1);
}

ShortText FolderPartWith(std::string_view p, PathRules rules)
{
    const std::size_t last = p.find_last_of(Separators(rules));
    if (last == std::string_view::npos)
        return {};
    if (last == 0)
        return ShortText(p.substr(0, 1));
    const bool keepsSeparator = rules == PathRules::Windows && (p[last] == ':' || p[last - 1] == ':');
    return ShortText(p.substr(0, keepsSeparator ? last + 1 : last));
}

std::string_view FileNamePart(std::string_view path)
{
    return FileNamePartWith(path, NativePathRules);
}

ShortText FolderPart(std::string_view path)
{
    return FolderPartWith(path, NativePathRules);
}
