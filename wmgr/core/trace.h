/* The library's debug trace: formatted lines for the debugger output
 * (OutputDebugStringA on Windows, standard error elsewhere), off by
 * default; nothing in the deliverables switches it on. */
#ifndef QV_WMGR_TRACE_H
#define QV_WMGR_TRACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CK_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define CK_PRINTF_FORMAT(f, a)
#endif

/* Receives each formatted trace message. */
typedef void (*CkTraceSink)(const char *message);

/* When tracing is on, formats the message (standard formatted-print rules,
 * truncated to CK_TRACE_BUFFER - 1 bytes) and passes it to the sink. */
void ck_trace(const char *format, ...) CK_PRINTF_FORMAT(1, 2);

/* Switches tracing on (nonzero) or off. */
void ck_set_trace(int32_t flag);

/* 1 when tracing is on. */
int32_t ck_tracing(void);

/* Sends trace messages to sink instead of the debugger output; null
 * restores the debugger output.  For tests. */
void ck_set_trace_sink(CkTraceSink sink);

#ifdef __cplusplus
}
#endif

#endif
