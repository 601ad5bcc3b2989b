// The benchmarks' main: Google Benchmark's own, with the console output followed by the
// table of whole-event ratios (RatioReporter).
#include <benchmark/benchmark.h>

#include "bench/internal/ratio_reporter.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    orva::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
