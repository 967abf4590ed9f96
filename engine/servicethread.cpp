#include "servicethread.h"

void ReleaseThread(std::thread& thread, bool ended)
{
    if (!thread.joinable())
        return;
    if (ended)
        thread.join();
    else
        thread.detach();
}
