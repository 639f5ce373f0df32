// Timing for benchmarks that must run under Wine (no Google Benchmark on the
// Windows target): a warm-up, many timed repetitions, the median, and a
// ratio line against a peer measured in the same process and run.
#ifndef QV_BENCH_WIN_TIMING_H
#define QV_BENCH_WIN_TIMING_H

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qv_bench {

// Median nanoseconds of one call of `body` over `reps` timed batches of
// `batch` calls each, after one untimed batch.
template <class Body>
double medianNs(Body body, int reps = 31, int batch = 100) {
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    for (int i = 0; i < batch; ++i)
        body();
    std::vector<double> samples;
    samples.reserve(reps);
    for (int r = 0; r < reps; ++r) {
        QueryPerformanceCounter(&t0);
        for (int i = 0; i < batch; ++i)
            body();
        QueryPerformanceCounter(&t1);
        samples.push_back(double(t1.QuadPart - t0.QuadPart) * 1e9 / double(freq.QuadPart) / batch);
    }
    std::nth_element(samples.begin(), samples.begin() + reps / 2, samples.end());
    return samples[reps / 2];
}

// Prints the ratio line; false, with a message on standard error, when a
// time is 0 (nothing was measured, so no ratio can be made of it).
inline bool printRatio(const char *name, double oursNs, double peerNs, const char *peerLabel) {
    if (oursNs <= 0 || peerNs <= 0) {
        std::fprintf(stderr, "ratio %s: no time measured for %s\n", name, peerNs <= 0 ? peerLabel : "ours");
        return false;
    }
    std::printf("ratio %s: %.2f (ours / %s)\n", name, oursNs / peerNs, peerLabel);
    std::fflush(stdout);
    return true;
}

// A benchmark's check of what it computed; false, with a message on
// standard error, when it does not hold.
inline bool checkResult(const char *name, bool holds, const char *what) {
    if (!holds) std::fprintf(stderr, "benchmark %s: %s\n", name, what);
    return holds;
}

}  // namespace qv_bench

#endif
