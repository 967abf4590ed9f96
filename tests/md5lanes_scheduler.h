#pragma once

// Many messages hashed through the MD5 lane functions the way a caller with
// more messages than lanes does it, shared by the lane functions' tests and
// their fuzz target: each lane takes the next message as soon as its own has
// no whole block left, and every message's tail is finished with the
// single-stream MD5 on the record the lane hands over.

#include "hash/md5.h"
#include "hash/md5lanes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A message's bytes where they lie; messages may share or overlap buffers.
struct LaneMessage {
    const std::uint8_t* data;
    std::size_t size;
};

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

// The digest of every message, in order, hashed with the chosen lane function
// in `lanes` lanes (1 to MD5LaneCount()). Each run takes the blocks the lane
// nearest its message's end has left, at most `maxBlocksPerRun`, and only the
// lanes up to the last busy one; lanes below it that have no message left
// hash that lane's data. The pointers past the last busy lane are null, so a
// run that read them would crash.
inline std::vector<MD5Digest> HashInLanes(const std::vector<LaneMessage>& messages, std::size_t lanes,
                                          std::size_t maxBlocksPerRun)
{
    struct Lane {
        const LaneMessage* message = nullptr; // null: no message
        std::size_t done = 0;                 // bytes hashed so far
    };
    std::vector<MD5Digest> digests(messages.size());
    std::vector<Lane> lane(lanes);
    MD5LaneStates states;
    std::size_t next = 0;

    auto finish = [&](std::size_t i) {
        DigestContext context;
        MD5LaneToContext(states, i, lane[i].done, context);
        const LaneMessage& m = *lane[i].message;
        MD5Add(context, m.data + lane[i].done, static_cast<std::int32_t>(m.size - lane[i].done));
        MD5FinishDigest(context, digests[static_cast<std::size_t>(lane[i].message - messages.data())]);
        lane[i] = Lane{};
    };
    auto blocksLeft = [&](std::size_t i) { return (lane[i].message->size - lane[i].done) / 64; };

    for (;;) {
        for (std::size_t i = 0; i < lanes; ++i) {
            // A message without a whole block is finished at once.
            while (lane[i].message == nullptr && next < messages.size()) {
                lane[i] = Lane{&messages[next++], 0};
                MD5LaneStart(states, i);
                if (blocksLeft(i) == 0)
                    finish(i);
            }
        }
        std::size_t busy = 0, blocks = maxBlocksPerRun;
        for (std::size_t i = 0; i < lanes; ++i) {
            if (lane[i].message != nullptr) {
                busy = i + 1;
                blocks = std::min(blocks, blocksLeft(i));
            }
        }
        if (busy == 0)
            return digests;

        std::array<const std::uint8_t*, MD5MaxLanes> data{};
        for (std::size_t i = 0; i < busy; ++i)
            if (lane[i].message != nullptr)
                data[i] = lane[i].message->data + lane[i].done;
        for (std::size_t i = 0; i < busy; ++i)
            if (data[i] == nullptr)
                data[i] = data[busy - 1];
        MD5LanesRun(states, data.data(), busy, blocks);

        for (std::size_t i = 0; i < busy; ++i) {
            if (lane[i].message == nullptr)
                continue;
            lane[i].done += 64 * blocks;
            if (blocksLeft(i) == 0)
                finish(i);
        }
    }
}
