// SHA-1, SHA-256 and SHA-512 beside OpenSSL's on the same 16 KiB chunks.

#include "hash/sha1.h"
#include "hash/sha256.h"
#include "hash/sha512.h"

#include "chunk_data.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <vector>

namespace {

template <HashInitProc Start, HashUpdateProc Add, HashFinalProc Finish>
void Ours(benchmark::State& state)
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

void OpenSSL(benchmark::State& state, const EVP_MD* md)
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

BENCHMARK(Ours<SHA1Start, SHA1Add, SHA1Finish>)->Name("SHA1_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSL, sha1, EVP_sha1())->Name("SHA1_16KiB/openssl");
BENCHMARK(Ours<SHA256Start, SHA256Add, SHA256Finish>)->Name("SHA256_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSL, sha256, EVP_sha256())->Name("SHA256_16KiB/openssl");
BENCHMARK(Ours<SHA512Start, SHA512Add, SHA512Finish>)->Name("SHA512_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSL, sha512, EVP_sha512())->Name("SHA512_16KiB/openssl");

} // namespace
