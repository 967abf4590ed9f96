#pragma once

// QorHash: the MD5 digest of a whole file, as the window shows it.

#include "platform/fileaccess.h"

#include <string>

// The MD5 digest of the disk file `fileName` (UTF-8) as 32 upper-case
// hexadecimal digits, or the empty text when the file cannot be digested: it
// does not exist, is no plain disk file (folder, FIFO or pipe, socket,
// device, console), cannot be opened, or a read keeps failing. The file is
// opened and read with the shared rules of FileAccess: until the system
// reports its end, whatever size it claims, streamed in 16384-byte chunks, so
// memory use does not grow with it. Reports nothing else and never throws.
std::string FileMD5(const std::string& fileName);

// FileMD5 with its reads done by `read` instead of SystemFileRead; tests pass
// failing readers here.
std::string FileMD5(const std::string& fileName, FileReadFunction read);
