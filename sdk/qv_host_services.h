/* Host services a plug-in looks up by name through GlobalLookup: their
 * names, and the records of "Info Messages" and "ImageSaver".  The panel
 * services are in qv_panels.h, the records of an image filter in
 * qv_image_filter.h.  The host and the modules share these layouts byte for
 * byte.  Needs only the other headers of sdk/. */
#ifndef QV_SDK_HOST_SERVICES_H
#define QV_SDK_HOST_SERVICES_H

#include <stdint.h>

#include "qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Service names. */
#define QV_SERVICE_INFO_MESSAGES "Info Messages"          /* -> InfoMessages */
#define QV_SERVICE_IMAGE_SAVER "ImageSaver"               /* -> ImageSaverFuncs */
#define QV_SERVICE_PANELS "QVPanelServices"               /* -> PanelFuncs (qv_panels.h) */
#define QV_SERVICE_ITEM_INFO "QV Item Info"               /* -> ItemInfoFuncs */
#define QV_SERVICE_IMAGE_LIST "QV Image List"             /* -> ImageListFuncs */
#define QV_SERVICE_FILE_REQUEST "File Request"            /* the host's file requester */
#define QV_SERVICE_WINMANAGER_SYNC "SIG: WinManager Sync" /* the host's window library record */
#define QV_SERVICE_DISPLAY_SYNC "SIG: Display Sys Sync"   /* the host's display record */

/* A message operation: a first line and an optional (possibly null) second. */
typedef void(QV_CALL *InfoMessageFn)(const char *line1, const char *line2);

/* "Info Messages": the host shows information, errors and warnings. */
typedef struct InfoMessages {
    InfoMessageFn showInfo;
    InfoMessageFn showError; /* a two-line error */
    InfoMessageFn showWarning;
} InfoMessages;

/* "File Request": runs the host's file requester.  The result buffer (of
 * resultSize bytes) receives the chosen full name; greater than 0 when the
 * user chose a file.  How the requester uses the file-name and directory
 * buffers is the host's affair. */
typedef int32_t(QV_CALL *FileRequestFn)(const char *title, char *fileName, char *directory, char *result,
                                        int32_t resultSize);

/* Saver object made by "ImageSaver": the first word is the saver's own; the
 * rest write one 8-bit grey image row by row through `context`. */
typedef struct ImageSaverObject {
    void *reserved;
    void *context;
    void(QV_CALL *beginImage)(void *context, int32_t width, int32_t height, int32_t flags);
    int32_t(QV_CALL *writeRow)(void *context, int32_t y, const uint8_t *row, int32_t flags);
    void(QV_CALL *endImage)(void *context, int32_t flags);
} ImageSaverObject;

/* "ImageSaver": makes a saver, sets its target file and format, frees it. */
typedef struct ImageSaverFuncs {
    ImageSaverObject *(QV_CALL *createSaver)(GlobalLookup lookup);
    int32_t(QV_CALL *setTarget)(ImageSaverObject *saver, const char *fileName, const char *formatName,
                                int32_t kind);
    void(QV_CALL *destroySaver)(ImageSaverObject *saver);
} ImageSaverFuncs;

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
QV_SDK_OFFSET(InfoMessages, showInfo, 0);
QV_SDK_OFFSET(InfoMessages, showError, 4);
QV_SDK_OFFSET(InfoMessages, showWarning, 8);
QV_SDK_SIZE(ImageSaverObject, 20);
QV_SDK_OFFSET(ImageSaverObject, reserved, 0);
QV_SDK_OFFSET(ImageSaverObject, context, 4);
QV_SDK_OFFSET(ImageSaverObject, beginImage, 8);
QV_SDK_OFFSET(ImageSaverObject, writeRow, 12);
QV_SDK_OFFSET(ImageSaverObject, endImage, 16);
QV_SDK_SIZE(ImageSaverFuncs, 12);
QV_SDK_OFFSET(ImageSaverFuncs, createSaver, 0);
QV_SDK_OFFSET(ImageSaverFuncs, setTarget, 4);
QV_SDK_OFFSET(ImageSaverFuncs, destroySaver, 8);
QV_SDK_SIZE(ItemInfoFuncs, 36);
QV_SDK_OFFSET(ItemInfoFuncs, first, 0);
QV_SDK_OFFSET(ItemInfoFuncs, next, 4);
QV_SDK_OFFSET(ItemInfoFuncs, name, 32);
QV_SDK_SIZE(ImageListFuncs, 16);
QV_SDK_OFFSET(ImageListFuncs, first, 0);
QV_SDK_OFFSET(ImageListFuncs, next, 4);
QV_SDK_OFFSET(ImageListFuncs, name, 12);

#endif
