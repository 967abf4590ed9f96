#pragma once

// A file read as it comes, the way md5sum reads what it is named: a FIFO, a
// device or standard input as well as a disk file, waiting as long as the
// system makes it wait. The engine reads disk files only; what it leaves,
// this reads, and its failures are told in the system's words
// ("No such file or directory", "Is a directory", "Permission denied").

#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
using StreamHandle = void*;
#else
using StreamHandle = int;
#endif

class StreamFile {
public:
    StreamFile() = default;
    ~StreamFile();
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;

    // Opens `utf8Name`; false with Error saying why.
    bool Open(const std::string& utf8Name);
    // Up to `count` bytes: their number, 0 at the end, -1 with Error saying
    // why. A read interrupted by a signal is retried, but for Ctrl+C.
    std::int64_t Read(void* buffer, std::size_t count);
    const std::string& Error() const { return error_; }

private:
    StreamHandle handle_{};
    bool open_ = false;
    std::string error_;
};

// Whether `utf8Name` is there and neither a plain file nor a folder (a FIFO,
// a device, a socket): such a name is only ever read here, since even a look
// into a FIFO by the engine would take the place of the reader its writer
// waits for.
bool IsStreamOnly(const std::string& utf8Name);
