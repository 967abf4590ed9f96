#pragma once

// The 16 KiB chunks every in-memory case feeds to ours and to OpenSSL alike:
// one case per algorithm and block function this processor runs, each
// against OpenSSL's same algorithm.

#include "compare.h"

#include "hash/blockfunctions.h"
#include "hash/hash.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

constexpr std::size_t Chunk = 16384;
constexpr int ChunksPerRound = 8; // 128 KiB for each side in every round
constexpr int ChunkRounds = 801;

inline const std::vector<std::uint8_t>& ChunkData()
{
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(Chunk);
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<std::uint8_t>(i * 131 + 17);
        return d;
    }();
    return data;
}

// OpenSSL as this process runs it: by default on whatever the processor
// offers; held to its plain 64-bit code, to its SSSE3 code (AVX, AVX2 and the
// SHA extensions masked, as on a processor of before 2013), or kept off its
// SHA-extension path only, when OPENSSL_ia32cap masks them (make bench).
inline std::string OpenSSLName()
{
    const char* mask = std::getenv("OPENSSL_ia32cap");
    if (mask == nullptr)
        return "openssl";
    const std::string masked = mask;
    if (masked == ":~0x20000000")
        return "openssl-without-SHA-NI";
    if (masked == "~0x1000000000000000:~0x20000020")
        return "openssl-SSSE3";
    return "openssl-plain64";
}

// One running digest on either side, a round adding ChunksPerRound chunks.
inline void CompareOnChunks(benchmark::State& state, const HashDescriptor& ours, BlockFunctions choice, const EVP_MD* md)
{
    ChooseBlockFunctions(choice);
    const auto& data = ChunkData();
    DigestContext context;
    ours.InitProc(context);
    EVP_MD_CTX* peer = EVP_MD_CTX_new();
    EVP_DigestInit_ex(peer, md, nullptr);
    auto runOurs = [&] {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < ChunksPerRound; ++i)
            ours.UpdateProc(context, data.data(), static_cast<std::int32_t>(data.size()));
        benchmark::DoNotOptimize(context.State[0]);
        return ThreadCpuSeconds() - start;
    };
    auto runPeer = [&] {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < ChunksPerRound; ++i)
            EVP_DigestUpdate(peer, data.data(), data.size());
        benchmark::ClobberMemory();
        return ThreadCpuSeconds() - start;
    };
    runOurs(); // one round unmeasured, to warm caches and clocks
    runPeer();
    CompareAlternately(state, ChunkRounds, static_cast<double>(Chunk) * ChunksPerRound, runOurs, runPeer);
    DigestBuffer digest;
    ours.FinalProc(context, digest);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(peer, out, &length);
    EVP_MD_CTX_free(peer);
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

// Registers "<algorithm>_16KiB/<block function> vs <openssl>" for every
// block function this processor runs, each one once.
inline void RegisterChunkCases(const char* algorithm, HashAlgorithmId id, const EVP_MD* md)
{
    const HashDescriptor* ours = HashRegistry[id];
    std::string previous;
    for (BlockFunctions choice : EveryBlockFunctionChoice) {
        ChooseBlockFunctions(choice);
        const std::string path = BlockFunctionName(id);
        if (path == previous)
            continue;
        previous = path;
        const std::string name = std::string(algorithm) + "_16KiB/" + path + " vs " + OpenSSLName();
        benchmark::RegisterBenchmark(name.c_str(), [ours, choice, md](benchmark::State& state) {
            CompareOnChunks(state, *ours, choice, md);
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    ChooseBlockFunctions(BlockFunctions::Fastest);
}
