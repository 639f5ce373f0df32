/* Drawing of pop-up menus: the frame, the scroll arrows and the items, the
 * standard text items and their measure, and tracking the pointer with the
 * highlight and the scroll margins. */
#include "wmgr/menu/menu.h"

#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/draw.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"

void pm_draw_item(PmMenu *menu, DrawCtx *ctx, int32_t index, int32_t state) {
    int32_t row = index - menu->first;
    menu->draw(menu->drawValue, index, ctx, PM_ITEM_LEFT, PM_ITEM_TOP + row * menu->itemHeight,
               menu->itemWidth, menu->itemHeight, state);
}

void pm_draw_menu(PmMenu *menu, DrawCtx *ctx) {
    ds_fill(ctx, DS_WINDOW_BACKGROUND, 0, 0, menu->width, menu->height);
    ds_draw_button(ctx, DS_BUTTON_NORMAL, 0, 0, menu->width, menu->height, 0);
    /* Both arrows are placed with the size of the up arrow. */
    int arrowWidth, arrowHeight;
    ds_glyph_size(DS_GLYPH_UP, &arrowWidth, &arrowHeight);
    int arrowX = (menu->width - arrowWidth) / 2;
    if (menu->first > 0) ds_draw_glyph(ctx, DS_GLYPH_UP, DS_MENU_TEXT, arrowX, PM_ARROW_MARGIN);
    if (menu->first + menu->visible < menu->count)
        ds_draw_glyph(ctx, DS_GLYPH_DOWN, DS_MENU_TEXT, arrowX, menu->height - arrowHeight - PM_ARROW_MARGIN);
    for (int32_t row = 0; row < menu->visible; row++) {
        int32_t index = menu->first + row;
        if (index >= 0 && index < menu->count) pm_draw_item(menu, ctx, index, PM_ITEM_PLAIN);
    }
}

/* The text of an item; a name function that gives nothing gives "". */
static const char *pm_item_text(const PmMenu *menu, int32_t index) {
    const char *text = menu->name ? menu->name(menu->data, index) : NULL;
    return text ? text : "";
}

void QV_CALL pm_standard_measure(void *value, int32_t *itemWidth, int32_t *itemHeight) {
    PmMenu *menu = (PmMenu *)value;
    int32_t widest = 0;
    for (int32_t i = 0; i < menu->count; i++) {
        int32_t w = ds_text_width(pm_item_text(menu, i));
        if (w > widest) widest = w;
    }
    *itemWidth = widest;
    *itemHeight = ds_line_height();
}

/* The text in the item's text colour; with a background (highlighted, or
 * no longer highlighted) the rest of the item is filled with it, on both
 * sides of the text for centred and right-aligned items. */
void QV_CALL pm_standard_draw(void *value, int32_t index, DrawCtx *ctx, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t state) {
    PmMenu *menu = (PmMenu *)value;
    int32_t background = DS_NO_COLOUR, text = DS_MENU_TEXT;
    if (state == PM_ITEM_HIGHLIGHTED) {
        background = DS_MENU_TEXT;
        text = DS_BUTTON_FACE;
    } else if (state == PM_ITEM_UNHIGHLIGHTED) {
        background = DS_BUTTON_FACE;
    }
    const char *label = pm_item_text(menu, index);
    int32_t textWidth = ds_text_width(label);
    int32_t offset = 0;
    if (menu->align == PM_ALIGN_CENTRE)
        offset = (width - textWidth) / 2;
    else if (menu->align == PM_ALIGN_RIGHT)
        offset = width - textWidth;
    if (background != DS_NO_COLOUR && textWidth < width) {
        if (offset > 0) ds_fill(ctx, background, x, y, offset, height);
        if (offset + textWidth < width)
            ds_fill(ctx, background, x + offset + textWidth, y, width - offset - textWidth, height);
    }
    ds_text(ctx, label, text, background, x + offset, y);
}

int pm_track(PmMenu *menu, int32_t x, int32_t y, int scroll) {
    int32_t direction;
    int32_t hit =
        pm_hit_item(x, y, menu->width, menu->height, menu->itemHeight, menu->first, menu->count, &direction);
    if (hit != menu->highlighted) {
        if (menu->highlighted >= 0) pm_draw_item(menu, &menu->ctx, menu->highlighted, PM_ITEM_UNHIGHLIGHTED);
        menu->highlighted = hit;
        if (hit >= 0) pm_draw_item(menu, &menu->ctx, hit, PM_ITEM_HIGHLIGHTED);
    }
    if (direction == 0) return 0;
    int32_t first = pm_scroll_first(menu->first, direction, menu->count, menu->visible);
    if (first == menu->first) return 0;
    if (!scroll) return 1;
    menu->first = first;
    pm_draw_menu(menu, &menu->offscreen->ctx);
    ds_blit(menu->offscreen, 0, 0, &menu->ctx, 0, 0, menu->width, menu->height);
    return 1;
}
