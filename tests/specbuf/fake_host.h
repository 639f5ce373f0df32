// A small fake host for the special-buffer filter: a frame with known
// buffers that records what the filter writes into the output image, a
// service lookup with a recording image saver and info messages, and line
// readers and writers for the settings text.  One of each is current at a
// time (the host's callbacks carry no context of their own).
#ifndef QV_TESTS_SPECBUF_FAKE_HOST_H
#define QV_TESTS_SPECBUF_FAKE_HOST_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

namespace fake {

// One rendered frame.  Byte buffers and the depth buffer are stored row by
// row; a (code, y) in `missingRows` yields a null row, as does a code the
// frame does not hold.
struct Frame {
    int32_t width = 0, height = 0;
    std::map<int32_t, std::vector<uint8_t>> bytes;
    std::vector<float> depth;  // empty: no depth buffer
    std::set<std::pair<int32_t, int32_t>> missingRows;

    // The output image and how often each pixel was written.
    std::vector<uint8_t> rgb;  // 3 per pixel
    std::vector<uint8_t> alpha;
    std::vector<int> rgbWrites, alphaWrites;
    int floatRowFetches = 0;
    int outOfRange = 0;  // requests or writes outside the frame

    Frame(int32_t w, int32_t h);
    // Fills the rendered colour and alpha with distinct, known values.
    void fillRendered();
    void setBytes(int32_t code, std::vector<uint8_t> values);
    size_t at(int32_t x, int32_t y) const { return size_t(y) * size_t(width) + size_t(x); }
    int totalRgbWrites() const;
    int totalAlphaWrites() const;
    // Makes this frame current and returns the host's record for it.
    FilterAccess access();
};

// The service lookup and what it hands out.
struct Host {
    bool offerSaver = true, offerInfo = true;
    bool offerPanels = false;  // hands out the fake panel services of fake_panels.h
    bool createSaverFails = false;
    int stopAtRow = -1;  // writeRow returns nonzero on this row

    std::vector<std::string> lookups;
    std::vector<int32_t> lookupModes;
    std::vector<std::string> errors;         // "LINE1 / LINE2"
    std::vector<std::string> saverCalls;     // in order: target, begin, row, end, destroy
    std::vector<std::vector<uint8_t>> rows;  // copies of the rows written
    std::vector<bool> nullRows;
    int otherLookupCalls = 0;
    GlobalLookup createdWith = nullptr;
    int32_t imageWidth = 0;

    // Makes this host current.
    void install();
};

// The lookup function of the current host, and a second one that serves the
// same host, to tell which lookup a caller kept.
void *QV_CALL lookup(const char *name, int32_t mode);
void *QV_CALL otherLookup(const char *name, int32_t mode);

// Settings text transport over a list of lines.
struct Reader {
    std::vector<std::string> lines;
    size_t next = 0;
    int calls = 0;
    LoadState state(int32_t mode = STATE_MODE_TEXT);
};
struct Writer {
    std::vector<std::string> lines;
    SaveState state(int32_t mode = STATE_MODE_TEXT);
};

}  // namespace fake

#endif
