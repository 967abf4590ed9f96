// SHA-256 lanes on SSE2, four lanes to a 128-bit register; SSE2 is every
// x86-64 processor's. It has no rotation, no three-input logic and no byte
// shuffle: each rotation is two shifts and an OR, and the byte swap of the
// block's words two shifts, two masks and a swap of 16-bit halves.

#include "x86blocks.h"

#if X86_BLOCK_FUNCTIONS

#include <immintrin.h>

#define SHA256_LANES_TARGET "sse2"
#include "sha256lanerounds.h"

#define SSE2_INLINE __attribute__((target("sse2"), always_inline)) inline
#define SSE2_TARGET __attribute__((target("sse2")))

namespace {

struct Lanes {
    using Vector = __m128i;
    static constexpr std::size_t Width = 4;

    static SSE2_INLINE Vector Add(Vector x, Vector y) { return _mm_add_epi32(x, y); }
    static SSE2_INLINE Vector Xor3(Vector x, Vector y, Vector z) { return _mm_xor_si128(_mm_xor_si128(x, y), z); }
    static SSE2_INLINE Vector Choose(Vector e, Vector f, Vector g)
    {
        return _mm_xor_si128(_mm_and_si128(_mm_xor_si128(f, g), e), g);
    }
    static SSE2_INLINE Vector Majority(Vector a, Vector b, Vector c)
    {
        return _mm_or_si128(_mm_and_si128(_mm_or_si128(b, c), a), _mm_and_si128(b, c));
    }
    template <int N>
    static SSE2_INLINE Vector RotateRight(Vector x)
    {
        return _mm_or_si128(_mm_srli_epi32(x, N), _mm_slli_epi32(x, 32 - N));
    }
    template <int N>
    static SSE2_INLINE Vector ShiftRight(Vector x)
    {
        return _mm_srli_epi32(x, N);
    }
    static SSE2_INLINE Vector Broadcast(const std::uint32_t* p) { return _mm_set1_epi32(static_cast<int>(*p)); }
    static SSE2_INLINE Vector Load(const std::uint32_t* p) { return _mm_load_si128(reinterpret_cast<const Vector*>(p)); }
    static SSE2_INLINE void Store(std::uint32_t* p, Vector x) { _mm_store_si128(reinterpret_cast<Vector*>(p), x); }

    static SSE2_INLINE Vector SwapBytes(Vector x)
    {
        const Vector evenBytes = _mm_set1_epi16(0x00FF);
        const Vector swappedInHalves =
            _mm_or_si128(_mm_and_si128(_mm_srli_epi16(x, 8), evenBytes), _mm_slli_epi16(_mm_and_si128(x, evenBytes), 8));
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(swappedInHalves, 0xB1), 0xB1);
    }

    // Words 4q to 4q + 3 of the four lanes' blocks, one lane to a column: a
    // four by four transpose of words.
    static SSE2_INLINE void LoadQuarter(const std::uint8_t* const* data, std::size_t offset, int q, Vector* w)
    {
        Vector r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = _mm_loadu_si128(reinterpret_cast<const Vector*>(data[i] + offset + 16 * q));
        const Vector t0 = _mm_unpacklo_epi32(r[0], r[1]);
        const Vector t1 = _mm_unpackhi_epi32(r[0], r[1]);
        const Vector t2 = _mm_unpacklo_epi32(r[2], r[3]);
        const Vector t3 = _mm_unpackhi_epi32(r[2], r[3]);
        w[4 * q] = SwapBytes(_mm_unpacklo_epi64(t0, t2));
        w[4 * q + 1] = SwapBytes(_mm_unpackhi_epi64(t0, t2));
        w[4 * q + 2] = SwapBytes(_mm_unpacklo_epi64(t1, t3));
        w[4 * q + 3] = SwapBytes(_mm_unpackhi_epi64(t1, t3));
    }

    static SSE2_INLINE void LoadBlocks(const std::uint8_t* const* data, std::size_t offset, Vector (&w)[16])
    {
        for (int q = 0; q < 4; ++q)
            LoadQuarter(data, offset, q, w);
    }
};

SSE2_TARGET void Run(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    RunLanes<Lanes>(states, data, lanes, blocks);
}

} // namespace

constexpr SHA256LaneKernel SHA256LanesSse2{SHA256LaneFunction::SSE2, Run, Lanes::Width, "SSE2"};

#endif
