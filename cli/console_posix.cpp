#include "console.h"

#include "interrupt.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

bool WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

SystemConsole::SystemConsole() : errTerminal_(::isatty(2) == 1) {}

bool SystemConsole::Out(std::string_view bytes)
{
    return WriteAll(1, bytes);
}

void SystemConsole::Err(std::string_view bytes)
{
    WriteAll(2, bytes);
}

bool SystemConsole::ErrIsTerminal() const
{
    return errTerminal_;
}

std::int64_t SystemConsole::In(void* buffer, std::size_t count)
{
    for (;;) {
        const ssize_t got = ::read(0, buffer, count);
        if (got >= 0)
            return got;
        if (errno != EINTR || InterruptRequested()) {
            inError_ = std::strerror(errno);
            return -1;
        }
    }
}

std::string SystemConsole::InError() const
{
    return inError_;
}
