#include "interrupt.h"

#include <windows.h>

namespace {

std::atomic<bool> interrupted{false};
// The handler runs on a thread of its own; the read to end is the main thread's.
HANDLE mainThread = nullptr;

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    interrupted.store(true);
    // A console read that waits is ended, so the command sees the flag.
    if (mainThread)
        CancelSynchronousIo(mainThread);
    return TRUE;
}

} // namespace

const std::atomic<bool>& CatchInterrupt()
{
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    SetConsoleCtrlHandler(OnControl, TRUE);
    return interrupted;
}

bool InterruptRequested()
{
    return interrupted.load();
}
