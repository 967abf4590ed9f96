#pragma once

// QorHash: the MD5 digest of a whole file, as the window shows it.

#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 digest of the disk file `fileName` (UTF-8) as 32 upper-case
// hexadecimal digits, or the empty text when the file cannot be digested: it
// does not exist, is no plain disk file (folder, FIFO or pipe, socket,
// device, console), cannot be opened, or a read keeps failing. The file is
// read until the system reports its end, whatever size it claims, and is
// streamed in 16384-byte chunks, so memory use does not grow with it. Reports
// nothing else and never throws.
std::string FileMD5(const std::string& fileName);

// An open file as the system names it: a descriptor on POSIX systems, a
// handle on Windows.
#ifdef _WIN32
using NativeFile = void*;
#else
using NativeFile = int;
#endif

// What a read gives besides a count of bytes.
inline constexpr std::int64_t ReadFailed = -1;
// A signal ended the read before any byte arrived; nothing is wrong with the file.
inline constexpr std::int64_t ReadInterrupted = -2;

// The read FileMD5 performs: up to `count` bytes at byte `offset` of `file`,
// giving the number delivered (0 at the end of the file), ReadFailed or
// ReadInterrupted.
using FileReadFunction = std::int64_t (*)(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);

// The system's read, the one FileMD5 uses.
std::int64_t SystemFileRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset);

// FileMD5 with its reads done by `read`; tests pass failing readers here.
std::string FileMD5(const std::string& fileName, FileReadFunction read);
