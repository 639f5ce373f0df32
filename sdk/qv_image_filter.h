/* The records an image filter shares with the host: the operations table an
 * "ImageFilterHandler" server fills at activation, the host's record for one
 * rendered frame and its buffer codes, and the line transport through which
 * an instance's settings are loaded from and saved into the scene text.
 * Needs only the other headers of sdk/. */
#ifndef QV_SDK_IMAGE_FILTER_H
#define QV_SDK_IMAGE_FILTER_H

#include <stdint.h>

#include "qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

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

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(FilterAccess, 48);
QV_SDK_OFFSET(FilterAccess, width, 0);
QV_SDK_OFFSET(FilterAccess, height, 4);
QV_SDK_OFFSET(FilterAccess, hostPrivate, 8);
QV_SDK_OFFSET(FilterAccess, getLine, 32);
QV_SDK_OFFSET(FilterAccess, getFloatLine, 36);
QV_SDK_OFFSET(FilterAccess, setRGB, 40);
QV_SDK_OFFSET(FilterAccess, setAlpha, 44);
QV_SDK_SIZE(LoadState, 12);
QV_SDK_OFFSET(LoadState, mode, 0);
QV_SDK_OFFSET(LoadState, context, 4);
QV_SDK_OFFSET(LoadState, readLine, 8);
QV_SDK_SIZE(SaveState, 12);
QV_SDK_OFFSET(SaveState, mode, 0);
QV_SDK_OFFSET(SaveState, context, 4);
QV_SDK_OFFSET(SaveState, writeLine, 8);
QV_SDK_SIZE(FilterHandlerTable, 28);
QV_SDK_OFFSET(FilterHandlerTable, createInstance, 0);
QV_SDK_OFFSET(FilterHandlerTable, destroyInstance, 4);
QV_SDK_OFFSET(FilterHandlerTable, copyInstance, 8);
QV_SDK_OFFSET(FilterHandlerTable, loadInstance, 12);
QV_SDK_OFFSET(FilterHandlerTable, saveInstance, 16);
QV_SDK_OFFSET(FilterHandlerTable, processFrame, 20);
QV_SDK_OFFSET(FilterHandlerTable, neededBuffers, 24);

#endif
