#pragma once

// The form in which Windows opens a file name of any length. Windows only.

#include <string>

// `name` made absolute (from the process's current folder for a relative
// name), with "." and ".." resolved and trailing dots and blanks cut as
// Windows does for every name; a result at or beyond the classic limit of
// 260 characters in the \\?\ form (\\?\UNC\server\share\... for a network
// name), the only form that opens it. Device names (\\.\NUL) and names
// already in the \\?\ form stay as they are. Empty when the name cannot be
// made absolute.
std::wstring WindowsOpenPath(const std::wstring& name);
