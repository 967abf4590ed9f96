#pragma once

// What every fuzz target shares: a check that stops the run with the broken
// rule and the input's whereabouts, so libFuzzer saves the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

// The blank characters of the text helpers: 0, 9 to 13 and the space.
constexpr bool IsBlankChar(char c)
{
    return c == 0 || (c >= 9 && c <= 13) || c == ' ';
}

constexpr bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}
