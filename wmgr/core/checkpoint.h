/* Checkpoints: recovery points with undo actions.  An operation that
 * acquires memory or system objects opens a checkpoint, registers an undo
 * action after each acquisition, and closes the checkpoint when it is done.
 * A failure (ck_fail) runs the undo actions registered since the innermost
 * checkpoint, newest first, and jumps back to it; each level passes the
 * failure on outward until the outermost operation returns its failure value.
 *
 * A checkpointed operation reads:
 *
 *     Thing *thing_new(void)
 *     {
 *         Thing *t;
 *         CK_OPERATION(NULL);                 // failure value
 *         t = ck_alloc(sizeof *t);
 *         ck_action(ck_free_action, t, CK_WORD(sizeof *t));
 *         t->part = part_new();               // may fail: t is given back
 *         CK_RETURN(t);                       // undo actions are forgotten
 *     }
 *
 * Between CK_OPERATION and CK_RETURN the operation must not return without
 * ck_leave.  The failure value is evaluated after the jump, so it must not
 * read locals assigned after CK_OPERATION.  No C++ object with a destructor
 * may live across a checkpoint (the jump does not run destructors).
 *
 * All state is module-wide and unguarded; one thread only. */
#ifndef QV_WMGR_CHECKPOINT_H
#define QV_WMGR_CHECKPOINT_H

#include <setjmp.h>
#include <stdint.h>

#include "wmgr/core/core_limits.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An undo action, called as fn(first, second). */
typedef void (*CkUndoFn)(void *first, void *second);

/* One checkpoint entry: the jump buffer, then the action index at opening. */
typedef struct CkEntry {
    jmp_buf jump;
    int32_t actionMark;
} CkEntry;

/* One pending undo action. */
typedef struct CkAction {
    CkUndoFn fn;
    void *first;
    void *second;
} CkAction;

/* Passes an integer (a size, a handle number) as an action argument. */
#define CK_WORD(x) ((void *)(uintptr_t)(x))

/* Opens a checkpoint: increments the top index, stores the action index in
 * the new entry and returns the entry's jump buffer (ends the process when
 * the nesting limit is passed).  Use through ck_enter. */
jmp_buf *ck_open(void);

/* ck_enter(): opens a checkpoint; 0 on the normal path, nonzero when a
 * failure arrived here.  A macro, because setjmp must run in the frame of
 * the operation. */
#define ck_enter() setjmp(*ck_open())

/* Closes the innermost checkpoint on the normal path: forgets (does not run)
 * the undo actions registered since it was opened. */
void ck_leave(void);

/* Registers an undo action on top of the action stack (ends the process
 * when the actions limit is passed). */
void ck_action(CkUndoFn fn, void *first, void *second);

/* Stores code as the error code and calls ck_raise. */
int32_t ck_fail(int32_t code);

/* With no checkpoint open returns 0 at once.  Otherwise pops the innermost
 * checkpoint, runs its pending undo actions newest first (each removed
 * before it is called) with the unwinding flag set, and jumps to it. */
int32_t ck_raise(void);

/* Writes the error code to *out (when out is not null) and clears it;
 * returns 0. */
int32_t ck_take_error(int32_t *out);

/* Returns the error code and clears it. */
int32_t ck_error(void);

/* Index of the innermost open checkpoint; -1 when none is open. */
int32_t ck_depth(void);

/* Number of pending undo actions. */
int32_t ck_pending_actions(void);

/* 1 while undo actions run during a failure, else 0. */
int32_t ck_unwinding(void);

/* Opens the checkpoint of an operation that passes failures on: when a
 * failure arrives, re-raise it to the next outer checkpoint, and return the
 * failure value (nothing, in a void operation) when there is none. */
#define CK_OPERATION(...)       \
    do {                        \
        if (ck_enter()) {       \
            ck_raise();         \
            return __VA_ARGS__; \
        }                       \
    } while (0)

/* Opens the checkpoint of an operation that stops failures: when a failure
 * arrives, return the failure value; the error code stays set. */
#define CK_CATCH(...)                       \
    do {                                    \
        if (ck_enter()) return __VA_ARGS__; \
    } while (0)

/* Calls into a client's callback (a statement): a failure raised inside
 * stops here, its code taken, instead of unwinding through the client's
 * frames and the caller's; the caller goes on after the call either way. */
#define CK_CALL_CLIENT(call) \
    do {                     \
        if (ck_enter()) {    \
            ck_error();      \
        } else {             \
            call;            \
            ck_leave();      \
        }                    \
    } while (0)

/* Closes the operation's checkpoint and returns. */
#define CK_RETURN(...)      \
    do {                    \
        ck_leave();         \
        return __VA_ARGS__; \
    } while (0)

#ifdef __cplusplus
}
#endif

#endif
