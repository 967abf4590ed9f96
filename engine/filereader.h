#pragma once

// A worker's reader thread: takes files from the job's list, opens each with
// FileAccess's rules and reads it to its end into the batches of its
// channel, marking where each file starts and ends and what became of it.
// All waiting on the system happens here, so a read that hangs holds this
// thread only.
//
// With `lanes` of 2 or more, up to that many files are open at once, and each
// batch holds the next stretch of every one of them side by side for the
// algorithm's lanes; once the list is taken and too few files are left for lanes to pay,
// the rest is read as one stream, file after file, in large reads.

#include "batchchannel.h"

#include <memory>

// MD5's lanes pay from this many files on: a run over fewer lanes is slower
// than MD5 on a single stream. Other lanes may need more
// (EngineLeastLanesWorthARun, lanechoice.h), never fewer.
inline constexpr std::size_t LeastLanesWorthARun = 3;
// Each lane's slot in a batch is a multiple of this, at least one.
inline constexpr std::size_t LaneSlotUnit = 4096;

void ReadFiles(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel, std::size_t lanes);
