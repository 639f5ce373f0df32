/* File controls: "FileControl" (an edit field with the file name and an
 * arrow button that opens the host's file requester) and
 * "FileButtonControl" (a button that opens the requester and keeps the
 * chosen name without showing it).  Each owns a 300-byte name buffer,
 * allocated in one block with its field array. */
#ifndef QV_PANELS_FILE_CONTROLS_H
#define QV_PANELS_FILE_CONTROLS_H

#include "panels/control.h"

/* Bytes of a file control's name buffer; names keep their zero within it. */
#define FILE_NAME_BUFFER 300

int32_t QV_CALL fileCreate(Control *control, const ControlDesc *desc);
int32_t QV_CALL fileButtonCreate(Control *control, const ControlDesc *desc);
/* Frees the fields, then the block with the name buffer. */
void QV_CALL fileDestroy(Control *control);
void QV_CALL filePaint(Control *control, int32_t mode);
void QV_CALL fileButtonPaint(Control *control, int32_t mode);
/* CT_VALUE: the edit field's text by the copy rule (text fetch) and the
 * client's text into the edit field (text store). */
void QV_CALL fileTextFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL fileTextStore(Control *control, int32_t tag, ControlValue *value);
/* CT_VALUE: the name buffer by the copy rule (buffer fetch), and the
 * client's text into it, cut to 299 characters (buffer store). */
void QV_CALL fileBufferFetch(Control *control, int32_t tag, ControlValue *value);
void QV_CALL fileBufferStore(Control *control, int32_t tag, ControlValue *value);

/* The copy rule of both fetches: at most `length` bytes are written; a
 * shorter text is followed by zeros up to `length`, a text of `length`
 * characters or more is cut to `length` with no terminating zero.  Nothing
 * is written to a null buffer or for a length below 1. */
void copyFileValue(char *buffer, int32_t length, const char *text);

/* The control's name buffer. */
const char *fileControlName(Control *control);

#endif
