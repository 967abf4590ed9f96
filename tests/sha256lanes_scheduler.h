#pragma once

// Many messages hashed through the SHA-256 lane functions the way a caller
// with more messages than lanes does it, shared by the lane functions' tests
// and their fuzz target: each lane takes the next message as soon as its own
// has no whole block left, and every message's tail is finished with the
// single-stream SHA-256 or SHA-224 on the record the lane hands over.

#include "hash/sha224.h"
#include "hash/sha256.h"
#include "hash/sha256lanes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A message's bytes where they lie; messages may share or overlap buffers.
struct SHA256LaneMessage {
    const std::uint8_t* data;
    std::size_t size;
};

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

// The digest of every message, in order, hashed with the chosen lane function
// in `lanes` lanes (1 to SHA256LaneCount()). Each run takes the blocks the
// lane nearest its message's end has left, at most `maxBlocksPerRun`, and
// only the lanes up to the last busy one; lanes below it that have no message
// left hash that lane's data. The pointers past the last busy lane are null,
// so a run that read them would crash.
inline std::vector<SHA256Digest> HashInSHA256Lanes(const SHA256Variant& variant,
                                                   const std::vector<SHA256LaneMessage>& messages, std::size_t lanes,
                                                   std::size_t maxBlocksPerRun)
{
    struct Lane {
        const SHA256LaneMessage* message = nullptr; // null: no message
        std::size_t done = 0;                       // bytes hashed so far
    };
    std::vector<SHA256Digest> digests(messages.size());
    std::vector<Lane> lane(lanes);
    SHA256LaneStates states;
    DigestContext started;
    variant.start(started);
    std::size_t next = 0;

    auto finish = [&](std::size_t i) {
        DigestContext context;
        SHA256LaneToContext(states, i, lane[i].done, context);
        const SHA256LaneMessage& m = *lane[i].message;
        variant.add(context, m.data + lane[i].done, static_cast<std::int32_t>(m.size - lane[i].done));
        digests[static_cast<std::size_t>(lane[i].message - messages.data())] = FinishDigest(variant, context);
        lane[i] = Lane{};
    };
    auto blocksLeft = [&](std::size_t i) { return (lane[i].message->size - lane[i].done) / 64; };

    for (;;) {
        for (std::size_t i = 0; i < lanes; ++i) {
            // A message without a whole block is finished at once.
            while (lane[i].message == nullptr && next < messages.size()) {
                lane[i] = Lane{&messages[next++], 0};
                SHA256LaneStart(states, i, started);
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

        std::array<const std::uint8_t*, SHA256MaxLanes> data{};
        for (std::size_t i = 0; i < busy; ++i)
            if (lane[i].message != nullptr)
                data[i] = lane[i].message->data + lane[i].done;
        for (std::size_t i = 0; i < busy; ++i)
            if (data[i] == nullptr)
                data[i] = data[busy - 1];
        SHA256LanesRun(states, data.data(), busy, blocks);

        for (std::size_t i = 0; i < busy; ++i) {
            if (lane[i].message == nullptr)
                continue;
            lane[i].done += 64 * blocks;
            if (blocksLeft(i) == 0)
                finish(i);
        }
    }
}
