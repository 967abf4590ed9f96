// MD5 beside OpenSSL's on the same 16 KiB chunks, and FileMD5 beside md5sum and
// `openssl dgst -md5` on the same 1 GiB file held in the page cache.

#include "bench_cases.h"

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

constexpr double BigFileSize = double(std::int64_t{1} << 30);
constexpr int FileRounds = 9;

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

double OursOnFile()
{
    const double start = CpuSeconds(RUSAGE_SELF);
    benchmark::DoNotOptimize(FileMD5(BigFile()));
    return CpuSeconds(RUSAGE_SELF) - start;
}

double CommandOnFile(const std::string& command)
{
    const std::string line = command + " '" + BigFile() + "' > /dev/null";
    const double start = CpuSeconds(RUSAGE_CHILDREN);
    if (std::system(line.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
    return CpuSeconds(RUSAGE_CHILDREN) - start;
}

void RegisterFileCase(const std::string& command)
{
    benchmark::RegisterBenchmark(("FileMD5_1GiB/FileMD5 vs " + command).c_str(), [command](benchmark::State& state) {
        CompareAlternately(state, FileRounds, BigFileSize, OursOnFile, [&] { return CommandOnFile(command); });
    })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

void RegisterMD5Cases()
{
    RegisterChunkCases("MD5", MD5AlgorithmId, EVP_md5());
    RegisterFileCase("openssl dgst -md5");
    RegisterFileCase("md5sum");
}
