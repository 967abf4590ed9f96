#pragma once

// The part of FileMD5 every system shares: reading an open file to its end.

#include "qorhash.h"

#include <string>

// The digest text of everything `read` delivers from `file`, from byte 0 until
// a read delivers nothing; the empty text when a read keeps failing.
std::string DigestWholeFile(NativeFile file, FileReadFunction read);
