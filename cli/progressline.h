#pragma once

// The line on a terminal's standard error that tells how far a long job has
// come: shown once the job has lasted a second, overwriting itself, and
// cleared before anything else is written and at the end. Never shown when
// standard error is a pipe or a file, whose reader wants messages only.

#include "console.h"
#include "engine/hashengine.h"

#include <chrono>
#include <string>

// "120 von 1000 Dateien, 1,2 von 9,8 GB, 640 MB/s, noch 0:14"
std::string ProgressText(const JobProgress& progress, double seconds);

class ProgressLine {
public:
    ProgressLine(Console& console, bool enabled);
    // Shows `progress` when the job has lasted long enough and the line was
    // not written a moment ago.
    void Show(const JobProgress& progress);
    // Takes the line away, if shown.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    Console& console_;
    const bool enabled_;
    const Clock::time_point start_ = Clock::now();
    Clock::time_point shown_{};
    bool visible_ = false;
};
