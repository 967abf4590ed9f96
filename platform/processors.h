#pragma once

// The processors this process may run on: fewer than the machine has when it
// is held to some (taskset, a container's CPU set, a job object), where more
// workers than that would only take turns.

#include <cstddef>

std::size_t UsableProcessors();
