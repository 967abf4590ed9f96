#include "pathparts.h"

#include <string>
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

std::string FolderWithSeparatorWith(std::string_view path, PathRules rules)
{
    const std::size_t end = path.find_last_of(rules == PathRules::Windows ? "\\/" : "/");
    return end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

std::string ResolvedNameWith(std::string_view folder, std::string_view name, PathRules rules)
{
    const bool absolute = rules == PathRules::Windows
                              ? name.starts_with('/') || name.starts_with('\\') || (name.size() >= 2 && name[1] == ':')
                              : name.starts_with('/');
    return absolute ? std::string(name) : std::string(folder) + std::string(name);
}

std::string_view FileNamePart(std::string_view path)
{
    return FileNamePartWith(path, NativePathRules);
}

ShortText FolderPart(std::string_view path)
{
    return FolderPartWith(path, NativePathRules);
}

std::string FolderWithSeparator(std::string_view path)
{
    return FolderWithSeparatorWith(path, NativePathRules);
}

std::string ResolvedName(std::string_view folder, std::string_view name)
{
    return ResolvedNameWith(folder, name, NativePathRules);
}
