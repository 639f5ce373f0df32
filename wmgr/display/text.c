/* Text measurement in the user-interface font, on the desktop window's
 * device context, and the module's width cache for layout specs. */
#include "wmgr/display/text.h"

#include <stdbool.h>
#include <string.h>

#include "wmgr/display/display.h"
#include "wmgr/display/layout.h"

/* Computed once per module on the first layout measurement; kept when the
 * font changes. */
static bool widths_ready;
static LayoutWidths widths;

static int char_width(unsigned char ch, void *unused) {
    (void)unused;
    char c = (char)ch;
    return ds_text_width_n(&c, 1);
}

static int widest_of(char from, char to) {
    int widest = 0;
    for (char c = from; c <= to; ++c) {
        int w = ds_text_width_n(&c, 1);
        if (w > widest) widest = w;
    }
    return widest;
}

int ds_text_width_n(const char *text, int count) {
    HWND desktop = GetDesktopWindow();
    HDC dc = GetDC(desktop);
    if (!dc) return -1;
    SelectObject(dc, ds_font());
    SIZE size = {0, 0};
    if (text && count > 0) GetTextExtentPointA(dc, text, count, &size);
    ReleaseDC(desktop, dc);
    return size.cx;
}

int ds_text_width(const char *text) { return ds_text_width_n(text, text ? (int)strlen(text) : 0); }

int ds_text_fit(const char *text, int width) {
    if (!text) return 0;
    int used = 0, n = 0;
    for (; text[n]; ++n) {
        used += ds_text_width_n(text + n, 1);
        if (used > width) break;
    }
    return n;
}

int ds_layout_width(const char *spec) {
    if (!widths_ready) {
        widths.average = ds_text_width("QuillsOverlap") / 13;
        int upper = widest_of('A', 'Z'), lower = widest_of('a', 'z');
        widths.letter = upper > lower ? upper : lower;
        widths.digit = widest_of('0', '9');
        widths.charWidth = char_width;
        widths_ready = true;
    }
    return ds_layout_measure(spec, &widths);
}
