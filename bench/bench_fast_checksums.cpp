// CRC-32 and XXH3 over 1 GiB beside their usual peers, on each function this
// processor runs.
//
// CRC-32: 1 GiB in memory, added in 1 MiB pieces, against Python's
// zlib.crc32 over the same bytes in the same pieces, in a Python process
// that holds them and times only its loop (its thread's CPU time, as ours).
// A gibibyte of memory is read at the speed of one core's path to memory,
// which the folding outruns; the second case adds the first 1 MiB piece 1024
// times, from the cache, and shows how fast the folding itself is.
// XXH3-64 and XXH3-128: a 1 GiB file in the page cache, read in 128 KiB
// pieces (which stay in the core's cache between the read and the hash) and
// hashed, against `xxhsum -H3` / `-H2` on the same file; both wall time,
// start-up of xxhsum included (a few milliseconds of some 300).

#include "bench_cases.h"
#include "compare.h"

#include "hash/crc32.h"
#include "hash/xxh3.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::size_t MiB = 1 << 20;
constexpr std::size_t Total = 1024 * MiB;
constexpr int Rounds = 7;

const std::vector<std::uint8_t>& GiBData()
{
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(Total);
        std::uint64_t x = 0x9E3779B97F4A7C15ULL;
        for (std::size_t i = 0; i < d.size(); i += 8) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            for (int k = 0; k < 8; ++k)
                d[i + k] = static_cast<std::uint8_t>(x >> (8 * k));
        }
        return d;
    }();
    return data;
}

std::filesystem::path GiBFilePath()
{
    return std::filesystem::temp_directory_path() / "md5hashwerte-bench-1GiB";
}

// The 1 GiB as a file, written once, when a case first needs it.
const std::string& GiBFile()
{
    static const std::string path = [] {
        const auto file = GiBFilePath();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(GiBData().data()), static_cast<std::streamsize>(Total));
        return file.string();
    }();
    return path;
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A Python process holding the file's bytes; each line sent to it runs
// zlib.crc32 over them in 1 MiB pieces and answers its CPU seconds.
class PythonZlib {
public:
    explicit PythonZlib(bool cached)
    {
        static const char* script =
            "import sys,time,zlib\n"
            "d=memoryview(open(sys.argv[1],'rb').read())\n"
            "whole=sys.argv[2]=='whole'\n"
            "for _ in sys.stdin:\n"
            "    t=time.thread_time();c=0\n"
            "    for i in range(0,len(d),1<<20): o=i if whole else 0; c=zlib.crc32(d[o:o+(1<<20)],c)\n"
            "    print(time.thread_time()-t,c,flush=True)\n";
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string file = GiBFile();
        char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>("-c"), const_cast<char*>(script),
                        file.data(), const_cast<char*>(cached ? "cached" : "whole"), nullptr};
        ok_ = posix_spawn(&child_, argv[0], &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = ::fdopen(toChild[1], "w");
        from_ = ::fdopen(fromChild[0], "r");
    }
    ~PythonZlib()
    {
        std::fclose(to_);
        std::fclose(from_);
        if (ok_)
            ::waitpid(child_, nullptr, 0);
    }
    // Seconds of one pass; the CRC it found in `crc`.
    double Pass(std::uint32_t& crc)
    {
        std::fputs("go\n", to_);
        std::fflush(to_);
        double seconds = 0;
        unsigned long value = 0;
        if (!ok_ || std::fscanf(from_, "%lf %lu", &seconds, &value) != 2) {
            std::fprintf(stderr, "python3 -c zlib.crc32 failed\n");
            std::exit(1);
        }
        crc = static_cast<std::uint32_t>(value);
        return seconds;
    }

private:
    pid_t child_ = 0;
    bool ok_ = false;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

void CompareCrc(benchmark::State& state, const CRC32Function& function, bool cached)
{
    UseCRC32Function(function);
    const auto& data = GiBData();
    const std::size_t step = cached ? 0 : MiB;
    PythonZlib python(cached);
    std::uint32_t ours = 0, theirs = 0;
    auto runOurs = [&] {
        const double start = ThreadCpuSeconds();
        DigestContext context;
        CRC32Start(context);
        for (std::size_t piece = 0; piece < Total / MiB; ++piece)
            CRC32Add(context, data.data() + piece * step, MiB);
        ours = CRC32Value(context);
        return ThreadCpuSeconds() - start;
    };
    auto runPeer = [&] { return python.Pass(theirs); };
    runOurs();
    runPeer();
    CompareAlternately(state, Rounds, static_cast<double>(Total), runOurs, runPeer);
    if (ours != theirs)
        state.SkipWithError("the CRCs differ");
    ChooseCRC32Function(true);
}

// Wall seconds of `xxhsum option file`, its output thrown away.
double XxhsumSeconds(const char* option)
{
    std::string file = GiBFile();
    char* argv[] = {const_cast<char*>("xxhsum"), const_cast<char*>(option), file.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const double start = WallSeconds();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot run xxhsum\n");
        std::exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return WallSeconds() - start;
}

void CompareXxh3(benchmark::State& state, const XXH3Function& function, bool wide)
{
    UseXXH3Function(function);
    std::vector<std::uint8_t> piece(128 * 1024);
    auto runOurs = [&] {
        const double start = WallSeconds();
        const int fd = ::open(GiBFile().c_str(), O_RDONLY);
        XXH3State hash;
        XXH3Start(hash);
        for (ssize_t got; (got = ::read(fd, piece.data(), piece.size())) > 0;)
            XXH3Add(hash, piece.data(), static_cast<std::size_t>(got));
        ::close(fd);
        DigestBuffer digest;
        if (wide)
            XXH3Finish128(hash, digest);
        else
            XXH3Finish64(hash, digest);
        benchmark::DoNotOptimize(digest);
        return WallSeconds() - start;
    };
    auto runPeer = [&] { return XxhsumSeconds(wide ? "-H2" : "-H3"); };
    runOurs();
    runPeer();
    CompareAlternately(state, Rounds, static_cast<double>(Total), runOurs, runPeer);
    ChooseXXH3Function(true);
}

std::string ProcessorName()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0)
            return line.substr(line.find(':') + 2);
    return "an unknown processor";
}

} // namespace

void RemoveFastChecksumFiles()
{
    std::error_code ignored;
    std::filesystem::remove(GiBFilePath(), ignored);
}

void RegisterFastChecksumCases()
{
    std::printf("CRC-32 and XXH3 on %s\n", ProcessorName().c_str());
    for (const CRC32Function& function : CRC32Functions()) {
        if (!function.available()) {
            std::printf("CRC32: this processor cannot run %s\n", function.name);
            continue;
        }
        for (bool cached : {false, true}) {
            const std::string name = std::string(cached ? "CRC32_1MiB_x1024_cached/" : "CRC32_1GiB_in_1MiB/") +
                function.name + " vs python3 zlib.crc32";
            benchmark::RegisterBenchmark(name.c_str(), [&function, cached](benchmark::State& state) {
                CompareCrc(state, function, cached);
            })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
    for (const XXH3Function& function : XXH3Functions()) {
        if (!function.available())
            continue;
        for (bool wide : {false, true}) {
            const std::string name = std::string(wide ? "XXH3-128" : "XXH3-64") + "_1GiB_file/" + function.name +
                (wide ? " vs xxhsum -H2" : " vs xxhsum -H3");
            benchmark::RegisterBenchmark(name.c_str(), [&function, wide](benchmark::State& state) {
                CompareXxh3(state, function, wide);
            })->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        }
    }
}
