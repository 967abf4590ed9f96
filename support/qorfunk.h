#pragma once

// QorFunk: the program's own helpers for text, dates, times and numbers.
// Every function takes values and returns a value, keeps no state and never
// throws; bad input gives the fixed fallback named at each function.

#include "platform/shorttext.h"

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

// A file name as a list row and a result line show it, whole and on one line,
// and so that it reads back to this one name only:
// - a control character (0x00-0x1F, 0x7F) becomes \t, \n, \r or \xHH;
// - a byte that is no part of a UTF-8 character becomes \xHH;
// - a character that breaks lines in some readers, turns the text's direction
//   or shows nothing (C1 controls such as NEL, U+2028, U+2029, the
//   bidirectional controls, zero-width characters) becomes \uHHHH;
// - a backslash is always doubled, so no name can spell another's escape.
// Everything else is kept as it is. The result is never cut.
std::string VisibleFileName(std::string_view name);

// The file name VisibleFileName showed as `shown`: its escapes undone, so
// VisibleFileName's text of any name gives that name back. A backslash that
// begins none of its escapes stands for itself, as in the reports of earlier
// versions, which wrote Windows paths (C:\Daten\a.txt) as they are.
std::string FileNameOfVisible(std::string_view shown);

// The value of a hexadecimal digit of either case, 0 to 15; -1 for any other
// character.
int HexDigitValue(char c);

// The value of a text that is one whole signed integer, else 0. Only the first
// 80 characters count. Leading spaces are skipped, one sign may follow, then
// decimal digits or a hexadecimal prefix ($, x, X, 0x, 0X) and hex digits;
// nothing may follow the digits. A value outside the signed 64-bit range
// gives 0, in either base: "$FFFFFFFFFFFFFFFF" is too large, not -1.
std::int64_t TextToInt(const ShortText& text);

// ---- Date, time, padding and number text ------------------------------------

#include "platform/calendar.h"

// Today's date or any other day as dd.mm.yyyy, always with points whatever the
// locale says. The zero date (-5) gives 00.00.0000; days 1 to 65535 are short
// day numbers (see ExpandShortDayNumber); every day outside -5 and 1 to
// 876581 (31.12.3999) gives 10 blanks.
ShortText10 DateText(DayNumber day);

// A time of day given in seconds since midnight as hh:mm.ss, two digits each,
// where ':' is the locale's time separator (TimeSeparator(), read at start-up)
// and '.' stays a point. Seconds below 0 or above 86399 give the empty text.
ShortText10 TimeText(std::int32_t seconds);

// The text in a column of exactly width characters, filled with blanks. A
// longer text is cut to width; a cut that would split a UTF-8 sequence moves
// back before it, as ShortText's own cut does, and the gap is filled with a
// blank. The alignment letter, upper-cased by the code page's mapping, picks
// the side: R right-aligned, C or Z centred with the odd blank on the right,
// anything else (L among them) left-aligned.
ShortText PadText(const ShortText& text, std::uint8_t width, char alignment);

// A number in German notation, right-aligned in width characters: decimal
// comma, and with grouping exactly 1 a point between groups of three integer
// digits (other grouping values mean none). A magnitude below 1e-9 counts as
// 0, and a value that rounds to zero is written without a minus sign. Rounding
// to decimals digits is that of printf's %Lf (glibc: correctly rounded, ties
// to even). The result holds at most 30 characters, so widths above 30 act as
// 30. A number that needs more than the width, and infinity or NaN, give width
// dollar signs.
ShortText30 NumberText(std::uint8_t width, std::uint8_t decimals, std::uint8_t grouping, long double value);

// Eight date digits ddmmyyyy as dd.mm.yyyy. Only the first 10 characters of
// the input count; it is cut or filled to 8 and every blank becomes 0, so the
// empty text gives 00.00.0000 and "1234" gives 12.34.0000.
ShortText10 DottedDateText(const ShortText& digits);

// Days 1 to 65535 are short day numbers, counted from 1 January 1900 (so 1 is
// 2 January 1900 and 65535 is 6 June 2079), and become full day numbers.
// Every other day is already a full day number and comes back unchanged; this
// includes 65536 to 102267 (7 June 1779 to 31 December 1879), which are not
// folded back into the short range but keep their own dates.
DayNumber ExpandShortDayNumber(DayNumber day);

// A day as the eight digits ddmmyyyy after ExpandShortDayNumber, e.g. 05031999
// for 5 March 1999. The zero date gives eight zeros, any day for which
// DayNumberValid fails eight blanks.
ShortText10 DateDigits(DayNumber day);

// True for the zero date (-5) and for the days 1 to 876581.
bool DayNumberValid(DayNumber day);

// The text with every oldChar replaced by newChar.
ShortText ReplaceChar(const ShortText& text, char oldChar, char newChar);

// count copies of ch.
ShortText RepeatChar(std::uint8_t count, char ch);

// count blanks.
ShortText Blanks(std::uint8_t count);

// ---- Settings wrappers -----------------------------------------------------
// The only way the program reads and writes its remembered settings, and the
// only code that catches the settings store's exceptions: a failing store never
// reaches the caller.

class TStRegIni;

// The text stored under `name` in the store's current subkey, cut at 255; the
// default when it is absent or the store cannot be read. Name and default are
// cut to 80 characters first. Leaves the store's error switch on, whatever it
// was before.
ShortText ReadSetting(TStRegIni& store, const ShortText& name, const ShortText& defaultValue);

// Stores `value` under `name` (cut to 80) in the store's current subkey. A
// failed write is dropped silently and not retried; the error switch is left
// as it is.
void WriteSetting(TStRegIni& store, const ShortText& name, const ShortText& value);
