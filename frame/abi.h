/* Helpers for records shared across module boundaries: the calling
 * convention of every cross-module function, and compile-time checks of
 * record sizes and field offsets on the 32-bit Windows target (the native
 * build has 64-bit pointers, so the checks apply only there). */
#ifndef QV_FRAME_ABI_H
#define QV_FRAME_ABI_H

#include <stddef.h>

#if defined(_WIN32) && !defined(_WIN64)
#define QV_CALL __cdecl
#define QV_ABI_TARGET 1
#else
#define QV_CALL
#define QV_ABI_TARGET 0
#endif

#ifdef __cplusplus
#define QV_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#define QV_STATIC_ASSERT(c, m) _Static_assert(c, m)
#endif

#if QV_ABI_TARGET
#define QV_ABI_RECORD(type, size) QV_STATIC_ASSERT(sizeof(type) == (size), #type " size")
#define QV_ABI_FIELD(type, field, off) \
    QV_STATIC_ASSERT(offsetof(type, field) == (off), #type "." #field " offset")
#else
#define QV_ABI_RECORD(type, size) QV_STATIC_ASSERT(1, "")
#define QV_ABI_FIELD(type, field, off) QV_STATIC_ASSERT(1, "")
#endif

#endif
