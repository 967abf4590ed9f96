// The MD5 lane functions beside OpenSSL's single-stream MD5: each lane
// function available here hashes as many messages of 64 KiB as it has lanes,
// all at once, and OpenSSL hashes the same messages one after the other. The
// ratio is the lanes' throughput on one core over a single stream's. All the
// messages together (4 MiB at most) stay in the processor's caches.

#include "bench_cases.h"

#include "compare.h"
#include "lane_peer.h"

#include "hash/blockfunctions.h"
#include "hash/md5.h"
#include "hash/md5lanes.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t MessageSize = 64 * 1024;
constexpr int LaneRounds = 201;

void CompareLanes(benchmark::State& state, MD5LaneFunction function)
{
    ChooseMD5LaneFunction(function);
    const std::size_t lanes = MD5LaneCount();
    const StaggeredMessages made = MakeStaggeredMessages(lanes, MessageSize);
    const std::vector<const std::uint8_t*>& messages = made.messages;

    MD5LaneStates states;
    std::vector<std::array<std::uint8_t, 16>> ours(lanes);
    auto runOurs = [&] {
        const double start = ThreadCpuSeconds();
        for (std::size_t i = 0; i < lanes; ++i)
            MD5LaneStart(states, i);
        MD5LanesRun(states, messages.data(), lanes, MessageSize / 64);
        for (std::size_t i = 0; i < lanes; ++i) {
            DigestContext context;
            MD5LaneToContext(states, i, MessageSize, context);
            MD5FinishDigest(context, ours[i]);
        }
        benchmark::ClobberMemory();
        return ThreadCpuSeconds() - start;
    };
    CompareLanesWithOpenSSL(state, EVP_md5(), messages, MessageSize, ours, runOurs, LaneRounds);
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

} // namespace

// Registers "MD5Lanes_64KiB/<lane function> x<lanes> vs openssl" for every
// lane function this processor runs.
void RegisterMD5LaneCases()
{
    for (MD5LaneFunction function : {MD5LaneFunction::Portable, MD5LaneFunction::SSE2, MD5LaneFunction::AVX2,
                                     MD5LaneFunction::AVX512}) {
        if (!MD5LaneFunctionAvailable(function))
            continue;
        ChooseMD5LaneFunction(function);
        const std::string name =
            std::string("MD5Lanes_64KiB/") + MD5LaneFunctionName() + " x" + std::to_string(MD5LaneCount()) + " vs openssl";
        benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) {
            CompareLanes(state, function);
        })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    ChooseBlockFunctions(BlockFunctions::Fastest);
}
