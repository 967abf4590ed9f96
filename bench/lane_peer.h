#pragma once

// What the lane cases share: their messages, and their peer, OpenSSL
// digesting the same messages one after the other, timed alternately with
// the lanes once their digests agree.

#include "compare.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// `count` messages of `size` bytes in one buffer. Each message starts one
// cache line further into its page than the one before: messages exactly
// 64 KiB apart would put every lane's current block in the same few sets of
// the level 1 and 2 caches, which then evict the blocks fetched ahead before
// they are hashed (measured some 30 % slower with 64 MD5 lanes).
struct StaggeredMessages {
    std::vector<std::uint8_t> bytes;
    std::vector<const std::uint8_t*> messages;
};

inline StaggeredMessages MakeStaggeredMessages(std::size_t count, std::size_t size)
{
    constexpr std::size_t stagger = 64;
    StaggeredMessages made;
    made.bytes.resize(count * size + count * stagger);
    for (std::size_t i = 0; i < made.bytes.size(); ++i)
        made.bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    for (std::size_t i = 0; i < count; ++i)
        made.messages.push_back(made.bytes.data() + i * (size + stagger));
    return made;
}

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
