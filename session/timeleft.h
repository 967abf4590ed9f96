#pragma once

// How long the work still takes, for the progress strip ("40 von 41 ·
// 253 MB/s · noch 30 s"): from the bytes left and the pace of the last few
// seconds, not from the count of files, since one large file among many
// small ones would make a count lie. No Qt and no clock of its own: the
// caller hands in the moments, so the estimate is tested without waiting.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class PaceWindow {
public:
    // The pace is taken over the last `span` of samples.
    explicit PaceWindow(std::chrono::milliseconds span = std::chrono::seconds(5));

    // Forgets every sample: new work begins.
    void Restart();

    // `bytesDone` of the work were done at `at` (any steady clock's time since
    // any fixed point, never going back).
    void Add(std::chrono::milliseconds at, std::uint64_t bytesDone);

    // Bytes a second over the recent samples; none before they span a second.
    std::optional<double> BytesPerSecond() const;

    // The time the work takes for `bytesTotal` at the recent pace, rounded
    // up to whole seconds; none while the pace is unknown or nil, and when
    // more was done than the total claimed (a growing file, a kernel file).
    std::optional<std::chrono::seconds> TimeLeft(std::uint64_t bytesTotal) const;

private:
    struct Sample {
        std::chrono::milliseconds at{0};
        std::uint64_t bytes = 0;
    };
    static constexpr std::size_t MostSamples = 64;
    std::chrono::milliseconds span_;
    Sample samples_[MostSamples];
    std::size_t first_ = 0; // the oldest sample kept, in the ring
    std::size_t count_ = 0;
};

// "noch 30 s", "noch 4 min", "noch 1 h 5 min": seconds up to a minute,
// whole minutes (rounded up) up to an hour, then hours and minutes.
std::string TimeLeftText(std::chrono::seconds left);

// Bytes a second in decimal units with one decimal, as disks and networks
// are measured, in German notation: "1,4 GB/s", "253,0 MB/s", "0,5 kB/s".
std::string SpeedText(double bytesPerSecond);
