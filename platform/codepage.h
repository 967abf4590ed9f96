#pragma once

#include <cstdint>

// Single-character upper-case mapping of the Windows-1252 code page, as the
// German texts of the program are held in it: a-z, the accented letters
// 0xE0-0xFE (except the division sign 0xF7) and the three letters š, œ, ž and ÿ
// that have their capitals elsewhere in the page. Every other byte, ß and µ
// among them, maps to itself.
//
// The same fixed table serves on Windows, not the system's CharUpperA: that
// follows whatever ANSI code page the machine has (Greek, Cyrillic, ...), and
// the program's texts are UTF-8 there as everywhere. The texts it is used on
// (digests, alignment letters) are ASCII, where every code page agrees.
std::uint8_t UpperCaseAnsiChar(std::uint8_t ch);
