#pragma once

// The command line of hashwerte, read as GNU's getopt_long reads md5sum's:
// short options bundled (-bc), their values attached or following (-asha1,
// -a sha1), long options by any unambiguous beginning (--alg=sha1), options
// and operands in any order, "--" ending the options. The messages for a
// command line that makes no sense are md5sum's own.

#include "hash/catalogue.h"

#include <cstddef>
#include <string>
#include <vector>

enum class ReportStyle {
    Normal, // every result
    Quiet,  // no "OK" lines
    Status, // nothing on standard output, only the exit code
};

struct CliOptions {
    const HashAlgorithm* algorithm = nullptr; // the one named by -a, else null (MD5 for digesting)
    bool binary = false;                      // "*" before the names
    bool tag = false;                         // BSD lines
    bool zero = false;                        // lines end in NUL, names unescaped
    bool check = false;
    bool ignoreMissing = false;
    ReportStyle style = ReportStyle::Normal;
    bool warn = false;
    bool strict = false;
    bool recursive = false;
    std::size_t jobs = 0; // 0: as many as the work can use
    bool help = false;
    bool version = false;
    std::vector<std::string> operands;
};

struct ParsedCommandLine {
    CliOptions options;
    // Empty, or the message that ends the program with exit status 1: its
    // first line comes after "hashwerte: ", the line pointing to --help follows.
    std::string error;
};

// `arguments` without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
