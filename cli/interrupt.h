#pragma once

// Ctrl+C: instead of ending the process at once, it sets a flag the commands
// look at between reads, so the engine is stopped and the progress line is
// cleared before the program exits with status 130.

#include <atomic>

// Installs the handler; the flag it sets.
const std::atomic<bool>& CatchInterrupt();

// Whether Ctrl+C has come: a read that the signal broke off is then given up
// instead of tried again.
bool InterruptRequested();
