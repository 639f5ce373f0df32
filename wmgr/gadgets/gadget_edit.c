/* Edit gadgets: the text kept in the gadget's buffer while closed and in
 * the native control while open, the subclassed control's procedure (Enter,
 * Tab and Shift+Tab become events, presses on an inactive gadget are
 * refused) and the edit colours the parent window hands out. */
#include <string.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/colour.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/gadgets/gadget_kinds.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/window.h"

/* Makes the buffer at least `size` bytes; the text in it is kept. */
static void edit_reserve(WmEditData *e, uint32_t size) {
    if ((uint32_t)e->size >= size) return;
    e->text = (char *)ck_realloc(e->text, (uint32_t)e->size, size);
    e->size = (int32_t)size;
}

static void edit_store(WmEditData *e, const char *text) {
    CK_OPERATION();
    uint32_t size = (uint32_t)strlen(text) + 1;
    edit_reserve(e, size);
    memcpy(e->text, text, size);
    CK_RETURN();
}

/* Copies the native control's text into the buffer: the buffer, or null
 * when it could not be grown. */
static char *edit_read(WmEditData *e, HWND hwnd) {
    CK_OPERATION(NULL);
    int length = GetWindowTextLengthA(hwnd);
    if (length < 0) length = 0;
    edit_reserve(e, (uint32_t)length + 1);
    int got = GetWindowTextA(hwnd, e->text, e->size);
    e->text[got >= 0 && got < e->size ? got : 0] = '\0';
    CK_RETURN(e->text);
}

void wm_edit_set_text(WmGadget *g, const char *text) {
    WmEditData *e = (WmEditData *)wm_gadget_kind_data(g, WM_GADGET_EDIT);
    if (!e) return;
    if (!text) text = "";
    if (wm_gadget_native_alive(g))
        SetWindowTextA(g->hwnd, text);
    else
        edit_store(e, text);
}

char *wm_edit_get_text(WmGadget *g) {
    WmEditData *e = (WmEditData *)wm_gadget_kind_data(g, WM_GADGET_EDIT);
    if (!e) return NULL;
    if (!wm_gadget_native_alive(g)) return e->text;
    return edit_read(e, g->hwnd);
}

void wm_edit_focus(WmGadget *g) {
    if (!wm_gadget_kind_data(g, WM_GADGET_EDIT) || !wm_gadget_native_alive(g)) return;
    SendMessageA(g->hwnd, EM_SETSEL, 0, -1);
    SetFocus(g->hwnd);
}

/* The margins inside an edit gadget, in pixels at either side.  The
 * control's own margins for the font (4 pixels each) would leave a number
 * field, a few digits wide, too narrow for its widest value; the bevel
 * drawn around the gadget keeps the text clear of the frame. */
enum { EDIT_MARGIN = 1 };

void wm_edit_opened(WmGadget *g) {
    WmEditData *e = (WmEditData *)g->data;
    e->previousProc = (WNDPROC)SetWindowLongPtrA(g->hwnd, GWLP_WNDPROC, (LONG_PTR)wm_gadget_edit_proc);
    SendMessageA(g->hwnd, WM_SETFONT, (WPARAM)ds_font(), FALSE);
    /* Setting the font sets the font's margins: these come after it. */
    SendMessageA(g->hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(EDIT_MARGIN, EDIT_MARGIN));
    if (e->text && e->text[0]) SetWindowTextA(g->hwnd, e->text);
}

void wm_edit_free_text(WmGadget *g) {
    WmEditData *e = (WmEditData *)wm_gadget_kind_data(g, WM_GADGET_EDIT);
    if (!e || e->size == 0) return;
    ck_free(e->text, (uint32_t)e->size);
    e->text = NULL;
    e->size = 0;
}

/* Realising the palette can fail; inside the system's call of the window
 * procedure the failure is stopped here. */
static void edit_realize(HDC dc) {
    CK_CATCH();
    ds_realize_palette(dc);
    CK_RETURN();
}

LRESULT wm_edit_colours(WmGadget *g, WmWindow *parent, HDC dc) {
    edit_realize(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ds_colour_ref(g->active ? DS_EDIT_TEXT_ACTIVE : DS_EDIT_TEXT_INACTIVE, NULL));
    return (LRESULT)parent->editBrush;
}

/* The text goes to the buffer before the control is destroyed, so that it
 * survives a parent window destroyed before its gadgets were closed. */
static void edit_save_on_destroy(WmGadget *g, HWND hwnd) {
    CK_CATCH();
    if (g->parent) edit_read((WmEditData *)g->data, hwnd);
    CK_RETURN();
}

/* Enter, Tab and Shift+Tab hand the focus back to the parent window and
 * become events; the character itself is swallowed. */
static int edit_key_event(WPARAM ch) {
    if (ch == '\r') return WM_GE_ENTER;
    if (ch == '\t') return GetKeyState(VK_SHIFT) < 0 ? WM_GE_BACKTAB : WM_GE_TAB;
    return 0;
}

static LRESULT edit_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WmGadget *g = (WmGadget *)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    WNDPROC previous = ((WmEditData *)g->data)->previousProc;
    switch (msg) {
    case WM_CHAR: {
        int code = edit_key_event(wp);
        if (code) {
            if (g->parent && g->parent->hwnd) SetFocus(g->parent->hwnd);
            wm_gadget_send(g, code, NULL);
            return 0;
        }
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (!g->active) {
            wm_gadget_send(g, WM_GE_INACTIVE, NULL);
            return 0;
        }
        break;
    case WM_CONTEXTMENU:
        /* The control's own menu (cut, paste) would act on an inactive
         * gadget after its right-button press was refused. */
        if (!g->active) return 0;
        break;
    case WM_DESTROY:
        edit_save_on_destroy(g, hwnd);
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, hwnd, msg, wp, lp);
}

/* The system calls this subclass procedure: no failure unwinds through its
 * frames. */
LRESULT CALLBACK wm_gadget_edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CK_CATCH(wm_message_failed(hwnd, msg));
    LRESULT result = edit_message(hwnd, msg, wp, lp);
    CK_RETURN(result);
}
