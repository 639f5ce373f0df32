/*
 * Judges whether pixels read from a palette screen are a fair rendering of a colour by the
 * system's static colours. The check stops at the first thing that is wrong and returns it as text
 * for a test message, so an empty string means success. The distances are squared and serve for
 * comparison only.
 */
#include "tests/support/static_colours.h"

#include <cstdio>

#include "wmgr/display/palette.h"

namespace qvtest {

namespace {

COLORREF staticColour(int i) {
    const PALETTEENTRY &e = ds_system_colours[i];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

std::string hex(COLORREF c) {
    char text[16];
    std::snprintf(text, sizeof text, "%06lx", (unsigned long)c);
    return text;
}

}  // namespace

int colourDistance(COLORREF a, COLORREF b) {
    int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
    return r * r + g * g + bl * bl;
}

bool isStaticColour(COLORREF c) {
    for (int i = 0; i < DS_SYSTEM_COLOURS; ++i)
        if (staticColour(i) == c) return true;
    return false;
}

COLORREF nearestStaticColour(COLORREF c) {
    COLORREF best = staticColour(0);
    // The strict comparison keeps the earlier entry when two are equally near.
    for (int i = 1; i < DS_SYSTEM_COLOURS; ++i)
        if (colourDistance(staticColour(i), c) < colourDistance(best, c)) best = staticColour(i);
    return best;
}

std::string showsThroughStatics(const std::vector<COLORREF> &pixels, COLORREF colour) {
    if (pixels.empty()) return "no pixels";
    const COLORREF nearest = nearestStaticColour(colour);
    bool nearestSeen = false;
    long sum[3] = {};
    for (COLORREF c : pixels) {
        if (!isStaticColour(c)) return hex(c) + ", which is no static colour";
        nearestSeen = nearestSeen || c == nearest;
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
    }
    if (!nearestSeen) return "no " + hex(nearest) + ", the static colour nearest to " + hex(colour);
    const long n = (long)pixels.size();
    COLORREF mean = RGB(sum[0] / n, sum[1] / n, sum[2] / n);
    // On squared distances a factor of 4 is half the plain distance. For red 100 the limit is
    // 10000: a mean of red 60 gives 1600 * 4 = 6400 and passes, red 40 gives 3600 * 4 = 14400 and
    // fails.
    if (colourDistance(mean, colour) * 4 > colourDistance(RGB(0, 0, 0), colour))
        return "a mean colour of " + hex(mean) + ", far from " + hex(colour);
    return "";
}

}  // namespace qvtest
