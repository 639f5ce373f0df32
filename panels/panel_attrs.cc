/* Panel attributes by tag: getPanelAttr and setPanelAttr.  "int" tags take
 * a pointer to an int32_t on set; "word" tags take the word itself.  Tags
 * outside the table read as 0 and write nothing. */
#include "panels/panel.h"

#include "wmgr/display/text.h"

namespace {

// Added to the caption's text width when PT_CAPTION works out how wide the panel must be.
const int32_t kCaptionMargin = 16;
// Stripped from every mode set through PT_MODE, so 0x101 is stored as 0x001 and reads back that
// way.
const int32_t kModeIgnoredBit = 0x100;

// The word is an address here, read without a check: setPanelAttr turns away a zero word for the
// int tags before it gets this far.
int32_t intArgument(intptr_t value) { return *(const int32_t *)value; }

// Must name every tag whose case in setPanelAttr calls intArgument; one left out would have its
// null pointer dereferenced.
bool isIntTag(int32_t tag) {
    return tag == PT_LEFT || tag == PT_TOP || tag == PT_WIDTH || tag == PT_HEIGHT || tag == PT_MODE;
}

}  // namespace

// The result goes both to the return value and, when given, to *out. Without a panel *out is left
// alone and its present content is returned, or 0 when out is null.
intptr_t QV_CALL getPanelAttr(Panel *p, int32_t tag, intptr_t *out) {
    if (!p) return out ? *out : 0;
    // The window's own size counts only while it is open; before and after that the stored width
    // and height answer.
    bool open = p->window && wm_window_is_open(p->window);
    intptr_t w = 0;
    int32_t x = 0, y = 0;
    switch (tag) {
    case PT_LEFT:
        w = p->left;
        break;
    case PT_TOP:
        w = p->top;
        break;
    case PT_WIDTH:
    case PT_HEIGHT:
        // Each tag refreshes its own dimension only, so that reading one
        // does not undo a size just set through the other.
        if (open) {
            int32_t width, height;
            wm_window_client_size(p->window, &width, &height);
            (tag == PT_WIDTH ? p->width : p->height) = tag == PT_WIDTH ? width : height;
        }
        w = tag == PT_WIDTH ? p->width : p->height;
        break;
    case PT_POINTER_X:
    case PT_POINTER_Y:
        // Without a window both coordinates stay at their initial 0.
        if (p->window) wm_window_mouse_pos(p->window, &x, &y);
        w = tag == PT_POINTER_X ? x : y;
        break;
    case PT_MODE:
        w = p->mode;
        break;
    case PT_ON_PAINT:
        w = (intptr_t)p->onPaint;
        break;
    case PT_ON_ACTIVATE:
        w = (intptr_t)p->onActivate;
        break;
    case PT_SPARE_A:
        w = p->spareA;
        break;
    case PT_SPARE_B:
        w = p->spareB;
        break;
    case PT_CAPTION:
        w = (intptr_t)p->caption;
        break;
    case PT_CLIENT_DATA:
        w = (intptr_t)p->clientData;
        break;
    case PT_ON_KEY:
        w = (intptr_t)p->onKey;
        break;
    case PT_SPARE_C:
        w = p->spareC;
        break;
    case PT_ON_BUTTON:
        w = (intptr_t)p->onButton;
        break;
    case PT_ON_MOTION:
        w = (intptr_t)p->onMotion;
        break;
    case PT_FUNCS:
        w = (intptr_t)p->funcs;
        break;
    default:
        w = 0;
        break;
    }
    // Reached by unknown tags too, which therefore put 0 in *out.
    if (out) *out = w;
    return w;
}

void QV_CALL setPanelAttr(Panel *p, int32_t tag, intptr_t value) {
    if (!p || (isIntTag(tag) && !value))  // an int tag without its integer: nothing
        return;
    switch (tag) {
    case PT_LEFT:
    case PT_TOP:
        (tag == PT_LEFT ? p->left : p->top) = intArgument(value);
        // The call takes both coordinates, so the one the tag does not name goes along as last
        // stored.
        if (p->window) wm_window_set_pos(p->window, p->left, p->top);
        break;
    case PT_WIDTH:
    case PT_HEIGHT:
        (tag == PT_WIDTH ? p->width : p->height) = intArgument(value);
        if (p->window) wm_window_set_size(p->window, p->width, p->height);
        break;
    case PT_MODE:
        p->mode = intArgument(value) & ~kModeIgnoredBit;
        break;
    case PT_ON_PAINT:
        p->onPaint = (PanelPaintFn)value;
        break;
    case PT_ON_ACTIVATE:
        p->onActivate = (PanelActivateFn)value;
        break;
    case PT_SPARE_A:
        p->spareA = value;
        break;
    case PT_SPARE_B:
        p->spareB = value;
        break;
    case PT_CAPTION: {
        // Only the pointer is kept: the caller's string must stay valid until another caption
        // replaces it or the panel is gone.
        p->caption = (const char *)value;
        if (p->window) wm_window_set_title(p->window, p->caption);
        int32_t wanted = (p->caption ? ds_text_width(p->caption) : 0) + kCaptionMargin;
        // A caption widens the stored width but never narrows it: a text 200 wide wants 216, so a
        // width of 180 becomes 216 while 300 stays.
        if (p->width < wanted) p->width = wanted;
        break;
    }
    case PT_CLIENT_DATA:
        p->clientData = (void *)value;
        break;
    case PT_ON_KEY:
        p->onKey = (PanelKeyFn)value;
        break;
    case PT_SPARE_C:
        p->spareC = value;
        break;
    case PT_ON_BUTTON:
        p->onButton = (PanelPointerFn)value;
        break;
    case PT_ON_MOTION:
        p->onMotion = (PanelPointerFn)value;
        break;
    default:
        break;  // pointer position, PT_FUNCS and unknown tags: nothing
    }
}
