#pragma once

// Another program's answer for differential tests: an independent tool (Python's
// zlib, xxhsum) run at test time on data the test wrote. Windows, under Wine,
// runs no such tool: there the callers skip, and say why.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>

// `length` bytes, the same for the same `seed`, for the tool and the test to
// digest alike.
inline std::string RandomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

// Writes `data` to `path`.
inline void WriteOracleInput(const std::filesystem::path& path, std::string_view data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

#ifdef _WIN32
inline bool OracleToolExists(const char*) { return false; }
inline std::optional<std::string> OracleOutput(const std::string&) { return std::nullopt; }
#else
#include <memory>
#include <unistd.h>

inline bool OracleToolExists(const char* path)
{
    return ::access(path, X_OK) == 0;
}

// Everything `command` writes to its standard output; none when it cannot
// run or fails.
inline std::optional<std::string> OracleOutput(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string text;
    char piece[4096];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, pipe)) > 0)
        text.append(piece, got);
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return text;
}
#endif
