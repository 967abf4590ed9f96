// SHA-256 lanes on AVX-512 F, sixteen lanes to a 512-bit register. AVX-512
// rotates in one instruction and takes any function of three inputs in one
// (vpternlogd): the three-way XORs of the sigmas, the choice and the majority.
// Its 32 registers hold the variables, the schedule's sixteen words and the
// temporaries with few spills.

#include "x86blocks.h"

#if X86_AVX512_LANE_FUNCTION

#include "avx512intrinsics.h"

#define SHA256_LANES_TARGET "avx512f"
#include "sha256lanerounds.h"

#define AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline
#define AVX512_TARGET __attribute__((target("avx512f")))

namespace {

struct Lanes {
    using Vector = __m512i;
    static constexpr std::size_t Width = 16;

    // vpternlogd's table of x ^ y ^ z, of x ? y : z and of the majority,
    // bit 4x + 2y + z the result for those inputs.
    static constexpr int Xor3Table = 0x96, ChooseTable = 0xCA, MajorityTable = 0xE8;

    static AVX512_INLINE Vector Add(Vector x, Vector y) { return _mm512_add_epi32(x, y); }
    static AVX512_INLINE Vector Xor3(Vector x, Vector y, Vector z) { return _mm512_ternarylogic_epi32(x, y, z, Xor3Table); }
    static AVX512_INLINE Vector Choose(Vector e, Vector f, Vector g)
    {
        return _mm512_ternarylogic_epi32(e, f, g, ChooseTable);
    }
    static AVX512_INLINE Vector Majority(Vector a, Vector b, Vector c)
    {
        return _mm512_ternarylogic_epi32(a, b, c, MajorityTable);
    }
    template <int N>
    static AVX512_INLINE Vector RotateRight(Vector x)
    {
        return _mm512_ror_epi32(x, N);
    }
    template <int N>
    static AVX512_INLINE Vector ShiftRight(Vector x)
    {
        return _mm512_srli_epi32(x, N);
    }
    static AVX512_INLINE Vector Broadcast(const std::uint32_t* p) { return _mm512_set1_epi32(static_cast<int>(*p)); }
    static AVX512_INLINE Vector Load(const std::uint32_t* p) { return _mm512_load_si512(p); }
    static AVX512_INLINE void Store(std::uint32_t* p, Vector x) { _mm512_store_si512(p, x); }

    // The byte shuffle needs AVX-512 BW; two rotations and a choice by mask
    // swap the bytes of each word with F alone.
    static AVX512_INLINE Vector SwapBytes(Vector x)
    {
        const Vector oddBytes = _mm512_set1_epi32(static_cast<int>(0xFF00FF00));
        return _mm512_ternarylogic_epi32(oddBytes, _mm512_ror_epi32(x, 8), _mm512_rol_epi32(x, 8), ChooseTable);
    }

    // Each lane's block is one register; a sixteen by sixteen transpose of
    // words turns them into one word of every lane to a register. First four
    // by four transposes within each 128-bit quarter of four rows, then four
    // by four transposes of the quarters.
    static AVX512_INLINE void LoadBlocks(const std::uint8_t* const* data, std::size_t offset, Vector (&w)[16])
    {
        Vector r[16];
        for (int i = 0; i < 16; ++i)
            r[i] = _mm512_loadu_si512(data[i] + offset);
        // b[4g + j]: in quarter q, word 4q + j of lanes 4g to 4g + 3.
        Vector b[16];
        for (int g = 0; g < 4; ++g) {
            const Vector t0 = _mm512_unpacklo_epi32(r[4 * g], r[4 * g + 1]);
            const Vector t1 = _mm512_unpackhi_epi32(r[4 * g], r[4 * g + 1]);
            const Vector t2 = _mm512_unpacklo_epi32(r[4 * g + 2], r[4 * g + 3]);
            const Vector t3 = _mm512_unpackhi_epi32(r[4 * g + 2], r[4 * g + 3]);
            b[4 * g] = _mm512_unpacklo_epi64(t0, t2);
            b[4 * g + 1] = _mm512_unpackhi_epi64(t0, t2);
            b[4 * g + 2] = _mm512_unpacklo_epi64(t1, t3);
            b[4 * g + 3] = _mm512_unpackhi_epi64(t1, t3);
        }
        for (int j = 0; j < 4; ++j) {
            // Quarters 0 and 1, then 2 and 3, of the groups 0 and 1 and of 2
            // and 3.
            const Vector c0 = _mm512_shuffle_i32x4(b[j], b[4 + j], 0x44);
            const Vector c1 = _mm512_shuffle_i32x4(b[j], b[4 + j], 0xEE);
            const Vector c2 = _mm512_shuffle_i32x4(b[8 + j], b[12 + j], 0x44);
            const Vector c3 = _mm512_shuffle_i32x4(b[8 + j], b[12 + j], 0xEE);
            w[j] = SwapBytes(_mm512_shuffle_i32x4(c0, c2, 0x88));
            w[4 + j] = SwapBytes(_mm512_shuffle_i32x4(c0, c2, 0xDD));
            w[8 + j] = SwapBytes(_mm512_shuffle_i32x4(c1, c3, 0x88));
            w[12 + j] = SwapBytes(_mm512_shuffle_i32x4(c1, c3, 0xDD));
        }
    }
};

AVX512_TARGET void Run(SHA256LaneStates& states, const std::uint8_t* const* data, std::size_t lanes,
                       std::size_t blocks)
{
    RunLanes<Lanes>(states, data, lanes, blocks);
}

} // namespace

constexpr SHA256LaneKernel SHA256LanesAvx512{SHA256LaneFunction::AVX512, Run, Lanes::Width, "AVX-512"};

#endif
