#pragma once

// The program's texts are UTF-8 on every system; the Windows API speaks UTF-16.
// These two conversions are the boundary, used wherever a name or a value
// crosses it (file names, settings values). Windows only.

#include <optional>
#include <string>
#include <string_view>

// The UTF-16 form of UTF-8 text; nothing when `text` is not valid UTF-8, so a
// damaged name is never turned into another, existing one.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// The UTF-8 form of UTF-16 text; nothing when it holds an unpaired surrogate,
// which UTF-8 cannot carry.
std::optional<std::string> Utf8FromWide(std::wstring_view text);
