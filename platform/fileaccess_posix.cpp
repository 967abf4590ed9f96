#include "fileaccess.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <unistd.h>

std::int64_t SystemFileRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    const ssize_t delivered = ::pread(file, buffer, count, static_cast<off_t>(offset));
    if (delivered >= 0)
        return delivered;
    return errno == EINTR ? ReadInterrupted : ReadFailed;
}

std::int64_t SystemFileReadIfCached(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
#ifdef RWF_NOWAIT
    // Linux answers EAGAIN at once when the first bytes are not in the page
    // cache, and delivers fewer bytes when only some are.
    iovec piece{buffer, count};
    const ssize_t delivered = ::preadv2(file, &piece, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    if (delivered >= 0)
        return delivered;
#else
    (void)file, (void)buffer, (void)count, (void)offset;
#endif
    return ReadWouldWait;
}

namespace {

constexpr std::size_t SequentialAdviceFrom = 128 * 1024;

FileIdentity IdentityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace

DigestFile::~DigestFile()
{
    Close();
}

void DigestFile::Close()
{
    // An error on closing does not change a digest already computed.
    if (open_)
        ::close(file_);
    open_ = false;
}

OpenResult DigestFile::Open(const std::string& utf8Name)
{
    Close();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer,
    // and a kernel file that waits for news (/proc/kmsg) fails its reads at
    // once instead of holding the reader. Plain disk files read as ever.
    const int fd = ::open(utf8Name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return OpenResult::Missing;
        case ENXIO: // a socket, or a device without its driver
        case ENODEV:
            return OpenResult::NotAFile;
        default:
            return OpenResult::Unreadable;
        }
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return OpenResult::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return OpenResult::NotAFile;
    }
    // A file that the system's read-ahead covers anyway needs no advice,
    // and among many small files the call costs as much as a read.
    if (info.st_size > static_cast<off_t>(SequentialAdviceFrom))
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    opened_ = IdentityOf(info);
    file_ = fd;
    open_ = true;
    return OpenResult::Opened;
}

std::optional<FileIdentity> DigestFile::Identity() const
{
    struct stat info {};
    if (!open_ || ::fstat(file_, &info) != 0)
        return std::nullopt;
    return IdentityOf(info);
}

namespace {

// What sysfs says of the block device `major:minor`: its own queue, or for a
// partition its parent device's queue ("1" when rotational). Nothing when the
// device has no queue there (tmpfs, proc, network and other devices without
// a block device behind them).
std::optional<bool> QueueIsRotational(unsigned major, unsigned minor)
{
    const std::string device = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream in(device + queue);
        char flag = 0;
        if (in >> flag)
            return flag == '1';
    }
    return std::nullopt;
}

} // namespace

FileFacts FileSurvey::LookUp(const std::string& utf8Name)
{
    struct stat info {};
    if (::stat(utf8Name.c_str(), &info) != 0)
        return {};
    FileFacts facts;
    facts.found = true;
    facts.plain = S_ISREG(info.st_mode);
    facts.size = facts.plain ? static_cast<std::uint64_t>(info.st_size) : 0;
    const std::string disk = std::to_string(info.st_dev);
    auto known = rotationalDisks_.find(disk);
    if (known == rotationalDisks_.end())
        known = rotationalDisks_.emplace(disk, QueueIsRotational(major(info.st_dev), minor(info.st_dev)).value_or(false))
                    .first;
    facts.rotational = known->second;
    return facts;
}
