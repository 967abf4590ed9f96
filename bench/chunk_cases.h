#pragma once

// The 16 KiB chunk every hash benchmark feeds to ours and to OpenSSL alike,
// and the two cases that feed it: one of our algorithms, one of OpenSSL's.

#include "hash/hash.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t Chunk = 16384;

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

// One of our algorithms, one chunk added per iteration.
template <HashInitProc Start, HashUpdateProc Add, HashFinalProc Finish>
void OursOnChunks(benchmark::State& state)
{
    const auto& data = ChunkData();
    DigestContext context;
    Start(context);
    for (auto _ : state) {
        Add(context, data.data(), static_cast<std::int32_t>(data.size()));
        benchmark::DoNotOptimize(context.State[0]);
    }
    DigestBuffer digest;
    Finish(context, digest);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// OpenSSL's `md`, the same chunk per iteration.
inline void OpenSSLOnChunks(benchmark::State& state, const EVP_MD* md)
{
    const auto& data = ChunkData();
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, md, nullptr);
    for (auto _ : state) {
        EVP_DigestUpdate(ctx, data.data(), data.size());
        benchmark::ClobberMemory();
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, out, &length);
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
