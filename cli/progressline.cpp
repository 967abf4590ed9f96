#include "progressline.h"

#include <cstdio>

namespace {

constexpr std::chrono::seconds QuietStart{1};
constexpr std::chrono::milliseconds Refresh{200};

// Bytes in decimal gigabytes or megabytes, with a decimal comma.
std::string Amount(std::uint64_t bytes, bool giga)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (giga ? 1e9 : 1e6));
    std::string shown = text;
    for (char& c : shown)
        if (c == '.')
            c = ',';
    return shown;
}

} // namespace

std::string ProgressText(const JobProgress& progress, double seconds)
{
    const bool giga = progress.bytesTotal >= 1000000000;
    const double rate = seconds > 0 ? static_cast<double>(progress.bytesDone) / seconds : 0;
    char text[160];
    std::snprintf(text, sizeof text, "%zu von %zu Dateien, %s von %s %s, %.0f MB/s", progress.filesDone,
                  progress.filesTotal, Amount(progress.bytesDone, giga).c_str(),
                  Amount(progress.bytesTotal, giga).c_str(), giga ? "GB" : "MB", rate / 1e6);
    std::string line = text;
    if (rate > 0 && progress.bytesTotal > progress.bytesDone) {
        const auto left = static_cast<unsigned long long>(static_cast<double>(progress.bytesTotal - progress.bytesDone) / rate + 0.5);
        std::snprintf(text, sizeof text, ", noch %llu:%02llu", left / 60, left % 60);
        line += text;
    }
    return line;
}

ProgressLine::ProgressLine(Console& console, bool enabled) : console_(console), enabled_(enabled) {}

void ProgressLine::Show(const JobProgress& progress)
{
    const Clock::time_point now = Clock::now();
    if (!enabled_ || now - start_ < QuietStart || (visible_ && now - shown_ < Refresh))
        return;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    std::string line(1, '\r');
    line += ProgressText(progress, seconds);
    line += "\x1b[K";
    console_.Err(line);
    visible_ = true;
    shown_ = now;
}

void ProgressLine::Clear()
{
    if (!visible_)
        return;
    console_.Err("\r\x1b[K");
    visible_ = false;
}
