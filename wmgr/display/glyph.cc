/* The glyph registry of the Display record and the built-in glyphs (menu
 * and choice arrows, the check mark). */
#include "wmgr/display/glyph.h"

#include <stddef.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/registry.h"
#include "wmgr/display/display.h"

namespace {

// Finds glyphs by id in a registry that hangs off the current Display record, and reads single
// pixels out of their row words. Starting builds the registry, arranges its teardown and registers
// the built-in table; after that, callers add or remove tables and search. The registry's hooks
// allocate a cache block for a glyph and free it again. Without a record or a registry, searches
// find nothing and table changes do nothing.
const uint16_t kUp[] = {0x1000, 0x3800, 0x7C00, 0xFE00};
const uint16_t kDown[] = {0xFE00, 0x7C00, 0x3800, 0x1000};
const uint16_t kUpDown[] = {0x1000, 0x3800, 0x7C00, 0xFE00, 0x0000, 0xFE00, 0x7C00, 0x3800, 0x1000};
const uint16_t kCheck[] = {0x0038, 0x0070, 0x20E0, 0x71C0, 0xFB80, 0x7F00, 0x3E00, 0x1C00, 0x0800};
const uint16_t kLeftRight[] = {0x1200, 0x3300, 0x7380, 0xF3C0, 0x7380, 0x3300, 0x1200};
const uint16_t kLeft[] = {0x1000, 0x3000, 0x7000, 0xF000, 0x7000, 0x3000, 0x1000};
const uint16_t kRight[] = {0x8000, 0xC000, 0xE000, 0xF000, 0xE000, 0xC000, 0x8000};

const uint32_t kCacheBytes = 4;

// Compares as unsigned instead of subtracting, so ids from 0x80000000 up sort above the small ones
// even where the key is a negative intptr_t.
int compareId(intptr_t key, const void *record) {
    uint32_t a = (uint32_t)key, b = ((const Glyph *)record)->id;
    return a < b ? -1 : a > b ? 1 : 0;
}

intptr_t glyphId(const void *record) { return (intptr_t)((const Glyph *)record)->id; }

void giveCacheWord(void *record, void *) { ((Glyph *)record)->cache = (uint32_t *)ck_alloc(kCacheBytes); }

void takeCacheWord(void *record, void *) {
    Glyph *g = (Glyph *)record;
    if (g->cache) ck_free(g->cache, kCacheBytes);
    g->cache = NULL;
}

void stopAction(void *, void *) { ds_glyphs_stop(); }

Registry *glyphs() {
    DisplayRecord *d = ds_current();
    return d ? d->glyphs : NULL;
}

}  // namespace

Glyph ds_builtin_glyphs[] = {{DS_GLYPH_UP, kUp, 7, 4, NULL},
                             {DS_GLYPH_DOWN, kDown, 7, 4, NULL},
                             {DS_GLYPH_UP_DOWN, kUpDown, 7, 9, NULL},
                             {DS_GLYPH_CHECK, kCheck, 13, 9, NULL},
                             {DS_GLYPH_LEFT_RIGHT, kLeftRight, 10, 7, NULL},
                             {DS_GLYPH_LEFT, kLeft, 4, 7, NULL},
                             {DS_GLYPH_RIGHT, kRight, 4, 7, NULL},
                             {0, NULL, 0, 0, NULL}};

void ds_glyphs_start(void) {
    DisplayRecord *d = ds_current();
    Registry *reg = reg_new(compareId, glyphId, (int32_t)sizeof(Glyph), 0);
    // Stored before the stop action is queued, because that action finds the registry through the
    // record. The hooks go in before the built-in table, so that its glyphs get their cache blocks
    // too.
    d->glyphs = reg;
    ck_action(stopAction, NULL, NULL);
    reg_set_hooks(reg, giveCacheWord, takeCacheWord, NULL);
    reg_add_table(reg, ds_builtin_glyphs);
}

void ds_glyphs_stop(void) {
    DisplayRecord *d = ds_current();
    if (!d || !d->glyphs) return;
    reg_free(d->glyphs);
    d->glyphs = NULL;
}

void ds_glyph_add_table(Glyph *table) {
    if (glyphs() && table) reg_add_table(glyphs(), table);
}

void ds_glyph_remove_table(Glyph *table) {
    if (glyphs() && table) reg_remove_table(glyphs(), table);
}

const Glyph *ds_glyph_find(uint32_t id) {
    if (id == 0 || !glyphs()) return NULL;
    return (const Glyph *)reg_find(glyphs(), (intptr_t)id);
}

void ds_glyph_size(uint32_t id, int *width, int *height) {
    const Glyph *g = ds_glyph_find(id);
    if (width) *width = g ? g->width : 0;
    if (height) *height = g ? g->height : 0;
}

int ds_glyph_bit(const Glyph *g, int column, int row) {
    if (column < 0 || row < 0 || column >= g->width || row >= g->height) return 0;
    // Rows are padded to whole words. For the check mark, 13 wide, this is (13 + 15) / 16 = 1;
    // pixel (10, 0) reads 0x0038 shifted right by 15 - 10 = 5, which gives 1, while column 9
    // shifts by 6 and gives 0.
    int wordsPerRow = (g->width + 15) / 16;
    uint16_t word = g->rows[row * wordsPerRow + column / 16];
    return (word >> (15 - column % 16)) & 1;
}
