/* Pop-up menu records, the "PopupMenu" window class and its procedure, and
 * the run loop: the menu window takes the mouse until a button is released
 * and the highlighted item is the result. */
#include "wmgr/menu/menu.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/events.h"

/* Registered once per module, on the first run, and never unregistered. */
static int pm_class_ready;

PmMenu *pm_new(void *data) {
    CK_OPERATION(NULL);
    PmMenu *menu = (PmMenu *)ck_alloc(sizeof(PmMenu));
    menu->data = data;
    CK_RETURN(menu);
}

void pm_free(PmMenu *menu) {
    if (menu) ck_free(menu, sizeof(PmMenu));
}

void pm_set_count(PmMenu *menu, int32_t count) { menu->count = count; }
void pm_set_current(PmMenu *menu, int32_t index) { menu->current = index; }
void pm_set_data(PmMenu *menu, void *value) { menu->data = value; }

void pm_set_drawing(PmMenu *menu, PmDrawFn draw, PmMeasureFn measure, void *value) {
    menu->draw = draw;
    menu->measure = measure;
    menu->drawValue = value ? value : menu->data;
}

void pm_set_naming(PmMenu *menu, PmNameFn name, int32_t align) {
    menu->name = name;
    menu->align = align;
    menu->draw = pm_standard_draw;
    menu->measure = pm_standard_measure;
    menu->drawValue = menu;
}

/* Measures the items and places the window: 0 when the menu does not fit
 * (or has nothing to measure and draw its items with). */
static int pm_place(PmMenu *menu, int32_t x, int32_t y) {
    DisplayInfo *info = ds_info();
    if (!info || !menu->measure || !menu->draw) return 0;
    int32_t itemWidth = 0, itemHeight = 0;
    menu->measure(menu->drawValue, &itemWidth, &itemHeight);
    PmLayout layout = {0};
    layout.screenWidth = info->screenWidth;
    layout.screenHeight = info->screenHeight;
    layout.itemWidth = itemWidth;
    layout.itemHeight = itemHeight;
    layout.count = menu->count;
    layout.current = menu->current;
    layout.x = x;
    layout.y = y;
    if (!pm_layout(&layout)) return 0;
    menu->itemWidth = itemWidth;
    menu->itemHeight = itemHeight;
    menu->x = layout.left;
    menu->y = layout.top;
    menu->width = layout.width;
    menu->height = layout.height;
    menu->visible = layout.visible;
    menu->first = layout.first;
    menu->highlighted = -1;
    return 1;
}

/* A class of the same name registered already with this instance (by the
 * host's copy of the library, whose procedure reads the same record) is
 * as good as our own. */
static void pm_register_class(HINSTANCE instance) {
    if (pm_class_ready) return;
    WNDCLASSA wc = {0};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = pm_window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = PM_CLASS;
    if (ck_fault_point() || (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS))
        ck_fail(CK_ERR_MENU_CLASS);
    pm_class_ready = 1;
}

static void pm_free_offscreen(void *menu, void *unused) {
    (void)unused;
    PmMenu *m = (PmMenu *)menu;
    ds_bitmap_free(m->offscreen);
    m->offscreen = NULL;
}

static void pm_destroy_window(void *menu, void *unused) {
    (void)unused;
    PmMenu *m = (PmMenu *)menu;
    DestroyWindow(m->hwnd);
    m->hwnd = NULL;
}

static void pm_release_ctx(void *menu, void *unused) {
    (void)unused;
    ds_drawctx_done(&((PmMenu *)menu)->ctx);
}

static void pm_release_capture(void *unused1, void *unused2) {
    (void)unused1;
    (void)unused2;
    ReleaseCapture();
}

/* While the pointer rests in a scroll margin the list moves one item per
 * interval; between items, and while nothing happens, the loop waits. */
#define PM_SCROLL_INTERVAL_MS 40

/* A press that did not land on a window of this program sends its release
 * elsewhere: the loop also ends when no button has been held for this long.
 * The wait covers the system's short caching of the buttons' state, which
 * may still show "up" just after the press. */
#define PM_RELEASED_FOR_MS 120

static int pm_button_held(void) {
    return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_RBUTTON) < 0 ||
           GetAsyncKeyState(VK_MBUTTON) < 0;
}

/* The next message for the menu window, or a quit for the thread; 0 when
 * neither is there. */
static int pm_take_message(PmMenu *menu, MSG *msg) {
    return PeekMessageA(msg, menu->hwnd, 0, 0, PM_REMOVE) ||
           PeekMessageA(msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
}

/* Takes the menu window's messages until a button is released. */
static void pm_loop(PmMenu *menu) {
    int scrolling = 0;
    int released = 0; /* no button held since releasedAt */
    DWORD lastScroll = GetTickCount(), releasedAt = 0;
    for (;;) {
        MSG msg;
        menu->lastEvent = PM_EVENT_NONE;
        if (pm_take_message(menu, &msg)) {
            if (msg.message == WM_QUIT) {
                /* A quit ends the menu without a choice and is left for the
                 * caller's loop. */
                PostQuitMessage((int)msg.wParam);
                menu->highlighted = -1;
                return;
            }
            DispatchMessageA(&msg);
        } else if (!IsWindow(menu->hwnd)) {
            menu->highlighted = -1;
            return;
        } else {
            DWORD now = GetTickCount();
            if (pm_button_held()) {
                released = 0;
            } else if (!released) {
                released = 1;
                releasedAt = now;
            } else if (now - releasedAt >= PM_RELEASED_FOR_MS) {
                return;
            }
            DWORD wait = PM_SCROLL_INTERVAL_MS;
            if (scrolling) {
                DWORD since = now - lastScroll;
                wait = since < PM_SCROLL_INTERVAL_MS ? PM_SCROLL_INTERVAL_MS - since : 0;
            }
            if (wait) MsgWaitForMultipleObjects(0, NULL, FALSE, wait, QS_ALLINPUT);
        }
        if (menu->lastEvent == PM_EVENT_RELEASED) return;
        if (menu->lastEvent == PM_EVENT_MOVED || scrolling) {
            DWORD now = GetTickCount();
            int due = !scrolling || now - lastScroll >= PM_SCROLL_INTERVAL_MS;
            int32_t first = menu->first;
            scrolling = pm_track(menu, menu->pointerX, menu->pointerY, due);
            if (menu->first != first) lastScroll = now;
        }
    }
}

/* Makes the off-screen bitmap and the window, runs the loop and takes it
 * all down again; a failure on the way gives PM_NO_FIT after the undo
 * actions. */
static int32_t pm_run_window(PmMenu *menu) {
    CK_CATCH(PM_NO_FIT);
    menu->offscreen = ds_bitmap_new(menu->width, menu->height, 0);
    if (!menu->offscreen) ck_fail(CK_ERR_RESOURCE);
    ck_action(pm_free_offscreen, menu, NULL);
    pm_draw_menu(menu, &menu->offscreen->ctx);

    pm_register_class(menu->instance);
    menu->hwnd = ck_fault_point()
                     ? NULL
                     : CreateWindowExA(0, PM_CLASS, NULL, WS_POPUP, menu->x, menu->y, menu->width,
                                       menu->height, NULL, NULL, menu->instance, NULL);
    if (!menu->hwnd) ck_fail(CK_ERR_RESOURCE);
    ck_action(pm_destroy_window, menu, NULL);
    SetWindowLongPtrA(menu->hwnd, GWLP_USERDATA, (LONG_PTR)menu);
    ds_drawctx_init(&menu->ctx, NULL, menu->hwnd, 0);
    ck_action(pm_release_ctx, menu, NULL);
    SetCapture(menu->hwnd);
    ck_action(pm_release_capture, NULL, NULL);
    /* Shown without taking the activation, so the window below keeps its
     * focus and sees no deactivation. */
    ShowWindow(menu->hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(menu->hwnd);

    pm_loop(menu);

    ck_leave();
    ReleaseCapture();
    pm_destroy_window(menu, NULL);
    pm_free_offscreen(menu, NULL);
    return menu->highlighted;
}

int32_t pm_run(PmMenu *menu, int32_t x, int32_t y) {
    if (menu->count <= 0) return PM_NONE;
    if (!pm_place(menu, x, y)) return PM_NO_FIT;
    return pm_run_window(menu);
}

int32_t pm_run_with_instance(PmMenu *menu, HINSTANCE instance, int32_t x, int32_t y) {
    menu->instance = instance;
    return pm_run(menu, x, y);
}

/* Painting runs inside the system's call of the procedure: a failure is
 * stopped here instead of unwinding through it. */
static void pm_paint_on(PmMenu *menu, HDC dc) {
    DrawCtx ctx;
    CK_CATCH();
    ds_drawctx_init(&ctx, dc, NULL, 0);
    pm_draw_menu(menu, &ctx);
    ds_drawctx_done(&ctx);
    CK_RETURN();
}

static LRESULT pm_on_paint(PmMenu *menu, HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) pm_paint_on(menu, dc);
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT pm_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    PmMenu *menu = (PmMenu *)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    if (!menu) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_DESTROY:
        ds_drawctx_done(&menu->ctx);
        return 0;
    case WM_SIZE:
        return 0;
    case WM_PAINT:
        return pm_on_paint(menu, hwnd);
    case WM_MOUSEMOVE:
        menu->pointerX = (int16_t)LOWORD(lp);
        menu->pointerY = (int16_t)HIWORD(lp);
        menu->lastEvent = PM_EVENT_MOVED;
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        menu->lastEvent = PM_EVENT_RELEASED;
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

/* The system calls this: no failure unwinds through its frames. */
LRESULT CALLBACK pm_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CK_CATCH(wm_message_failed(hwnd, msg));
    LRESULT result = pm_message(hwnd, msg, wp, lp);
    CK_RETURN(result);
}
