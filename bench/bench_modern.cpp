// SHA-3, BLAKE2b and BLAKE3 against their peers, on the portable functions
// and on the fastest this processor runs (SHA-3 on every permutation it
// runs):
// - in one process against OpenSSL's same algorithm on 16 KiB pieces
//   (SHA3-256 and SHA3-512, BLAKE2b-512, BLAKE3 has no OpenSSL peer);
// - on one cached file of 1 GiB against the tools a user would run on it
//   (b3sum with one thread, b2sum), whole processes alternated with ours
//   on the same file mapped into memory, wall time on both sides.

#include "bench_cases.h"

#include "chunk_cases.h"

#include "hash/blake2b.h"
#include "hash/blake3.h"
#include "hash/catalogue.h"
#include "hash/sha3.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One running digest on either side, a round adding ChunksPerRound chunks.
void CompareCatalogueOnChunks(benchmark::State& state, const HashAlgorithm& ours, BlockFunctions choice,
                              const EVP_MD* md)
{
    ChooseBlockFunctions(choice);
    const auto& data = ChunkData();
    auto context = std::make_unique<HashState>();
    ours.Start(*context);
    EVP_MD_CTX* peer = EVP_MD_CTX_new();
    EVP_DigestInit_ex(peer, md, nullptr);
    auto runOurs = [&] {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < ChunksPerRound; ++i)
            ours.Add(*context, data.data(), data.size());
        benchmark::DoNotOptimize(context->Bytes[0]);
        return ThreadCpuSeconds() - start;
    };
    auto runPeer = [&] {
        const double start = ThreadCpuSeconds();
        for (int i = 0; i < ChunksPerRound; ++i)
            EVP_DigestUpdate(peer, data.data(), data.size());
        benchmark::ClobberMemory();
        return ThreadCpuSeconds() - start;
    };
    runOurs();
    runPeer();
    CompareAlternately(state, ChunkRounds, static_cast<double>(Chunk) * ChunksPerRound, runOurs, runPeer);
    DigestBuffer digest;
    ours.Finish(*context, digest);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(peer, out, &length);
    EVP_MD_CTX_free(peer);
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t FileBytes = std::size_t{1} << 30;
constexpr int FileRounds = 5;

// The 1 GiB file, written once into the temporary folder when the first case
// needs it and removed when the program ends.
const std::string& BigFile()
{
    static const std::string path = [] {
        const std::string name = (std::filesystem::temp_directory_path() / "md5hashwerte-bench-1GiB.bin").string();
        std::vector<std::uint8_t> piece(1 << 20);
        std::FILE* out = std::fopen(name.c_str(), "wb");
        for (std::size_t at = 0; at < FileBytes; at += piece.size()) {
            for (std::size_t i = 0; i < piece.size(); ++i)
                piece[i] = static_cast<std::uint8_t>((at + i) * 2654435761u >> 13);
            std::fwrite(piece.data(), 1, piece.size(), out);
        }
        std::fclose(out);
        return name;
    }();
    // Registered once the name exists, so it runs before the name is gone.
    static const bool removedAtExit = std::atexit([] { std::filesystem::remove(BigFile()); }) == 0;
    (void)removedAtExit;
    return path;
}

// Ours on the file mapped into memory, as b3sum reads it: the pages of the
// cache are digested where they lie, with no copy.
double DigestFile(const HashAlgorithm& algorithm, const std::string& path)
{
    const double start = WallSeconds();
    const int file = ::open(path.c_str(), O_RDONLY);
    void* bytes = ::mmap(nullptr, FileBytes, PROT_READ, MAP_SHARED, file, 0);
    auto state = std::make_unique<HashState>();
    algorithm.Start(*state);
    algorithm.Add(*state, bytes, FileBytes);
    DigestBuffer digest;
    algorithm.Finish(*state, digest);
    ::munmap(bytes, FileBytes);
    ::close(file);
    benchmark::DoNotOptimize(digest[0]);
    return WallSeconds() - start;
}

double RunTool(const std::string& command, const std::string& path)
{
    const double start = WallSeconds();
    const std::string line = command + " '" + path + "' >/dev/null";
    if (std::system(line.c_str()) != 0)
        std::printf("%s failed\n", command.c_str());
    return WallSeconds() - start;
}

void CompareOnFile(benchmark::State& state, const HashAlgorithm& ours, BlockFunctions choice,
                   const std::string& tool)
{
    ChooseBlockFunctions(choice);
    const std::string& path = BigFile();
    RunTool(tool, path); // reads the file into the cache
    CompareAlternately(state, FileRounds, static_cast<double>(FileBytes), [&] { return DigestFile(ours, path); },
        [&] { return RunTool(tool, path); });
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

// One case for each of `choices` whose function differs from the one before.
void RegisterChoices(const HashAlgorithm& algorithm, const std::string& what, const std::string& peer,
                     std::span<const BlockFunctions> choices,
                     const std::function<void(benchmark::State&, BlockFunctions)>& run)
{
    std::string previous;
    for (BlockFunctions choice : choices) {
        ChooseBlockFunctions(choice);
        const std::string path = BlockFunctionName(algorithm.Id);
        if (path == previous)
            continue;
        previous = path;
        const std::string name = std::string(algorithm.Name) + "_" + what + "/" + path + " vs " + peer;
        benchmark::RegisterBenchmark(name.c_str(), [run, choice](benchmark::State& state) { run(state, choice); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    ChooseBlockFunctions(BlockFunctions::Fastest);
}

void RegisterBoth(const HashAlgorithm& algorithm, const std::string& what, const std::string& peer,
                  const std::function<void(benchmark::State&, BlockFunctions)>& run)
{
    static constexpr BlockFunctions both[] = {BlockFunctions::Portable, BlockFunctions::Fastest};
    RegisterChoices(algorithm, what, peer, both, run);
}

} // namespace

void RegisterModernCases()
{
    const HashAlgorithm& sha3 = *HashAlgorithmOfId(SHA3_256AlgorithmId);
    const HashAlgorithm& sha3Narrow = *HashAlgorithmOfId(SHA3_512AlgorithmId);
    const HashAlgorithm& blake2b = *HashAlgorithmOfId(BLAKE2bAlgorithmId);
    const HashAlgorithm& blake3 = *HashAlgorithmOfId(BLAKE3AlgorithmId);
    // Every permutation this processor runs, so that the AVX-512 one and the
    // scalar one on BMI meet the same peer in one run where both run.
    RegisterChoices(sha3, "16KiB", OpenSSLName(), EveryBlockFunctionChoice,
        [&sha3](benchmark::State& state, BlockFunctions choice) {
            CompareCatalogueOnChunks(state, sha3, choice, EVP_sha3_256());
        });
    // The narrowest rate: the most permutations for the bytes, the least
    // absorbing.
    RegisterChoices(sha3Narrow, "16KiB", OpenSSLName(), EveryBlockFunctionChoice,
        [&sha3Narrow](benchmark::State& state, BlockFunctions choice) {
            CompareCatalogueOnChunks(state, sha3Narrow, choice, EVP_sha3_512());
        });
    RegisterBoth(blake2b, "16KiB", OpenSSLName(), [&blake2b](benchmark::State& state, BlockFunctions choice) {
        CompareCatalogueOnChunks(state, blake2b, choice, EVP_blake2b512());
    });
    RegisterBoth(blake2b, "1GiB", "b2sum", [&blake2b](benchmark::State& state, BlockFunctions choice) {
        CompareOnFile(state, blake2b, choice, "b2sum");
    });
    RegisterBoth(blake3, "1GiB", "b3sum-1-thread", [&blake3](benchmark::State& state, BlockFunctions choice) {
        CompareOnFile(state, blake3, choice, "b3sum --num-threads 1");
    });
}
