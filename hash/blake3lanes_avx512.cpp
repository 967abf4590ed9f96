// BLAKE3 on AVX-512: sixteen inputs in the lanes of 512-bit registers. Each
// rotation is one vprold, and the 32 registers hold the sixteen state words
// with the sixteen message words of the block. The message words are
// gathered across the inputs, one vpgatherdd per word.
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

// GCC 12 warns that the unused source of the AVX-512 intrinsics that have no
// mask is used uninitialised: they pass _mm512_undefined_epi32() with an
// all-ones mask, which never reads it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

#define VECTOR_TARGET __attribute__((target("avx512f")))
#include "blake3lanekernel.h"

namespace {

struct Avx512Lanes {
    using V = __m512i;
    static constexpr std::size_t Width = 16;
    VECTOR_TARGET static V Add(V a, V b) { return _mm512_add_epi32(a, b); }
    VECTOR_TARGET static V Xor(V a, V b) { return _mm512_xor_si512(a, b); }
    VECTOR_TARGET static V Ror16(V x) { return _mm512_ror_epi32(x, 16); }
    VECTOR_TARGET static V Ror12(V x) { return _mm512_ror_epi32(x, 12); }
    VECTOR_TARGET static V Ror8(V x) { return _mm512_ror_epi32(x, 8); }
    VECTOR_TARGET static V Ror7(V x) { return _mm512_ror_epi32(x, 7); }
    VECTOR_TARGET static V Set1(std::uint32_t w) { return _mm512_set1_epi32(static_cast<int>(w)); }
    VECTOR_TARGET static V Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
    VECTOR_TARGET static void Store(std::uint32_t* p, V x) { _mm512_storeu_si512(p, x); }
    VECTOR_TARGET static void LoadMessage(const std::uint8_t* block, std::size_t stride, V m[16])
    {
        const V lanes = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
            _mm512_set1_epi32(static_cast<int>(stride)));
        for (int j = 0; j < 16; ++j)
            m[j] = _mm512_i32gather_epi32(lanes, block + 4 * j, 1);
    }
};

VECTOR_TARGET void RunAvx512(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    HashLanes<Avx512Lanes>(inputs, cvs);
}

} // namespace

const BLAKE3LaneFunction BLAKE3LanesAvx512{16, RunAvx512, "AVX-512"};

#endif
