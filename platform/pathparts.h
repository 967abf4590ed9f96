#pragma once

// The file-name and folder parts of a path, split at the platform's separators.
// A path may be of any length. The folder part is cut to a ShortText, as the
// remembered folders are kept; the file name is part of the path itself,
// whole, for a name on Windows may take up to 765 bytes of UTF-8.

#include "platform/shorttext.h"

#include <string>
#include <string_view>

// How a path is split. Posix: "/" alone separates. Windows: "\", "/" and the
// drive colon ":" separate, and a drive root keeps its separator (C:\).
enum class PathRules { Posix, Windows };

#ifdef _WIN32
inline constexpr PathRules NativePathRules = PathRules::Windows;
#else
inline constexpr PathRules NativePathRules = PathRules::Posix;
#endif

// The characters after the last separator; the whole path when it has none;
// empty for an empty path.
std::string_view FileNamePartWith(std::string_view path, PathRules rules);

// The folder of a path, from its last separator, at position j counting from 1:
// - no separator: empty;
// - j is 1: that one character, so the root "/" (or "\") is kept;
// - Windows, a colon at j: the first j characters ("C:" of "C:file");
// - Windows, a slash or backslash at j after a colon: the first j characters,
//   so a drive root keeps its separator ("C:\" of "C:\file");
// - otherwise: the first j-1 characters, without the final separator.
ShortText FolderPartWith(std::string_view path, PathRules rules);

// The folder that the names in the checksum file `path` are relative to:
// the path up to and with its last separator ("/" alone under Posix rules;
// "\" or "/" under Windows rules); empty when it has none.
std::string FolderWithSeparatorWith(std::string_view path, PathRules rules);

// The file a checksum file in `folder` (as FolderWithSeparatorWith gives it)
// names `name`: an absolute name as it is, any other from that folder, as
// md5sum -c run in the folder takes it. Under Windows rules a name beginning
// with "\" or "/", or with a drive ("C:"), is absolute.
std::string ResolvedNameWith(std::string_view folder, std::string_view name, PathRules rules);

// The same under the rules of the running platform.
std::string_view FileNamePart(std::string_view path);
ShortText FolderPart(std::string_view path);
std::string FolderWithSeparator(std::string_view path);
std::string ResolvedName(std::string_view folder, std::string_view name);
