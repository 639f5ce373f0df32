/* The shared logical palette: definition, the default colour cube with the
 * system colours placed in it, realisation, reset and animation. */
#include "wmgr/display/palette.h"

#include <stddef.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"

/* Keeps one logical palette in the Display record and maps it into device contexts. The palette
   comes from a colour list, from a handle passed in, or from a computed colour cube; a colour list
   is held as a block until the first realisation turns it into a handle. Realisation first carries
   out a pending flush, then creates the handle if needed, then selects and maps it. A palette size
   of 0 means that there is no palette, whatever else the record holds. Building steps run under a
   checkpoint, so a failure gives back the temporary block. */
const PALETTEENTRY ds_system_colours[DS_SYSTEM_COLOURS] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

static const BYTE levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
static const BYTE blue_levels[4] = {0, 85, 170, 255};

/* Entries still free while the system colours are placed. */
static const BYTE entry_free = 1;
/* Entries flushed by a reset: taken over, never collapsed onto others. */
static const BYTE reset_flags = PC_RESERVED | PC_NOCOLLAPSE;
static const int reset_entries = 236;

/* A 4-byte header and 4 bytes an entry, plus room for one entry more, so a count of 0 still covers
   a whole LOGPALETTE. 256 entries take 1032 bytes. */
static int32_t log_palette_bytes(int32_t count) { return count * 4 + 8; }

/* Call only inside an open checkpoint: the queued action frees the block if a later step fails. On
   success the block stays allocated, and the caller must keep it or free it with the same byte
   count. */
static LOGPALETTE *new_log_palette(int32_t count) {
    LOGPALETTE *block = (LOGPALETTE *)ck_alloc(log_palette_bytes(count));
    ck_action(ck_free_action, block, CK_WORD(log_palette_bytes(count)));
    block->palVersion = 0x300;
    block->palNumEntries = (WORD)count;
    return block;
}

static int squared_distance(const PALETTEENTRY *a, const PALETTEENTRY *b) {
    int r = a->peRed - b->peRed, g = a->peGreen - b->peGreen, bl = a->peBlue - b->peBlue;
    return r * r + g * g + bl * bl;
}

void ds_palette_define(const uint32_t *colours, int32_t count) {
    CK_OPERATION();
    DisplayRecord *d = ds_current();
    if (!d || d->paletteSize != 0 || count > d->info.freePaletteEntries || count < 0 ||
        (count > 0 && !colours))
        ck_fail(CK_ERR_PALETTE_DEFINE);
    LOGPALETTE *block = new_log_palette(count);
    for (int32_t i = 0; i < count; ++i) {
        PALETTEENTRY *e = &block->palPalEntry[i];
        e->peRed = DS_PACKED_RED(colours[i]);
        e->peGreen = DS_PACKED_GREEN(colours[i]);
        e->peBlue = DS_PACKED_BLUE(colours[i]);
        e->peFlags = PC_RESERVED;
    }
    /* From here the record owns the block. Nothing was stored before this point, so a refused or
       failed definition leaves the record as it was. */
    d->logPalette = block;
    d->paletteSize = count;
    ck_leave();
}

void ds_palette_set(HPALETTE palette, int32_t count) {
    DisplayRecord *d = ds_current();
    if (!d) return;
    d->palette = palette;
    d->paletteSize = count;
    /* Makes the next ds_realize_palette flush the system palette before it maps the new handle. */
    d->resetPending = 1;
}

void ds_palette_default_entries(PALETTEENTRY entries[DS_DEFAULT_PALETTE_SIZE]) {
    for (int i = 0; i < DS_DEFAULT_PALETTE_SIZE; ++i) {
        /* Red varies fastest, then green, then blue. Entry 77 has red level 77 % 8 = 5 (182),
           green level 9 % 8 = 1 (36) and blue level 77 / 64 = 1 (85). */
        entries[i].peRed = levels[i % 8];
        entries[i].peGreen = levels[(i / 8) % 8];
        entries[i].peBlue = blue_levels[i / 64];
        entries[i].peFlags = entry_free;
    }
    /* Slot of each system colour: -p - 10 when it matched entry p exactly,
     * else the free entry nearest to it (the first of equals). */
    int slot[DS_SYSTEM_COLOURS];
    /* Exact matches are claimed for all system colours first, so that the nearest-entry pass
       cannot take an entry another colour matches exactly. The offset of 10 keeps a match at entry
       0 (black, slot -10) apart from 0, which means not placed yet. */
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        slot[s] = 0;
        for (int i = 0; i < DS_DEFAULT_PALETTE_SIZE; ++i) {
            const PALETTEENTRY *e = &entries[i], *c = &ds_system_colours[s];
            if (e->peRed == c->peRed && e->peGreen == c->peGreen && e->peBlue == c->peBlue) {
                slot[s] = -i - 10;
                entries[i].peFlags = 0;
                break;
            }
        }
    }
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        if (slot[s] != 0) continue;
        /* Above the largest possible distance, 3 * 255 * 255 = 195075, so the first free entry is
           always accepted. */
        int best = 16581375;
        for (int i = 0; i < DS_DEFAULT_PALETTE_SIZE; ++i) {
            if (entries[i].peFlags != entry_free) continue;
            int distance = squared_distance(&entries[i], &ds_system_colours[s]);
            if (distance < best) {
                best = distance;
                slot[s] = i;
            }
        }
        /* Marks the entry as taken, so two system colours cannot share it. */
        entries[slot[s]].peFlags = 0;
    }
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s)
        if (slot[s] >= 0) entries[slot[s]] = ds_system_colours[s];
    /* The free mark has the same value as PC_RESERVED; left in place, it would make the remaining
       cube entries reserved in the palette created from them. */
    for (int i = 0; i < DS_DEFAULT_PALETTE_SIZE; ++i)
        entries[i].peFlags = 0;
}

void ds_palette_make_default(void) {
    DisplayRecord *d = ds_current();
    if (!d) return;
    CK_OPERATION();
    LOGPALETTE *block = new_log_palette(DS_DEFAULT_PALETTE_SIZE);
    ds_palette_default_entries(block->palPalEntry);
    HPALETTE palette = ck_fault_point() ? NULL : CreatePalette(block);
    if (!palette) ck_fail(CK_ERR_RESOURCE);
    /* CreatePalette has copied the entries, so the block is no longer needed. */
    ck_free(block, log_palette_bytes(DS_DEFAULT_PALETTE_SIZE));
    d->palette = palette;
    d->paletteSize = DS_DEFAULT_PALETTE_SIZE;
    ck_leave();
}

void ds_palette_default_colour_map(void) {
    PALETTEENTRY entries[DS_DEFAULT_PALETTE_SIZE];
    ds_palette_default_entries(entries);
    int32_t place[DS_SYSTEM_COLOURS];
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        place[s] = s;
        for (int i = 0; i < DS_DEFAULT_PALETTE_SIZE; ++i) {
            const PALETTEENTRY *e = &entries[i], *c = &ds_system_colours[s];
            if (e->peRed == c->peRed && e->peGreen == c->peGreen && e->peBlue == c->peBlue) {
                place[s] = i;
                break;
            }
        }
    }
    int32_t list[64];
    int n = 0;
    /* Codes 0 to 19 are translated and the rest pass unchanged: white, system colour 19, becomes
       255. At most 63 codes are copied, which leaves room for the terminator. */
    for (const int32_t *p = ds_default_colour_list; *p != DS_NO_COLOUR && n < 63; ++p)
        list[n++] = *p < DS_SYSTEM_COLOURS && *p >= 0 ? place[*p] : *p;
    list[n] = DS_NO_COLOUR;
    ds_colour_map_set(list);
}

static int is_system_colour(const PALETTEENTRY *e) {
    for (int s = 0; s < DS_SYSTEM_COLOURS; ++s) {
        const PALETTEENTRY *c = &ds_system_colours[s];
        if (e->peRed == c->peRed && e->peGreen == c->peGreen && e->peBlue == c->peBlue) return 1;
    }
    return 0;
}

void ds_palette_keep_entries_free(int32_t first, int32_t count) {
    DisplayRecord *d = ds_current();
    PALETTEENTRY e[DS_DEFAULT_PALETTE_SIZE];
    /* Comparing count with the size less first avoids the overflow that first + count could have. */
    if (!d || !d->palette || d->paletteSize != DS_DEFAULT_PALETTE_SIZE || first < 0 || count <= 0 ||
        count > DS_DEFAULT_PALETTE_SIZE - first ||
        GetPaletteEntries(d->palette, 0, DS_DEFAULT_PALETTE_SIZE, e) != DS_DEFAULT_PALETTE_SIZE)
        return;
    const int32_t end = first + count;
    for (int32_t i = first; i < end; ++i) {
        if (!is_system_colour(&e[i])) continue;
        int32_t target = -1;
        int best = 16581375 + 1;
        for (int32_t j = 0; j < DS_DEFAULT_PALETTE_SIZE; ++j) {
            if ((j >= first && j < end) || is_system_colour(&e[j])) continue;
            int distance = squared_distance(&e[j], &e[i]);
            if (distance < best) {
                best = distance;
                target = j;
            }
        }
        /* Fewer entries left outside than system colours to move. */
        if (target < 0) continue;
        /* On the default palette with first 0 and count 8, black in entry 0 trades places with
           entry 8, (0, 36, 0), at distance 1296, and map codes of 0 become 8. Entry 8 then counts
           as a system colour, so later rounds do not pick it again. */
        PALETTEENTRY moved = e[target];
        e[target] = e[i];
        e[i] = moved;
        for (int32_t k = 0; k < d->colourMapLength; ++k)
            if (d->colourMap[k] == i) d->colourMap[k] = target;
    }
    SetPaletteEntries(d->palette, 0, DS_DEFAULT_PALETTE_SIZE, e);
}

UINT ds_realize_palette(HDC dc) {
    DisplayRecord *d = ds_current();
    if (!d || d->paletteSize == 0) return 0;
    if (d->resetPending) {
        ds_palette_reset(dc);
        /* Cleared only after the flush, so a flush that fails and unwinds is still pending next
           time. */
        d->resetPending = 0;
    }
    if (!d->palette) {
        d->palette = d->logPalette && !ck_fault_point() ? CreatePalette(d->logPalette) : NULL;
        if (!d->palette) {
            ck_fail(CK_ERR_PALETTE_CREATE);
            return 0;
        }
    }
    if (!SelectPalette(dc, d->palette, FALSE)) ck_trace("Internal error 6663\n");
    UINT mapped = RealizePalette(dc);
    if (mapped == GDI_ERROR) ck_trace("Internal error 6665\n");
    return mapped;
}

void ds_set_palette_rgb(uint32_t packed, int32_t index) {
    DisplayRecord *d = ds_current();
    if (!d || !d->palette || index < 0) return;
    /* The packed form holds blue above green, so the fields are not in byte order: 0xFF8040 gives
       red 255, green 64, blue 128. */
    PALETTEENTRY e = {DS_PACKED_RED(packed), DS_PACKED_GREEN(packed), DS_PACKED_BLUE(packed), PC_RESERVED};
    /* Animation changes reserved entries only.  Any other entry (every entry
     * of the default palette) takes the colour as a new logical entry,
     * reserved from then on; the next realisation maps it. */
    PALETTEENTRY old;
    if (GetPaletteEntries(d->palette, (UINT)index, 1, &old) == 1 && !(old.peFlags & PC_RESERVED))
        SetPaletteEntries(d->palette, (UINT)index, 1, &e);
    else
        AnimatePalette(d->palette, (UINT)index, 1, &e);
}

void ds_palette_reset(HDC dc) {
    CK_OPERATION();
    LOGPALETTE *block = new_log_palette(reset_entries);
    for (int i = 0; i < reset_entries; ++i) {
        PALETTEENTRY e = {255, 10, 140, reset_flags};
        block->palPalEntry[i] = e;
    }
    HPALETTE flush = ck_fault_point() ? NULL : CreatePalette(block);
    if (!flush) ck_fail(CK_ERR_RESOURCE);
    ck_trace("palette reset!\n");
    /* Realising the flush palette takes over the system entries; putting the previous one back and
       realising it again lets go of them. The flush palette must be out of the context before
       DeleteObject. */
    HPALETTE previous = SelectPalette(dc, flush, FALSE);
    RealizePalette(dc);
    SelectPalette(dc, previous, FALSE);
    RealizePalette(dc);
    DeleteObject(flush);
    ck_free(block, log_palette_bytes(reset_entries));
    ck_leave();
}

void ds_palette_free(void) {
    DisplayRecord *d = ds_current();
    if (!d) return;
    if (d->palette) DeleteObject(d->palette);
    d->palette = NULL;
    /* The size comes from the block itself, because ds_palette_set can change paletteSize without
       touching the block. */
    if (d->logPalette) ck_free(d->logPalette, log_palette_bytes(d->logPalette->palNumEntries));
    d->logPalette = NULL;
    d->paletteSize = 0;
}
