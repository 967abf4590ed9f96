// Many files: the wall time of whole HashEngine MD5 and SHA-256 jobs against
// the command-line peers on the same files in the same run: md5sum (or
// sha256sum) with every file in one process, xargs running two of them,
// openssl dgst, and
// the engine's own reads without hashing, each byte copied out of the cache. The files are made in a folder on
// the disk named on the command line (a tmpfs would hide the reading) and
// read once first, so every side reads them from the page cache. Each round
// runs every side once, one after the other; the ratios printed are the
// medians over the rounds of the peer's time over the engine's (above 1: the
// engine is faster), and of the engine's time over the read-only pass's.
// The engine's peak memory is the largest resident set of a fresh process
// that runs one job.

#include "command_seconds.h"
#include "compare.h"
#include "engine_job.h"
#include "processor.h"

#include "engine/enginehooks.h"
#include "platform/fileaccess.h"
#include "engine/hashengine.h"
#include "engine/lanechoice.h"
#include "hash/catalogue.h"
#include "hash/hashunits.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The system's read under another name: the engine maps a file only where
// it reads with the system's own, and a mapping not hashed touches no byte,
// so the read-only pass reads through this one and copies every byte.
std::int64_t CopyingRead(NativeFile file, void* buffer, std::size_t count, std::int64_t offset)
{
    return SystemFileRead(file, buffer, count, offset);
}

// The engine's job over `files` with `algorithm` (MD5 unless told), from
// Start to finished; without hashing, the read-only pass.
double EngineSeconds(const std::vector<std::string>& files, bool hash, HashAlgorithmId algorithm = MD5AlgorithmId)
{
    EngineHooks hooks;
    hooks.hash = hash;
    if (!hash)
        hooks.read = CopyingRead;
    SetEngineHooks(hooks);
    const double seconds = EngineJobSeconds(files, algorithm);
    SetEngineHooks(EngineHooks{});
    return seconds;
}


// The largest resident set, in MiB, of a fresh process of this program that
// runs one job over `files` (none: the process's own start-up and an empty
// job, the baseline). The child reports its own high-water mark (VmHWM),
// which starts anew at exec: the rusage figure of a spawned child would carry
// the parent's, whose memory the child shares until it execs.
double JobProcessPeakMiB(const std::vector<std::string>& files)
{
    std::vector<std::string> command = {"/proc/self/exe", "--job"};
    command.insert(command.end(), files.begin(), files.end());
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    posix_spawn_file_actions_t actions;
    pid_t child = 0;
    if (::pipe(pipeEnds) != 0 || posix_spawn_file_actions_init(&actions) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO) != 0 ||
        posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start a job process\n");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string answer;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
        answer.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return std::strtod(answer.c_str(), nullptr) / 1024.0;
}

// This process's own high-water mark of resident memory, in KiB.
long OwnPeakKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

struct Case {
    const char* name;
    std::size_t files;
    std::size_t bytes;
    int rounds;
    bool peakMemory;
    HashAlgorithmId algorithm = MD5AlgorithmId; // MD5 or SHA-256
};

void RunCase(const Case& c, const fs::path& root)
{
    const fs::path folder = root / "many-files";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> names, paths;
    {
        std::vector<char> content(c.bytes);
        for (std::size_t i = 0; i < c.files; ++i) {
            for (std::size_t j = 0; j < content.size(); j += 512)
                content[j] = static_cast<char>(i * 31 + j / 512);
            names.push_back("f" + std::to_string(i));
            paths.push_back((folder / names.back()).string());
            std::ofstream(paths.back(), std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        }
    }
    {
        std::ofstream list(folder / "list");
        for (const std::string& name : names)
            list << name << '\n';
    }
    // Read once, so every side finds the files in the page cache.
    EngineSeconds(paths, false);

    const bool sha256 = c.algorithm == SHA256AlgorithmId;
    const std::string sum = sha256 ? "sha256sum" : "md5sum";
    std::vector<std::string> md5sum = {sum}, openssl = {"openssl", "dgst", sha256 ? "-sha256" : "-md5"};
    md5sum.insert(md5sum.end(), names.begin(), names.end());
    openssl.insert(openssl.end(), names.begin(), names.end());
    // Two md5sum (sha256sum) processes, each with half the files (one
    // process alone would take them all).
    const std::vector<std::string> xargs = {"xargs", "-a", "list", "-P2", "-n", std::to_string((c.files + 1) / 2),
                                            sum};

    std::vector<double> engine, vsMd5sum, vsXargs, vsOpenssl, overReadOnly;
    for (int round = 0; round < c.rounds; ++round) {
        const double ours = EngineSeconds(paths, true, c.algorithm);
        engine.push_back(ours);
        vsMd5sum.push_back(CommandSeconds(md5sum, folder.string()) / ours);
        vsXargs.push_back(CommandSeconds(xargs, folder.string()) / ours);
        vsOpenssl.push_back(CommandSeconds(openssl, folder.string()) / ours);
        overReadOnly.push_back(ours / EngineSeconds(paths, false));
    }
    const double total = static_cast<double>(c.files) * static_cast<double>(c.bytes);
    std::printf("%-18s %-7s engine %7.3f s %7.0f MB/s | vs %s %6.2fx | vs xargs -P2 %s %6.2fx | "
                "vs openssl dgst %6.2fx | engine / read-only pass %5.2f",
                c.name, sha256 ? "SHA-256" : "MD5", Median(engine), total / Median(engine) / 1e6, sum.c_str(), Median(vsMd5sum), sum.c_str(), Median(vsXargs),
                Median(vsOpenssl), Median(overReadOnly));
    if (c.peakMemory) {
        const double job = JobProcessPeakMiB(paths);
        const double idle = JobProcessPeakMiB({});
        std::printf(" | peak RSS %.1f MiB (an empty job %.1f MiB)", job, idle);
    }
    std::printf("\n");
    std::fflush(stdout);
    fs::remove_all(folder);
}

// The fast checksums, whose whole point is to keep up with the reads: the
// engine's job with each against the read-only pass over the same cached
// files (above 1: faster than reading alone, which cannot be).
void RunFastChecksumCase(const fs::path& root)
{
    constexpr std::size_t Files = 1000, Bytes = 1 << 20;
    constexpr int Rounds = 7;
    const fs::path folder = root / "many-files";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> paths;
    std::vector<char> content(Bytes);
    for (std::size_t i = 0; i < Files; ++i) {
        for (std::size_t j = 0; j < content.size(); j += 512)
            content[j] = static_cast<char>(i * 31 + j / 512);
        paths.push_back((folder / ("f" + std::to_string(i))).string());
        std::ofstream(paths.back(), std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    EngineSeconds(paths, false);
    for (const HashAlgorithmId id : {CRC32CatalogueId, XXH3_64CatalogueId, XXH3_128CatalogueId}) {
        std::vector<double> engine, readOnlyOverEngine;
        for (int round = 0; round < Rounds; ++round) {
            const double ours = EngineSeconds(paths, true, id);
            engine.push_back(ours);
            readOnlyOverEngine.push_back(EngineSeconds(paths, false, id) / ours);
        }
        const double total = static_cast<double>(Files) * Bytes;
        std::printf("1,000 x 1 MiB %-9s engine %7.3f s %7.0f MB/s | speed / read-only pass's %5.2f\n",
                    std::string(HashAlgorithmOfId(id)->Name).c_str(), Median(engine), total / Median(engine) / 1e6,
                    Median(readOnlyOverEngine));
        std::fflush(stdout);
    }
    fs::remove_all(folder);
}

} // namespace

int main(int argc, char** argv)
{
    // A process of its own for one job, whose peak memory the parent reads.
    if (argc >= 2 && std::string(argv[1]) == "--job") {
        StartHashUnits();
        EngineSeconds(std::vector<std::string>(argv + 2, argv + argc), true);
        std::printf("%ld\n", OwnPeakKiB());
        return 0;
    }
    const bool fastOnly = argc == 3 && std::string(argv[2]) == "--fast-checksums";
    if (argc != 2 && !fastOnly) {
        std::fprintf(stderr, "usage: %s FOLDER [--fast-checksums] (FOLDER on a real disk, not a tmpfs)\n", argv[0]);
        return 2;
    }
    StartHashUnits();
    if (fastOnly) {
        RunFastChecksumCase(argv[1]);
        return 0;
    }
    constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;
    const Case cases[] = {
        {"1,000 x 1 MiB", 1000, MiB, 5, true},
        {"1,000 x 1 MiB", 1000, MiB, 5, false, SHA256AlgorithmId},
        {"16 x 128 MiB", 16, 128 * MiB, 3, false},
        {"20,000 x 4 KiB", 20000, 4 * KiB, 5, false},
        {"1 x 2 GiB", 1, 2048 * MiB, 3, true},
    };
    PrintProcessorAndPaths();
    std::printf("SHA-256 in the engine: %s\n", EngineLaneChoiceText(SHA256AlgorithmId).c_str());
    std::printf("Many files: medians over the rounds; ratios above 1: the engine is faster\n");
    for (const Case& c : cases)
        RunCase(c, argv[1]);
    RunFastChecksumCase(argv[1]);
    return 0;
}
