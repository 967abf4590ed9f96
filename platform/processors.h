#pragma once

// The processors this process may run on: fewer than the machine has when it
// is held to some (taskset, a container's CPU set, a job object), where more
// workers than that would only take turns.

#include <cstddef>

std::size_t UsableProcessors();

// The processor the calling thread runs on now; -1 where the system does not
// say.
int CurrentProcessor();

// Moves the calling thread, the `index`-th (from 1) of the threads that a
// thread on processor `starter` has just started, to the index-th of the
// other processors the process may run on (round again past the last), then
// lets it run on any of them again. A new thread starts on its starter's
// processor, and the system's balancing can take long to part them: the two
// threads of a split file on two processors shared one for up to 60 ms of a
// 180 ms digest while the other stood idle. Nothing where there is no other
// processor or the system does not place threads on request.
void MoveOffStarter(int starter, std::size_t index);
