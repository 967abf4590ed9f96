#include "blake3.h"

#include "blake3constants.h"
#include "blake3lanes.h"
#include "byteorder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

inline void G(std::uint32_t* v, int a, int b, int c, int d, std::uint32_t x, std::uint32_t y)
{
    v[a] = v[a] + v[b] + x;
    v[d] = std::rotr(v[d] ^ v[a], 16);
    v[c] = v[c] + v[d];
    v[b] = std::rotr(v[b] ^ v[c], 12);
    v[a] = v[a] + v[b] + y;
    v[d] = std::rotr(v[d] ^ v[a], 8);
    v[c] = v[c] + v[d];
    v[b] = std::rotr(v[b] ^ v[c], 7);
}

// The most chunks one add compresses side by side before their subtree is
// merged: 256 chunks leave 128 parents down to 16, which still fill the
// widest lanes, on 8 KiB of chaining values. The few parents left at the
// top of a batch go on narrower functions, the last ones one at a time: the
// larger the batch, the fewer of them per byte.
constexpr std::size_t MaxBatchChunks = 256;

std::uint32_t ChunkLength(const BLAKE3Context& context)
{
    return context.BlocksCompressed * BLAKE3BlockLength + context.BlockLength;
}

std::uint32_t StartFlag(const BLAKE3Context& context)
{
    return context.BlocksCompressed == 0 ? std::uint32_t{BLAKE3ChunkStart} : 0u;
}

void LoadBlock(const std::uint8_t* bytes, std::uint32_t message[16])
{
    for (int i = 0; i < 16; ++i)
        message[i] = LoadLE32(bytes + 4 * i);
}

void ParentCv(const BLAKE3Context& context, const std::uint32_t left[8], const std::uint32_t right[8],
              std::uint32_t cv[8])
{
    std::uint32_t message[16];
    std::memcpy(message, left, 32);
    std::memcpy(message + 8, right, 32);
    std::uint32_t out[16];
    BLAKE3Compress(context.Key, message, 0, BLAKE3BlockLength, context.Flags | BLAKE3Parent, out);
    std::memcpy(cv, out, 32);
}

// Merges the subtrees on the stack that a subtree starting at chunk
// `chunksBefore` shows to be whole, leaving one per bit of that count. They
// are merged only now, not as soon as they are whole, because only a later
// subtree shows that they are not the root.
void MergeBefore(BLAKE3Context& context, std::uint64_t chunksBefore)
{
    while (context.StackDepth > static_cast<std::uint32_t>(std::popcount(chunksBefore))) {
        --context.StackDepth;
        ParentCv(context, context.Stack[context.StackDepth - 1], context.Stack[context.StackDepth],
            context.Stack[context.StackDepth - 1]);
    }
}

// Enters the chaining value of the subtree of `chunks` chunks that starts at
// the chunk counter.
void PushSubtree(BLAKE3Context& context, const std::uint32_t cv[8], std::uint64_t chunks)
{
    MergeBefore(context, context.ChunkCounter);
    std::memcpy(context.Stack[context.StackDepth++], cv, 32);
    context.ChunkCounter += chunks;
}

// Compresses `chunks` whole chunks at `bytes` (a power of two that divides the
// chunk counter) side by side, merges them into one subtree and enters it.
void AddChunks(BLAKE3Context& context, const std::uint8_t* bytes, std::size_t chunks)
{
    std::uint32_t cvs[MaxBatchChunks][8];
    BLAKE3Inputs inputs{bytes, BLAKE3ChunkLength / BLAKE3BlockLength, context.Key, context.ChunkCounter, true,
        context.Flags, BLAKE3ChunkStart, BLAKE3ChunkEnd};
    BLAKE3HashMany(inputs, chunks, cvs[0]);
    for (std::size_t count = chunks; count > 1; count /= 2) {
        std::uint32_t parents[MaxBatchChunks / 2][8];
        const BLAKE3Inputs pairs{reinterpret_cast<const std::uint8_t*>(cvs), 1, context.Key, 0, false,
            context.Flags | BLAKE3Parent, 0, 0};
        BLAKE3HashMany(pairs, count / 2, parents[0]);
        std::memcpy(cvs, parents, count / 2 * 32);
    }
    PushSubtree(context, cvs[0], chunks);
}

// The chunk's last block, as the input of its compression.
struct Output {
    std::uint32_t Cv[8];
    std::uint32_t Message[16];
    std::uint64_t Counter;
    std::uint32_t BlockLength;
    std::uint32_t Flags;
};

void Begin(BLAKE3Context& context, const std::uint32_t key[8], std::uint32_t flags)
{
    std::memset(&context, 0, sizeof context);
    std::memcpy(context.Key, key, 32);
    std::memcpy(context.ChunkCv, key, 32);
    context.Flags = flags;
}

// The node that the root joins last, not yet compressed: the last chunk's
// last block, or with the last chunk entered whole the parent of the last
// two subtrees, joined from right to left with every subtree left of it.
Output RightmostNode(BLAKE3Context& context)
{
    Output output;
    if (ChunkLength(context) == 0 && context.ChunkCounter > 0) {
        context.StackDepth -= 2;
        std::memcpy(output.Message, context.Stack[context.StackDepth], 64);
        std::memcpy(output.Cv, context.Key, 32);
        output.Counter = 0;
        output.BlockLength = BLAKE3BlockLength;
        output.Flags = context.Flags | BLAKE3Parent;
    } else {
        MergeBefore(context, context.ChunkCounter);
        std::memcpy(output.Cv, context.ChunkCv, 32);
        std::memset(context.Block + context.BlockLength, 0, BLAKE3BlockLength - context.BlockLength);
        LoadBlock(context.Block, output.Message);
        output.Counter = context.ChunkCounter;
        output.BlockLength = context.BlockLength;
        output.Flags = context.Flags | StartFlag(context) | BLAKE3ChunkEnd;
    }
    while (context.StackDepth > 0) {
        std::uint32_t out[16];
        BLAKE3Compress(output.Cv, output.Message, output.Counter, output.BlockLength, output.Flags, out);
        std::memcpy(output.Message, context.Stack[--context.StackDepth], 32);
        std::memcpy(output.Message + 8, out, 32);
        std::memcpy(output.Cv, context.Key, 32);
        output.Counter = 0;
        output.BlockLength = BLAKE3BlockLength;
        output.Flags = context.Flags | BLAKE3Parent;
    }
    return output;
}

} // namespace

void BLAKE3Compress(const std::uint32_t cv[8], const std::uint32_t message[16], std::uint64_t counter,
                    std::uint32_t blockLength, std::uint32_t flags, std::uint32_t out[16])
{
    std::uint32_t v[16] = {
        cv[0], cv[1], cv[2], cv[3], cv[4], cv[5], cv[6], cv[7],
        BLAKE3IV[0], BLAKE3IV[1], BLAKE3IV[2], BLAKE3IV[3],
        static_cast<std::uint32_t>(counter), static_cast<std::uint32_t>(counter >> 32), blockLength, flags,
    };
#pragma GCC unroll 7
    for (int r = 0; r < 7; ++r) {
        const auto& s = BLAKE3Schedule[r];
        G(v, 0, 4, 8, 12, message[s[0]], message[s[1]]);
        G(v, 1, 5, 9, 13, message[s[2]], message[s[3]]);
        G(v, 2, 6, 10, 14, message[s[4]], message[s[5]]);
        G(v, 3, 7, 11, 15, message[s[6]], message[s[7]]);
        G(v, 0, 5, 10, 15, message[s[8]], message[s[9]]);
        G(v, 1, 6, 11, 12, message[s[10]], message[s[11]]);
        G(v, 2, 7, 8, 13, message[s[12]], message[s[13]]);
        G(v, 3, 4, 9, 14, message[s[14]], message[s[15]]);
    }
    for (int i = 0; i < 8; ++i) {
        out[i] = v[i] ^ v[i + 8];
        out[i + 8] = v[i + 8] ^ cv[i];
    }
}

void BLAKE3Start(BLAKE3Context& context)
{
    Begin(context, BLAKE3IV, 0);
}

void BLAKE3StartKeyed(BLAKE3Context& context, const std::uint8_t key[32])
{
    std::uint32_t words[8];
    for (int i = 0; i < 8; ++i)
        words[i] = LoadLE32(key + 4 * i);
    Begin(context, words, BLAKE3KeyedHash);
}

void BLAKE3Add(BLAKE3Context& context, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
        if (ChunkLength(context) == BLAKE3ChunkLength) {
            std::uint32_t message[16], out[16];
            LoadBlock(context.Block, message);
            BLAKE3Compress(context.ChunkCv, message, context.ChunkCounter, BLAKE3BlockLength,
                context.Flags | StartFlag(context) | BLAKE3ChunkEnd, out);
            PushSubtree(context, out, 1);
            std::memcpy(context.ChunkCv, context.Key, 32);
            context.BlocksCompressed = 0;
            context.BlockLength = 0;
        }
        // Between chunks, the whole chunks this add brings go side by side,
        // in the largest power of two the chunk count allows, so their
        // subtree is whole. From the message's start they leave a byte
        // behind: a subtree that may be the whole message may be the root.
        const std::size_t whole = context.ChunkCounter > 0 ? length / BLAKE3ChunkLength
                                                           : (length - 1) / BLAKE3ChunkLength;
        if (ChunkLength(context) == 0 && whole > 0) {
            std::size_t chunks = std::bit_floor(std::min(whole, MaxBatchChunks));
            while (context.ChunkCounter % chunks != 0)
                chunks /= 2;
            AddChunks(context, bytes, chunks);
            bytes += chunks * BLAKE3ChunkLength;
            length -= chunks * BLAKE3ChunkLength;
            continue;
        }
        if (context.BlockLength == BLAKE3BlockLength) {
            std::uint32_t message[16], out[16];
            LoadBlock(context.Block, message);
            BLAKE3Compress(context.ChunkCv, message, context.ChunkCounter, BLAKE3BlockLength,
                context.Flags | StartFlag(context), out);
            std::memcpy(context.ChunkCv, out, 32);
            ++context.BlocksCompressed;
            context.BlockLength = 0;
        }
        const std::size_t take = std::min<std::size_t>(length, BLAKE3BlockLength - context.BlockLength);
        std::memcpy(context.Block + context.BlockLength, bytes, take);
        context.BlockLength += static_cast<std::uint32_t>(take);
        bytes += take;
        length -= take;
    }
}

void BLAKE3Finish(BLAKE3Context& context, DigestBuffer& digest)
{
    Output output = RightmostNode(context);
    std::uint32_t out[16];
    BLAKE3Compress(output.Cv, output.Message, output.Counter, output.BlockLength, output.Flags | BLAKE3Root, out);
    for (int i = 0; i < 8; ++i)
        StoreLE32(digest.data() + 4 * i, out[i]);
    std::memset(&context, 0, sizeof context);
}

void BLAKE3SubtreeCv(const BLAKE3Context& started, std::uint64_t chunkOffset, const void* data, std::size_t length,
                     std::uint32_t cv[8])
{
    BLAKE3Context context;
    Begin(context, started.Key, started.Flags);
    context.ChunkCounter = chunkOffset;
    BLAKE3Add(context, data, length);
    // A part that went in as one batch is its own chaining value; any
    // other part's is its top node's, compressed as a node under the root.
    if (ChunkLength(context) == 0 && context.StackDepth == 1) {
        std::memcpy(cv, context.Stack[0], 32);
        return;
    }
    const Output output = RightmostNode(context);
    std::uint32_t out[16];
    BLAKE3Compress(output.Cv, output.Message, output.Counter, output.BlockLength, output.Flags, out);
    std::memcpy(cv, out, 32);
}

void BLAKE3AddSubtreeCv(BLAKE3Context& context, const std::uint32_t cv[8], std::uint64_t chunks)
{
    PushSubtree(context, cv, chunks);
}
