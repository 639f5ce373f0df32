/* Glyphs: small one-bit images in caller-owned tables, found by id through
 * the glyph registry of the Display record. */
#ifndef QV_WMGR_GLYPH_H
#define QV_WMGR_GLYPH_H

#include <stdint.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One glyph; a table of them ends with a record of id 0.  Each row takes
 * (width + 15) / 16 words; the top bit of a word is the leftmost pixel. */
typedef struct Glyph {
    uint32_t id;
    const uint16_t *rows;
    int16_t width;
    int16_t height;
    uint32_t *cache; /* a 4-byte block owned by the registry while registered */
} Glyph;

/* Ids of the built-in glyphs. */
enum {
    DS_GLYPH_UP = 1,
    DS_GLYPH_DOWN = 2,
    DS_GLYPH_UP_DOWN = 3,
    DS_GLYPH_CHECK = 4,
    DS_GLYPH_LEFT_RIGHT = 5,
    DS_GLYPH_LEFT = 6,
    DS_GLYPH_RIGHT = 7
};

/* The built-in table that ds_start registers. */
extern Glyph ds_builtin_glyphs[];

/* Makes the current record's registry and registers the built-in table;
 * unwinds to the caller's checkpoint on failure. */
void ds_glyphs_start(void);
/* Frees the registry (the cache words of every table are given back). */
void ds_glyphs_stop(void);

void ds_glyph_add_table(Glyph *table);
void ds_glyph_remove_table(Glyph *table);
/* The glyph of an id, or null (id 0, unknown id, no registry). */
const Glyph *ds_glyph_find(uint32_t id);
/* Width and height of a glyph, both 0 when no glyph has the id. */
void ds_glyph_size(uint32_t id, int *width, int *height);
/* Whether pixel (column, row) of a glyph is set. */
int ds_glyph_bit(const Glyph *glyph, int column, int row);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(Glyph, 16);
QV_SDK_OFFSET(Glyph, rows, 4);
QV_SDK_OFFSET(Glyph, width, 8);
QV_SDK_OFFSET(Glyph, height, 10);
QV_SDK_OFFSET(Glyph, cache, 12);

#endif
