/* Text measurement in the user-interface font. */
#ifndef QV_WMGR_TEXT_H
#define QV_WMGR_TEXT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Width in pixels of the first `count` characters, or -1 without a device
 * context. */
int ds_text_width_n(const char *text, int count);
int ds_text_width(const char *text);
/* Number of leading characters whose widths, each measured alone, add up to
 * no more than `width`. */
int ds_text_fit(const char *text, int width);
/* Width of a layout spec: "#n" digits, "%n" letters, "@n" average
 * characters, "[...]" the widest item, "{...}" the sum, "~c" the character
 * c, any other character its own width. */
int ds_layout_width(const char *spec);

#ifdef __cplusplus
}
#endif

#endif
