/* Colour codes: the colour map of the Display record and the resolution of
 * codes to palette indices, GDI colour values and palette entries. */
#include "wmgr/display/colour.h"

#include <stdint.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/display.h"
#include "wmgr/display/drawctx.h"

/* Pairs of "index, codes...": the map ds_start installs. */
const int32_t ds_default_colour_list[] = {0,    4110, 4099, 4105, 12,   4107, 4109, 4101,        7,
                                          4104, 19,   4098, 4103, 4102, 4106, 4108, 4,           4100,
                                          0,    4111, 4115, 4116, 12,   4113, 4118, 7,           4114,
                                          19,   4112, 15,   4117, 4120, 3,    4119, DS_NO_COLOUR};

void ds_colour_map_set(const int32_t *list) {
    DisplayRecord *d = ds_current();
    if (!d || !list) return;
    int32_t largest = DS_NO_COLOUR;
    for (const int32_t *p = list; *p != DS_NO_COLOUR; ++p)
        if (*p > largest) largest = *p;
    int32_t need = largest - (DS_NO_COLOUR - 1);
    if (need > d->colourMapLength) {
        /* A code so large that its map could not be addressed fails like an
         * allocation, instead of wrapping the size. */
        if ((uint64_t)need * 4 > INT32_MAX) {
            ck_fail(CK_ERR_RESOURCE);
            return;
        }
        int32_t *map =
            (int32_t *)ck_realloc(d->colourMap, (uint32_t)d->colourMapLength * 4, (uint32_t)need * 4);
        if (!map) return;
        for (int32_t i = d->colourMapLength; i < need; ++i)
            map[i] = -1;
        d->colourMap = map;
        d->colourMapLength = need;
    }
    int32_t index = 0;
    for (const int32_t *p = list; *p != DS_NO_COLOUR; ++p) {
        if (*p < DS_NO_COLOUR)
            index = *p;
        else if (*p > DS_INVERT)
            d->colourMap[*p - DS_NO_COLOUR] = index;
    }
}

void ds_colour_map_free(void) {
    DisplayRecord *d = ds_current();
    if (!d || !d->colourMap) return;
    ck_free(d->colourMap, d->colourMapLength * 4);
    d->colourMap = NULL;
    d->colourMapLength = 0;
}

int32_t ds_colour_index(int32_t code) {
    if (code < 0 || code == DS_NO_COLOUR || code == DS_INVERT) return -1;
    if (code < DS_NO_COLOUR) return code;
    DisplayRecord *d = ds_current();
    if (!d || code - DS_NO_COLOUR >= d->colourMapLength) return -1;
    return d->colourMap[code - DS_NO_COLOUR];
}

COLORREF ds_colour_ref(int32_t code, const DrawCtx *ctx) {
    int32_t index = ds_colour_index(code);
    if (ctx && ctx->mono) return index == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    return DS_PALETTE_RELATIVE | (uint16_t)index;
}

/* The entry comes from the logical palette block while it covers the index.
 * A palette installed without a block (the default palette, or one handed in
 * by the host) is read through its handle, and without any palette the
 * system colours of the device context's default palette apply. */
int32_t ds_colour_rgb(int32_t code) {
    int32_t index = ds_colour_index(code);
    DisplayRecord *d = ds_current();
    if (index < 0 || !d) return -1;
    PALETTEENTRY e;
    if (d->logPalette && index < d->logPalette->palNumEntries) {
        e = d->logPalette->palPalEntry[index];
    } else {
        HPALETTE source = d->palette ? d->palette : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
        if (GetPaletteEntries(source, (UINT)index, 1, &e) != 1) return -1;
    }
    return (int32_t)RGB(e.peRed, e.peGreen, e.peBlue);
}
