#pragma once

// The digest of a file's content as FileMD5 writes it: 32 upper-case
// hexadecimal digits. On POSIX systems it comes from the independent `md5sum`
// ("md5sum failed" when it could not be run). Windows has no such tool, so
// there the content is read through a C++ stream in pieces of 1 MiB and
// digested by the MD5 unit, whose own tests check it against the published
// test vectors: what is compared is FileMD5's opening and its own reading.

#include <string>

#ifdef _WIN32
#include "hash/md5.h"
#include "hash/mem_util.h"
#include "temp_folder.h"

#include <array>
#include <cctype>
#include <fstream>

inline std::string Md5sumOfFile(const std::string& path)
{
    std::ifstream in(PathOfUtf8(path), std::ios::binary);
    if (!in)
        return "md5sum failed";
    DigestContext context;
    MD5Start(context);
    std::string piece(1 << 20, '\0');
    while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
        MD5Add(context, piece.data(), static_cast<std::int32_t>(in.gcount()));
    std::array<std::uint8_t, 16> digest;
    MD5FinishDigest(context, digest);
    std::string text = HexTextUpTo(digest.data(), 15);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
#else
#include <cctype>
#include <cstdio>
#include <memory>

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
#endif
