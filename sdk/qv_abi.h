/* The calling convention of every function that crosses a module boundary,
 * and the compile-time checks of record sizes and field offsets that stand
 * next to each shared record.  The checks apply on the 32-bit Windows target
 * only: elsewhere pointers are wider and the records are not exchanged.
 * Self-contained. */
#ifndef QV_SDK_ABI_H
#define QV_SDK_ABI_H

#include <stddef.h>

/* Every function that crosses a module boundary uses the standard C calling
 * convention of 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define QV_CALL __cdecl
#else
#define QV_CALL
#endif

#if defined(_WIN32) && !defined(_WIN64)
#ifdef __cplusplus
#define QV_SDK_ASSERT(c, m) static_assert(c, m)
#else
#define QV_SDK_ASSERT(c, m) _Static_assert(c, m)
#endif
#else
#define QV_SDK_ASSERT(c, m)
#endif
#define QV_SDK_SIZE(type, size) QV_SDK_ASSERT(sizeof(type) == (size), #type " size")
#define QV_SDK_OFFSET(type, field, off) \
    QV_SDK_ASSERT(offsetof(type, field) == (off), #type "." #field " offset")

#endif
