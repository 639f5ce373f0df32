/* The shared logical palette: defined once (from a colour list, handed in,
 * or the default colour cube), realised into every device context the
 * library draws into, flushed on request and animated entry by entry.  Its
 * state lives in the Display record, shared with the host. */
#ifndef QV_WMGR_PALETTE_H
#define QV_WMGR_PALETTE_H

#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Packed colours: red in bits 16-23, blue in bits 8-15, green in bits 0-7. */
#define DS_PACKED_RED(c) ((BYTE)((c) >> 16))
#define DS_PACKED_BLUE(c) ((BYTE)((c) >> 8))
#define DS_PACKED_GREEN(c) ((BYTE)(c))

/* Entries of the default palette. */
#define DS_DEFAULT_PALETTE_SIZE 256
/* The 20 system colours, in the order of the device's default palette. */
#define DS_SYSTEM_COLOURS 20
extern const PALETTEENTRY ds_system_colours[DS_SYSTEM_COLOURS];

/* Checkpointed.  Defines the palette from `count` packed colours, each
 * animatable; refused (6661) when one is defined or `count` exceeds the free
 * entries.  The handle is made on first realisation. */
void ds_palette_define(const uint32_t *colours, int32_t count);
/* Installs a palette made elsewhere; the system palette is flushed before
 * it is next realised. */
void ds_palette_set(HPALETTE palette, int32_t count);
/* Checkpointed.  Builds the 256-entry default palette and makes it current.
 * The earlier handle is not deleted: it may belong to the host or still be
 * selected into its device contexts. */
void ds_palette_make_default(void);
/* Fills a 256-entry logical palette with the default colours (no GDI). */
void ds_palette_default_entries(PALETTEENTRY entries[DS_DEFAULT_PALETTE_SIZE]);
/* Installs the default colour map with its indices moved to where the
 * default palette holds them: the map names the system colours by their
 * places in the device's stock palette (its first 20 entries), the default
 * palette keeps them elsewhere. */
void ds_palette_default_colour_map(void);
/* Moves every system colour of the current 256-entry palette out of the
 * entries first .. first + count - 1, each swapped with the entry nearest
 * to it in colour outside them that holds no system colour, and points the
 * colour map's codes after it; so the interface colours stay what they are
 * while those entries take colours set at run time (ds_set_palette_rgb).
 * Allocates nothing; nothing without such a palette or for a range outside
 * it. */
void ds_palette_keep_entries_free(int32_t first, int32_t count);
/* Realises the shared palette into `dc`: number of entries mapped, 0 when
 * there is no palette. */
UINT ds_realize_palette(HDC dc);
/* Changes one entry: animated when it is reserved, else set (and reserved)
 * for the next realisation; nothing without a palette handle. */
void ds_set_palette_rgb(uint32_t packed, int32_t index);
/* Checkpointed.  Takes over and releases the free system palette entries so
 * that the next realisation is mapped afresh. */
void ds_palette_reset(HDC dc);
/* Deletes the handle and frees the logical palette block. */
void ds_palette_free(void);

#ifdef __cplusplus
}
#endif

#endif
