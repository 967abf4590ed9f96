#pragma once

// MD5's lane functions driven by the shared lane scheduler (lanes_scheduler.h)
// for the lane functions' tests and their fuzz target, and the single-stream
// MD5 they are checked against.

#include "hash/md5.h"
#include "hash/md5lanes.h"

#include "lanes_scheduler.h"

#include <array>
#include <cstdint>
#include <vector>

using MD5Digest = std::array<std::uint8_t, 16>;

// What MD5LanesRun is checked against: the single-stream MD5 of the message.
inline MD5Digest SingleStreamMD5(const LaneMessage& message)
{
    DigestContext context;
    MD5Start(context);
    MD5Add(context, message.data, static_cast<std::int32_t>(message.size));
    MD5Digest digest;
    MD5FinishDigest(context, digest);
    return digest;
}

// The digest of every message, in order, hashed with the chosen MD5 lane
// function in `lanes` lanes (1 to MD5LaneCount()), as HashMessagesInLanes
// schedules them.
inline std::vector<MD5Digest> HashInLanes(const std::vector<LaneMessage>& messages, std::size_t lanes,
                                          std::size_t maxBlocksPerRun)
{
    std::vector<MD5Digest> digests(messages.size());
    MD5LaneStates states;
    HashMessagesInLanes<MD5MaxLanes>(
        messages, lanes, maxBlocksPerRun, states, MD5LaneStart, MD5LanesRun, MD5LaneToContext,
        [&](std::size_t index, DigestContext& context, const std::uint8_t* tail, std::size_t size) {
            MD5Add(context, tail, static_cast<std::int32_t>(size));
            MD5FinishDigest(context, digests[index]);
        });
    return digests;
}
