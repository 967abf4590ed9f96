// MD5 beside OpenSSL's on the same 16 KiB chunks, and FileMD5 beside md5sum and
// `openssl dgst -md5` on the same 1 GiB file held in the page cache.

#include "hash/md5.h"
#include "hash/qorhash.h"

#include "chunk_cases.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

BENCHMARK(OursOnChunks<MD5Start, MD5Add, MD5Finish>)->Name("MD5_16KiB/ours");
BENCHMARK_CAPTURE(OpenSSLOnChunks, md5, EVP_md5())->Name("MD5_16KiB/openssl");

// The 1 GiB file, made once and read once so it sits in the page cache.
const std::string& BigFile()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "md5-bench-1GiB.bin";
        constexpr std::uintmax_t Size = std::uintmax_t{1} << 30;
        std::error_code error;
        if (std::filesystem::file_size(file, error) != Size) {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            std::vector<char> block(1 << 20);
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<char>(i * 2654435761u >> 13);
            for (std::uintmax_t written = 0; written < Size; written += block.size())
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        FileMD5(file.string()); // warm the page cache
        return file.string();
    }();
    return path;
}

constexpr std::int64_t BigFileSize = std::int64_t{1} << 30;

// The file cases are timed by the CPU time they use (user and system, of this
// process for FileMD5 and of the child for the commands), so a busy machine
// does not tilt the comparison the way wall-clock time would.
double CpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_FileMD5_Ours(benchmark::State& state)
{
    const auto& path = BigFile();
    for (auto _ : state) {
        const double start = CpuSeconds(RUSAGE_SELF);
        benchmark::DoNotOptimize(FileMD5(path));
        state.SetIterationTime(CpuSeconds(RUSAGE_SELF) - start);
    }
    state.SetBytesProcessed(state.iterations() * BigFileSize);
}
BENCHMARK(BM_FileMD5_Ours)->Name("FileMD5_1GiB/ours")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void RunCommand(benchmark::State& state, const std::string& command)
{
    const auto& path = BigFile();
    const std::string line = command + " '" + path + "' > /dev/null";
    for (auto _ : state) {
        const double start = CpuSeconds(RUSAGE_CHILDREN);
        if (std::system(line.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
        state.SetIterationTime(CpuSeconds(RUSAGE_CHILDREN) - start);
    }
    state.SetBytesProcessed(state.iterations() * BigFileSize);
}

void BM_FileMD5_Md5sum(benchmark::State& state) { RunCommand(state, "md5sum"); }
BENCHMARK(BM_FileMD5_Md5sum)->Name("FileMD5_1GiB/md5sum")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_FileMD5_OpensslDgst(benchmark::State& state) { RunCommand(state, "openssl dgst -md5"); }
BENCHMARK(BM_FileMD5_OpensslDgst)->Name("FileMD5_1GiB/openssl-dgst")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
