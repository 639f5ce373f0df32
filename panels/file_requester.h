/* The file requester of the file controls: three module-wide buffers
 * (directory, file name, result) filled from the current name, and the
 * host's "File Request" service reached through the host lookup that the
 * activation stored in PanelFuncs.  Not re-entrant: the buffers are shared
 * by every file control. */
#ifndef QV_PANELS_FILE_REQUESTER_H
#define QV_PANELS_FILE_REQUESTER_H

#include <stdint.h>

#include "sdk/qv_panels.h"

/* Bytes of each requester buffer, and the result size passed to the host. */
#define FILE_REQUESTER_BUFFER 304
#define FILE_REQUESTER_RESULT_SIZE 298

/* The file-name part of a name: after the last backslash; without one,
 * after the last colon; without either, the whole name. */
const char *fileNamePart(const char *name);

/* Fills the buffers from the current name: the directory buffer keeps the
 * name up to the separator before its file-name part (the whole name when
 * there is none), the file-name buffer the file-name part, the result
 * buffer "*.*".  Names are cut to fit. */
void prepareFileRequester(const char *currentName);

/* Runs the host's requester with the title on the prepared buffers: the
 * chosen full name, or null when the user chose none or the host offers no
 * "File Request". */
const char *runFileRequester(GlobalLookup hostLookup, const char *title, const char *currentName);

/* The three buffers, for inspection. */
const char *fileRequesterDirectory(void);
const char *fileRequesterFileName(void);
const char *fileRequesterResult(void);

#endif
