#include "interrupt.h"

#include <signal.h>

namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int)
{
    interrupted.store(true);
}

} // namespace

const std::atomic<bool>& CatchInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input that waits is interrupted, so
    // the command sees the flag at once.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return interrupted;
}

bool InterruptRequested()
{
    return interrupted.load();
}
