#pragma once

// A worker's reader thread: takes files from the job's list one after the
// other, opens each with FileAccess's rules and reads it to its end into the
// batches of its channel, marking where each file starts and ends and what
// became of it. All waiting on the system happens here, so a read that hangs
// holds this thread only.

#include "batchchannel.h"

#include <memory>

void ReadFiles(const std::shared_ptr<EngineJob>& job, const std::shared_ptr<BatchChannel>& channel);
