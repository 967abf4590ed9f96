#pragma once

// BLAKE3's initial value (the one of SHA-256) and the message word order of
// each of its seven rounds: round r + 1 takes the words of round r in the
// order of the paper's permutation.

#include <array>
#include <cstdint>

inline constexpr std::uint32_t BLAKE3IV[8] = {
    0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19,
};

inline constexpr std::array<std::array<std::uint8_t, 16>, 7> BLAKE3Schedule = [] {
    constexpr std::uint8_t permutation[16] = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
    std::array<std::array<std::uint8_t, 16>, 7> schedule{};
    for (std::uint8_t i = 0; i < 16; ++i)
        schedule[0][i] = i;
    for (int r = 1; r < 7; ++r)
        for (int i = 0; i < 16; ++i)
            schedule[r][i] = schedule[r - 1][permutation[i]];
    return schedule;
}();
