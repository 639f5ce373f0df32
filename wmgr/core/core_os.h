/* The only place where the portable core meets the operating system: the
 * debugger output of the trace and the compaction of the heap. */
#ifndef QV_WMGR_CORE_OS_H
#define QV_WMGR_CORE_OS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Writes a trace message to the debugger output. */
void core_os_debug_output(const char *message);

/* Gives unused heap memory back to the system where the runtime can. */
void core_os_heap_compact(void);

#ifdef __cplusplus
}
#endif

#endif
