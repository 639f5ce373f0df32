/* The window manager: this module's WinManager record, the record in use,
 * start and stop with the four window classes, and attachment to the
 * host's record. */
#include "wmgr/windows/winmgr.h"

#include <locale.h>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/trace.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/gadget_hooks.h"
#include "wmgr/windows/window.h"

static WinManager wm_own;
static WinManager *wm_cur;

static WmGadgetHooks wm_hooks;

void wm_set_gadget_hooks(const WmGadgetHooks *hooks) {
    static const WmGadgetHooks none;
    wm_hooks = hooks ? *hooks : none;
}

const WmGadgetHooks *wm_gadget_hooks(void) { return &wm_hooks; }

/* The "Immediate" and "OpenGL" classes are handled by the gadget layer, also
 * for the gadgets of a module attached to this copy of the library.  The
 * system calls these: no failure unwinds through its frames. */
static LRESULT CALLBACK wm_immediate_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CK_CATCH(wm_message_failed(hwnd, msg));
    LRESULT result =
        wm_hooks.areaProc ? wm_hooks.areaProc(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
    CK_RETURN(result);
}

static LRESULT CALLBACK wm_opengl_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    CK_CATCH(wm_message_failed(hwnd, msg));
    LRESULT result = wm_hooks.glProc ? wm_hooks.glProc(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
    CK_RETURN(result);
}

typedef struct WmClassRow {
    const char *name;
    UINT style;
    WNDPROC proc;
    int icon;
} WmClassRow;

static const WmClassRow wm_classes[] = {
    {WM_CLASS_BASIC, CS_OWNDC | CS_HREDRAW | CS_VREDRAW, wm_window_proc, 1},
    {WM_CLASS_REQUEST, CS_OWNDC | CS_SAVEBITS, wm_window_proc, 0},
    {WM_CLASS_IMMEDIATE, 0, wm_immediate_proc, 0},
    {WM_CLASS_OPENGL, 0, wm_opengl_proc, 0},
};
#define WM_CLASS_COUNT (int)(sizeof wm_classes / sizeof wm_classes[0])

static void wm_unregister_class(void *name, void *instance) {
    UnregisterClassA((const char *)name, (HINSTANCE)instance);
}

static void wm_register_class(const WmClassRow *row) {
    WNDCLASSA wc = {0};
    wc.style = row->style;
    wc.lpfnWndProc = row->proc;
    wc.hInstance = wm_own.instance;
    wc.hCursor = LoadCursorA(NULL, IDC_ARROW);
    if (row->icon)
        wc.hIcon = wm_own.iconResource ? LoadIconA(wm_own.instance, MAKEINTRESOURCEA(wm_own.iconResource))
                                       : LoadIconA(NULL, IDI_APPLICATION);
    wc.lpszClassName = row->name;
    if (ck_fault_point() || !RegisterClassA(&wc)) ck_fail(CK_ERR_WINDOW_CLASS);
    ck_action(wm_unregister_class, (void *)row->name, wm_own.instance);
}

static void wm_stop_display(void *unused1, void *unused2) {
    (void)unused1;
    (void)unused2;
    ds_stop();
}

void wm_configure(HINSTANCE instance, int32_t showCommand, int32_t iconResource) {
    wm_own.instance = instance;
    wm_own.showCommand = showCommand;
    wm_own.iconResource = iconResource;
}

static int wm_start_checked(void) {
    CK_OPERATION(0);
    wm_cur = &wm_own;
    wm_own.magic = WM_MAGIC;
    wm_own.version = WM_VERSION;

    const char *locale;
    if (wm_own.language != 0) {
        locale = setlocale(LC_ALL, "");
    } else {
        wm_own.language = WM_DEFAULT_LANGUAGE;
        locale = setlocale(LC_ALL, NULL);
    }
    if (!locale) ck_fail(CK_ERR_LOCALE);
    ck_trace("setlocale=<%s>, lang=%x\n", locale, (unsigned)wm_own.language);

    wm_own.systemLevel = ds_system_level();
    for (int i = 0; i < WM_CLASS_COUNT; i++)
        wm_register_class(&wm_classes[i]);
    if (!ds_start()) ck_raise();
    ck_action(wm_stop_display, NULL, NULL);
    list_init(&wm_own.windows);
    wm_own.mainWindow = NULL;
    wm_own.modalWindow = NULL;
    wm_own.displayInfo = ds_info();
    CK_RETURN(1);
}

int wm_start(void) {
    wm_start_checked();
    return ck_error();
}

void wm_stop(void) {
    while (!list_is_empty(&wm_own.windows))
        wm_window_free((WmWindow *)wm_own.windows.first);
    for (int i = 0; i < WM_CLASS_COUNT; i++)
        UnregisterClassA(wm_classes[i].name, wm_own.instance);
    ds_stop();
    /* Also a record attached in place of the own one: after a stop nothing
     * is current, so a later attach is not refused as a second one. */
    wm_cur = NULL;
}

static int wm_attach_checked(WinManager *record) {
    CK_OPERATION(0);
    if (wm_cur) ck_fail(CK_ERR_ATTACHED);
    if (record->magic != WM_MAGIC) ck_fail(CK_ERR_MAGIC);
    if (record->version != WM_VERSION) ck_fail(CK_ERR_VERSION);
    wm_cur = record;
    CK_RETURN(1);
}

int wm_attach(WinManager *record) {
    if (!record) {
        wm_cur = NULL;
        return 0;
    }
    wm_attach_checked(record);
    return ck_error();
}

WinManager *wm_record(void) { return &wm_own; }

WinManager *wm_current(void) { return wm_cur; }

uint32_t wm_language(void) { return wm_own.language; }

void wm_set_language(uint32_t language) { wm_own.language = language; }

/* The record whose values apply: the current one, else the own one. */
static WinManager *wm_in_use(void) { return wm_cur ? wm_cur : &wm_own; }

HINSTANCE *wm_app_info(void) {
    WinManager *m = wm_in_use();
    m->appInstance = m->instance;
    m->appMainHandle = m->mainWindow ? m->mainWindow->hwnd : NULL;
    return &m->appInstance;
}

void wm_set_pointer_hold(void *value) { wm_in_use()->pointerHold = value; }

void *wm_pointer_hold(void) { return wm_in_use()->pointerHold; }

HINSTANCE wm_instance(void) { return wm_in_use()->instance; }

int wm_has_newer_system(void) { return wm_in_use()->systemLevel > 0; }
