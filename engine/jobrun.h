#pragma once

// The first thread of a job: starts the workers, each a reader thread and a
// hasher thread, looks every file up for them while they run (the sizes for
// the progress, which files are plain, which lie on a rotational disk), and
// reports the end.

#include "results.h"

struct EngineJob;

#include <memory>

void RunJob(const std::shared_ptr<EngineJob>& job);
