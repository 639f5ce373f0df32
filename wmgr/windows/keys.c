/* Key table and translation of virtual keys into key codes. */
#include "wmgr/windows/keys.h"

#include <windows.h>

/* Turns a virtual key into the codes of a key message by a linear table search and then the
   keyboard layout's own translation. wm_key_translate calls wm_key_code first and ToAscii second,
   so one key can give both a special code and a character. The only data shared between calls is
   the constant table. */
#define ROW(vk, code) \
    { (vk), (code) }

/* Rows are searched from the top, so their order matters only for a virtual key listed twice,
   where the first row wins. New rows must stand before the zero row, which ends the search. */
const WmKeyRow wm_key_table[] = {ROW(0x70, 0x1001),
                                 ROW(0x71, 0x1002),
                                 ROW(0x72, 0x1003),
                                 ROW(0x73, 0x1004),
                                 ROW(0x74, 0x1005),
                                 ROW(0x75, 0x1006),
                                 ROW(0x76, 0x1007),
                                 ROW(0x77, 0x1008),
                                 ROW(0x78, 0x1009),
                                 ROW(0x79, 0x100A),
                                 ROW(0x7A, 0x100B),
                                 ROW(0x7B, 0x100C),
                                 ROW(VK_LEFT, WM_KEY_LEFT),
                                 ROW(VK_RIGHT, WM_KEY_RIGHT),
                                 ROW(VK_UP, WM_KEY_UP),
                                 ROW(VK_DOWN, WM_KEY_DOWN),
                                 ROW(VK_DELETE, WM_KEY_DELETE),
                                 ROW(VK_HELP, WM_KEY_HELP),
                                 ROW(0x60, 0x1040),
                                 ROW(0x61, 0x1041),
                                 ROW(0x62, 0x1042),
                                 ROW(0x63, 0x1043),
                                 ROW(0x64, 0x1044),
                                 ROW(0x65, 0x1045),
                                 ROW(0x66, 0x1046),
                                 ROW(0x67, 0x1047),
                                 ROW(0x68, 0x1048),
                                 ROW(0x69, 0x1049),
                                 ROW(VK_MULTIPLY, WM_KEY_PAD_MULTIPLY),
                                 ROW(VK_ADD, WM_KEY_PAD_ADD),
                                 ROW(VK_SUBTRACT, WM_KEY_PAD_SUBTRACT),
                                 ROW(VK_DIVIDE, WM_KEY_PAD_DIVIDE),
                                 ROW(VK_DECIMAL, WM_KEY_PAD_DECIMAL),
                                 ROW(0x30, 0x1030),
                                 ROW(0x31, 0x1031),
                                 ROW(0x32, 0x1032),
                                 ROW(0x33, 0x1033),
                                 ROW(0x34, 0x1034),
                                 ROW(0x35, 0x1035),
                                 ROW(0x36, 0x1036),
                                 ROW(0x37, 0x1037),
                                 ROW(0x38, 0x1038),
                                 ROW(0x39, 0x1039),
                                 ROW(VK_SHIFT, WM_KEY_SHIFT),
                                 ROW(VK_CONTROL, WM_KEY_CONTROL),
                                 ROW(VK_MENU, WM_KEY_ALT),
                                 ROW(0, 0)};

int32_t wm_key_code(int32_t virtualKey) {
    for (const WmKeyRow *row = wm_key_table; row->virtualKey != 0; row++)
        if (row->virtualKey == virtualKey) return row->code;
    return 0;
}

int wm_key_translate(int32_t virtualKey, int32_t codes[2]) {
    int n = 0;
    int32_t code = wm_key_code(virtualKey);
    /* The main 5 key without Shift, on a layout that types 5 there, gives 0x1035 and then 0x35, so
       2 is returned. Shift alone gives just 0x1061. */
    if (code != 0) codes[n++] = code;

    BYTE state[256];
    WORD chars[2] = {0, 0};
    /* ToAscii answers 1 for exactly one character; a dead key, no translation or two characters
       add nothing. The cast sign-extends the byte, so 0xE9 is stored as -23. */
    if (GetKeyboardState(state) && ToAscii((UINT)virtualKey, 0, state, chars, 0) == 1)
        codes[n++] = (int32_t)(signed char)(chars[0] & 0xFF);
    return n;
}
