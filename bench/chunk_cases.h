#pragma once

// The 16 KiB chunk every hash benchmark feeds to ours and to the peer alike.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t Chunk = 16384;

inline const std::vector<std::uint8_t>& ChunkData()
{
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(Chunk);
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<std::uint8_t>(i * 131 + 17);
        return d;
    }();
    return data;
}
