#include "qorhash.h"
#include "qorhash_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor when the digest is done, whatever way it ends; an error
// on closing does not change a digest already computed.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

} // namespace

std::int64_t SystemFileRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    const ssize_t delivered = ::pread(file, buffer, count, static_cast<off_t>(offset));
    if (delivered >= 0)
        return delivered;
    return errno == EINTR ? ReadInterrupted : ReadFailed;
}

std::string FileMD5(const std::string& fileName, FileReadFunction read)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer,
    // and a kernel file that waits for news (/proc/kmsg) fails its reads at
    // once instead of holding the window. Plain disk files read as ever.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    const FileCloser closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return DigestWholeFile(fd, read);
}
