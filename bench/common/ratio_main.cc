// Runs every registered Google Benchmark, then prints one ratio line per
// registered comparison (see ratio.h).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/common/ratio.h"

namespace qv_bench {
namespace {

std::vector<RatioSpec> &ratios() {
    static std::vector<RatioSpec> list;
    return list;
}

// Keeps the console output and remembers the real time per benchmark: the
// fastest of its repetitions, the one the machine disturbed least.  Run with
// repetitions in random interleaving, ours and the peer's take turns, so that
// a slower spell of the machine does not fall on one of them only.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    // Plain output: colour codes would end up in front of the ratio lines.
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    std::map<std::string, double> nsPerIteration;

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                double ns = run.GetAdjustedRealTime() * timeUnitToNs(run.time_unit);
                auto known = nsPerIteration.find(run.benchmark_name());
                if (known == nsPerIteration.end() || ns < known->second)
                    nsPerIteration[run.benchmark_name()] = ns;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    static double timeUnitToNs(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1.0;
        }
    }
};

}  // namespace

int registerRatio(const RatioSpec &spec) {
    ratios().push_back(spec);
    return 0;
}

}  // namespace qv_bench

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qv_bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    int missing = 0;
    for (const qv_bench::RatioSpec &r : qv_bench::ratios()) {
        auto ours = reporter.nsPerIteration.find(r.ours);
        auto peer = reporter.nsPerIteration.find(r.peer);
        if (ours == reporter.nsPerIteration.end() || peer == reporter.nsPerIteration.end()) {
            std::fprintf(stderr, "ratio %s: missing result for %s or %s\n", r.name, r.ours, r.peer);
            ++missing;
            continue;
        }
        // A time of 0 was not measured: no ratio can be made of it.
        if (ours->second <= 0 || peer->second <= 0) {
            std::fprintf(stderr, "ratio %s: no time measured for %s\n", r.name,
                         peer->second <= 0 ? r.peer : r.ours);
            ++missing;
            continue;
        }
        std::printf("ratio %s: %.2f (ours / %s)\n", r.name, ours->second / peer->second, r.peerLabel);
    }
    benchmark::Shutdown();
    return missing ? 1 : 0;
}
