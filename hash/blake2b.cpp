#include "blake2b.h"

#include "blake2bconstants.h"
#include "blockfunctions.h"
#include "byteorder.h"
#include "x86blocks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

struct Compression {
    BLAKE2bCompression one;
    BLAKE2bRun run;
    const char* name;
};

// The compression and the run in use, set by ChooseBLAKE2bBlockFunction at start-up and
// the portable one until then.
constexpr Compression Portable = {BLAKE2bCompressPortable, BLAKE2bRunPortable, "portable"};
Compression compression = Portable;

inline void G(std::uint64_t& a, std::uint64_t& b, std::uint64_t& c, std::uint64_t& d, std::uint64_t x,
              std::uint64_t y)
{
    a = a + b + x;
    d = std::rotr(d ^ a, 32);
    c = c + d;
    b = std::rotr(b ^ c, 24);
    a = a + b + y;
    d = std::rotr(d ^ a, 16);
    c = c + d;
    b = std::rotr(b ^ c, 63);
}

void CountBytes(std::uint64_t count[2], std::uint64_t bytes)
{
    count[0] += bytes;
    if (count[0] < bytes)
        ++count[1];
}

} // namespace

void BLAKE2bCompressPortable(std::uint64_t h[8], const std::uint8_t* block, const std::uint64_t t[2], bool last)
{
    std::uint64_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = LoadLE64(block + 8 * i);
    std::uint64_t v[16];
    for (int i = 0; i < 8; ++i) {
        v[i] = h[i];
        v[i + 8] = BLAKE2bIV[i];
    }
    v[12] ^= t[0];
    v[13] ^= t[1];
    if (last)
        v[14] = ~v[14];
    // Unrolled, every index into the schedule is a constant and the message
    // words are picked without a table load.
#pragma GCC unroll 12
    for (int round = 0; round < 12; ++round) {
        const std::uint8_t* s = BLAKE2Sigma[round % 10];
        G(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
        G(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
        G(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
        G(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
        G(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
        G(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
        G(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
        G(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
    }
    for (int i = 0; i < 8; ++i)
        h[i] ^= v[i] ^ v[i + 8];
}

void BLAKE2bRunPortable(std::uint64_t h[8], const std::uint8_t* blocks, std::size_t count, std::uint64_t t[2])
{
    for (; count > 0; --count, blocks += 128) {
        CountBytes(t, 128);
        BLAKE2bCompressPortable(h, blocks, t, false);
    }
}

void BLAKE2bStart(BLAKE2bContext& context, std::uint32_t digestLength)
{
    std::memset(&context, 0, sizeof context);
    for (int i = 0; i < 8; ++i)
        context.H[i] = BLAKE2bIV[i];
    // The parameter block of a sequential digest without key: digest length,
    // key length 0, fanout 1, depth 1.
    context.H[0] ^= 0x01010000u ^ digestLength;
    context.DigestLength = digestLength;
}

void BLAKE2bAdd(BLAKE2bContext& context, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (length == 0)
        return;
    // A buffered block is compressed only now that more bytes follow it.
    if (context.Buffered > 0) {
        const std::size_t take = std::min<std::size_t>(length, 128 - context.Buffered);
        std::memcpy(context.Buffer + context.Buffered, bytes, take);
        context.Buffered += static_cast<std::uint32_t>(take);
        bytes += take;
        length -= take;
        if (length == 0)
            return;
        compression.run(context.H, context.Buffer, 1, context.Count);
        context.Buffered = 0;
    }
    // Whole blocks where they lie, in one run, all but one that may be the
    // last.
    const std::size_t blocks = (length - 1) / 128;
    if (blocks > 0) {
        compression.run(context.H, bytes, blocks, context.Count);
        bytes += 128 * blocks;
        length -= 128 * blocks;
    }
    std::memcpy(context.Buffer, bytes, length);
    context.Buffered = static_cast<std::uint32_t>(length);
}

void BLAKE2bFinish(BLAKE2bContext& context, DigestBuffer& digest)
{
    CountBytes(context.Count, context.Buffered);
    std::memset(context.Buffer + context.Buffered, 0, 128 - context.Buffered);
    compression.one(context.H, context.Buffer, context.Count, true);
    for (std::uint32_t i = 0; i < context.DigestLength; ++i)
        digest[i] = static_cast<std::uint8_t>(context.H[i / 8] >> (8 * (i % 8)));
    std::memset(&context, 0, sizeof context);
}

void ChooseBLAKE2bBlockFunction(BlockFunctions choice)
{
    compression = Portable;
#if X86_AVX2_BLOCK_FUNCTION
    if (choice >= BlockFunctions::AVX512 && ProcessorHasAvx512VL())
        compression = {BLAKE2bCompressAvx512, BLAKE2bRunAvx512, "AVX-512"};
    else if (choice >= BlockFunctions::AVX2 && ProcessorHasAvx2())
        compression = {BLAKE2bCompressAvx2, BLAKE2bRunAvx2, "AVX2"};
#else
    (void)choice;
#endif
}

const char* BLAKE2bBlockFunctionName()
{
    return compression.name;
}
