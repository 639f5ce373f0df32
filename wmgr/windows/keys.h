/* Key codes: the table that maps virtual keys to the library's special key
 * codes, and the translation of a key message into the codes it delivers. */
#ifndef QV_WMGR_KEYS_H
#define QV_WMGR_KEYS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Special key codes; characters from the keyboard layout are their own
 * codes (sign-extended from 8 bits, so receivers use the low 16 bits). */
enum {
    WM_KEY_F1 = 0x1001, /* F1..F12 are 0x1001..0x100C */
    WM_KEY_LEFT = 0x1010,
    WM_KEY_RIGHT = 0x1011,
    WM_KEY_UP = 0x1012,
    WM_KEY_DOWN = 0x1013,
    WM_KEY_DELETE = 0x1020,
    WM_KEY_HELP = 0x1021,
    WM_KEY_DIGIT0 = 0x1030, /* main-keyboard digits 0x1030..0x1039 */
    WM_KEY_PAD0 = 0x1040,   /* keypad digits 0x1040..0x1049 */
    WM_KEY_PAD_DIVIDE = 0x1052,
    WM_KEY_PAD_MULTIPLY = 0x1053,
    WM_KEY_PAD_SUBTRACT = 0x1054,
    WM_KEY_PAD_ADD = 0x1055,
    WM_KEY_PAD_DECIMAL = 0x1056,
    WM_KEY_ALT = 0x1060,
    WM_KEY_SHIFT = 0x1061,
    WM_KEY_CONTROL = 0x1062
};

/* One row of the key table: a virtual key and its key code. */
typedef struct WmKeyRow {
    int32_t virtualKey;
    int32_t code;
} WmKeyRow;

/* The key table, 46 rows ended by a zero row. */
extern const WmKeyRow wm_key_table[];

/* The key code of a virtual key, or 0 when the table has none. */
int32_t wm_key_code(int32_t virtualKey);

/* The codes a key message delivers, in order: the table's code, then the
 * layout's character when the translation gives exactly one.  Returns how
 * many codes were written (0, 1 or 2). */
int wm_key_translate(int32_t virtualKey, int32_t codes[2]);

#ifdef __cplusplus
}
#endif

#endif
