#pragma once

// Reads the known-answer files in tests/data (NIST response-file layout).

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

struct RspVector {
    std::int64_t bitLength = 0;       // Len
    std::vector<std::uint8_t> message; // Msg, ceil(Len / 8) bytes
    std::string digest;               // MD, lower-case hex
};

inline std::vector<std::uint8_t> HexToBytes(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::vector<RspVector> ReadRsp(const std::string& fileName)
{
    std::ifstream in(std::string(TEST_DATA_DIR) + "/" + fileName);
    if (!in)
        throw std::runtime_error("missing vector file " + fileName);
    std::vector<RspVector> vectors;
    RspVector current;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find(" = ");
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 3);
        if (key == "Len") {
            current = RspVector{};
            current.bitLength = std::stoll(value);
        } else if (key == "Msg") {
            current.message = HexToBytes(value);
            current.message.resize(static_cast<std::size_t>((current.bitLength + 7) / 8));
        } else if (key == "MD") {
            current.digest = value;
            vectors.push_back(current);
        }
    }
    return vectors;
}
