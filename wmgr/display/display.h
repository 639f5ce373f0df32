/* Display system: the Display record shared with the host, start, stop and
 * attachment, the user-interface font and the system level.  The record is
 * read by the host's copy of this library byte for byte, so its layout is
 * fixed and asserted below. */
#ifndef QV_WMGR_DISPLAY_H
#define QV_WMGR_DISPLAY_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define DS_MAGIC 0x05151957u
#define DS_VERSION 1u

/* Free palette entries reported on a display without a palette. */
#define DS_NO_PALETTE_FREE 512

/* Results of ds_attach. */
enum {
    DS_ATTACH_OK = 0,
    DS_ATTACH_ALREADY = 1, /* this module is attached already */
    DS_ATTACH_MAGIC = 2,   /* the record's magic is not DS_MAGIC */
    DS_ATTACH_VERSION = 3  /* the record's version is not DS_VERSION */
};

/* System levels, from GetVersion. */
enum {
    DS_LEVEL_WIN32S = 0, /* not NT, major version below 4 */
    DS_LEVEL_WIN95 = 1,  /* not NT, major version 4 or more */
    DS_LEVEL_NT = 2
};

/* The display information block: eight words from offset 8 of the record. */
typedef struct DisplayInfo {
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t aspectX;
    int32_t aspectY;
    int32_t freePaletteEntries; /* SIZEPALETTE - NUMRESERVED, or 512 without palette */
    int32_t bitsPerPixel;       /* BITSPIXEL on a palette device, else 0 */
    int32_t fontHeight;         /* tmHeight of the UI font */
    int32_t fontLeading;        /* tmInternalLeading of the UI font */
} DisplayInfo;

struct Registry;
struct DsPen;
struct DsBrush;

typedef struct DisplayRecord {
    uint32_t magic;
    uint32_t version;
    DisplayInfo info;
    int32_t *colourMap; /* palette index per colour code - 4096; -1 none */
    int32_t colourMapLength;
    int32_t paletteSize; /* entries of the shared palette; 0 none */
    struct Registry *glyphs;
    int32_t systemLevel;    /* DS_LEVEL_ */
    HPALETTE palette;       /* shared palette, null until made */
    uint32_t reserved;      /* holds its place; never used */
    LOGPALETTE *logPalette; /* block the palette is made from, or null */
    int32_t resetPending;   /* flush the system palette before realising */
    HFONT font;
    int32_t fontOwned;      /* 1: handed in, deleted by ds_stop */
    HDC cacheDc;            /* selection cache: the context ... */
    struct DsPen *cachePen; /* ... and what was last selected into it */
    struct DsBrush *cacheBrush;
    int32_t cacheMix; /* last SetROP2 value, or -1 */
} DisplayRecord;

/* Builds this module's own record and attaches to it: 1, or 0 when a
 * failure unwound it.  When the record is started already it is only made
 * current again. */
int ds_start(void);
/* Undoes ds_start: glyph registry, palette, owned font, caches, colour map. */
void ds_stop(void);
/* Attaches this module to the host's record (DS_ATTACH_ result), or with
 * null detaches it, deleting the cached pens and brushes. */
int ds_attach(DisplayRecord *record);

/* This module's own record (used by ds_start), and the record in use. */
DisplayRecord *ds_record(void);
DisplayRecord *ds_current(void);
/* The information block of the record in use, or null when detached. */
DisplayInfo *ds_info(void);

/* Stores the font (owned) or, with null, the stock system font (not owned),
 * and reads its height and leading. */
void ds_set_font(HFONT font);
HFONT ds_font(void);
int ds_line_height(void);

/* DS_LEVEL_ of the running system, read from GetVersion each time. */
int ds_system_level(void);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(DisplayInfo, 32);
QV_SDK_SIZE(DisplayRecord, 100);
QV_SDK_OFFSET(DisplayRecord, magic, 0);
QV_SDK_OFFSET(DisplayRecord, version, 4);
QV_SDK_OFFSET(DisplayRecord, info, 8);
QV_SDK_OFFSET(DisplayRecord, info.screenWidth, 8);
QV_SDK_OFFSET(DisplayRecord, info.screenHeight, 12);
QV_SDK_OFFSET(DisplayRecord, info.aspectX, 16);
QV_SDK_OFFSET(DisplayRecord, info.aspectY, 20);
QV_SDK_OFFSET(DisplayRecord, info.freePaletteEntries, 24);
QV_SDK_OFFSET(DisplayRecord, info.bitsPerPixel, 28);
QV_SDK_OFFSET(DisplayRecord, info.fontHeight, 32);
QV_SDK_OFFSET(DisplayRecord, info.fontLeading, 36);
QV_SDK_OFFSET(DisplayRecord, colourMap, 40);
QV_SDK_OFFSET(DisplayRecord, colourMapLength, 44);
QV_SDK_OFFSET(DisplayRecord, paletteSize, 48);
QV_SDK_OFFSET(DisplayRecord, glyphs, 52);
QV_SDK_OFFSET(DisplayRecord, systemLevel, 56);
QV_SDK_OFFSET(DisplayRecord, palette, 60);
QV_SDK_OFFSET(DisplayRecord, reserved, 64);
QV_SDK_OFFSET(DisplayRecord, logPalette, 68);
QV_SDK_OFFSET(DisplayRecord, resetPending, 72);
QV_SDK_OFFSET(DisplayRecord, font, 76);
QV_SDK_OFFSET(DisplayRecord, fontOwned, 80);
QV_SDK_OFFSET(DisplayRecord, cacheDc, 84);
QV_SDK_OFFSET(DisplayRecord, cachePen, 88);
QV_SDK_OFFSET(DisplayRecord, cacheBrush, 92);
QV_SDK_OFFSET(DisplayRecord, cacheMix, 96);

#endif
