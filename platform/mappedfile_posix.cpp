#include "mappedfile.h"

#include <algorithm>
#include <csetjmp>
#include <csignal>
#include <limits>
#include <optional>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

// The thread's way back out of a ReadMapped whose read touched a page that
// could not be read, and the address it touched; null outside one. Plain
// values: the signal handler reads them.
thread_local sigjmp_buf* wayBack = nullptr;
thread_local const void* touched = nullptr;

struct sigaction earlier {};

// A bus error inside ReadMapped jumps back to it; any other goes where it
// went before this handler came, or ends the process as it would have
// without it.
void OnBusError(int signal, siginfo_t* info, void* context)
{
    if (sigjmp_buf* back = wayBack) {
        touched = info->si_addr;
        wayBack = nullptr;
        // The jump skips the return that would give the read back its signal
        // mask (this signal, and under ThreadSanitizer every one, is blocked
        // in here), so it is given back first: only when a page fails, where
        // saving it at every ReadMapped would cost a call each time.
        pthread_sigmask(SIG_SETMASK, &static_cast<const ucontext_t*>(context)->uc_sigmask, nullptr);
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
    // Back to what was there: the faulting access runs again and takes it,
    // and one sent by another process is sent again here, or it would be
    // lost.
    ::sigaction(SIGBUS, &earlier, nullptr);
    if (info->si_code <= 0)
        std::raise(SIGBUS);
}

bool CatchBusErrors()
{
    static const bool caught = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &earlier) == 0;
    }();
    return caught;
}

// The pages mapped, or null; the handler is in place before any page is
// there to fail.
void* MapPages(NativeFile file, std::int64_t offset, std::uint64_t length)
{
    if (length == 0 || length > std::numeric_limits<std::size_t>::max() || offset < 0 ||
        offset % static_cast<std::int64_t>(MappedFileUnit) != 0 || !CatchBusErrors())
        return nullptr;
    void* start =
        ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, file, static_cast<off_t>(offset));
    return start == MAP_FAILED ? nullptr : start;
}

// Linux's cachestat (6.5 on) counts the cached pages of a stretch of a file
// in its page cache's tree a folio at a time, where mincore looks each page
// up: for 1 GiB held in large folios 0.05 ms instead of 25 ms, which a split
// file waited for before its threads started. Its number is the same on
// every architecture of the common table; older headers do not have it.
#if defined(__NR_cachestat)
#define CACHESTAT_CALL __NR_cachestat
#elif defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#define CACHESTAT_CALL 451
#endif

#ifdef CACHESTAT_CALL
struct CacheStretch {
    std::uint64_t offset;
    std::uint64_t length;
};

struct CacheCounts {
    std::uint64_t cached;
    std::uint64_t dirty;
    std::uint64_t writeback;
    std::uint64_t evicted;
    std::uint64_t recentlyEvicted;
};
#endif

// Whether the `pages` pages from file offset `from` are all in the page
// cache; nothing where the system cannot count them.
std::optional<bool> CachedWhole(NativeFile file, std::uint64_t from, std::uint64_t length, std::uint64_t pages)
{
#ifdef CACHESTAT_CALL
    CacheStretch stretch{from, length};
    CacheCounts counts{};
    if (::syscall(CACHESTAT_CALL, file, &stretch, &counts, 0) == 0)
        return counts.cached >= pages;
#else
    (void)file, (void)from, (void)length, (void)pages;
#endif
    return std::nullopt;
}

} // namespace

std::shared_ptr<const MappedFile> MappedFile::Map(NativeFile file, std::int64_t offset, std::uint64_t length)
{
    void* start = MapPages(file, offset, length);
    if (!start)
        return nullptr;
    return std::shared_ptr<const MappedFile>(
        new MappedFile(file, static_cast<const std::uint8_t*>(start), offset, static_cast<std::size_t>(length)));
}

std::shared_ptr<const MappedFile> MappedFile::Fetch(NativeFile file, std::int64_t offset, std::uint64_t length)
{
    void* start = MapPages(file, offset, length);
    if (!start)
        return nullptr;
#ifdef MADV_POPULATE_READ
    // The pages' entries now, in one call: else the reader would stop at a
    // fault every few pages, and wait there for the disk. It fails on a file
    // that has shrunk already.
    const bool usable = ::madvise(start, static_cast<std::size_t>(length), MADV_POPULATE_READ) == 0;
#else
    const bool usable = false;
#endif
    if (!usable) {
        ::munmap(start, static_cast<std::size_t>(length));
        return nullptr;
    }
    return std::shared_ptr<const MappedFile>(
        new MappedFile(file, static_cast<const std::uint8_t*>(start), offset, static_cast<std::size_t>(length)));
}

MappedFile::~MappedFile()
{
    ::munmap(const_cast<std::uint8_t*>(bytes_), length_);
}

bool MappedFile::InMemory(std::uint64_t at, std::size_t length) const
{
    static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    // The pages are asked about a window at a time, with no allocation.
    constexpr std::size_t Window = 256;
    unsigned char resident[Window];
    const std::uint64_t end = at + length;
    const std::uint64_t first = at / page * page;
    const std::uint64_t fileFrom = static_cast<std::uint64_t>(offset_) + first;
    if (const auto cached = CachedWhole(file_, fileFrom, end - first, (end - first + page - 1) / page))
        return *cached;
    for (std::uint64_t from = first; from < end; from += Window * page) {
        const auto span = static_cast<std::size_t>(std::min<std::uint64_t>(end - from, Window * page));
        if (::mincore(const_cast<std::uint8_t*>(bytes_ + from), span, resident) != 0)
            return false;
        const std::size_t pages = static_cast<std::size_t>((span + page - 1) / page);
        if (!std::all_of(resident, resident + pages, [](unsigned char p) { return (p & 1) != 0; }))
            return false;
    }
    return true;
}

bool ReadMapped(void (*read)(void* context), void* context, const void*& where)
{
    sigjmp_buf back;
    if (sigsetjmp(back, 0) != 0) {
        where = touched;
        return false;
    }
    wayBack = &back;
    read(context);
    wayBack = nullptr;
    return true;
}
