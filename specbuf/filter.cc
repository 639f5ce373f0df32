// Per-frame processing of the special-buffer filter.
#include "specbuf/filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "specbuf/host_lookup.h"

namespace specbuf {

uint32_t QV_CALL neededBuffers(const void *instance) {
    const auto *inst = static_cast<const SpecialBufferInstance *>(instance);
    return 1u << (uint32_t(inst->buffer) & 31u);
}

void copyThrough(const FilterAccess *access, bool withAlpha) {
    for (int32_t y = 0; y < access->height; ++y) {
        const uint8_t *r = access->getLine(BUF_RED, y);
        const uint8_t *g = access->getLine(BUF_GREEN, y);
        const uint8_t *b = access->getLine(BUF_BLUE, y);
        const uint8_t *a = access->getLine(BUF_ALPHA, y);
        // A row the host cannot supply stays as the output already has it.
        if (!r || !g || !b || !a) continue;
        for (int32_t x = 0; x < access->width; ++x) {
            const uint8_t pixel[4] = {r[x], g[x], b[x], a[x]};
            access->setRGB(x, y, pixel);
            if (withAlpha) access->setAlpha(x, y, pixel[3]);
        }
    }
}

float depthCeiling(const FilterAccess *access) {
    float ceiling = 0.0f;
    if (access->height < 1 || !access->getFloatLine(BUF_DEPTH, 0)) return ceiling;
    for (int32_t y = 0; y < access->height; ++y) {
        const float *row = access->getFloatLine(BUF_DEPTH, y);
        if (!row) continue;  // a missing row has nothing to count
        for (int32_t x = 0; x < access->width; ++x) {
            float v = row[x];
            if (v < kDepthBackground && v > ceiling) ceiling = v;
        }
    }
    return ceiling;
}

uint8_t depthToByte(float v, float ceiling) {
    // Without a positive ceiling there is no scale (and no division by zero).
    if (!(ceiling > v) || !(ceiling > 0.0f)) return 255;
    double q = double(v) * 255.0 / double(ceiling);
    if (q >= 0.0) return uint8_t(q);  // v below the ceiling: q below 255
    // Negative depth: the low eight bits of the truncated value, exactly.
    if (!std::isfinite(q)) return 0;
    double low = std::fmod(std::trunc(q), 256.0);
    return uint8_t(low < 0.0 ? low + 256.0 : low);
}

namespace {

// depthToByte over a row.  The first pass has no branches, so that it
// vectorises; it maps negative depths to 0, and the rare rows that hold one
// get those pixels redone exactly.
void depthRowToBytes(const float *depth, int32_t width, float ceiling, uint8_t *out) {
    if (!(ceiling > 0.0f)) {
        std::memset(out, 255, size_t(width > 0 ? width : 0));
        return;
    }
    const double c = ceiling;
    bool negative = false;
    for (int32_t x = 0; x < width; ++x) {
        float v = depth[x];
        negative |= v < 0.0f;
        // Only depths inside (0, ceiling) are scaled, so q stays below 255.
        double q = double(v > 0.0f && v < ceiling ? v : 0.0f) * 255.0 / c;
        out[x] = ceiling > v ? uint8_t(int32_t(q)) : uint8_t(255);
    }
    if (negative)
        for (int32_t x = 0; x < width; ++x)
            if (depth[x] < 0.0f) out[x] = depthToByte(depth[x], ceiling);
}

bool isDepth(const SpecialBufferInstance *inst) { return inst->buffer == BUF_DEPTH; }

// One row of the picture for the image file, depth source: scaled, and
// inverted when asked.  A missing depth row reads as background.
void depthFileRow(const FilterAccess *access, int32_t y, float ceiling, bool invert, uint8_t *out) {
    const float *depth = access->getFloatLine(BUF_DEPTH, y);
    const uint8_t flip = invert ? 255 : 0;
    if (!depth) {
        std::memset(out, 255 ^ flip, access->width > 0 ? size_t(access->width) : 0);
        return;
    }
    depthRowToBytes(depth, access->width, ceiling, out);
    for (int32_t x = 0; x < access->width; ++x)
        out[x] ^= flip;
}

void sendToFile(const SpecialBufferInstance *inst, const FilterAccess *access) {
    copyThrough(access, true);
    uint8_t *row = nullptr;
    float ceiling = 0.0f;
    if (isDepth(inst)) {
        // At least one byte, so that an empty frame still gets its file.
        row = static_cast<uint8_t *>(std::malloc(access->width > 0 ? size_t(access->width) : 1));
        if (!row) return;
        ceiling = depthCeiling(access);
    }
    GlobalLookup lookup = hostLookup();
    const auto *saverFuncs =
        lookup ? static_cast<const ImageSaverFuncs *>(lookup(QV_SERVICE_IMAGE_SAVER, 0)) : nullptr;
    ImageSaverObject *saver = saverFuncs ? saverFuncs->createSaver(lookup) : nullptr;
    if (!saver) {
        std::free(row);
        return;
    }
    saverFuncs->setTarget(saver, inst->fileName, inst->formatName, 1);
    saver->beginImage(saver->context, access->width, access->height, 0);
    for (int32_t y = 0; y < access->height; ++y) {
        const uint8_t *line;
        if (isDepth(inst)) {
            depthFileRow(access, y, ceiling, inst->invert != 0, row);
            line = row;
        } else {
            // The host's row as it is; a null row is the saver's to refuse.
            line = access->getLine(inst->buffer, y);
        }
        if (saver->writeRow(saver->context, y, line, 0) != 0) break;
    }
    saver->endImage(saver->context, 0);
    saverFuncs->destroySaver(saver);
    std::free(row);
}

inline void writeGrey(const FilterAccess *access, bool toColour, int32_t x, int32_t y, uint8_t g) {
    if (toColour) {
        const uint8_t grey[3] = {g, g, g};
        access->setRGB(x, y, grey);
    } else {
        access->setAlpha(x, y, g);
    }
}

// Alpha (destination 1, and any value other than 0 to 2) or colour
// (destination 2) of the output image.  Missing rows write nothing.
void sendToImage(const SpecialBufferInstance *inst, const FilterAccess *access) {
    if (inst->destination == SB_DEST_ALPHA) copyThrough(access, false);
    const bool toColour = inst->destination == SB_DEST_RGB;
    if (isDepth(inst)) {
        const float ceiling = depthCeiling(access);
        for (int32_t y = 0; y < access->height; ++y) {
            const float *depth = access->getFloatLine(BUF_DEPTH, y);
            if (!depth) continue;
            for (int32_t x = 0; x < access->width; ++x)
                writeGrey(access, toColour, x, y, depthToByte(depth[x], ceiling));
        }
        return;
    }
    const uint8_t flip = inst->invert ? 255 : 0;
    for (int32_t y = 0; y < access->height; ++y) {
        const uint8_t *bytes = access->getLine(inst->buffer, y);
        if (!bytes) continue;
        for (int32_t x = 0; x < access->width; ++x)
            writeGrey(access, toColour, x, y, bytes[x] ^ flip);
    }
}

}  // namespace

// Destination 0 writes the picture through the host's "ImageSaver" over an
// unchanged output image; the others write it into the output image.  Only
// the file inverts depth, and only the output image inverts the byte buffers.
void QV_CALL processFrame(void *instance, const FilterAccess *access) {
    const auto *inst = static_cast<const SpecialBufferInstance *>(instance);
    if (inst->destination == SB_DEST_FILE)
        sendToFile(inst, access);
    else
        sendToImage(inst, access);
}

}  // namespace specbuf
