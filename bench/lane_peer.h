#pragma once

// The lane cases' peer: OpenSSL digests the same messages one after the
// other, and the two are timed alternately once their digests agree.

#include "compare.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// `runOurs` digests each of `messages` (`size` bytes each) into `ours` and
// says its processor time; OpenSSL's `md` does the same one message at a
// time. A case whose digests differ from OpenSSL's is skipped as an error.
template <std::size_t DigestLength, class RunOurs>
void CompareLanesWithOpenSSL(benchmark::State& state, const EVP_MD* md, const std::vector<const std::uint8_t*>& messages,
                             std::size_t size, const std::vector<std::array<std::uint8_t, DigestLength>>& ours,
                             RunOurs&& runOurs, int rounds)
{
    std::vector<std::array<std::uint8_t, DigestLength>> peers(messages.size());
    EVP_MD_CTX* peer = EVP_MD_CTX_new();
    auto runPeer = [&] {
        const double start = ThreadCpuSeconds();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            EVP_DigestInit_ex(peer, md, nullptr);
            EVP_DigestUpdate(peer, messages[i], size);
            EVP_DigestFinal_ex(peer, peers[i].data(), nullptr);
        }
        benchmark::ClobberMemory();
        return ThreadCpuSeconds() - start;
    };
    runOurs(); // one round unmeasured, to warm caches and clocks
    runPeer();
    if (ours != peers)
        state.SkipWithError("the lanes' digests differ from OpenSSL's");
    else
        CompareAlternately(state, rounds, static_cast<double>(messages.size() * size), runOurs, runPeer);
    EVP_MD_CTX_free(peer);
}
