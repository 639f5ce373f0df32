// processFrame at 1920 x 1080 for depth to file and shading to alpha, each
// measured as an overhead over the copy-through that it does anyway (the
// copy-through is part of the filter's work, not a peer).  The fake host
// hands out rows of static buffers, stores output pixels and counts and
// discards saved rows, so that the time is the filter's; each benchmark
// checks the output it made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/common/ratio.h"
#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"
#include "specbuf/filter.h"
#include "specbuf/host_lookup.h"
#include "specbuf/instance.h"

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

// The frame's buffers, filled once; plain pointers keep the callbacks cheap.
struct Buffers {
    std::vector<uint8_t> channel[4], shading, rgb, alpha;
    std::vector<float> depth;
    Buffers() : shading(kPixels), rgb(3 * kPixels), alpha(kPixels), depth(kPixels) {
        for (auto &c : channel)
            c.resize(kPixels);
        for (size_t i = 0; i < kPixels; ++i) {
            for (int c = 0; c < 4; ++c)
                channel[c][i] = uint8_t(i * (c + 3));
            shading[i] = uint8_t(i >> 3);
            // Surfaces at varied depths with background around them.
            depth[i] = (i % 7 == 0) ? 66600.0f + float(i % 100) : 1.0f + float(i % 997);
        }
    }
};
Buffers *frameBuffers;
const uint8_t *channel[4], *shadingRows;
const float *depthRows;
uint8_t *outRGB, *outAlpha;

const uint8_t *QV_CALL getLine(int32_t code, int32_t y) {
    size_t row = size_t(y) * kWidth;
    switch (code) {
    case BUF_RED:
    case BUF_GREEN:
    case BUF_BLUE:
    case BUF_ALPHA:
        return channel[code - BUF_RED] + row;
    case BUF_SHADING:
        return shadingRows + row;
    default:
        return nullptr;
    }
}

const float *QV_CALL getFloatLine(int32_t code, int32_t y) {
    return code == BUF_DEPTH ? depthRows + size_t(y) * kWidth : nullptr;
}

void QV_CALL setRGB(int32_t x, int32_t y, const uint8_t *rgb) {
    uint8_t *p = outRGB + 3 * (size_t(y) * kWidth + size_t(x));
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
}

void QV_CALL setAlpha(int32_t x, int32_t y, uint8_t a) { outAlpha[size_t(y) * kWidth + size_t(x)] = a; }

// The saver keeps one byte of each row so that the rows are really read,
// and counts them.
uint8_t rowSink;
int64_t rowsSaved;
void QV_CALL beginImage(void *, int32_t, int32_t, int32_t) {}
int32_t QV_CALL writeRow(void *, int32_t, const uint8_t *row, int32_t) {
    rowSink ^= row[kWidth / 2];
    ++rowsSaved;
    return 0;
}
void QV_CALL endImage(void *, int32_t) {}
ImageSaverObject saver = {nullptr, nullptr, beginImage, writeRow, endImage};
ImageSaverObject *QV_CALL createSaver(GlobalLookup) { return &saver; }
int32_t QV_CALL setTarget(ImageSaverObject *, const char *, const char *, int32_t) { return 0; }
void QV_CALL destroySaver(ImageSaverObject *) {}
ImageSaverFuncs saverFuncs = {createSaver, setTarget, destroySaver};

void *QV_CALL lookup(const char *name, int32_t) {
    return std::strcmp(name, QV_SERVICE_IMAGE_SAVER) == 0 ? &saverFuncs : nullptr;
}

FilterAccess frameAccess() {
    if (!frameBuffers) {
        frameBuffers = new Buffers;
        for (int c = 0; c < 4; ++c)
            channel[c] = frameBuffers->channel[c].data();
        shadingRows = frameBuffers->shading.data();
        depthRows = frameBuffers->depth.data();
        outRGB = frameBuffers->rgb.data();
        outAlpha = frameBuffers->alpha.data();
    }
    FilterAccess a{};
    a.width = kWidth;
    a.height = kHeight;
    a.getLine = getLine;
    a.getFloatLine = getFloatLine;
    a.setRGB = setRGB;
    a.setAlpha = setAlpha;
    return a;
}

// The output image holds the rendered colour (and alpha) copied through.
bool copiedThrough(bool withAlpha) {
    for (size_t i = 0; i < kPixels; ++i) {
        for (int c = 0; c < 3; ++c)
            if (outRGB[3 * i + c] != channel[c][i]) return false;
        if (withAlpha && outAlpha[i] != channel[3][i]) return false;
    }
    return true;
}

bool alphaIsShading() { return std::memcmp(outAlpha, shadingRows, kPixels) == 0; }

void runFilter(benchmark::State &state, int32_t buffer, int32_t destination) {
    specbuf::storeHostLookup(lookup);
    char name[SB_NAME_BUFFER] = "bench.tga";
    SpecialBufferInstance inst{buffer, destination, 0, SB_FORMAT_TARGA, name};
    FilterAccess access = frameAccess();
    rowsSaved = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        specbuf::processFrame(&inst, &access);
        benchmark::DoNotOptimize(outAlpha);
        benchmark::DoNotOptimize(rowSink);
        ++frames;
    }
    bool ok = destination == SB_DEST_FILE ? rowsSaved == frames * kHeight && copiedThrough(true)
                                          : copiedThrough(false) && alphaIsShading();
    if (!ok) state.SkipWithError("the filter's output is not what it should have made");
}

void runCopyThrough(benchmark::State &state, bool withAlpha) {
    FilterAccess access = frameAccess();
    for (auto _ : state) {
        specbuf::copyThrough(&access, withAlpha);
        benchmark::DoNotOptimize(outAlpha);
    }
    if (!copiedThrough(withAlpha)) state.SkipWithError("the copy-through did not copy");
}

void BM_DepthToFile(benchmark::State &state) { runFilter(state, BUF_DEPTH, SB_DEST_FILE); }
void BM_ShadingToAlpha(benchmark::State &state) { runFilter(state, BUF_SHADING, SB_DEST_ALPHA); }
void BM_CopyThroughWithAlpha(benchmark::State &state) { runCopyThrough(state, true); }
void BM_CopyThroughColour(benchmark::State &state) { runCopyThrough(state, false); }

BENCHMARK(BM_DepthToFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyThroughWithAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShadingToAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyThroughColour)->Unit(benchmark::kMillisecond);

}  // namespace

// Overheads, not comparisons with a peer: depth to file copies colour and
// alpha through, shading to alpha copies the colour only, and each is timed
// against that copy-through alone.
QV_RATIO("specbuf depth to file, overhead over its copy-through", "BM_DepthToFile", "BM_CopyThroughWithAlpha",
         "the copy-through alone");
QV_RATIO("specbuf shading to alpha, overhead over its copy-through", "BM_ShadingToAlpha",
         "BM_CopyThroughColour", "the copy-through alone");
