#pragma once

// QorHash: the MD5 digest of a whole file, as the window shows it.

#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 digest of the regular file `fileName` as 32 upper-case hexadecimal
// digits, or the empty text when the file cannot be digested: it does not
// exist, is not a regular file (folder, FIFO, socket, device), cannot be
// opened, or a read keeps failing. Reports nothing else and never throws. The
// file is streamed in 16384-byte chunks, so memory use does not grow with it.
std::string FileMD5(const std::string& fileName);

// The read FileMD5 performs: up to `count` bytes at byte `offset` of the open
// file `fd`, returning the number delivered (0 at the end) or -1 with errno
// set, as pread(2) does.
using FileReadFunction = std::int64_t (*)(int fd, void* buffer, std::size_t count, std::int64_t offset);

// FileMD5 with its reads done by `read`; tests pass a failing reader here.
std::string FileMD5(const std::string& fileName, FileReadFunction read);
