#pragma once

// Digests from the tools a user has beside this program (b3sum, b2sum,
// openssl), run on a file at test time as independent oracles. Windows has
// none of them: there every call gives nothing and the tests that need them
// skip.

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

// The lower-case hexadecimal digest `command` prints for the file at `path`:
// the last word of its first line, which is where "b3sum --no-names",
// "openssl dgst -r" (first word) ... put it. Empty when the tool is missing
// or prints no hexadecimal word.
inline std::optional<std::string> ToolDigest(const std::string& command, const std::string& path)
{
#ifdef _WIN32
    (void)command;
    (void)path;
    return std::nullopt;
#else
    const std::string line = command + " '" + path + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(line.c_str(), "r"), ::pclose);
    if (!pipe)
        return std::nullopt;
    char buffer[512] = {};
    if (!std::fgets(buffer, sizeof buffer, pipe.get()))
        return std::nullopt;
    // The first run of hexadecimal digits at least 32 long.
    std::string text(buffer), digest;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digest += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            if (digest.size() >= 32)
                return digest;
            digest.clear();
        }
    }
    if (digest.size() >= 32)
        return digest;
    return std::nullopt;
#endif
}

// Whether `tool` can be run here.
inline bool ToolAvailable(const std::string& tool)
{
#ifdef _WIN32
    (void)tool;
    return false;
#else
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

#include "catalogue_digest.h"
#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>

// Messages of random lengths (with the lengths at BLAKE3's chunk and the
// blocks' edges among them) digested by `algorithm` and by `command` on a
// file; the first disagreement fails with its length.
inline void ExpectToolAgrees(const HashAlgorithm& algorithm, const std::string& command,
                             const std::filesystem::path& dir)
{
    std::vector<std::size_t> lengths = {0, 1, 63, 64, 65, 127, 128, 129, 135, 136, 137, 143, 144, 1023, 1024, 1025,
        4096, 65535, 65536, 65537, 1048577};
    std::uint32_t x = 12345;
    for (int i = 0; i < 24; ++i) {
        x = x * 1103515245u + 12345u;
        lengths.push_back((x >> 8) % (i < 16 ? 20000 : 600000));
    }
    const std::filesystem::path file = dir / "message";
    for (std::size_t length : lengths) {
        SCOPED_TRACE("length " + std::to_string(length));
        const auto message = PseudoRandomBytes(length, static_cast<std::uint32_t>(length));
        {
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
        }
        const auto expected = ToolDigest(command, Utf8(file));
        ASSERT_TRUE(expected.has_value()) << command << " gave no digest";
        ASSERT_EQ(CatalogueDigestCut(algorithm, message, {length / 3}), *expected);
    }
}
