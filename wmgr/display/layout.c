/* The width-spec language: items are summed at the top level and in braces,
 * and the widest is taken in square brackets.  Sums are kept in 64 bits and
 * clamped, so that an absurd count cannot overflow. */
#include "wmgr/display/layout.h"

#include <limits.h>
#include <stdbool.h>
#include <stdint.h>

static int64_t clamp_width(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return v;
}

static const char *measure_item(const char *p, const LayoutWidths *w, int64_t *value);

/* Items up to `closer` (consumed) or the end of the text. */
static const char *measure_run(const char *p, char closer, bool widest, const LayoutWidths *w,
                               int64_t *value) {
    int64_t total = 0;
    bool first = true;
    while (*p && *p != closer) {
        int64_t item;
        p = measure_item(p, w, &item);
        if (widest)
            total = first || item > total ? item : total;
        else
            total = clamp_width(total + item);
        first = false;
    }
    if (*p) ++p;
    *value = total;
    return p;
}

static const char *measure_item(const char *p, const LayoutWidths *w, int64_t *value) {
    unsigned char c = (unsigned char)*p++;
    switch (c) {
    case '#':
    case '%':
    case '@': {
        int64_t count = 0;
        while (*p >= '0' && *p <= '9') {
            if (count < INT_MAX) count = count * 10 + (*p - '0');
            ++p;
        }
        int unit = c == '#' ? w->digit : c == '%' ? w->letter : w->average;
        *value = clamp_width(count * unit);
        return p;
    }
    case '[':
        return measure_run(p, ']', true, w, value);
    case '{':
        return measure_run(p, '}', false, w, value);
    case '~':
        if (*p) c = (unsigned char)*p++;
        *value = w->charWidth(c, w->data);
        return p;
    default:
        *value = w->charWidth(c, w->data);
        return p;
    }
}

int ds_layout_measure(const char *spec, const LayoutWidths *widths) {
    if (!spec) return 0;
    int64_t total;
    measure_run(spec, '\0', false, widths, &total);
    return (int)total;
}
