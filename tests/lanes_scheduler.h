#pragma once

// Many messages hashed through a family of lane functions the way a caller
// with more messages than lanes does it, shared by the lane functions' tests
// and their fuzz targets: each lane takes the next message as soon as its own
// has no whole block left, and every message's tail is finished on the single
// stream from the record the lane hands over.

#include "hash/hash.h"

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

// Hashes `messages` in `lanes` lanes (1 to the family's lane count) of
// `states`. Each run takes the blocks the lane nearest its message's end has
// left, at most `maxBlocksPerRun`, and only the lanes up to the last busy
// one; lanes below it that have no message left hash that lane's data. The
// pointers past the last busy lane are null, so a run that read them would
// crash. The family's operations:
//   startLane(states, lane), runLanes(states, data, lanes, blocks),
//   laneToContext(states, lane, bytesDone, context);
// and finishTail(message index, context, tail, tail size) finishes a message.
template <std::size_t MaxLanes, typename States, typename StartLane, typename RunLanes, typename LaneToContext,
          typename FinishTail>
void HashMessagesInLanes(const std::vector<LaneMessage>& messages, std::size_t lanes, std::size_t maxBlocksPerRun,
                         States& states, StartLane startLane, RunLanes runLanes, LaneToContext laneToContext,
                         FinishTail finishTail)
{
    struct Lane {
        const LaneMessage* message = nullptr; // null: no message
        std::size_t done = 0;                 // bytes hashed so far
    };
    std::vector<Lane> lane(lanes);
    std::size_t next = 0;

    auto finish = [&](std::size_t i) {
        DigestContext context;
        laneToContext(states, i, lane[i].done, context);
        const LaneMessage& m = *lane[i].message;
        finishTail(static_cast<std::size_t>(lane[i].message - messages.data()), context, m.data + lane[i].done,
                   m.size - lane[i].done);
        lane[i] = Lane{};
    };
    auto blocksLeft = [&](std::size_t i) { return (lane[i].message->size - lane[i].done) / 64; };

    for (;;) {
        for (std::size_t i = 0; i < lanes; ++i) {
            // A message without a whole block is finished at once.
            while (lane[i].message == nullptr && next < messages.size()) {
                lane[i] = Lane{&messages[next++], 0};
                startLane(states, i);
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
            return;

        std::array<const std::uint8_t*, MaxLanes> data{};
        for (std::size_t i = 0; i < busy; ++i)
            if (lane[i].message != nullptr)
                data[i] = lane[i].message->data + lane[i].done;
        for (std::size_t i = 0; i < busy; ++i)
            if (data[i] == nullptr)
                data[i] = data[busy - 1];
        runLanes(states, data.data(), busy, blocks);

        for (std::size_t i = 0; i < busy; ++i) {
            if (lane[i].message == nullptr)
                continue;
            lane[i].done += 64 * blocks;
            if (blocksLeft(i) == 0)
                finish(i);
        }
    }
}
