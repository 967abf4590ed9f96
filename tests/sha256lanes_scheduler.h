#pragma once

// SHA-256's and SHA-224's lane functions driven by the shared lane scheduler
// (lanes_scheduler.h) for the lane functions' tests and their fuzz target,
// and the single streams they are checked against.

#include "hash/sha224.h"
#include "hash/sha256.h"
#include "hash/sha256lanes.h"

#include "lanes_scheduler.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

using SHA256LaneMessage = LaneMessage;

using SHA256Digest = std::array<std::uint8_t, 32>;

// SHA-256, or SHA-224 (whose digest is the first 28 bytes), as a lane caller
// drives it.
struct SHA256Variant {
    void (*start)(DigestContext&);
    void (*add)(DigestContext&, const void*, std::int32_t);
    void (*finish)(DigestContext&, DigestBuffer&);
};

inline const SHA256Variant SHA256Single{SHA256Start, SHA256Add, SHA256Finish};
inline const SHA256Variant SHA224Single{SHA224Start, SHA224Add, SHA224Finish};

inline SHA256Digest FinishDigest(const SHA256Variant& variant, DigestContext& context)
{
    DigestBuffer digest{};
    variant.finish(context, digest);
    SHA256Digest out{};
    std::copy(digest.begin(), digest.begin() + 32, out.begin());
    return out;
}

// What SHA256LanesRun is checked against: the single-stream digest.
inline SHA256Digest SingleStreamDigest(const SHA256Variant& variant, const SHA256LaneMessage& message)
{
    DigestContext context;
    variant.start(context);
    variant.add(context, message.data, static_cast<std::int32_t>(message.size));
    return FinishDigest(variant, context);
}

// The digest of every message, in order, hashed with the chosen SHA-256 lane
// function in `lanes` lanes (1 to SHA256LaneCount()), as HashMessagesInLanes
// schedules them.
inline std::vector<SHA256Digest> HashInSHA256Lanes(const SHA256Variant& variant,
                                                   const std::vector<SHA256LaneMessage>& messages, std::size_t lanes,
                                                   std::size_t maxBlocksPerRun)
{
    std::vector<SHA256Digest> digests(messages.size());
    SHA256LaneStates states;
    DigestContext started;
    variant.start(started);
    HashMessagesInLanes<SHA256MaxLanes>(
        messages, lanes, maxBlocksPerRun, states,
        [&](SHA256LaneStates& lanesStates, std::size_t lane) { SHA256LaneStart(lanesStates, lane, started); },
        SHA256LanesRun, SHA256LaneToContext,
        [&](std::size_t index, DigestContext& context, const std::uint8_t* tail, std::size_t size) {
            variant.add(context, tail, static_cast<std::int32_t>(size));
            digests[index] = FinishDigest(variant, context);
        });
    return digests;
}
