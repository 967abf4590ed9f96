#pragma once

// The character the user's locale puts between hours and minutes. It is read
// once at start-up, so a time text never changes style while the program runs.

#include <string_view>

// Reads the separator of the user's locale: on POSIX systems from the locale
// the environment names for times (LC_ALL, LC_TIME, LANG), on Windows from the
// user's regional settings. Call it once, first thing in main, before any
// other thread exists, as on POSIX systems it switches the process's LC_TIME
// for a moment; the locale is as it was when it returns.
void LoadTimeSeparator();

// The separator read by LoadTimeSeparator; ':' before it has run or when the
// locale gives none.
char TimeSeparator();

// The separator a C library time format (nl_langinfo(T_FMT)) implies: the
// first character outside the % conversions that is printable ASCII and not a
// letter, digit or blank. %T, %R and %r stand for times written with ':'.
// Blanks and non-ASCII characters are skipped: they only space the fields or
// are unit marks such as the Chinese hour sign, none of which can stand in
// the single-byte separator. A format without a separator gives ':'.
char TimeSeparatorOfFormat(std::string_view format);
