#pragma once

// The first thread of a job: looks every file up (the sizes for the
// progress, and whether any lies on a rotational disk), then runs the
// workers, each a reader thread and a hasher thread, and reports the end.

#include "results.h"

struct EngineJob;

#include <memory>

void RunJob(const std::shared_ptr<EngineJob>& job);
