#pragma once

// Which of the items a drop or a command line names is a checksum file to
// check rather than a file to digest. No Qt.

#include <string>

// Whether `utf8Path` is a checksum file: a regular file (or a link to one)
// whose name says so, by an extension that names an algorithm as the
// checksum lines read it (".md5", ".sha256", …) or by the "…SUMS" of the
// download pages; not ".txt", which most text files have. A folder, FIFO or
// device of such a name is none, nor a name without a file: those are walked
// or listed as any other item. Only asks the system about names that say so.
bool IsChecksumFile(const std::string& utf8Path);
