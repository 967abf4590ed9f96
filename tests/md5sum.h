#pragma once

// The digest `md5sum` gives for a file, as FileMD5 writes it: 32 upper-case
// hexadecimal digits ("md5sum failed" when it could not be run). The tests
// compare our digests with this independent tool.

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

inline std::string Md5sumOfFile(const std::string& path)
{
    const std::string command = "md5sum '" + path + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    char line[64] = {};
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()))
        return "md5sum failed";
    std::string digest(line, 32);
    for (char& c : digest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}
