/* Area gadgets: the "Immediate" class procedure posts every button press
 * to the parent window, which reports it in its own client coordinates. */
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/window.h"

LRESULT CALLBACK wm_gadget_area_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        PostMessageA(GetParent(hwnd), WM_GADGET_PRESSED, (WPARAM)GetMessagePos(), (LPARAM)hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void wm_area_pressed(WmGadget *g, WmWindow *parent, WPARAM wp) {
    POINT p = {(int16_t)LOWORD(wp), (int16_t)HIWORD(wp)};
    ScreenToClient(parent->hwnd, &p);
    int32_t position[2] = {p.x, p.y};
    wm_gadget_send(g, WM_GE_PRESS, position);
}
