/* The debug trace. */
#include "wmgr/core/trace.h"

#include <stdarg.h>
#include <stdio.h>

#include "wmgr/core/core_limits.h"
#include "wmgr/core/core_os.h"

/* Formats each message into one static buffer and hands it to the sink, or to the debugger output
   when none is set; the next message overwrites it, so a sink must copy what it keeps. */
static int32_t traceOn;
static CkTraceSink traceSink;
static char traceBuffer[CK_TRACE_BUFFER];

void ck_trace(const char *format, ...) {
    va_list args;
    if (!traceOn) return;
    va_start(args, format);
    vsnprintf(traceBuffer, sizeof traceBuffer, format, args);
    va_end(args);
    if (traceSink)
        traceSink(traceBuffer);
    else
        core_os_debug_output(traceBuffer);
}

void ck_set_trace(int32_t flag) { traceOn = flag != 0; }

int32_t ck_tracing(void) { return traceOn; }

void ck_set_trace_sink(CkTraceSink sink) { traceSink = sink; }
