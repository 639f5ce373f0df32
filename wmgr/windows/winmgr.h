/* The window manager: the WinManager record shared with the host, start,
 * stop and attachment, and the manager-wide values.  The host publishes its
 * record as "SIG: WinManager Sync"; a module attached to it creates its
 * windows with the host's classes and instance, so the layout below is read
 * by the host's copy of this library byte for byte. */
#ifndef QV_WMGR_WINMGR_H
#define QV_WMGR_WINMGR_H

#include <stdint.h>
#include <windows.h>

#include "sdk/qv_abi.h"
#include "wmgr/core/list.h"

#ifdef __cplusplus
extern "C" {
#endif

#define WM_MAGIC 0x07061963u
#define WM_VERSION 2u
#define WM_DEFAULT_LANGUAGE 0x409

/* Names of the library's window classes. */
#define WM_CLASS_BASIC "WMgrBasic"
#define WM_CLASS_REQUEST "WMgrRequest"
#define WM_CLASS_IMMEDIATE "Immediate"
#define WM_CLASS_OPENGL "OpenGL"

struct WmWindow;
struct DisplayInfo;

typedef struct WinManager {
    uint32_t magic;
    uint32_t version;
    uint32_t language;               /* 0x409 when the start found none */
    struct DisplayInfo *displayInfo; /* information block of the Display record */
    ListHead windows;                /* every window record, newest first */
    struct WmWindow *mainWindow;     /* first window opened while none was main */
    HINSTANCE appInstance;           /* copies filled by wm_app_info */
    HWND appMainHandle;
    void *pointerHold;    /* set by the host: non-null stops pinning */
    HINSTANCE instance;   /* creates the windows, loads the icon */
    int32_t iconResource; /* 0: the system's application icon */
    int32_t showCommand;  /* for ShowWindow when a window opens */
    int32_t systemLevel;
    struct WmWindow *creatingWindow; /* during CreateWindowExA of a top-level window */
    void *creatingGadget;            /* the same for gadget windows */
    struct WmWindow *modalWindow;    /* null: every window takes input */
} WinManager;

/* Stores instance, show command and icon resource in this module's own
 * record; used before wm_start. */
void wm_configure(HINSTANCE instance, int32_t showCommand, int32_t iconResource);
/* Makes the own record current, sets up the locale, registers the four
 * window classes and starts the display system: 0 or an error code
 * (CK_ERR_LOCALE, CK_ERR_WINDOW_CLASS, CK_ERR_RESOURCE). */
int wm_start(void);
/* Frees every window record, unregisters the classes and stops the
 * display system. */
void wm_stop(void);
/* Makes the host's record current (0, or CK_ERR_ATTACHED, CK_ERR_MAGIC,
 * CK_ERR_VERSION), or with null makes no record current. */
int wm_attach(WinManager *record);

/* This module's own record, and the record in use (null when none). */
WinManager *wm_record(void);
WinManager *wm_current(void);

uint32_t wm_language(void);
void wm_set_language(uint32_t language);
/* Copies the instance and the main window's handle to the two copy fields
 * and returns the address of the first. */
HINSTANCE *wm_app_info(void);
void wm_set_pointer_hold(void *value);
void *wm_pointer_hold(void);
HINSTANCE wm_instance(void);
int wm_has_newer_system(void);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WinManager, 72);
QV_SDK_OFFSET(WinManager, magic, 0);
QV_SDK_OFFSET(WinManager, version, 4);
QV_SDK_OFFSET(WinManager, language, 8);
QV_SDK_OFFSET(WinManager, displayInfo, 12);
QV_SDK_OFFSET(WinManager, windows, 16);
QV_SDK_OFFSET(WinManager, mainWindow, 28);
QV_SDK_OFFSET(WinManager, appInstance, 32);
QV_SDK_OFFSET(WinManager, appMainHandle, 36);
QV_SDK_OFFSET(WinManager, pointerHold, 40);
QV_SDK_OFFSET(WinManager, instance, 44);
QV_SDK_OFFSET(WinManager, iconResource, 48);
QV_SDK_OFFSET(WinManager, showCommand, 52);
QV_SDK_OFFSET(WinManager, systemLevel, 56);
QV_SDK_OFFSET(WinManager, creatingWindow, 60);
QV_SDK_OFFSET(WinManager, creatingGadget, 64);
QV_SDK_OFFSET(WinManager, modalWindow, 68);

#endif
