#pragma once

// Hash: what every hash algorithm of the library shares: the working record,
// the digest area, the closing-byte tables, the algorithm descriptor and the
// registry of descriptors.

#include "btypes.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

// The state of one running digest, the same layout for every algorithm. Start
// operations zero the whole record before writing their initial state; finish
// operations zero it after writing the digest.
struct DigestContext {
    std::uint32_t State[16];     // chaining state
    std::uint32_t BitCount[4];   // message bits so far, least significant word first
    std::uint8_t PendingBlock[128]; // input of the current block, not yet processed
    std::int32_t PendingCount;   // bytes waiting in PendingBlock
};
static_assert(sizeof(DigestContext) == 64 + 16 + 128 + 4, "DigestContext has no gaps");

// Room for the largest digest; bytes 0 to DigestLength - 1 are the digest.
using DigestBuffer = std::array<std::uint8_t, 64>;

// Closing a message of 8k + n bits (n = 1..7): the last byte is
// (bits & PartialByteMask[n]) | PartialBytePadBit[n], the n message bits at the
// top and the closing 1 bit right below them.
inline constexpr std::uint8_t PartialByteMask[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
inline constexpr std::uint8_t PartialBytePadBit[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// The closing byte of a finish, or 0x80 when bitCount is outside 1..7 and the
// message ends on a whole byte.
constexpr std::uint8_t ClosingByte(std::uint8_t bits, std::int32_t bitCount)
{
    if (bitCount < 1 || bitCount > 7)
        return 0x80;
    return static_cast<std::uint8_t>((bits & PartialByteMask[bitCount]) | PartialBytePadBit[bitCount]);
}

// Adds a 32-bit amount to a 64-bit bit count held in two words, low word first;
// a carry out of the high word is lost (the count runs modulo 2^64).
inline void AddToBitCount64(std::uint32_t* bitCount, std::uint32_t amount)
{
    bitCount[0] += amount;
    if (bitCount[0] < amount)
        ++bitCount[1];
}

// Counts the bits of an add of `length` bytes: length * 8 in one 32-bit step
// while that fits, else length added eight times. Never a 64-bit multiply.
inline void CountAddedBytes64(std::uint32_t* bitCount, std::int32_t length)
{
    if (length > 0x1FFFFFFF) {
        for (int i = 0; i < 8; ++i)
            AddToBitCount64(bitCount, static_cast<std::uint32_t>(length));
    } else {
        AddToBitCount64(bitCount, static_cast<std::uint32_t>(length) << 3);
    }
}

// ---------------------------------------------------------------------------
// Block buffering shared by the SHA family, whose compressions always read
// their block from PendingBlock.

// Compresses `count` (1 or more) whole blocks at `blocks` as if each were
// first copied into PendingBlock (unless `blocks` is PendingBlock itself, with
// count 1) and compressed from there, so the last one stays in PendingBlock.
// An algorithm has one such function per way of compressing (portable, or on
// instructions that only some processors have); all of them leave the same
// record.
using BlockRun = void (*)(DigestContext& context, const std::uint8_t* blocks, std::size_t count);

// The BlockRun of a compression ProcessBlock(context) that reads the
// BlockLength bytes held in PendingBlock: one block after the other.
template <std::size_t BlockLength, void (*ProcessBlock)(DigestContext&)>
void ProcessBlocksOneByOne(DigestContext& context, const std::uint8_t* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += BlockLength) {
        if (blocks != context.PendingBlock)
            std::memcpy(context.PendingBlock, blocks, BlockLength);
        ProcessBlock(context);
    }
}

// Takes `length` bytes (more than 0) at `data`: tops up a partly filled
// pending block first; once it is full, compresses it. Every further whole
// block of the input goes to `processBlocks` in one run; the tail of fewer
// than BlockLength bytes stays pending. The caller counts the bits.
template <std::size_t BlockLength>
void AddThroughPendingBlock(DigestContext& context, const void* data, std::int32_t length, BlockRun processBlocks)
{
    static_assert(BlockLength <= sizeof context.PendingBlock);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    auto remaining = static_cast<std::size_t>(length);

    // With nothing pending, the input's first block runs with the others
    // where it lies: the record is the same, and a run of its own would cost
    // a call boundary for every piece added (on the SHA instructions, where a
    // block takes about 90 cycles, a tenth of a per cent of 16 KiB pieces).
    if (context.PendingCount > 0) {
        const std::size_t room = BlockLength - static_cast<std::size_t>(context.PendingCount);
        const std::size_t take = remaining < room ? remaining : room;
        std::memcpy(context.PendingBlock + context.PendingCount, bytes, take);
        context.PendingCount += static_cast<std::int32_t>(take);
        bytes += take;
        remaining -= take;
        if (context.PendingCount < static_cast<std::int32_t>(BlockLength))
            return;
        context.PendingCount = 0;
        processBlocks(context, context.PendingBlock, 1);
    }
    const std::size_t wholeBlocks = remaining / BlockLength;
    if (wholeBlocks > 0) {
        processBlocks(context, bytes, wholeBlocks);
        bytes += wholeBlocks * BlockLength;
        remaining -= wholeBlocks * BlockLength;
    }
    std::memcpy(context.PendingBlock, bytes, remaining);
    context.PendingCount = static_cast<std::int32_t>(remaining);
}

// The first half of every finish: puts `closingByte` at PendingCount (the
// count is not advanced) and zeros after it. When the last LengthFieldBytes
// of the block are not free, that block is compressed and a fresh all-zero one
// begins. Afterwards the caller writes the length into the last
// LengthFieldBytes bytes and compresses the block once more.
template <std::size_t BlockLength, std::size_t LengthFieldBytes>
void PadPendingBlock(DigestContext& context, std::uint8_t closingByte, BlockRun processBlocks)
{
    static_assert(BlockLength <= sizeof context.PendingBlock && LengthFieldBytes < BlockLength);
    const auto pending = static_cast<std::size_t>(context.PendingCount);
    context.PendingBlock[pending] = closingByte;
    std::memset(context.PendingBlock + pending + 1, 0, BlockLength - 1 - pending);
    if (pending >= BlockLength - LengthFieldBytes) {
        processBlocks(context, context.PendingBlock, 1);
        std::memset(context.PendingBlock, 0, BlockLength - LengthFieldBytes);
    }
}

// ---------------------------------------------------------------------------
// Algorithm descriptors and the registry.

// The number of an algorithm and its slot in HashRegistry, 0 to 8. Slots 0, 2
// and 8 have no algorithm in this library.
using HashAlgorithmId = std::uint8_t;
inline constexpr HashAlgorithmId MD5AlgorithmId = 1;
inline constexpr HashAlgorithmId SHA1AlgorithmId = 3;
inline constexpr HashAlgorithmId SHA224AlgorithmId = 4;
inline constexpr HashAlgorithmId SHA256AlgorithmId = 5;
inline constexpr HashAlgorithmId SHA384AlgorithmId = 6;
inline constexpr HashAlgorithmId SHA512AlgorithmId = 7;
inline constexpr std::size_t HashRegistrySlots = 9;

// The four operations every algorithm offers, with the contracts of its unit:
// start (zero the context, set the initial state), add `length` bytes, finish
// on whole bytes, and finish after 1 to 7 extra bits (the top `bitCount` bits
// of `bits`; any other bitCount finishes on whole bytes).
using HashInitProc = void (*)(DigestContext& context);
using HashFinalProc = void (*)(DigestContext& context, DigestBuffer& digest);
using HashUpdateProc = void (*)(DigestContext& context, const void* data, std::int32_t length);
using HashFinalBitsProc = void (*)(DigestContext& context, DigestBuffer& digest, std::uint8_t bits, std::int32_t bitCount);

// The values every valid descriptor carries; RegisterDescriptor refuses a
// record without them.
inline constexpr std::uint16_t HashDescriptorSignature = 0x3D7A;
inline constexpr std::uint16_t HashDescriptorSize = 80; // the record laid out with 32-bit references
inline constexpr std::uint32_t HashDescriptorVersion = 0x00010004;

// A name of at most 19 characters held as a length byte and the characters,
// unused ones zero: 20 bytes in all.
struct HashName {
    std::uint8_t Length;
    char Chars[19];
};
static_assert(sizeof(HashName) == 20);

// A HashName holding `text`, cut at 19 characters.
constexpr HashName MakeHashName(std::string_view text)
{
    HashName name{};
    name.Length = static_cast<std::uint8_t>(text.size() < sizeof name.Chars ? text.size() : sizeof name.Chars);
    for (std::size_t i = 0; i < name.Length; ++i)
        name.Chars[i] = text[i];
    return name;
}

constexpr std::string_view HashNameText(const HashName& name) { return {name.Chars, name.Length}; }

// The constant record that describes one algorithm. Every descriptor lives as
// long as the program and is never changed; the registry only refers to it.
// The common fields default to the values every descriptor must carry, and
// Fill and Reserved stay zero.
struct HashDescriptor {
    std::uint16_t Signature = HashDescriptorSignature;
    std::uint16_t DescriptorSize = HashDescriptorSize;
    std::uint32_t Version = HashDescriptorVersion;
    std::uint16_t BlockLength = 0;   // bytes per block
    std::uint16_t DigestLength = 0;  // digest bytes at the start of a DigestBuffer
    HashInitProc InitProc = nullptr;
    HashFinalProc FinalProc = nullptr;
    HashUpdateProc UpdateProc = nullptr;
    std::int32_t AlgorithmId = 0;    // the HashAlgorithmId, widened
    HashName Name{};
    const std::uint32_t* OidArcs = nullptr; // ASN.1 object identifier, first arc first
    std::uint16_t OidLength = 0;            // number of arcs at OidArcs
    std::uint16_t Fill = 0;
    HashFinalBitsProc FinalBitsProc = nullptr;
    std::uint8_t Reserved[20] = {};
};
static_assert(sizeof(void*) != 4 || sizeof(HashDescriptor) == HashDescriptorSize,
              "with 32-bit references the record takes exactly DescriptorSize bytes");

// One slot per HashAlgorithmId; an empty slot is null.
using HashRegistryTable = std::array<const HashDescriptor*, HashRegistrySlots>;

// The registry, read-only to everyone but ClearHashRegistry and
// RegisterDescriptor. It is filled once at start-up (StartHashUnits) and not
// changed afterwards, so it needs no lock.
extern const HashRegistryTable& HashRegistry;

// Empties every slot.
void ClearHashRegistry();

// Stores `descriptor` in slot `id` when it is not null, its AlgorithmId equals
// `id` (compared as 32-bit numbers), and its Signature, Version and
// DescriptorSize are the common values; a later valid registration for the
// same id replaces the earlier one. Anything else, including an id above 8,
// for which there is no slot, is ignored without a word.
void RegisterDescriptor(std::uint8_t id, const HashDescriptor* descriptor);
