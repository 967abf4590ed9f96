// BLAKE3 on AVX-512: sixteen inputs in the lanes of 512-bit registers. Each
// rotation is one vprold, and the 32 registers hold the sixteen state words
// with the sixteen message words of the block.
#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#include "avx512intrinsics.h"

#define VECTOR_TARGET __attribute__((target("avx512f")))
#include "blake3lanekernel.h"

namespace {

// How far ahead of the block in work each input is fetched.
constexpr std::size_t PrefetchAhead = 512;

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
    // The block of each input in a register, then a 16 x 16 transpose of
    // the words: pairs of words, of doublewords, then the 128-bit quarters.
    // 64 shuffles cost less than sixteen gathers of sixteen loads each.
    VECTOR_TARGET static void Rounds(V* v, const V* m) { LanesRounds<Avx512Lanes>(v, m); }
    VECTOR_TARGET static void LoadMessage(const std::uint8_t* block, std::size_t stride, V m[16])
    {
        V r[16], t[16];
        for (int i = 0; i < 16; ++i) {
            r[i] = _mm512_loadu_si512(block + i * stride);
            // Sixteen inputs 1 KiB apart are sixteen streams, more than the
            // processor's prefetcher follows: each is fetched ahead here.
            // A prefetch past the inputs' end never faults.
            _mm_prefetch(reinterpret_cast<const char*>(block + i * stride + PrefetchAhead), _MM_HINT_T0);
        }
        for (int i = 0; i < 16; i += 2) {
            t[i] = _mm512_unpacklo_epi32(r[i], r[i + 1]);
            t[i + 1] = _mm512_unpackhi_epi32(r[i], r[i + 1]);
        }
        // u[4g + w]: in quarter k, word 4k + w of inputs 4g to 4g + 3.
        V u[16];
        for (int g = 0; g < 4; ++g) {
            u[4 * g] = _mm512_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
            u[4 * g + 1] = _mm512_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
            u[4 * g + 2] = _mm512_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
            u[4 * g + 3] = _mm512_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
        }
        for (int w = 0; w < 4; ++w) {
            const V x0 = _mm512_shuffle_i32x4(u[w], u[4 + w], 0x44);
            const V x1 = _mm512_shuffle_i32x4(u[w], u[4 + w], 0xEE);
            const V x2 = _mm512_shuffle_i32x4(u[8 + w], u[12 + w], 0x44);
            const V x3 = _mm512_shuffle_i32x4(u[8 + w], u[12 + w], 0xEE);
            m[w] = _mm512_shuffle_i32x4(x0, x2, 0x88);
            m[4 + w] = _mm512_shuffle_i32x4(x0, x2, 0xDD);
            m[8 + w] = _mm512_shuffle_i32x4(x1, x3, 0x88);
            m[12 + w] = _mm512_shuffle_i32x4(x1, x3, 0xDD);
        }
    }
};

VECTOR_TARGET void RunAvx512(const BLAKE3Inputs& inputs, std::uint32_t* cvs)
{
    HashLanes<Avx512Lanes>(inputs, cvs);
}

} // namespace

const BLAKE3LaneFunction BLAKE3LanesAvx512{16, RunAvx512, "AVX-512"};

#endif
