// Fault sweep driver over the allocation fault seam of wmgr/core/memory.h.
//
// run(n) performs one scenario with the nth allocation point failing (n = 0:
// none fails) and returns true when the run behaved as documented for that
// case (result, error code, undo actions).  The driver learns the number of
// allocation points P from a clean run, then runs every n in 1..P, and counts
// a run as survived when run(n) held, the live bytes came back to where they
// were, the failure point was reached, and no checkpoint or undo action
// was left open.  It prints
//     fault sweep NAME: P allocation points, S survived, B bytes leaked
// Usable for anything built on the library (pools, trees, whole panels).
#ifndef QV_TESTS_SUPPORT_FAULT_SWEEP_H
#define QV_TESTS_SUPPORT_FAULT_SWEEP_H

#include <cstdint>
#include <cstdio>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"

struct FaultSweepResult {
    int32_t points = 0;
    int32_t survived = 0;
    int64_t leaked = 0;
    bool cleanRunHeld = false;
};

template <class Run>
FaultSweepResult faultSweep(const char *name, Run run) {
    FaultSweepResult result;
    int64_t before = ck_live_bytes();
    ck_fault_fail_at(0);
    result.cleanRunHeld = run(0) && ck_live_bytes() == before;
    result.points = ck_fault_count();
    for (int32_t n = 1; n <= result.points; ++n) {
        before = ck_live_bytes();
        ck_fault_fail_at(n);
        bool held = run(n);
        bool reached = ck_fault_count() >= n;
        ck_fault_fail_at(0);
        int64_t leak = ck_live_bytes() - before;
        result.leaked += leak > 0 ? leak : -leak;
        if (held && reached && leak == 0 && ck_depth() == -1 && ck_pending_actions() == 0) ++result.survived;
        ck_error();
    }
    std::printf("fault sweep %s: %d allocation points, %d survived, %lld bytes leaked\n", name,
                (int)result.points, (int)result.survived, (long long)result.leaked);
    std::fflush(stdout);
    return result;
}

#endif
