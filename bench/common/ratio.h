// Ratio reporting for the benchmarks: each comparison pairs one of our
// benchmarks with a peer benchmark and prints
//     ratio NAME: X.XX (ours / PEER)
// after all benchmarks have run; lower means faster for us.
//
// Native benchmarks use Google Benchmark and link qv_bench_main, which
// replaces BENCHMARK_MAIN; declare comparisons at file scope with
//     QV_RATIO("tree find", "BM_TreeFind", "BM_SetFind", "std::set");
// where the names are the registered benchmark names (with arguments, if any).
#ifndef QV_BENCH_RATIO_H
#define QV_BENCH_RATIO_H

namespace qv_bench {

struct RatioSpec {
    const char *name;
    const char *ours;
    const char *peer;
    const char *peerLabel;
};

// Registers a comparison; returns a dummy so that it can run at static init.
int registerRatio(const RatioSpec &spec);

}  // namespace qv_bench

#define QV_RATIO_CAT2(a, b) a##b
#define QV_RATIO_CAT(a, b) QV_RATIO_CAT2(a, b)
#define QV_RATIO(name, ours, peer, label)                \
    static const int QV_RATIO_CAT(qv_ratio_, __LINE__) = \
        ::qv_bench::registerRatio({(name), (ours), (peer), (label)})

#endif
