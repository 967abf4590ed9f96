#include "streamfile.h"

#include "interrupt.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StreamFile::~StreamFile()
{
    if (open_)
        ::close(handle_);
}

bool StreamFile::Open(const std::string& utf8Name)
{
    do
        handle_ = ::open(utf8Name.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (handle_ < 0 && errno == EINTR && !InterruptRequested());
    open_ = handle_ >= 0;
    if (!open_)
        error_ = std::strerror(errno);
    return open_;
}

std::int64_t StreamFile::Read(void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(handle_, buffer, count);
        if (got >= 0)
            return got;
        if (errno != EINTR || InterruptRequested()) {
            error_ = std::strerror(errno);
            return -1;
        }
    }
}

bool IsStreamOnly(const std::string& utf8Name)
{
    struct stat facts;
    return ::stat(utf8Name.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode) && !S_ISDIR(facts.st_mode);
}
