#pragma once

// What tests and benchmarks change about how the HashEngine works; the window
// never does. Taken by every Start from then on.

#include "platform/fileaccess.h"

struct EngineHooks {
    // The read every file of a job is read with.
    FileReadFunction read = SystemFileRead;
    // Off: the files are read as ever but not hashed (their digests are then
    // meaningless), so benchmarks can tell reading from hashing.
    bool hash = true;
    // On: every file counts as lying on a rotational disk, so tests can take
    // that path on any machine.
    bool everyDiskRotational = false;
};

// The hooks of the jobs started from now on (the owner's thread only).
void SetEngineHooks(const EngineHooks& hooks);
EngineHooks CurrentEngineHooks();
