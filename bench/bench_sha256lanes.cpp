// The SHA-256 lane functions beside OpenSSL's single-stream SHA-256: each
// lane function available here hashes as many messages of 64 KiB as it has
// lanes, all at once, and OpenSSL hashes the same messages one after the
// other. The ratio is the lanes' throughput on one core over a single
// stream's. All the messages together (1 MiB at most) stay in the
// processor's caches.

#include "bench_cases.h"

#include "chunk_cases.h"
#include "compare.h"
#include "lane_peer.h"

#include "hash/blockfunctions.h"
#include "hash/sha256.h"
#include "hash/sha256lanes.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MessageSize = 64 * 1024;
constexpr int LaneRounds = 101;

void CompareLanes(benchmark::State& state, SHA256LaneFunction function)
{
    ChooseSHA256LaneFunction(function);
    const std::size_t lanes = SHA256LaneCount();
    const StaggeredMessages made = MakeStaggeredMessages(lanes, MessageSize);
    const std::vector<const std::uint8_t*>& messages = made.messages;

    SHA256LaneStates states;
    DigestContext started;
    SHA256Start(started);
    std::vector<std::array<std::uint8_t, 32>> ours(lanes);
    auto runOurs = [&] {
        const double start = ThreadCpuSeconds();
        for (std::size_t i = 0; i < lanes; ++i)
            SHA256LaneStart(states, i, started);
        SHA256LanesRun(states, messages.data(), lanes, MessageSize / 64);
        for (std::size_t i = 0; i < lanes; ++i) {
            DigestContext context;
            SHA256LaneToContext(states, i, MessageSize, context);
            DigestBuffer digest;
            SHA256Finish(context, digest);
            std::copy(digest.begin(), digest.begin() + 32, ours[i].begin());
        }
        benchmark::ClobberMemory();
        return ThreadCpuSeconds() - start;
    };
    CompareLanesWithOpenSSL(state, EVP_sha256(), messages, MessageSize, ours, runOurs, LaneRounds);
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

} // namespace

// Registers "SHA256Lanes_64KiB/<lane function> x<lanes> vs <openssl>" for
// every lane function this processor runs.
void RegisterSHA256LaneCases()
{
    for (SHA256LaneFunction function : {SHA256LaneFunction::Portable, SHA256LaneFunction::SSE2,
                                        SHA256LaneFunction::AVX2, SHA256LaneFunction::AVX512}) {
        if (!SHA256LaneFunctionAvailable(function))
            continue;
        ChooseSHA256LaneFunction(function);
        const std::string name = std::string("SHA256Lanes_64KiB/") + SHA256LaneFunctionName() + " x"
            + std::to_string(SHA256LaneCount()) + " vs " + OpenSSLName();
        benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) {
            CompareLanes(state, function);
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    ChooseBlockFunctions(BlockFunctions::Fastest);
}
