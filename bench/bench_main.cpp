#include "bench_cases.h"
#include "ratio_reporter.h"

#include "hash/hashunits.h"

int main(int argc, char** argv)
{
    StartHashUnits();
    RegisterMD5Cases();
    RegisterMD5LaneCases();
    RegisterSHACases();
    RegisterFastChecksumCases();
    RegisterModernCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    RemoveFastChecksumFiles();
    benchmark::Shutdown();
    return 0;
}
