// The command line: whole hashwerte processes against md5sum, sha256sum and
// md5deep on the same files in the same run, one after the other in each
// round, so both find the files in the page cache; the ratios printed are the
// medians over the rounds of the peer's wall time over ours (above 1:
// hashwerte is faster). Every case runs twice: on the whole machine, and
// with both sides held to two processors (taskset -c 0,1), as on a small
// machine. With BENCH_CORES set (BENCH_CORES=10,11), the benchmark itself and
// so every process it starts, ours, the peers' and those that make and first
// read the files, is held to those processors, and the whole machine's rows
// are left out: on a machine shared with other work, only processors of one's
// own give times that mean something. The files are made in a folder on the disk named on the command
// line and read once first.

#include "command_seconds.h"
#include "compare.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Command = std::vector<std::string>;

Command Joined(Command front, const std::vector<std::string>& names)
{
    front.insert(front.end(), names.begin(), names.end());
    return front;
}

// The processors of the small machine's rows, and whether only those rows run.
struct Processors {
    std::string list = "0,1";
    bool onlyThese = false;
};

Processors TheProcessors()
{
    Processors processors;
    if (const char* cores = std::getenv("BENCH_CORES"); cores && *cores) {
        processors.list = cores;
        processors.onlyThese = true;
    }
    return processors;
}

const Processors& Cores()
{
    static const Processors processors = TheProcessors();
    return processors;
}

Command OnTwo(Command command)
{
    command.insert(command.begin(), {"taskset", "-c", Cores().list});
    return command;
}

// Holds this process, and so every process it starts, to the processors of
// BENCH_CORES ("10,11", "10-11"): what makes and first reads the files too,
// so no other processor's cache or load plays a part. False on a list that
// names none or that the system refuses.
bool HoldToCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream in(Cores().list);
    std::string item;
    while (std::getline(in, item, ',')) {
        int first = 0, last = 0;
        char dash = 0;
        std::istringstream range(item);
        if (!(range >> first))
            return false;
        last = first;
        if (range >> dash && (dash != '-' || !(range >> last)))
            return false;
        for (int core = first; core <= last && core < CPU_SETSIZE; ++core)
            CPU_SET(core, &set);
    }
    return CPU_COUNT(&set) > 0 && sched_setaffinity(0, sizeof set, &set) == 0;
}

struct Peer {
    const char* name;
    Command command;
};

// Ours and each peer in turn, `rounds` times; prints the medians.
void Compare(const char* title, const Command& ours, const std::vector<Peer>& peers, const std::string& folder,
             int rounds, double bytes)
{
    std::vector<double> oursSeconds;
    std::vector<std::vector<double>> ratios(peers.size());
    for (int round = 0; round < rounds; ++round) {
        const double o = CommandSeconds(ours, folder);
        oursSeconds.push_back(o);
        for (std::size_t i = 0; i < peers.size(); ++i)
            ratios[i].push_back(CommandSeconds(peers[i].command, folder) / o);
    }
    const double median = Median(oursSeconds);
    std::printf("%-34s hashwerte %7.3f s", title, median);
    if (bytes > 0)
        std::printf(" %6.0f MB/s", bytes / median / 1e6);
    for (std::size_t i = 0; i < peers.size(); ++i)
        std::printf(" | vs %s %6.2fx", peers[i].name, Median(ratios[i]));
    std::printf("\n");
    std::fflush(stdout);
}

std::vector<std::string> MakeFiles(const fs::path& folder, std::size_t count, std::size_t bytes)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<std::string> names;
    std::vector<char> content(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < content.size(); j += 512)
            content[j] = static_cast<char>(i * 31 + j / 512);
        names.emplace_back("f");
        names.back() += std::to_string(i);
        std::ofstream(folder / names.back(), std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    // Written back to the disk before any round, so no round, ours or a
    // peer's, shares its processors with that writing.
    ::sync();
    return names;
}

// Both sides on the whole machine, then both on two processors.
void BothWays(const char* title, const Command& ours, std::vector<Peer> peers, const std::string& folder, int rounds,
              double bytes)
{
    if (!Cores().onlyThese)
        Compare(title, ours, peers, folder, rounds, bytes);
    std::string two = title;
    two += ", 2 CPUs";
    for (Peer& peer : peers)
        peer.command = OnTwo(peer.command);
    Compare(two.c_str(), OnTwo(ours), peers, folder, rounds, bytes);
}

// The peak resident set, in MiB, of `command`, as GNU time reports it.
double PeakMiB(const Command& command, const std::string& folder, const fs::path& report)
{
    Command timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), command.begin(), command.end());
    CommandSeconds(timed, folder);
    std::ifstream in(report);
    double kib = 0;
    in >> kib;
    return kib / 1024;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER (on a real disk, not a tmpfs)\n", argv[0]);
        return 2;
    }
    if (Cores().onlyThese && !HoldToCores()) {
        std::fprintf(stderr, "BENCH_CORES=%s names no processors this process may run on\n", Cores().list.c_str());
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    const std::string hashwerte = HASHWERTE;
    const fs::path folder = root / "command-line";
    const std::string here = folder.string();
    constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;
    std::printf("The command line: whole processes, medians over the rounds; ratios above 1: hashwerte is faster\n");

    {
        const auto names = MakeFiles(folder, 1000, MiB);
        {
            std::ofstream list(folder / "list.md5");
            for (const std::string& name : names)
                list << "00000000000000000000000000000000  " << name << '\n';
        }
        CommandSeconds(Joined({"md5sum"}, names), here);
        CommandSeconds(Joined({"md5sum"}, names), here);
        {
            // The checksum file of the -c case, written by md5sum itself.
            Command write = {"sh", "-c", "md5sum f* > list.md5"};
            CommandSeconds(write, here);
        }
        const double bytes = 1000.0 * MiB;
        BothWays("1,000 x 1 MiB MD5", Joined({hashwerte}, names),
                 {{"md5sum", Joined({"md5sum"}, names)}, {"md5deep -j2", Joined({"md5deep", "-j2"}, names)}}, here, 5,
                 bytes);
        BothWays("1,000 x 1 MiB SHA-256", Joined({hashwerte, "-a", "sha256"}, names),
                 {{"sha256sum", Joined({"sha256sum"}, names)}}, here, 3, bytes);
        BothWays("-c of 1,000 lines over them", {hashwerte, "-c", "--quiet", "list.md5"},
                 {{"md5sum -c", {"md5sum", "-c", "--quiet", "list.md5"}}}, here, 5, bytes);
        BothWays("one 1 MiB file, the whole process", {hashwerte, "f0"}, {{"md5sum", {"md5sum", "f0"}}}, here, 41,
                 MiB);
    }
    {
        const auto names = MakeFiles(folder, 16, 128 * MiB);
        CommandSeconds(Joined({"md5sum"}, names), here);
        BothWays("16 x 128 MiB MD5", Joined({hashwerte}, names), {{"md5sum", Joined({"md5sum"}, names)}}, here, 3,
                 16.0 * 128 * MiB);
    }
    {
        const auto names = MakeFiles(folder, 20000, 4 * KiB);
        CommandSeconds(Joined({"md5sum"}, names), here);
        BothWays("20,000 x 4 KiB MD5", Joined({hashwerte}, names), {{"md5sum", Joined({"md5sum"}, names)}}, here, 5,
                 20000.0 * 4 * KiB);
    }
    {
        const auto names = MakeFiles(folder, 1, 2048 * MiB);
        CommandSeconds(Joined({"md5sum"}, names), here);
        BothWays("1 x 2 GiB MD5", Joined({hashwerte}, names), {{"md5sum", Joined({"md5sum"}, names)}}, here, 3,
                 2048.0 * MiB);
    }
    {
        // 200,000 small files in 200 folders, walked by -r.
        fs::remove_all(folder);
        std::size_t nameBytes = 0;
        for (int d = 0; d < 200; ++d) {
            std::string folderName = "d";
            folderName += std::to_string(d);
            const fs::path sub = folder / "tree" / folderName;
            fs::create_directories(sub);
            for (int f = 0; f < 1000; ++f) {
                std::string name = "f";
                name += std::to_string(f);
                std::ofstream(sub / name) << d << ' ' << f;
                nameBytes += std::string_view("tree/d/").size() + std::to_string(d).size() + name.size();
            }
        }
        ::sync();
        CommandSeconds({hashwerte, "-r", "tree"}, here);
        Compare("-r over 200,000 small files", {hashwerte, "-r", "tree"},
                {{"find | xargs md5sum", {"sh", "-c", "find tree -type f -print0 | sort -z | xargs -0 md5sum"}}},
                here, 3, 0);
        std::printf("%-34s peak RSS %.1f MiB (the names: %.1f MiB; one small file: %.1f MiB)\n",
                    "-r over 200,000 small files", PeakMiB({hashwerte, "-r", "tree"}, here, root / "peak"),
                    static_cast<double>(nameBytes) / MiB, PeakMiB({hashwerte, "tree/d0/f0"}, here, root / "peak"));
    }
    fs::remove_all(folder);
    return 0;
}
