// Per-frame work of the special-buffer filter against the fake host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "specbuf/filter.h"
#include "specbuf/host_lookup.h"
#include "tests/specbuf/fake_host.h"

namespace {

using specbuf::depthCeiling;
using specbuf::depthToByte;
using specbuf::neededBuffers;
using specbuf::processFrame;

// Checks the filter's depth scaling, its choice of source buffer and its routing of grey values to
// a file, to alpha or to colour. The fixture installs a fake host and fills a small frame; run()
// then hands processFrame an instance and the frame's access table. Results are read back from two
// places: the frame, which counts writes per pixel, and the host, which logs saver calls and keeps
// the rows it was given. Later tests take away rows, columns, the depth buffer or the saver, and
// check what is still written. The host lookup must be stored before processFrame runs, which
// SetUp does.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity counts as background like any depth from 66600 up, while minus infinity takes the
// negative path.
const float kInf = std::numeric_limits<float>::infinity();

SpecialBufferInstance instance(int32_t buffer, int32_t destination, int32_t invert = 0) {
    // Static because the instance keeps only a pointer to the name, which must outlive this call.
    // All instances made here share the one buffer.
    static char name[SB_NAME_BUFFER] = "frame.tga";
    return SpecialBufferInstance{buffer, destination, invert, SB_FORMAT_TARGA, name};
}

// A host with a saver and a 4 x 2 frame: rendered colour and alpha, shading
// bytes, and depth with a ceiling of 100 (background, NaN and 0 included).
class SpecbufFrame : public ::testing::Test {
  protected:
    fake::Host host;
    fake::Frame frame{4, 2};
    const std::vector<uint8_t> shading = {0, 10, 128, 255, 1, 254, 77, 200};
    const std::vector<float> depth = {0.0f, 50.0f, 100.0f, 66600.0f, 25.0f, kNaN, 99.9f, 70000.0f};
    // Expected bytes for the depths above, truncated and not rounded: 50 gives 127.5 and so 127,
    // 25 gives 63.75 and so 63, 99.9 gives 254. NaN and the two background values give 255.
    const std::vector<uint8_t> depthBytes = {0, 127, 255, 255, 63, 255, 254, 255};

    void SetUp() override {
        host.install();
        // The filter finds the saver through this stored lookup. Tests that install another host
        // leave it as it is.
        specbuf::storeHostLookup(fake::lookup);
        frame.fillRendered();
        frame.setBytes(BUF_SHADING, shading);
        frame.depth = depth;
    }

    // Takes the instance by value, so a test can pass a temporary. The range check after each run
    // catches a stray access even when the pixels come out right.
    void run(SpecialBufferInstance inst) {
        FilterAccess access = frame.access();
        processFrame(&inst, &access);
        EXPECT_EQ(0, frame.outOfRange) << "the filter reached outside the frame";
    }

    uint8_t rendered(int32_t code, size_t i) const { return frame.bytes.at(code)[i]; }

    // The output colour is the rendered colour, each pixel written once.
    void expectColourCopied() const {
        // The write count is checked as well as the value, since a pixel written twice with the
        // same colour would otherwise pass.
        for (size_t i = 0; i < frame.rgbWrites.size(); ++i) {
            ASSERT_EQ(1, frame.rgbWrites[i]) << "pixel " << i;
            ASSERT_EQ(rendered(BUF_RED, i), frame.rgb[3 * i]);
            ASSERT_EQ(rendered(BUF_GREEN, i), frame.rgb[3 * i + 1]);
            ASSERT_EQ(rendered(BUF_BLUE, i), frame.rgb[3 * i + 2]);
        }
    }

    // The log expected for a file of which the given number of rows was delivered. The begin line
    // has the full frame height even when fewer rows follow, and end and destroy come after the
    // last row in either case.
    std::vector<std::string> fileCalls(int rows) const {
        std::vector<std::string> calls = {
            "target frame.tga Targa 1",
            "begin " + std::to_string(frame.width) + "x" + std::to_string(frame.height) + " 0"};
        for (int y = 0; y < rows; ++y)
            calls.push_back("row " + std::to_string(y) + " 0");
        calls.push_back("end 0");
        calls.push_back("destroy");
        return calls;
    }

    // Joins the saved rows top to bottom, so that they compare directly with the flat grey arrays.
    std::vector<uint8_t> fileBytes() const {
        std::vector<uint8_t> all;
        for (const auto &row : host.rows)
            all.insert(all.end(), row.begin(), row.end());
        return all;
    }
};

// The expected bit is the buffer code modulo 32: 9 gives 1 << 9 = 512, 35 wraps to bit 3 and gives
// 8, and -1 lands on bit 31. The destination adds no bits for the rendered colour or alpha.
TEST(SpecbufMask, NeededBuffersIsTheSourceBitOnly) {
    const struct {
        int32_t buffer;
        uint32_t mask;
    } cases[] = {{0, 1u},   {9, 512u}, {10, 1024u}, {11, 2048u},      {12, 4096u},
                 {7, 128u}, {35, 8u},  {32, 1u},    {-1, 0x80000000u}};
    for (const auto &c : cases) {
        SpecialBufferInstance inst = instance(c.buffer, 0);
        EXPECT_EQ(c.mask, neededBuffers(&inst)) << "buffer " << c.buffer;
    }
}

// The expected value is v * 255 / ceiling cut to an integer, and 255 once v reaches the ceiling or
// is NaN. For negatives, -100 under 100 scales to -255, whose low eight bits are 1, and -0.2 under
// 100 scales to -0.51, which truncates to 0.
TEST(SpecbufDepth, DepthToByteScalesBelowTheCeilingOnly) {
    const struct {
        float v, ceiling;
        int expected;
    } cases[] = {
        {0.0f, 100.0f, 0},
        {100.0f, 100.0f, 255},
        {99.9f, 100.0f, 254},
        {50.0f, 100.0f, 127},
        {200.0f, 100.0f, 255},
        {66600.0f, 100.0f, 255},
        {kNaN, 100.0f, 255},
        {kInf, 100.0f, 255},
        {5.0f, 0.0f, 255},
        {0.0f, 0.0f, 255},
        // Negative depth with no ceiling: no division by zero, no scale.
        {-1.0f, 0.0f, 255},
        {-kInf, 0.0f, 255},
        // Negative depth below a positive ceiling: low eight bits of the
        // truncated value.
        {-0.2f, 100.0f, 0},
        {-1.0f, 255.0f, 255},
        {-100.0f, 100.0f, 1},
        {-kInf, 1.0f, 0},
        {-3e38f, 1e-30f, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expected, depthToByte(c.v, c.ceiling)) << c.v << " under " << c.ceiling;
}

// The fetch counts are part of the check: two rows cost three fetches, and a missing row 0 costs
// one. Row 0 thus decides whether there is a scan at all, while a gap further down only loses that
// row's depths. A result of 0 means no usable depth was found.
TEST(SpecbufDepth, CeilingIsTheDeepestDepthBelowTheBackground) {
    const struct {
        const char *what;
        std::vector<float> depth;  // 2 x 2
        std::vector<int32_t> missingRows;
        float ceiling;
        int rowsFetched;
    } cases[] = {
        {"mixed", {10.0f, 300.0f, 66600.0f, kNaN}, {}, 300.0f, 3},
        {"just below the background", {66599.99f, 66600.0f, 1e9f, 3.0f}, {}, 66599.99f, 3},
        {"all background", {66600.0f, 70000.0f, kInf, 66600.0f}, {}, 0.0f, 3},
        {"all at or below 0", {0.0f, -5.0f, -0.0f, -kInf}, {}, 0.0f, 3},
        {"first row missing: nothing scanned", {1.0f, 2.0f, 3.0f, 4.0f}, {0}, 0.0f, 1},
        {"later row missing: skipped", {10.0f, 40.0f, 500.0f, 600.0f}, {1}, 40.0f, 3},
        {"no depth buffer", {}, {}, 0.0f, 1},
    };
    for (const auto &c : cases) {
        fake::Frame frame(2, 2);
        frame.depth = c.depth;
        for (int32_t y : c.missingRows)
            frame.missingRows.insert({BUF_DEPTH, y});
        FilterAccess access = frame.access();
        EXPECT_EQ(c.ceiling, depthCeiling(&access)) << c.what;
        EXPECT_EQ(c.rowsFetched, frame.floatRowFetches) << c.what;
        EXPECT_EQ(0, frame.outOfRange) << c.what;
    }
    // With no rows, not even row 0 may be asked for, hence zero fetches here against one for a
    // missing buffer.
    fake::Frame empty(3, 0);
    empty.depth = {};
    FilterAccess access = empty.access();
    EXPECT_EQ(0.0f, depthCeiling(&access));
    EXPECT_EQ(0, empty.floatRowFetches);
}

// Which bytes reach which destination, and where the invert flag applies.
struct RouteCase {
    int32_t buffer, destination, invert;
    // The first flag picks the expected grey source, the second says whether the result comes out
    // inverted. The second differs from invert wherever the flag is set but must have no effect.
    bool depthSource, inverted;
};

class SpecbufRoute : public SpecbufFrame, public ::testing::WithParamInterface<RouteCase> {};

// Builds the expected grey values from the case, runs the filter once and checks both outputs: the
// destination must hold the values, and the others must be copied, untouched or without saver
// calls, as the destination demands.
TEST_P(SpecbufRoute, GreyValuesGoWhereTheDestinationSays) {
    const RouteCase &c = GetParam();
    run(instance(c.buffer, c.destination, c.invert));
    // A copy, because the inversion below changes it in place and the shared fixture arrays must
    // keep their values.
    std::vector<uint8_t> grey = c.depthSource ? depthBytes : shading;
    if (c.inverted)
        for (uint8_t &g : grey)
            g = uint8_t(255 - g);

    switch (c.destination) {
    case SB_DEST_FILE:
        expectColourCopied();
        for (size_t i = 0; i < frame.alpha.size(); ++i) {
            ASSERT_EQ(1, frame.alphaWrites[i]);
            ASSERT_EQ(rendered(BUF_ALPHA, i), frame.alpha[i]);
        }
        // Comparing the whole log checks the order too: target, begin, the rows from 0 up, end,
        // destroy.
        EXPECT_EQ(fileCalls(frame.height), host.saverCalls);
        EXPECT_EQ(grey, fileBytes());
        EXPECT_EQ(fake::lookup, host.createdWith);
        break;
    case SB_DEST_RGB:
        EXPECT_EQ(0, frame.totalAlphaWrites()) << "colour destination writes no alpha";
        for (size_t i = 0; i < grey.size(); ++i) {
            ASSERT_EQ(1, frame.rgbWrites[i]);
            ASSERT_EQ(grey[i], frame.rgb[3 * i]) << "pixel " << i;
            ASSERT_EQ(grey[i], frame.rgb[3 * i + 1]);
            ASSERT_EQ(grey[i], frame.rgb[3 * i + 2]);
        }
        EXPECT_TRUE(host.saverCalls.empty());
        break;
    default:  // alpha; only destination 1 copies the colour through
        // The out-of-list destinations 5 and -1 also land here: they fill alpha but leave the
        // colour unwritten.
        if (c.destination == SB_DEST_ALPHA)
            expectColourCopied();
        else
            EXPECT_EQ(0, frame.totalRgbWrites());
        for (size_t i = 0; i < grey.size(); ++i) {
            ASSERT_EQ(1, frame.alphaWrites[i]) << "pixel " << i;
            ASSERT_EQ(grey[i], frame.alpha[i]) << "pixel " << i;
        }
        EXPECT_TRUE(host.saverCalls.empty());
        break;
    }
}

// The case with invert 5 shows that the flag need not be exactly 1. Depth sent to the image has
// cases with invert set and expects no inversion, and so does shading sent to the file.
INSTANTIATE_TEST_SUITE_P(
    InvertTable, SpecbufRoute,
    ::testing::Values(
        // The file inverts depth only; the output image inverts the byte buffers only.
        RouteCase{BUF_SHADING, SB_DEST_FILE, 0, false, false},
        RouteCase{BUF_SHADING, SB_DEST_FILE, 1, false, false},
        RouteCase{BUF_DEPTH, SB_DEST_FILE, 0, true, false}, RouteCase{BUF_DEPTH, SB_DEST_FILE, 1, true, true},
        RouteCase{BUF_SHADING, SB_DEST_ALPHA, 0, false, false},
        RouteCase{BUF_SHADING, SB_DEST_ALPHA, 5, false, true},
        RouteCase{BUF_DEPTH, SB_DEST_ALPHA, 1, true, false},
        RouteCase{BUF_SHADING, SB_DEST_RGB, 1, false, true},
        RouteCase{BUF_DEPTH, SB_DEST_RGB, 0, true, false}, RouteCase{BUF_DEPTH, SB_DEST_RGB, 1, true, false},
        RouteCase{BUF_SHADING, 5, 0, false, false}, RouteCase{BUF_DEPTH, -1, 1, true, false}));

TEST_F(SpecbufFrame, FileAndImageScaleEveryDepthAlike) {
    // The file converts whole rows, the image pixel by pixel: both must give
    // depthToByte of each value, negative and odd values included.
    const std::vector<float> values = {0.0f,     -0.0f,   1e-30f, 0.5f,     1.2f,  2.5f,  2.4999f,
                                       66600.0f, kNaN,    kInf,   -kInf,    -0.2f, -1.0f, -100.0f,
                                       -3e38f,   -1e-40f, 1e38f,  70000.0f, 2.0f,  0.01f};
    // Ten columns by two rows hold the 20 values, so value i is at row i / 10, column i % 10.
    fake::Frame f(10, 2);
    f.fillRendered();
    f.depth = values;
    // This is the largest listed value below 66600, so it must equal the ceiling the filter finds.
    // Adding a larger one to the list, such as 3, means changing it here.
    const float ceiling = 2.5f;  // small, so that negative depths wrap
    // Shows that the wrap really happens: -1 * 255 / 2.5 = -102, and 256 - 102 = 154.
    ASSERT_EQ(154, depthToByte(-1.0f, ceiling));
    for (int32_t invert : {0, 1}) {
        // A new host for each pass starts with no saved rows, so the row count below covers one
        // file only.
        fake::Host h;
        h.install();
        SpecialBufferInstance inst = instance(BUF_DEPTH, SB_DEST_FILE, invert);
        FilterAccess access = f.access();
        processFrame(&inst, &access);
        // The second run reuses the frame. It overwrites the rendered alpha that the file run
        // copied, so f.alpha holds the scaled depth when it is checked.
        inst.destination = SB_DEST_ALPHA;
        processFrame(&inst, &access);
        ASSERT_EQ(2u, h.rows.size());
        for (size_t i = 0; i < values.size(); ++i) {
            uint8_t expected = depthToByte(values[i], ceiling);
            // Only the file side follows invert; the alpha check below expects the plain byte in
            // both passes.
            EXPECT_EQ(invert ? 255 - expected : expected, h.rows[i / 10][i % 10]) << values[i];
            EXPECT_EQ(expected, f.alpha[i]) << values[i];
        }
    }
}

TEST_F(SpecbufFrame, EmptyFrameWritesNoPixelButStillAnEmptyFile) {
    for (int32_t buffer : {BUF_SHADING, BUF_DEPTH}) {
        // A negative width is nonsense from the host, and must not crash.
        for (auto size : {std::pair<int32_t, int32_t>{0, 3}, {3, 0}, {-2, 2}}) {
            fake::Host empty;
            empty.install();
            fake::Frame f(size.first, size.second);
            f.fillRendered();
            // No pixels means no shading bytes, so reading even one would be out of range.
            f.setBytes(BUF_SHADING, {});
            SpecialBufferInstance inst = instance(buffer, SB_DEST_FILE);
            FilterAccess access = f.access();
            processFrame(&inst, &access);
            // The saver is told the size as the host gave it, so the -2 by 2 frame is expected to
            // begin as "-2x2".
            std::string begin =
                "begin " + std::to_string(size.first) + "x" + std::to_string(size.second) + " 0";
            std::vector<std::string> calls = {"target frame.tga Targa 1", begin};
            // A frame without columns still has its rows.
            for (int32_t y = 0; y < size.second; ++y)
                calls.push_back("row " + std::to_string(y) + " 0");
            calls.insert(calls.end(), {"end 0", "destroy"});
            EXPECT_EQ(calls, empty.saverCalls) << "buffer " << buffer;
            // Both totals are counts and cannot be negative, so a sum of 0 means that neither
            // output was written.
            EXPECT_EQ(0, f.totalRgbWrites() + f.totalAlphaWrites());
            // The image destinations reuse the instance and frame; the totals must stay 0 through
            // them as well.
            for (int32_t dest : {SB_DEST_ALPHA, SB_DEST_RGB}) {
                inst.destination = dest;
                processFrame(&inst, &access);
                EXPECT_EQ(0, f.totalRgbWrites() + f.totalAlphaWrites());
            }
            EXPECT_EQ(0, f.outOfRange);
        }
    }
}

// The log must hold row 0, the one the saver stopped on, and no row 1. End and destroy are still
// expected, so stopping early does not skip the closing calls.
TEST_F(SpecbufFrame, SaverStoppingOnRowZeroEndsTheImage) {
    for (int32_t buffer : {BUF_SHADING, BUF_DEPTH}) {
        // Both buffers run against the fixture's one host, so the log is emptied before each.
        host.saverCalls.clear();
        host.stopAtRow = 0;
        run(instance(buffer, SB_DEST_FILE));
        EXPECT_EQ(fileCalls(1), host.saverCalls) << "buffer " << buffer;
    }
}

TEST_F(SpecbufFrame, NoSaverMeansNoFileOverAnUnchangedImage) {
    for (bool saverMissing : {true, false}) {
        for (int32_t buffer : {BUF_SHADING, BUF_DEPTH}) {
            fake::Host h;
            // The two passes lose the saver in different ways: in the first it is not offered at
            // all, in the second it is offered but creating one fails.
            h.offerSaver = !saverMissing;
            h.createSaverFails = !saverMissing;
            h.install();
            fake::Frame f(4, 2);
            f.fillRendered();
            f.setBytes(BUF_SHADING, shading);
            f.depth = depth;
            // Invert is set to show that it does not leak into the image when the file is given
            // up.
            SpecialBufferInstance inst = instance(buffer, SB_DEST_FILE, 1);
            FilterAccess access = f.access();
            processFrame(&inst, &access);
            EXPECT_TRUE(h.saverCalls.empty());
            EXPECT_TRUE(h.errors.empty()) << "nothing is reported";
            for (size_t i = 0; i < f.alpha.size(); ++i) {
                ASSERT_EQ(f.bytes[BUF_RED][i], f.rgb[3 * i]);
                ASSERT_EQ(f.bytes[BUF_ALPHA][i], f.alpha[i]);
            }
        }
    }
}

// The two outputs treat a gap differently. The file must keep its row count, so the saver gets a
// null row; the image has nothing to put there and leaves those pixels unwritten.
TEST_F(SpecbufFrame, MissingByteRowsGoToTheSaverAsNullAndAreSkippedInTheImage) {
    frame.missingRows.insert({BUF_SHADING, 1});
    run(instance(BUF_SHADING, SB_DEST_FILE));
    EXPECT_EQ(fileCalls(2), host.saverCalls);
    EXPECT_EQ((std::vector<bool>{false, true}), host.nullRows);

    for (int32_t dest : {SB_DEST_ALPHA, SB_DEST_RGB}) {
        fake::Frame f(4, 2);
        f.fillRendered();
        f.setBytes(BUF_SHADING, shading);
        // Here the first row is missing, so the pixels written are 4 to 7; this also shows that a
        // gap does not end the loop.
        f.missingRows.insert({BUF_SHADING, 0});
        SpecialBufferInstance inst = instance(BUF_SHADING, dest, 1);
        FilterAccess access = f.access();
        processFrame(&inst, &access);
        const std::vector<int> &writes = dest == SB_DEST_RGB ? f.rgbWrites : f.alphaWrites;
        EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}), writes) << "destination " << dest;
        // Pixel 4 is the first of row 1: its shading is 1, inverted 254.
        EXPECT_EQ(255 - shading[4], dest == SB_DEST_RGB ? f.rgb[3 * 4] : f.alpha[4]);
    }
}

TEST_F(SpecbufFrame, MissingDepthRowsNeitherCrashNorShiftTheScale) {
    // Row 1 is missing: the ceiling comes from row 0 (100); the file gets a
    // background row (255, or 0 inverted); the image leaves the row alone.
    frame.missingRows.insert({BUF_DEPTH, 1});
    for (int32_t invert : {0, 1}) {
        // Log and rows pile up in the shared host, so both are emptied for each invert value.
        host.saverCalls.clear();
        host.rows.clear();
        run(instance(BUF_DEPTH, SB_DEST_FILE, invert));
        ASSERT_EQ(2u, host.rows.size());
        std::vector<uint8_t> row0(depthBytes.begin(), depthBytes.begin() + 4);
        std::vector<uint8_t> row1(4, 255);
        if (invert) {
            for (uint8_t &g : row0)
                g = uint8_t(255 - g);
            // The filled row is inverted like real depth, so background stays the far end of the
            // scale: 255 becomes 0.
            row1.assign(4, 0);
        }
        EXPECT_EQ(row0, host.rows[0]) << "invert " << invert;
        EXPECT_EQ(row1, host.rows[1]) << "invert " << invert;
    }
    for (int32_t dest : {SB_DEST_ALPHA, SB_DEST_RGB}) {
        fake::Frame f(4, 2);
        f.fillRendered();
        // The 500s sit in the missing row and must not count. With a ceiling of 40, depth 20 gives
        // 127; had 500 been taken as the ceiling, it would give 10.
        f.depth = {10.0f, 20.0f, 40.0f, 0.0f, 500.0f, 500.0f, 500.0f, 500.0f};
        f.missingRows.insert({BUF_DEPTH, 1});
        SpecialBufferInstance inst = instance(BUF_DEPTH, dest);
        FilterAccess access = f.access();
        processFrame(&inst, &access);
        const std::vector<int> &writes = dest == SB_DEST_RGB ? f.rgbWrites : f.alphaWrites;
        EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0}), writes) << "destination " << dest;
        EXPECT_EQ(127, dest == SB_DEST_RGB ? f.rgb[3 * 1] : f.alpha[1]) << "20 under a ceiling of 40";
    }
    // No depth buffer at all: the file is all background.
    fake::Frame f(4, 2);
    f.fillRendered();
    // Only the rows are emptied, because the check below looks at nothing else in the host.
    host.rows.clear();
    SpecialBufferInstance inst = instance(BUF_DEPTH, SB_DEST_FILE);
    FilterAccess access = f.access();
    processFrame(&inst, &access);
    EXPECT_EQ((std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(4, 255), std::vector<uint8_t>(4, 255)}),
              host.rows);
}

// Each row lacks a single channel, blue in row 0 and alpha in row 1, yet neither colour nor alpha
// is written anywhere. A rendered row is copied only when all four channels are there.
TEST_F(SpecbufFrame, MissingRenderedRowsAreNotCopied) {
    frame.missingRows.insert({BUF_BLUE, 0});
    frame.missingRows.insert({BUF_ALPHA, 1});
    run(instance(BUF_SHADING, SB_DEST_FILE));
    EXPECT_EQ(0, frame.totalRgbWrites() + frame.totalAlphaWrites());
    EXPECT_EQ(fileCalls(2), host.saverCalls) << "the file is written all the same";
}

}  // namespace
