/* The special-buffer filter instance: the record the host holds between
 * calls, and the five operations that create, free, copy, load and save it.
 * The settings travel through the host's scene text as a five-line block. */
#ifndef QV_SPECBUF_INSTANCE_H
#define QV_SPECBUF_INSTANCE_H

#include <stdint.h>

#include "sdk/qv_host_services.h"
#include "sdk/qv_image_filter.h"

/* Longest file name an instance holds; its buffer has room for the zero. */
#define SB_NAME_MAX 300
#define SB_NAME_BUFFER (SB_NAME_MAX + 1)
/* Capacity handed to the host's line reader and used to format a line. */
#define SB_LINE_CAPACITY 320

#define SB_FORMAT_TARGA "Targa"
#define SB_DEFAULT_FILE "Spec000.tga"
#define SB_END_MARKER "Special Buffer End"

/* Where the grey picture goes. */
enum { SB_DEST_FILE = 0, SB_DEST_ALPHA = 1, SB_DEST_RGB = 2 };

typedef struct SpecialBufferInstance {
    int32_t buffer;         /* buffer code of the source (BUF_*) */
    int32_t destination;    /* SB_DEST_*; other values write alpha without copy-through */
    int32_t invert;         /* nonzero: invert grey values where that applies */
    const char *formatName; /* always SB_FORMAT_TARGA */
    char *fileName;         /* owned buffer of SB_NAME_BUFFER bytes */
} SpecialBufferInstance;
QV_SDK_SIZE(SpecialBufferInstance, 20);
QV_SDK_OFFSET(SpecialBufferInstance, buffer, 0);
QV_SDK_OFFSET(SpecialBufferInstance, destination, 4);
QV_SDK_OFFSET(SpecialBufferInstance, invert, 8);
QV_SDK_OFFSET(SpecialBufferInstance, formatName, 12);
QV_SDK_OFFSET(SpecialBufferInstance, fileName, 16);

#ifdef __cplusplus
namespace specbuf {

/* A fresh instance with the defaults (shading, image file, not inverted,
 * "Spec000.tga"), or null when memory runs out. */
void *QV_CALL createInstance(void);
/* Frees the name buffer, then the record; null does nothing. */
void QV_CALL destroyInstance(void *instance);
/* Copies the settings into the target, which keeps its own name buffer. */
int32_t QV_CALL copyInstance(const void *source, void *target);
/* Reads the settings block (text mode only); always 0. */
int32_t QV_CALL loadInstance(void *instance, const LoadState *state);
/* Writes the settings block (text mode only); always 0. */
int32_t QV_CALL saveInstance(const void *instance, const SaveState *state);

}  // namespace specbuf
#endif

#endif
