#pragma once

// The two things hashwerte does: write the digests of files (digest
// command), or check the files that checksum files name (check command).
// Each gives the exit status: 0, 1 for any failure, 130 when stopped.

#include "commandoutput.h"
#include "console.h"
#include "options.h"

#include <atomic>

inline constexpr int StoppedStatus = 130;

int DigestCommand(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop);
int CheckCommand(const CliOptions& options, Console& console, CommandOutput& output, const std::atomic<bool>& stop);
