/* The display system: this module's own Display record, attachment to the
 * host's, the user-interface font and the system level. */
#include "wmgr/display/display.h"

#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/drawctx.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/palette.h"

static DisplayRecord own;
static DisplayRecord *current;

/* Undoes the start of the record when a later step fails. */
static void unstart_action(void *unused, void *unused2) {
    (void)unused;
    (void)unused2;
    own.magic = 0;
    current = NULL;
}

static void free_colour_map_action(void *unused, void *unused2) {
    (void)unused;
    (void)unused2;
    ds_colour_map_free();
}

/* Screen facts from the screen's device context. */
static void read_screen(DisplayRecord *d) {
    HDC screen = GetDC(NULL);
    if (!screen) return;
    d->info.aspectX = GetDeviceCaps(screen, ASPECTX);
    d->info.aspectY = GetDeviceCaps(screen, ASPECTY);
    if (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) {
        d->info.freePaletteEntries = GetDeviceCaps(screen, SIZEPALETTE) - GetDeviceCaps(screen, NUMRESERVED);
        d->info.bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    } else {
        d->info.freePaletteEntries = DS_NO_PALETTE_FREE;
        d->info.bitsPerPixel = 0;
    }
    ck_trace("CAPS1 value %x\n", GetDeviceCaps(screen, 94));
    ds_set_font(NULL);
    ReleaseDC(NULL, screen);
}

int ds_start(void) {
    /* A second start builds the record afresh; what the first one built is
     * released first instead of being lost. */
    if (own.magic == DS_MAGIC) ds_stop();
    CK_OPERATION(0);
    memset(&own, 0, sizeof own);
    own.magic = DS_MAGIC;
    own.version = DS_VERSION;
    own.cacheMix = DS_MIX_NONE;
    current = &own;
    ck_action(unstart_action, NULL, NULL);
    own.info.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    own.info.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ds_colour_map_set(ds_default_colour_list);
    ck_action(free_colour_map_action, NULL, NULL);
    read_screen(&own);
    own.systemLevel = ds_system_level();
    ds_caches_init();
    ds_glyphs_start();
    CK_RETURN(1);
}

void ds_stop(void) {
    if (own.magic != DS_MAGIC) return;
    DisplayRecord *previous = current;
    current = &own;
    ds_glyphs_stop();
    ds_palette_free();
    if (own.font && own.fontOwned) DeleteObject(own.font);
    own.font = NULL;
    own.fontOwned = 0;
    ds_selection_reset();
    ds_caches_free();
    ds_colour_map_free();
    own.magic = 0;
    current = previous == &own ? NULL : previous;
}

int ds_attach(DisplayRecord *record) {
    if (!record) {
        /* The shared selection cache points at this module's records: it is
         * forgotten before they are freed, so that a record made later at
         * the same address is not taken for one selected already. */
        ds_selection_reset();
        ds_caches_free();
        current = NULL;
        return DS_ATTACH_OK;
    }
    if (current) return DS_ATTACH_ALREADY;
    if (record->magic != DS_MAGIC) return DS_ATTACH_MAGIC;
    if (record->version != DS_VERSION) return DS_ATTACH_VERSION;
    current = record;
    ds_caches_init();
    return DS_ATTACH_OK;
}

DisplayRecord *ds_record(void) { return &own; }

DisplayRecord *ds_current(void) { return current; }

DisplayInfo *ds_info(void) { return current ? &current->info : NULL; }

void ds_set_font(HFONT font) {
    DisplayRecord *d = current;
    if (!d) return;
    d->font = font ? font : (HFONT)GetStockObject(SYSTEM_FONT);
    d->fontOwned = font ? 1 : 0;
    HDC screen = GetDC(NULL);
    if (!screen) return;
    HGDIOBJ previous = SelectObject(screen, d->font);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(screen, &metrics)) {
        d->info.fontHeight = metrics.tmHeight;
        d->info.fontLeading = metrics.tmInternalLeading;
    }
    SelectObject(screen, previous);
    ReleaseDC(NULL, screen);
}

HFONT ds_font(void) { return current ? current->font : NULL; }

int ds_line_height(void) { return current ? current->info.fontHeight : 0; }

int ds_system_level(void) {
    DWORD version = GetVersion();
    if (!(version & 0x80000000u)) return DS_LEVEL_NT;
    return LOBYTE(LOWORD(version)) < 4 ? DS_LEVEL_WIN32S : DS_LEVEL_WIN95;
}
