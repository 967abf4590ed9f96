#include "qorhash.h"

#include "md5.h"
#include "mem_util.h"
#include "support/qorfunk.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t ChunkSize = 16384; // must stay within MD5Add16's 16-bit count
static_assert(ChunkSize <= 0xFFFF);

// A failing read is tried this often at the same position before the file is
// given up; a digest that skipped a chunk would be a wrong digest shown as right.
constexpr int ReadAttempts = 3;

std::int64_t SystemRead(int fd, void* buffer, std::size_t count, std::int64_t offset)
{
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}

// Closes the descriptor when the digest is done, whatever way it ends; an error
// on closing does not change a digest already computed.
struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

} // namespace

std::string FileMD5(const std::string& fileName)
{
    return FileMD5(fileName, SystemRead);
}

std::string FileMD5(const std::string& fileName, FileReadFunction read)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    // It changes nothing for the regular files that are digested.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {};
    const FileCloser closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    const auto buffer = std::make_unique<std::uint8_t[]>(ChunkSize);
    DigestContext context;
    MD5Start(context);

    // The size is taken afresh before every read, so a file that grows or
    // shrinks while it is read is digested as it stands at each chunk.
    std::int64_t position = 0;
    int failures = 0;
    for (;;) {
        if (::fstat(fd, &info) != 0)
            return {};
        if (position >= info.st_size)
            break;
        const std::int64_t delivered = read(fd, buffer.get(), ChunkSize, position);
        if (delivered < 0) {
            if (errno == EINTR)
                continue;
            if (++failures == ReadAttempts)
                return {};
            continue;
        }
        if (delivered == 0)
            break; // the end came before the size said; nothing more to read
        failures = 0;
        MD5Add16(context, buffer.get(), static_cast<std::uint16_t>(delivered));
        position += delivered;
    }

    std::array<std::uint8_t, 16> digest;
    MD5FinishDigest(context, digest);
    return UpperCaseDE(ShortText(HexTextUpTo(digest.data(), 15))).str();
}
