#pragma once

// The lines md5sum and its kin write, byte for byte: a digest line in GNU's
// or BSD's form, and the check's "NAME: OK". A name with a backslash,
// newline or CR is written escaped (\\, \n, \r) and its line begun with a
// backslash, so every line stays one line; with -z lines end in NUL and
// names go out as they are.

#include "hash/catalogue.h"

#include <string>
#include <string_view>

struct LineForm {
    bool tag = false;    // "MD5 (name) = digest"
    bool binary = false; // "digest *name"
    bool zero = false;   // NUL at the end, no escapes
};

std::string DigestLine(const HashAlgorithm& algorithm, const DigestBuffer& digest, std::string_view name,
                       const LineForm& form);

// "name: OK" and the like; `verdict` without the colon. Only a name with a
// newline is escaped here (and its line begun with a backslash).
std::string CheckLine(std::string_view name, std::string_view verdict);
