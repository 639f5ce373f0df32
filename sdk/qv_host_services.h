/* Host services a plug-in commonly looks up by name through GlobalLookup,
 * besides "QVPanelServices" (qv_panels.h).  Self-contained. */
#ifndef QV_SDK_HOST_SERVICES_H
#define QV_SDK_HOST_SERVICES_H

#include "qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QV_INFO_MESSAGES "Info Messages" /* -> InfoMessages */
#define QV_ITEM_INFO "QV Item Info"      /* -> ItemInfoFuncs */
#define QV_IMAGE_LIST "QV Image List"    /* -> ImageListFuncs */

/* A message operation: a first line and an optional (possibly null) second. */
typedef void(QV_CALL *InfoMessageFn)(const char *line1, const char *line2);

/* "Info Messages": the host shows information, errors and warnings. */
typedef struct InfoMessages {
    InfoMessageFn showInfo;
    InfoMessageFn showError; /* a two-line error */
    InfoMessageFn showWarning;
} InfoMessages;

/* "QV Item Info": walks the host's scene items of one kind (0 objects,
 * 1 lights, 2 cameras, 3 nulls).  Identifiers are the host's, never null;
 * null ends a walk.  The slots between next and name are the host's own. */
typedef struct ItemInfoFuncs {
    void *(QV_CALL *first)(int32_t kind, void *zero);
    void *(QV_CALL *next)(void *item);
    void *hostSlots[6];
    const char *(QV_CALL *name)(void *item);
} ItemInfoFuncs;

/* "QV Image List": walks the host's images the same way. */
typedef struct ImageListFuncs {
    void *(QV_CALL *first)(void);
    void *(QV_CALL *next)(void *image);
    void *hostSlot;
    const char *(QV_CALL *name)(void *image);
} ImageListFuncs;

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(InfoMessages, 12);
QV_SDK_SIZE(ItemInfoFuncs, 36);
QV_SDK_OFFSET(ItemInfoFuncs, next, 4);
QV_SDK_OFFSET(ItemInfoFuncs, name, 32);
QV_SDK_SIZE(ImageListFuncs, 16);
QV_SDK_OFFSET(ImageListFuncs, next, 4);
QV_SDK_OFFSET(ImageListFuncs, name, 12);

#endif
