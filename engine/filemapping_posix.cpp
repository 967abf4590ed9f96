#include "filemapping.h"

#include <csetjmp>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The thread's way back out of a ReadMapped whose work touched a byte past
// its file's end, and the address it touched. Plain values: the signal
// handler reads them.
thread_local sigjmp_buf* way_back = nullptr;
thread_local const void* touched = nullptr;

struct sigaction earlier {};

// A bus error inside ReadMapped jumps back to it; any other goes where it
// went before the engine came (by default it ends the program).
void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* back = way_back) {
        touched = info->si_addr;
        way_back = nullptr;
        siglongjmp(*back, 1);
    }
    if (earlier.sa_flags & SA_SIGINFO) {
        if (earlier.sa_sigaction) {
            earlier.sa_sigaction(signal, info, context);
            return;
        }
    } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN) {
        earlier.sa_handler(signal);
        return;
    }
    // Once back, the faulting read runs again and ends the program as the
    // system would have.
    sigaction(SIGBUS, &earlier, nullptr);
}

bool CatchBusErrors()
{
    static const bool caught = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // SA_NODEFER: the jump out of the handler leaves the signal unblocked,
        // without the cost of saving the mask at every ReadMapped.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &earlier) == 0;
    }();
    return caught;
}

} // namespace

std::shared_ptr<const FileMapping> FileMapping::Map(NativeFile file, std::int64_t offset, std::size_t length)
{
    if (length == 0 || offset % static_cast<std::int64_t>(FileMappingUnit) != 0 || !CatchBusErrors())
        return nullptr;
    void* start = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file, static_cast<off_t>(offset));
    if (start == MAP_FAILED)
        return nullptr;
#ifdef MADV_POPULATE_READ
    // The pages' entries now, on the reader's thread, in one call: else the
    // hasher would stop at a fault every few pages, and wait there for the
    // disk. It fails on a file that has shrunk already.
    const bool usable = ::madvise(start, length, MADV_POPULATE_READ) == 0;
#else
    const bool usable = false;
#endif
    if (!usable) {
        ::munmap(start, length);
        return nullptr;
    }
    return std::shared_ptr<const FileMapping>(new FileMapping(static_cast<const std::uint8_t*>(start), offset, length));
}

FileMapping::~FileMapping()
{
    ::munmap(const_cast<std::uint8_t*>(bytes_), length_);
}

bool ReadMapped(void (*work)(void*), void* context, const void*& where)
{
    sigjmp_buf back;
    if (sigsetjmp(back, 0) != 0) {
        where = touched;
        return false;
    }
    way_back = &back;
    work(context);
    way_back = nullptr;
    return true;
}
