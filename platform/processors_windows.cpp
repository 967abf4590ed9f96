#include "processors.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

std::size_t UsableProcessors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

int CurrentProcessor()
{
    return static_cast<int>(GetCurrentProcessorNumber());
}

void MoveOffStarter(int starter, std::size_t index)
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (starter < 0 || starter >= 64 || index == 0 || !GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return;
    const DWORD_PTR others = process & ~(DWORD_PTR{1} << starter);
    const int count = std::popcount(static_cast<unsigned long long>(others));
    if (count == 0)
        return;
    DWORD_PTR one = others;
    for (std::size_t skip = (index - 1) % static_cast<std::size_t>(count); skip > 0; --skip)
        one &= one - 1;
    one &= ~(one - 1);
    // Windows moves the thread at once to a processor of the mask that does
    // not hold its own; given all of them back it stays there.
    if (SetThreadAffinityMask(GetCurrentThread(), one) != 0)
        SetThreadAffinityMask(GetCurrentThread(), process);
}
