#pragma once

// Prints, after the usual table, how fast our code runs against each peer that
// was measured beside it. Benchmarks are named "<case>/ours" and
// "<case>/<peer>" (Google Benchmark may append the same options to both); the
// ratio is ours' bytes per second over the peer's, so 1.0 means as fast and
// above 1.0 faster. Speeds are printed in MB/s (10^6 bytes).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the mean, which is reported after the single runs,
        // stands for the case; without, the one run.
        for (const auto& run : runs) {
            if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
                continue;
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end())
                speeds_[run.run_name.str()] = it->second.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-40s %10s %14s\n", "case: ours / peer", "ratio", "ours MB/s");
        for (const auto& [name, speed] : speeds_) {
            const auto slash = name.find("/ours");
            if (slash == std::string::npos)
                continue;
            const std::string group = name.substr(0, slash);
            const std::string suffix = name.substr(slash + 5); // argument parts after "/ours"
            for (const auto& [peerName, peerSpeed] : speeds_) {
                if (peerName == name || peerName.rfind(group + "/", 0) != 0 || peerSpeed <= 0)
                    continue;
                if (peerName.size() < suffix.size() || peerName.compare(peerName.size() - suffix.size(), suffix.size(), suffix) != 0)
                    continue;
                const std::string peer = peerName.substr(group.size() + 1, peerName.size() - group.size() - 1 - suffix.size());
                std::printf("%-40s %10.3f %14.1f\n", (group + ": ours / " + peer).c_str(), speed / peerSpeed, speed / 1e6);
            }
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> speeds_;
};
