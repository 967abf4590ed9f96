#include "interrupt.h"

#include <windows.h>

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    interrupted.store(true);
    // A console read that waits is ended, so the command sees the flag.
    CancelSynchronousIo(nullptr);
    return TRUE;
}

} // namespace

const std::atomic<bool>& CatchInterrupt()
{
    SetConsoleCtrlHandler(OnControl, TRUE);
    return interrupted;
}
