/* The glyph registry of the Display record and the built-in glyphs (menu
 * and choice arrows, the check mark). */
#include "wmgr/display/glyph.h"

#include <stddef.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/registry.h"
#include "wmgr/display/display.h"

/* One word per row, leftmost pixel in the top bit, as ds_glyph_bit reads them. The number of rows
   must match the height given in ds_builtin_glyphs. */
static const uint16_t up_rows[] = {0x1000, 0x3800, 0x7C00, 0xFE00};
static const uint16_t down_rows[] = {0xFE00, 0x7C00, 0x3800, 0x1000};
static const uint16_t up_down_rows[] = {0x1000, 0x3800, 0x7C00, 0xFE00, 0x0000,
                                        0xFE00, 0x7C00, 0x3800, 0x1000};
static const uint16_t check_rows[] = {0x0038, 0x0070, 0x20E0, 0x71C0, 0xFB80, 0x7F00, 0x3E00, 0x1C00, 0x0800};
static const uint16_t left_right_rows[] = {0x1200, 0x3300, 0x7380, 0xF3C0, 0x7380, 0x3300, 0x1200};
static const uint16_t left_rows[] = {0x1000, 0x3000, 0x7000, 0xF000, 0x7000, 0x3000, 0x1000};
static const uint16_t right_rows[] = {0x8000, 0xC000, 0xE000, 0xF000, 0xE000, 0xC000, 0x8000};

/* ck_free is told the size again, so the allocation and the release share this constant. */
static const uint32_t cache_bytes = 4;

/* Compares instead of subtracting, because ids are unsigned: 0x90000000 must sort above 1, while
   their difference as a signed number would be negative. */
static int compare_id(intptr_t key, const void *record) {
    uint32_t a = (uint32_t)key, b = ((const Glyph *)record)->id;
    return a < b ? -1 : a > b ? 1 : 0;
}

static intptr_t glyph_id(const void *record) { return (intptr_t)((const Glyph *)record)->id; }

static void give_cache_word(void *record, void *unused) {
    (void)unused;
    ((Glyph *)record)->cache = (uint32_t *)ck_alloc(cache_bytes);
}

static void take_cache_word(void *record, void *unused) {
    (void)unused;
    Glyph *g = (Glyph *)record;
    /* The test and the clearing below let this run on a record that has no word, or twice on the
       same one. */
    if (g->cache) ck_free(g->cache, cache_bytes);
    g->cache = NULL;
}

static void stop_action(void *unused, void *unused2) {
    (void)unused;
    (void)unused2;
    ds_glyphs_stop();
}

/* Null while detached or before ds_glyphs_start; the lookup and table functions then do nothing.
   After ds_attach this is the registry of the host's record. */
static Registry *glyphs() {
    DisplayRecord *d = ds_current();
    return d ? d->glyphs : NULL;
}

/* Not const, because the hooks write the cache pointer into the records. The entry with id 0 ends
   the table, which is why ds_glyph_find rejects that id. */
Glyph ds_builtin_glyphs[] = {{DS_GLYPH_UP, up_rows, 7, 4, NULL},
                             {DS_GLYPH_DOWN, down_rows, 7, 4, NULL},
                             {DS_GLYPH_UP_DOWN, up_down_rows, 7, 9, NULL},
                             {DS_GLYPH_CHECK, check_rows, 13, 9, NULL},
                             {DS_GLYPH_LEFT_RIGHT, left_right_rows, 10, 7, NULL},
                             {DS_GLYPH_LEFT, left_rows, 4, 7, NULL},
                             {DS_GLYPH_RIGHT, right_rows, 4, 7, NULL},
                             {0, NULL, 0, 0, NULL}};

/* Needs a current record, which ds_start sets beforehand. The registry is stored before
   stop_action is registered, since that action finds it through the record, and the hooks are set
   before the built-in table goes in. */
void ds_glyphs_start(void) {
    DisplayRecord *d = ds_current();
    Registry *reg = reg_new(compare_id, glyph_id, (int32_t)sizeof(Glyph), 0);
    d->glyphs = reg;
    ck_action(stop_action, NULL, NULL);
    reg_set_hooks(reg, give_cache_word, take_cache_word, NULL);
    reg_add_table(reg, ds_builtin_glyphs);
}

void ds_glyphs_stop(void) {
    DisplayRecord *d = ds_current();
    if (!d || !d->glyphs) return;
    reg_free(d->glyphs);
    /* Cleared so that a second stop returns early. */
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

/* An unknown id reports 0 by 0, and either pointer may be null. */
void ds_glyph_size(uint32_t id, int *width, int *height) {
    const Glyph *g = ds_glyph_find(id);
    if (width) *width = g ? g->width : 0;
    if (height) *height = g ? g->height : 0;
}

/* Rows are padded to whole 16-bit words. At width 20 a row takes (20 + 15) / 16 = 2 words, so
   column 17 of row 1 lies in word 1 * 2 + 1 = 3, at bit 15 - 1 = 14. Positions outside the glyph
   read as 0 without touching the rows. */
int ds_glyph_bit(const Glyph *g, int column, int row) {
    if (column < 0 || row < 0 || column >= g->width || row >= g->height) return 0;
    int wordsPerRow = (g->width + 15) / 16;
    uint16_t word = g->rows[row * wordsPerRow + column / 16];
    return (word >> (15 - column % 16)) & 1;
}
