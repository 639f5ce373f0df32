/* Debugger output and heap compaction: Win32 and the C runtime on Windows,
 * standard error and the allocator's trim call elsewhere. */
#include "wmgr/core/core_os.h"

#if defined(_WIN32)
#include <malloc.h>
#include <windows.h>

void core_os_debug_output(const char *message) { OutputDebugStringA(message); }

void core_os_heap_compact(void) { _heapmin(); }

#else
#include <stdio.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void core_os_debug_output(const char *message) { fputs(message, stderr); }

void core_os_heap_compact(void) {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
#endif
