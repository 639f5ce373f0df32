/* Records of the host services that the modules look up by name through
 * GlobalLookup, and the records the host passes to image filters.  The host
 * (ours or a real one) and the modules share these layouts byte for byte. */
#ifndef QV_FRAME_HOST_SERVICES_H
#define QV_FRAME_HOST_SERVICES_H

#include <stdint.h>

#include "frame/module.h"
#include "sdk/qv_host_services.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Service names. */
#define QV_SERVICE_IMAGE_SAVER "ImageSaver"
#define QV_SERVICE_INFO_MESSAGES "Info Messages"
#define QV_SERVICE_PANELS "QVPanelServices"
#define QV_SERVICE_WINMANAGER_SYNC "SIG: WinManager Sync"
#define QV_SERVICE_DISPLAY_SYNC "SIG: Display Sys Sync"
#define QV_SERVICE_ITEM_INFO "QV Item Info"
#define QV_SERVICE_IMAGE_LIST "QV Image List"
#define QV_SERVICE_FILE_REQUEST "File Request"

/* "Info Messages" (InfoMessages) is declared in the SDK, which plug-in
 * writers share. */

/* Saver object made by "ImageSaver": the first word is the saver's own; the
 * rest write one 8-bit grey image row by row through `context`. */
typedef struct ImageSaverObject {
    void *reserved;
    void *context;
    void(QV_CALL *beginImage)(void *context, int32_t width, int32_t height, int32_t flags);
    int32_t(QV_CALL *writeRow)(void *context, int32_t y, const uint8_t *row, int32_t flags);
    void(QV_CALL *endImage)(void *context, int32_t flags);
} ImageSaverObject;
QV_ABI_RECORD(ImageSaverObject, 20);
QV_ABI_FIELD(ImageSaverObject, context, 4);
QV_ABI_FIELD(ImageSaverObject, beginImage, 8);
QV_ABI_FIELD(ImageSaverObject, writeRow, 12);
QV_ABI_FIELD(ImageSaverObject, endImage, 16);

/* "ImageSaver". */
typedef struct ImageSaverFuncs {
    ImageSaverObject *(QV_CALL *createSaver)(GlobalLookup lookup);
    int32_t(QV_CALL *setTarget)(ImageSaverObject *saver, const char *fileName, const char *formatName,
                                int32_t kind);
    void(QV_CALL *destroySaver)(ImageSaverObject *saver);
} ImageSaverFuncs;
QV_ABI_RECORD(ImageSaverFuncs, 12);

/* "QV Item Info" (ItemInfoFuncs) and "QV Image List" (ImageListFuncs) are
 * declared in the SDK too. */

/* Buffer codes of a rendered frame. */
enum {
    BUF_SPECIAL = 0,
    BUF_SHADING = 9,
    BUF_SHADOW = 10,
    BUF_GEOMETRY = 11,
    BUF_DEPTH = 12,
    BUF_RED = 32,
    BUF_GREEN = 33,
    BUF_BLUE = 34,
    BUF_ALPHA = 35
};

/* The host's record for one frame, handed to an image filter.  Only the
 * members named here are part of the contract; the gaps are the host's. */
typedef struct FilterAccess {
    int32_t width;
    int32_t height;
    uint32_t hostPrivate[6];
    const uint8_t *(QV_CALL *getLine)(int32_t code, int32_t y);
    const float *(QV_CALL *getFloatLine)(int32_t code, int32_t y);
    void(QV_CALL *setRGB)(int32_t x, int32_t y, const uint8_t *rgb);
    void(QV_CALL *setAlpha)(int32_t x, int32_t y, uint8_t alpha);
} FilterAccess;
QV_ABI_FIELD(FilterAccess, width, 0);
QV_ABI_FIELD(FilterAccess, height, 4);
QV_ABI_FIELD(FilterAccess, getLine, 32);
QV_ABI_FIELD(FilterAccess, getFloatLine, 36);
QV_ABI_FIELD(FilterAccess, setRGB, 40);
QV_ABI_FIELD(FilterAccess, setAlpha, 44);
QV_ABI_RECORD(FilterAccess, 48);

/* Settings text transport: mode 1 means text lines. */
enum { STATE_MODE_TEXT = 1 };
typedef struct LoadState {
    int32_t mode;
    void *context;
    /* -> length of the line placed in buffer, 0 for an empty line, negative at the end */
    int32_t(QV_CALL *readLine)(void *context, char *buffer, int32_t capacity);
} LoadState;
typedef struct SaveState {
    int32_t mode;
    void *context;
    void(QV_CALL *writeLine)(void *context, const char *text, int32_t length);
} SaveState;
QV_ABI_RECORD(LoadState, 12);
QV_ABI_FIELD(LoadState, readLine, 8);
QV_ABI_RECORD(SaveState, 12);
QV_ABI_FIELD(SaveState, writeLine, 8);

/* Filled by an "ImageFilterHandler" server's activation. */
typedef struct FilterHandlerTable {
    void *(QV_CALL *createInstance)(void);
    void(QV_CALL *destroyInstance)(void *instance);
    int32_t(QV_CALL *copyInstance)(const void *source, void *target);
    int32_t(QV_CALL *loadInstance)(void *instance, const LoadState *state);
    int32_t(QV_CALL *saveInstance)(const void *instance, const SaveState *state);
    void(QV_CALL *processFrame)(void *instance, const FilterAccess *access);
    uint32_t(QV_CALL *neededBuffers)(const void *instance);
} FilterHandlerTable;
QV_ABI_RECORD(FilterHandlerTable, 28);

#ifdef __cplusplus
}
#endif

#endif
