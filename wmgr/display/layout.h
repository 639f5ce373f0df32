/* The width-spec language of ds_layout_width, apart from any font, so that
 * it builds and is tested natively.  Widths come from the caller. */
#ifndef QV_WMGR_LAYOUT_H
#define QV_WMGR_LAYOUT_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LayoutWidths {
    int digit;   /* widest of '0'..'9' ('#') */
    int letter;  /* widest of 'A'..'Z', 'a'..'z' ('%') */
    int average; /* average character width ('@') */
    int (*charWidth)(unsigned char ch, void *data);
    void *data;
} LayoutWidths;

/* The width a width text asks for: the sum of its items' widths. */
int ds_layout_measure(const char *spec, const LayoutWidths *widths);

#ifdef __cplusplus
}
#endif

#endif
