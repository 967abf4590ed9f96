#include "fileaccess.h"

namespace {

constexpr int ReadAttempts = 3;
constexpr int InterruptedAttempts = 1000;

} // namespace

std::int64_t ReadPiece(NativeFile file, FileReadFunction read, void* buffer, std::size_t count, std::int64_t position)
{
    int failures = 0;
    int interruptions = 0;
    for (;;) {
        const std::int64_t delivered = read(file, buffer, count, position);
        if (delivered >= 0)
            return delivered;
        if (delivered == ReadInterrupted) {
            if (++interruptions == InterruptedAttempts)
                return ReadFailed;
        } else if (++failures == ReadAttempts) {
            return ReadFailed;
        }
    }
}
