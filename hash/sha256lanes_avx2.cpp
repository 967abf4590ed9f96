// SHA-256 lanes on AVX2, eight lanes to a 256-bit register. AVX2 has no
// rotation and no three-input logic, so each rotation is two shifts and an
// OR; the shifts, on two of the three vector ports, bound the speed. One
// group of registers suffices: a round's steps are independent enough to
// fill the units, unlike MD5's single chain.

#include "x86blocks.h"

#if X86_AVX2_BLOCK_FUNCTION

#include <immintrin.h>

#define SHA256_LANES_TARGET "avx2"
#include "sha256lanerounds.h"

#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define AVX2_TARGET __attribute__((target("avx2")))

namespace {

struct Lanes {
    using Vector = __m256i;
    static constexpr std::size_t Width = 8;

    static AVX2_INLINE Vector Add(Vector x, Vector y) { return _mm256_add_epi32(x, y); }
    static AVX2_INLINE Vector Xor3(Vector x, Vector y, Vector z) { return _mm256_xor_si256(_mm256_xor_si256(x, y), z); }
    static AVX2_INLINE Vector Choose(Vector e, Vector f, Vector g)
    {
        return _mm256_xor_si256(_mm256_and_si256(_mm256_xor_si256(f, g), e), g);
    }
    static AVX2_INLINE Vector Majority(Vector a, Vector b, Vector c)
    {
        return _mm256_or_si256(_mm256_and_si256(_mm256_or_si256(b, c), a), _mm256_and_si256(b, c));
    }
    template <int N>
    static AVX2_INLINE Vector RotateRight(Vector x)
    {
        return _mm256_or_si256(_mm256_srli_epi32(x, N), _mm256_slli_epi32(x, 32 - N));
    }
    template <int N>
    static AVX2_INLINE Vector ShiftRight(Vector x)
    {
        return _mm256_srli_epi32(x, N);
    }
    static AVX2_INLINE Vector Broadcast(const std::uint32_t* p)
    {
        return _mm256_broadcastd_epi32(_mm_cvtsi32_si128(static_cast<int>(*p)));
    }
    static AVX2_INLINE Vector Load(const std::uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const Vector*>(p)); }
    static AVX2_INLINE void Store(std::uint32_t* p, Vector x) { _mm256_store_si256(reinterpret_cast<Vector*>(p), x); }

    // Words 8h to 8h + 7 of the eight lanes' blocks, one lane to a column:
    // an eight by eight transpose of words.
    static AVX2_INLINE void LoadHalf(const std::uint8_t* const* data, std::size_t offset, int half, Vector* w)
    {
        const Vector swapWords = _mm256_set_epi64x(0x0C0D0E0F08090A0B, 0x0405060700010203, 0x0C0D0E0F08090A0B,
                                                   0x0405060700010203);
        Vector r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = _mm256_loadu_si256(reinterpret_cast<const Vector*>(data[i] + offset + 32 * half));
        Vector t[8];
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
        }
        // u[j] and u[j + 4]: word j of lanes 0 to 3 and 4 to 7 in the low
        // 128-bit half, word j + 4 in the high one.
        Vector u[8];
        for (int i = 0; i < 2; ++i) {
            u[4 * i] = _mm256_unpacklo_epi64(t[4 * i], t[4 * i + 2]);
            u[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i], t[4 * i + 2]);
            u[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
            u[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
        }
        for (int j = 0; j < 4; ++j) {
            w[8 * half + j] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[j], u[j + 4], 0x20), swapWords);
            w[8 * half + j + 4] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[j], u[j + 4], 0x31), swapWords);
        }
    }

    static AVX2_INLINE void LoadBlocks(const std::uint8_t* const* data, std::size_t offset, Vector (&w)[16])
    {
        LoadHalf(data, offset, 0, w);
        LoadHalf(data, offset, 1, w);
    }
};

AVX2_TARGET void Run(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes, std::size_t blocks)
{
    RunLanes<Lanes>(states, data, lanes, blocks);
}

} // namespace

constexpr SHA256LaneKernel SHA256LanesAvx2{SHA256LaneFunction::AVX2, Run, Lanes::Width, "AVX2"};

#endif
