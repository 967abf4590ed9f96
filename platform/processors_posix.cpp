#include "processors.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <thread>

std::size_t UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int CurrentProcessor()
{
    return sched_getcpu();
}

void MoveOffStarter(int starter, std::size_t index)
{
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (starter < 0 || index == 0 || sched_getaffinity(0, sizeof usable, &usable) != 0)
        return;
    int others[CPU_SETSIZE];
    std::size_t count = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (cpu != starter && CPU_ISSET(cpu, &usable))
            others[count++] = cpu;
    if (count == 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(others[(index - 1) % count], &one);
    // The thread is on that processor when the call returns; given all of
    // them back it stays there until the system moves it.
    if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0)
        pthread_setaffinity_np(pthread_self(), sizeof usable, &usable);
}
