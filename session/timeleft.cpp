#include "timeleft.h"

#include "support/qorfunk.h"

#include <cmath>

PaceWindow::PaceWindow(std::chrono::milliseconds span) : span_(span) {}

void PaceWindow::Restart()
{
    first_ = 0;
    count_ = 0;
}

void PaceWindow::Add(std::chrono::milliseconds at, std::uint64_t bytesDone)
{
    if (count_ > 0) {
        const Sample& newest = samples_[(first_ + count_ - 1) % MostSamples];
        // Fewer bytes than before: the figures are of new work.
        if (bytesDone < newest.bytes || at < newest.at)
            Restart();
    }
    // Samples closer together than the ring can keep over the whole span
    // replace the newest one, so the ring always reaches back a whole span.
    const auto spacing = span_ / static_cast<long>(MostSamples / 2);
    if (count_ >= 2) {
        const Sample& before = samples_[(first_ + count_ - 2) % MostSamples];
        if (at - before.at < spacing) {
            samples_[(first_ + count_ - 1) % MostSamples] = {at, bytesDone};
            return;
        }
    }
    if (count_ == MostSamples) {
        first_ = (first_ + 1) % MostSamples;
        --count_;
    }
    samples_[(first_ + count_) % MostSamples] = {at, bytesDone};
    ++count_;
    // The oldest sample kept is the last one at or before the span's start.
    while (count_ > 2 && samples_[(first_ + 1) % MostSamples].at <= at - span_) {
        first_ = (first_ + 1) % MostSamples;
        --count_;
    }
}

std::optional<double> PaceWindow::BytesPerSecond() const
{
    if (count_ < 2)
        return std::nullopt;
    const Sample& oldest = samples_[first_];
    const Sample& newest = samples_[(first_ + count_ - 1) % MostSamples];
    const auto elapsed = newest.at - oldest.at;
    if (elapsed < std::chrono::seconds(1))
        return std::nullopt;
    return static_cast<double>(newest.bytes - oldest.bytes) * 1000.0 / static_cast<double>(elapsed.count());
}

std::optional<std::chrono::seconds> PaceWindow::TimeLeft(std::uint64_t bytesTotal) const
{
    const std::optional<double> pace = BytesPerSecond();
    if (!pace || *pace <= 0)
        return std::nullopt;
    const std::uint64_t done = samples_[(first_ + count_ - 1) % MostSamples].bytes;
    if (done > bytesTotal)
        return std::nullopt;
    const double seconds = std::ceil(static_cast<double>(bytesTotal - done) / *pace);
    return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(seconds));
}

std::string TimeLeftText(std::chrono::seconds left)
{
    const long long seconds = std::max<long long>(left.count(), 1);
    if (seconds < 60)
        return "noch " + std::to_string(seconds) + " s";
    const long long minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return "noch " + std::to_string(minutes) + " min";
    const long long hours = minutes / 60;
    const long long rest = minutes % 60;
    std::string text = "noch " + std::to_string(hours) + " h";
    if (rest > 0)
        text.append(" ").append(std::to_string(rest)).append(" min");
    return text;
}

std::string SpeedText(double bytesPerSecond)
{
    const char* unit = "kB/s";
    double amount = bytesPerSecond / 1e3;
    if (bytesPerSecond >= 1e9) {
        unit = "GB/s";
        amount = bytesPerSecond / 1e9;
    } else if (bytesPerSecond >= 1e6) {
        unit = "MB/s";
        amount = bytesPerSecond / 1e6;
    }
    return TrimText(NumberText(30, 1, 1, amount).view()) + ' ' + unit;
}
