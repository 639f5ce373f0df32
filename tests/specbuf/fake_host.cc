// The fake host of the special-buffer tests.
#include "tests/specbuf/fake_host.h"

#include "tests/specbuf/fake_panels.h"

#include <algorithm>
#include <cstring>

namespace fake {
namespace {

// Both pointers are borrowed, and the callbacks below use them unchecked. A test has to call
// access() on a frame and install() on a host first, and keep both alive for as long as the filter
// may call back.
Frame *currentFrame = nullptr;
Host *currentHost = nullptr;

bool inFrame(int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < currentFrame->width && y < currentFrame->height;
}

bool rowInFrame(int32_t y) { return y >= 0 && y < currentFrame->height; }

// A row outside the frame counts as a wrong request. A buffer the frame does not hold, or a row
// marked missing, also gives null but is not counted, because a host may answer that way.
const uint8_t *QV_CALL getLine(int32_t code, int32_t y) {
    Frame &f = *currentFrame;
    if (!rowInFrame(y)) {
        ++f.outOfRange;
        return nullptr;
    }
    auto it = f.bytes.find(code);
    if (f.width <= 0 || it == f.bytes.end() || f.missingRows.count({code, y})) return nullptr;
    // Rows lie back to back: with a width of 4, row 2 starts at byte 8.
    return it->second.data() + f.at(0, y);
}

const float *QV_CALL getFloatLine(int32_t code, int32_t y) {
    Frame &f = *currentFrame;
    // Counted before any check, so refused requests are included.
    ++f.floatRowFetches;
    if (!rowInFrame(y)) {
        ++f.outOfRange;
        return nullptr;
    }
    if (f.width <= 0 || code != BUF_DEPTH || f.depth.empty() || f.missingRows.count({code, y}))
        return nullptr;
    return f.depth.data() + f.at(0, y);
}

void QV_CALL setRGB(int32_t x, int32_t y, const uint8_t *rgb) {
    Frame &f = *currentFrame;
    if (!inFrame(x, y)) {
        ++f.outOfRange;
        return;
    }
    // Three bytes per pixel: with a width of 4, pixel (1, 2) has index 9 and starts at byte 27.
    std::memcpy(&f.rgb[3 * f.at(x, y)], rgb, 3);
    // Counting per pixel lets a test tell a pixel written twice from one written once, which the
    // stored colour alone would not show.
    ++f.rgbWrites[f.at(x, y)];
}

void QV_CALL setAlpha(int32_t x, int32_t y, uint8_t a) {
    Frame &f = *currentFrame;
    if (!inFrame(x, y)) {
        ++f.outOfRange;
        return;
    }
    f.alpha[f.at(x, y)] = a;
    ++f.alphaWrites[f.at(x, y)];
}

// The saver: one object at a time, recording into the current host.
ImageSaverObject theSaver;

void QV_CALL beginImage(void *, int32_t w, int32_t h, int32_t flags) {
    // Kept because writeRow is given no width and needs it to know how many bytes to copy.
    currentHost->imageWidth = w;
    currentHost->saverCalls.push_back("begin " + std::to_string(w) + "x" + std::to_string(h) + " " +
                                      std::to_string(flags));
}

// Copies the row, one byte per pixel, because the caller may reuse its memory afterwards. A null
// row is stored as an empty one and flagged in nullRows, which tells it from a row of an image
// without width.
int32_t QV_CALL writeRow(void *, int32_t y, const uint8_t *row, int32_t flags) {
    Host &h = *currentHost;
    h.saverCalls.push_back("row " + std::to_string(y) + " " + std::to_string(flags));
    h.nullRows.push_back(row == nullptr);
    h.rows.emplace_back(row ? std::vector<uint8_t>(row, row + std::max(h.imageWidth, 0))
                            : std::vector<uint8_t>());
    // The row that asks for the stop has already been recorded, so it is the last one expected in
    // the list.
    return y == h.stopAtRow ? 1 : 0;
}

void QV_CALL endImage(void *, int32_t flags) {
    currentHost->saverCalls.push_back("end " + std::to_string(flags));
}

ImageSaverObject *QV_CALL createSaver(GlobalLookup lookup) {
    // Noted before the failure exit, so a test can see which lookup was passed even when no saver
    // is made.
    currentHost->createdWith = lookup;
    if (currentHost->createSaverFails) return nullptr;
    theSaver = {nullptr, &theSaver, beginImage, writeRow, endImage};
    return &theSaver;
}

int32_t QV_CALL setTarget(ImageSaverObject *saver, const char *file, const char *format, int32_t kind) {
    // A saver other than the one handed out leaves a "?" in the record, so the comparison with the
    // expected calls fails.
    currentHost->saverCalls.push_back(std::string("target ") + (saver == &theSaver ? "" : "?") + file + " " +
                                      format + " " + std::to_string(kind));
    return 0;
}

void QV_CALL destroySaver(ImageSaverObject *saver) {
    currentHost->saverCalls.push_back(saver == &theSaver ? "destroy" : "destroy ?");
}

const ImageSaverFuncs saverFuncs = {createSaver, setTarget, destroySaver};

void QV_CALL showError(const char *line1, const char *line2) {
    currentHost->errors.push_back(std::string(line1) + " / " + (line2 ? line2 : "(null)"));
}
// Stands in for the other two message functions, so a message sent through the wrong one shows up
// in the error list.
void QV_CALL showOther(const char *, const char *) { currentHost->errors.push_back("not an error"); }
const InfoMessages messages = {showOther, showError, showOther};

// Returns the number of bytes copied, or -1 once the lines are used up. With a capacity of 4,
// "abc" gives 3 and a terminator, "abcd" gives 4 and none.
int32_t QV_CALL readLine(void *context, char *buffer, int32_t capacity) {
    auto *r = static_cast<Reader *>(context);
    ++r->calls;
    if (r->next >= r->lines.size()) return -1;
    // Moves on before copying, so what does not fit the buffer is dropped and the next call starts
    // with the next line.
    const std::string &line = r->lines[r->next++];
    // A line that fills the buffer arrives without its terminating zero.
    size_t n = std::min(line.size(), size_t(capacity));
    std::memcpy(buffer, line.data(), n);
    if (n < size_t(capacity)) buffer[n] = '\0';
    return int32_t(n);
}

void QV_CALL writeLine(void *context, const char *text, int32_t length) {
    // The text is taken by its length alone and needs no terminating zero.
    static_cast<Writer *>(context)->lines.emplace_back(text, size_t(length));
}

}  // namespace

// The product is held at zero or above, so a frame with one negative side gets empty buffers and
// not a huge size from the conversion to size_t.
Frame::Frame(int32_t w, int32_t h)
    : width(w),
      height(h),
      rgb(3 * size_t(std::max(w * h, 0))),
      alpha(size_t(std::max(w * h, 0))),
      rgbWrites(size_t(std::max(w * h, 0))),
      alphaWrites(size_t(std::max(w * h, 0))) {}

// Each value depends on both the buffer and the pixel, so a mixed-up channel or position shows. In
// the buffer after BUF_RED, pixel 2 holds 40 + 14 + 1 = 55. Values wrap at 256 in larger frames.
void Frame::fillRendered() {
    size_t n = size_t(std::max(width * height, 0));
    for (int32_t c = BUF_RED; c <= BUF_ALPHA; ++c) {
        std::vector<uint8_t> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = uint8_t(40 * (c - BUF_RED) + 7 * i + 1);
        bytes[c] = v;
    }
}

// Replaces any earlier buffer of that code. There should be width times height values, since
// getLine hands out row pointers without looking at the size.
void Frame::setBytes(int32_t code, std::vector<uint8_t> values) { bytes[code] = std::move(values); }

int Frame::totalRgbWrites() const {
    int n = 0;
    for (int w : rgbWrites)
        n += w;
    return n;
}

int Frame::totalAlphaWrites() const {
    int n = 0;
    for (int w : alphaWrites)
        n += w;
    return n;
}

// The record holds only sizes and functions, no link to its frame. After access() on another
// frame, the functions of an earlier record work on the newer frame.
FilterAccess Frame::access() {
    currentFrame = this;
    FilterAccess a{};
    a.width = width;
    a.height = height;
    a.getLine = getLine;
    a.getFloatLine = getFloatLine;
    a.setRGB = setRGB;
    a.setAlpha = setAlpha;
    return a;
}

void Host::install() { currentHost = this; }

namespace {
// Each request is recorded before it is answered, so refused and unknown names appear in the list
// too, in the order they were asked.
void *serve(const char *name, int32_t mode) {
    Host &h = *currentHost;
    h.lookups.push_back(name);
    h.lookupModes.push_back(mode);
    std::string n = name;
    if (n == QV_SERVICE_IMAGE_SAVER && h.offerSaver) return const_cast<ImageSaverFuncs *>(&saverFuncs);
    if (n == QV_SERVICE_INFO_MESSAGES && h.offerInfo) return const_cast<InfoMessages *>(&messages);
    if (n == QV_SERVICE_PANELS && h.offerPanels) return const_cast<PanelFuncs *>(panelFuncs());
    return nullptr;
}
}  // namespace

void *QV_CALL lookup(const char *name, int32_t mode) { return serve(name, mode); }
void *QV_CALL otherLookup(const char *name, int32_t mode) {
    ++currentHost->otherLookupCalls;
    return serve(name, mode);
}

// The state points back at this reader, which must outlive it. The position is kept in the reader,
// so a second state continues where the first one stopped.
LoadState Reader::state(int32_t mode) { return LoadState{mode, this, readLine}; }
SaveState Writer::state(int32_t mode) { return SaveState{mode, this, writeLine}; }

}  // namespace fake
