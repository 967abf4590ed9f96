#pragma once

// Prints, after the usual table, one line per case: ours' and the peer's
// speed in MB/s (10^6 bytes) and the ratio of ours to the peer, each the
// median over the case's alternating rounds (compare.h); a ratio above 1.0
// means ours is faster.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type == Run::RT_Aggregate || run.counters.count("ratio") == 0)
                continue;
            lines_.push_back({run.run_name.function_name, run.counters.at("ours_MB/s").value,
                              run.counters.at("peer_MB/s").value, run.counters.at("ratio").value});
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %10s %10s %8s\n", "case: ours vs peer", "ours MB/s", "peer MB/s", "ratio");
        for (const auto& line : lines_)
            std::printf("%-44s %10.1f %10.1f %8.3f\n", line.name.c_str(), line.ours, line.peer, line.ratio);
        std::fflush(stdout);
    }

private:
    struct Line {
        std::string name;
        double ours;
        double peer;
        double ratio;
    };
    std::vector<Line> lines_;
};
