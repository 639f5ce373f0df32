/* Colour codes and the colour map.  A colour code is a palette index
 * (0..4095), "no colour" (4096), "invert" (4097) or a named interface colour
 * (4098 and above) that the colour map of the Display record resolves to a
 * palette index. */
#ifndef QV_WMGR_COLOUR_H
#define QV_WMGR_COLOUR_H

#include <stdint.h>
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

struct DrawCtx;

enum {
    DS_NO_COLOUR = 4096,
    DS_INVERT = 4097,
    DS_WINDOW_BACKGROUND = 4098,
    DS_EDIT_BACKGROUND = 4103,
    DS_EDIT_TEXT_INACTIVE = 4104,
    DS_EDIT_TEXT_ACTIVE = 4105,
    DS_BEVEL_LIGHT = 4106,
    DS_BEVEL_DARK = 4107,
    DS_GROOVE_LIGHT = 4108,
    DS_GROOVE_DARK = 4109,
    DS_GROOVE_CENTRE = 4110,
    DS_BUTTON_OUTLINE = 4111,
    DS_BUTTON_LIGHT = 4112,
    DS_BUTTON_DARK = 4113,
    DS_BUTTON_FACE = 4114,
    DS_MENU_TEXT = 4115,
    DS_SELECTED_LIGHT = 4117,
    DS_SELECTED_DARK = 4118,
    DS_SELECTED_FACE = 4119,
    DS_SELECTED_SQUARE_FACE = 4120
};

/* Palette-relative colour values (PALETTEINDEX) carry this flag. */
#define DS_PALETTE_RELATIVE 0x01000000u

/* The map installed by ds_start, as a list for ds_colour_map_set. */
extern const int32_t ds_default_colour_list[];

/* Installs a map list: a number below 4096 sets the current palette index
 * (0 at the start), a number above 4097 gives that code the current index,
 * 4096 ends the list.  The map grows to hold the largest code. */
void ds_colour_map_set(const int32_t *list);
/* Palette index of a code, or -1 (4096, 4097, negative, unmapped). */
int32_t ds_colour_index(int32_t code);
/* Colour value for GDI: palette-relative, or on a monochrome context white
 * for index 0 and black for everything else. */
COLORREF ds_colour_ref(int32_t code, const struct DrawCtx *ctx);
/* 0x00BBGGRR of the palette entry behind a code, or -1. */
int32_t ds_colour_rgb(int32_t code);

/* Frees the current record's map. */
void ds_colour_map_free(void);

#ifdef __cplusplus
}
#endif

#endif
