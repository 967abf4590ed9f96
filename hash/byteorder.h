#pragma once

// Loads and stores of words in a fixed byte order, written with shifts so they
// are correct on any host; compilers turn them into single moves (plus a byte
// swap where the orders differ).

#include <cstdint>

inline std::uint32_t LoadLE32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t LoadBE32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

inline void StoreBE32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// 64-bit big-endian words as two 32-bit halves, the high half first.
inline std::uint64_t LoadBE64(const std::uint8_t* p)
{
    return std::uint64_t{LoadBE32(p)} << 32 | LoadBE32(p + 4);
}

inline void StoreBE64(std::uint8_t* p, std::uint64_t v)
{
    StoreBE32(p, static_cast<std::uint32_t>(v >> 32));
    StoreBE32(p + 4, static_cast<std::uint32_t>(v));
}

// 64-bit little-endian words as two 32-bit halves, the low half first.
inline std::uint64_t LoadLE64(const std::uint8_t* p)
{
    return std::uint64_t{LoadLE32(p + 4)} << 32 | LoadLE32(p);
}

inline void StoreLE64(std::uint8_t* p, std::uint64_t v)
{
    StoreLE32(p, static_cast<std::uint32_t>(v));
    StoreLE32(p + 4, static_cast<std::uint32_t>(v >> 32));
}
