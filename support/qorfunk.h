#pragma once

// QorFunk: the program's own helpers for text, dates, times and numbers.
// Every function takes values and returns a value, keeps no state and never
// throws; bad input gives the fixed fallback named at each function.

#include "shorttext.h"

#include <cstdint>
#include <string>
#include <string_view>

// ---- Text helpers ----------------------------------------------------------

// Upper-cases a Windows-1252 text: ä, ö, ü become Ä, Ö, Ü and every other
// character goes through the code page's single-character mapping, which
// leaves digits and letters without a capital (ß) alone.
ShortText UpperCaseDE(const ShortText& text);

// Lowers only the ASCII letters A-Z; umlauts stay as they are. The text ends at
// its first zero character, as a zero-terminated string would.
ShortText LowerCaseText(const ShortText& text);

// Drops leading and trailing blanks: the codes 0, 9 to 13 and 32.
std::string TrimText(std::string_view text);

// Removes one trailing backslash from a path longer than three characters, so a
// drive root such as C:\ keeps its backslash.
ShortText StripTrailingBackslash(const ShortText& path);

// The value of a text that is one whole signed integer, else 0. Only the first
// 80 characters count. Leading spaces are skipped, one sign may follow, then
// decimal digits or a hexadecimal prefix ($, x, X, 0x, 0X) and hex digits;
// nothing may follow the digits. A value outside 64 bits gives 0.
std::int64_t TextToInt(const ShortText& text);
