/* Hooks through which the window layer hands messages to the gadget layer
 * above it.  The window layer registers the "Immediate" and "OpenGL" classes
 * and runs the parent windows' procedure, but gadgets are a higher layer:
 * the gadget layer fills these hooks when it starts (wm_gadgets_start).
 * Until then those classes behave as plain windows and parents handle no
 * gadget messages. */
#ifndef QV_WMGR_WINDOWS_GADGET_HOOKS_H
#define QV_WMGR_WINDOWS_GADGET_HOOKS_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

struct WmWindow;

typedef struct WmGadgetHooks {
    WNDPROC areaProc; /* procedure of "Immediate" windows */
    WNDPROC glProc;   /* procedure of "OpenGL" windows */
    /* A parent window's gadget messages: 1 with *result set when handled. */
    int (*parentMessage)(struct WmWindow *window, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result);
} WmGadgetHooks;

/* Installs the hooks (copied); null clears them. */
void wm_set_gadget_hooks(const WmGadgetHooks *hooks);
/* The hooks in force; every member null before they are set. */
const WmGadgetHooks *wm_gadget_hooks(void);

#ifdef __cplusplus
}
#endif

#endif
