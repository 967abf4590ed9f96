#pragma once

// BTypes: the fixed-width integers that the hash library's records are built
// from. The records' layouts rely on these exact sizes.
#include <cstdint>

static_assert(sizeof(std::uint8_t) == 1 && sizeof(std::uint16_t) == 2);
static_assert(sizeof(std::uint32_t) == 4 && sizeof(std::uint64_t) == 8);
