#pragma once

// How the engine's services let go of their threads. A stop is always
// prompt: it never waits for a read that hangs in the system. Only a
// service's destructor gives its stopped thread a moment to end, so that a
// program closing normally leaves no thread behind.

#include <chrono>
#include <thread>

// Long enough for one read and one hash of a batch, or the parsing of one
// piece of a checksum file; short enough that closing the window never
// seems to hang.
inline constexpr std::chrono::milliseconds EndGrace{500};

// Joins `thread` when `ended` says it has returned (or is returning), else
// leaves it to end on its own: it holds everything it touches itself.
void ReleaseThread(std::thread& thread, bool ended);
