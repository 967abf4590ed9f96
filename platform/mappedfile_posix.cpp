#include "mappedfile.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <limits>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Where a bus error of this thread's mapped read jumps to; null outside one.
thread_local sigjmp_buf* readingMapped = nullptr;
struct sigaction before {};

// A bus error of a mapped read ends that read; any other goes to the handler
// there was before, or kills the process as it would have without this one.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (readingMapped)
        siglongjmp(*readingMapped, 1);
    if (before.sa_flags & SA_SIGINFO) {
        before.sa_sigaction(signal, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
        return;
    }
    // Back to the default: the faulting access runs again and takes it, and
    // one sent by another process comes again once this handler returns.
    std::signal(SIGBUS, SIG_DFL);
    if (info->si_code <= 0)
        std::raise(SIGBUS);
}

} // namespace

MappedFile::~MappedFile()
{
    if (data_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool MappedFile::Map(NativeFile file, std::uint64_t size)
{
    if (size == 0 || size > std::numeric_limits<std::size_t>::max())
        return false;
    void* view = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, file, 0);
    if (view == MAP_FAILED)
        return false;
    data_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::size_t>(size);
    return true;
}

bool MappedFile::InMemory(std::uint64_t offset, std::size_t length) const
{
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // The pages are asked about a window at a time, with no allocation.
    constexpr std::size_t Window = 256;
    unsigned char resident[Window];
    const std::uint64_t end = offset + length;
    for (std::uint64_t at = offset / page * page; at < end; at += Window * page) {
        const auto span = static_cast<std::size_t>(std::min<std::uint64_t>(end - at, Window * page));
        if (::mincore(const_cast<std::uint8_t*>(data_ + at), span, resident) != 0)
            return false;
        const std::size_t pages = static_cast<std::size_t>((span + page - 1) / page);
        if (!std::all_of(resident, resident + pages, [](unsigned char p) { return (p & 1) != 0; }))
            return false;
    }
    return true;
}

bool ReadMapped(void (*read)(void* context), void* context)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction ours {};
        ours.sa_sigaction = OnBusError;
        ours.sa_flags = SA_SIGINFO;
        sigemptyset(&ours.sa_mask);
        ::sigaction(SIGBUS, &ours, &before);
    });
    sigjmp_buf jump;
    if (sigsetjmp(jump, 1) != 0) {
        readingMapped = nullptr;
        return false;
    }
    readingMapped = &jump;
    read(context);
    readingMapped = nullptr;
    return true;
}
