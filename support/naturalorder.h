#pragma once

// The order a desktop's file manager lists names in: digits compared as
// numbers ("bild 2" before "bild 10"), letters without regard to case, and
// accented Latin letters beside their plain ones ("Äpfel" beside "Apfel",
// "ß" as "ss"). Names equal in that order (differing only in case, accents or
// leading zeros) come in byte order, so the order is total and a sort gives
// the same list on every system and in every locale.
//
// Names are UTF-8; a byte that is no part of a UTF-8 character is compared
// as itself, after every letter and digit.

#include <string_view>

// Below zero when `a` comes before `b`, zero when they are the same bytes,
// above zero when `a` comes after `b`.
int NaturalCompare(std::string_view a, std::string_view b);

inline bool NaturalLess(std::string_view a, std::string_view b)
{
    return NaturalCompare(a, b) < 0;
}

// Paths whose parts are joined by '/', compared part by part, so a folder's
// files stay together: "a/z" before "a b".
bool NaturalPathLess(std::string_view a, std::string_view b);
