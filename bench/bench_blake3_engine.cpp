// BLAKE3 through whole HashEngine jobs against b3sum with its own threads,
// in the same run: one file of 1 GiB, which the engine digests in parts on
// its workers, and 1,000 files of 1 MiB, a file to a worker. The files are
// made in the folder named on the command line and read once first, so both
// sides read them from the page cache. Each round runs the engine, then
// b3sum; the ratios printed are the medians over the rounds of b3sum's time
// over the engine's (above 1: the engine is faster). Pin the process to the
// cores both sides may use (taskset): b3sum runs as many threads as it is
// given cores.

#include "command_seconds.h"
#include "compare.h"

#include "engine_job.h"

#include "engine/hashengine.h"
#include "hash/blake3.h"
#include "hash/hashunits.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* name;
    std::size_t files;
    std::size_t bytes;
    int rounds;
};

void RunCase(const Case& c, const fs::path& root)
{
    const fs::path folder = root / "blake3-engine";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> names, paths;
    std::vector<char> content(c.bytes);
    for (std::size_t i = 0; i < c.files; ++i) {
        for (std::size_t j = 0; j < content.size(); ++j)
            content[j] = static_cast<char>((i * 7919 + j) * 2654435761u >> 13);
        names.push_back(std::string("f").append(std::to_string(i)));
        paths.push_back((folder / names.back()).string());
        std::ofstream(paths.back(), std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    std::vector<std::string> b3sum = {"b3sum"};
    b3sum.insert(b3sum.end(), names.begin(), names.end());
    EngineJobSeconds(paths, BLAKE3AlgorithmId);
    CommandSeconds(b3sum, folder.string());

    std::vector<double> engine, peer, ratios;
    for (int round = 0; round < c.rounds; ++round) {
        const double ours = EngineJobSeconds(paths, BLAKE3AlgorithmId);
        const double theirs = CommandSeconds(b3sum, folder.string());
        engine.push_back(ours);
        peer.push_back(theirs);
        ratios.push_back(theirs / ours);
    }
    const double total = static_cast<double>(c.files) * static_cast<double>(c.bytes);
    std::printf("%-22s engine %7.0f MB/s | b3sum %7.0f MB/s | ratio %5.3f (median of %d rounds)\n", c.name,
        total / Median(engine) / 1e6, total / Median(peer) / 1e6, Median(ratios), c.rounds);
    std::fflush(stdout);
    fs::remove_all(folder);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (on a disk, not a tmpfs)\n", argv[0]);
        return 2;
    }
    StartHashUnits();
    const fs::path root = argv[1];
    RunCase({"1 file of 1 GiB", 1, std::size_t{1} << 30, 7}, root);
    RunCase({"1,000 files of 1 MiB", 1000, std::size_t{1} << 20, 7}, root);
    return 0;
}
