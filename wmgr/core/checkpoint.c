/* The checkpoint stack and the undo action stack. */
#include "wmgr/core/checkpoint.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static CkEntry ckEntries[CK_MAX_CHECKPOINTS];
static int32_t ckTop = -1;
static CkAction ckActions[CK_MAX_ACTIONS];
static int32_t ckActionTop = -1;
static int32_t ckUnwindingFlag;
static int32_t ckErrorCode;
static int32_t ckNestingReported;
static int32_t ckActionsReported;

/* Reports an overflow once on standard output and ends the process.  A
 * second overflow (from an exit handler) ends it without a second exit. */
static void ck_overflow(int32_t *reported, const char *message) {
    if (*reported) _Exit(CK_OVERFLOW_EXIT);
    *reported = 1;
    fputs(message, stdout);
    fputc('\n', stdout);
    fflush(stdout);
    exit(CK_OVERFLOW_EXIT);
}

jmp_buf *ck_open(void) {
    CkEntry *entry;
    if (ckTop + 1 > CK_NESTING_LIMIT - 1) ck_overflow(&ckNestingReported, CK_NESTING_MESSAGE);
    entry = &ckEntries[++ckTop];
    entry->actionMark = ckActionTop;
    return &entry->jump;
}

void ck_leave(void) {
    if (ckTop < 0) return;
    ckActionTop = ckEntries[ckTop].actionMark;
    ckTop--;
}

void ck_action(CkUndoFn fn, void *first, void *second) {
    CkAction *action;
    if (ckActionTop + 1 > CK_ACTIONS_LIMIT - 1) ck_overflow(&ckActionsReported, CK_ACTIONS_MESSAGE);
    action = &ckActions[++ckActionTop];
    action->fn = fn;
    action->first = first;
    action->second = second;
}

int32_t ck_fail(int32_t code) {
    ckErrorCode = code;
    return ck_raise();
}

int32_t ck_raise(void) {
    jmp_buf target;
    int32_t mark;
    if (ckTop < 0) return 0;
    /* The entry is popped first, so an undo action that opens checkpoints
     * of its own reuses its slot: keep the jump buffer aside. */
    memcpy(&target, &ckEntries[ckTop].jump, sizeof target);
    mark = ckEntries[ckTop].actionMark;
    ckTop--;
    ckUnwindingFlag = 1;
    while (ckActionTop > mark) {
        CkAction action = ckActions[ckActionTop--];
        action.fn(action.first, action.second);
    }
    ckUnwindingFlag = 0;
    longjmp(target, 1);
}

int32_t ck_take_error(int32_t *out) {
    if (out) *out = ckErrorCode;
    ckErrorCode = 0;
    return 0;
}

int32_t ck_error(void) {
    int32_t code = ckErrorCode;
    ckErrorCode = 0;
    return code;
}

int32_t ck_depth(void) { return ckTop; }

int32_t ck_pending_actions(void) { return ckActionTop + 1; }

int32_t ck_unwinding(void) { return ckUnwindingFlag; }
