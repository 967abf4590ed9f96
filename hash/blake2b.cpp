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
    BLAKE2bCompression run;
    const char* name;
};

// The compression in use, set by ChooseBLAKE2bBlockFunction at start-up and
// the portable one until then.
Compression compression = {BLAKE2bCompressPortable, "portable"};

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

void CountBytes(BLAKE2bContext& context, std::uint64_t bytes)
{
    context.Count[0] += bytes;
    if (context.Count[0] < bytes)
        ++context.Count[1];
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
    const BLAKE2bCompression run = compression.run;
    // A buffered block is compressed only now that more bytes follow it.
    if (context.Buffered > 0) {
        const std::size_t take = std::min<std::size_t>(length, 128 - context.Buffered);
        std::memcpy(context.Buffer + context.Buffered, bytes, take);
        context.Buffered += static_cast<std::uint32_t>(take);
        bytes += take;
        length -= take;
        if (length == 0)
            return;
        CountBytes(context, 128);
        run(context.H, context.Buffer, context.Count, false);
        context.Buffered = 0;
    }
    // Whole blocks where they lie, all but one that may be the last.
    while (length > 128) {
        CountBytes(context, 128);
        run(context.H, bytes, context.Count, false);
        bytes += 128;
        length -= 128;
    }
    std::memcpy(context.Buffer, bytes, length);
    context.Buffered = static_cast<std::uint32_t>(length);
}

void BLAKE2bFinish(BLAKE2bContext& context, DigestBuffer& digest)
{
    CountBytes(context, context.Buffered);
    std::memset(context.Buffer + context.Buffered, 0, 128 - context.Buffered);
    compression.run(context.H, context.Buffer, context.Count, true);
    for (std::uint32_t i = 0; i < context.DigestLength; ++i)
        digest[i] = static_cast<std::uint8_t>(context.H[i / 8] >> (8 * (i % 8)));
    std::memset(&context, 0, sizeof context);
}

void ChooseBLAKE2bBlockFunction(BlockFunctions choice)
{
    compression = {BLAKE2bCompressPortable, "portable"};
#if X86_AVX2_BLOCK_FUNCTION
    if (choice == BlockFunctions::Fastest && ProcessorHasAvx512VL())
        compression = {BLAKE2bCompressAvx512, "AVX-512"};
    else if (choice == BlockFunctions::Fastest && ProcessorHasAvx2())
        compression = {BLAKE2bCompressAvx2, "AVX2"};
#else
    (void)choice;
#endif
}

const char* BLAKE2bBlockFunctionName()
{
    return compression.name;
}
