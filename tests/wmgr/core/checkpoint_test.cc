// Checkpoints: unwinding order, forgotten actions, error codes, the limits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <cstdio>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"

namespace {

// Exercises nested checkpoints whose undo actions write their labels into one shared log. Each
// operation opens a checkpoint and registers actions, then either closes its level through
// CK_RETURN or is cut short by ck_fail, and the log shows which actions ran and in what order. The
// fixture empties the logs and takes any old error code before each test, and afterwards requires
// that no checkpoint or action is left. The limit tests run in child processes, because going past
// a limit ends the process.
std::vector<std::string> undoLog;
// Holds what ck_unwinding() returned inside each logUndo call, so it shows whether the failure was
// already being unwound when the action ran.
std::vector<int32_t> unwindingSeen;

void logUndo(void *label, void *) {
    undoLog.push_back(static_cast<const char *>(label));
    unwindingSeen.push_back(ck_unwinding());
}

// Three nested operations; the innermost fails with code 1 when asked.
int32_t innermost(bool fail) {
    // The argument is what the operation returns when a failure ends at its level. Nested in
    // middle, a failure jumps on to the outer checkpoint instead, so the -3 does not reach middle.
    CK_OPERATION(-3);
    ck_action(logUndo, (void *)"inner-1", nullptr);
    ck_action(logUndo, (void *)"inner-2", nullptr);
    if (fail) ck_fail(CK_ERR_RESOURCE);
    // Closing through CK_RETURN forgets both inner actions, so a later failure in a caller no
    // longer runs them.
    CK_RETURN(3);
}

int32_t middle(bool failInner, bool failAfter) {
    CK_OPERATION(-2);
    ck_action(logUndo, (void *)"middle-1", nullptr);
    // The result can be ignored because a failure does not come back here: control goes on to the
    // checkpoint outside middle.
    innermost(failInner);
    // By now innermost has closed its level, so "middle-1" and whatever the callers registered are
    // what is left to undo.
    if (failAfter) ck_fail(6664);
    CK_RETURN(2);
}

void *outermost(bool failInner, bool failAfter) {
    CK_OPERATION(nullptr);
    ck_action(logUndo, (void *)"outer-1", nullptr);
    middle(failInner, failAfter);
    // The address merely serves as a non-null value that the tests can tell from the failure
    // value.
    CK_RETURN((void *)&undoLog);
}

class Checkpoint : public ::testing::Test {
  protected:
    void SetUp() override {
        undoLog.clear();
        unwindingSeen.clear();
        // ck_error() returns the code and clears it, so a code from an earlier test cannot satisfy
        // a check in this one.
        ck_error();
    }
    void TearDown() override {
        // Depth counts from 0 for the first open checkpoint, so -1 means that none is open.
        EXPECT_EQ(-1, ck_depth());
        EXPECT_EQ(0, ck_pending_actions());
    }
};

TEST_F(Checkpoint, FailureThreeLevelsDeepUnwindsInnermostFirst) {
    EXPECT_EQ(nullptr, outermost(true, false));
    EXPECT_EQ((std::vector<std::string>{"inner-2", "inner-1", "middle-1", "outer-1"}), undoLog);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 1}), unwindingSeen);
    EXPECT_EQ(0, ck_unwinding());
    // Starts at -1 so that the check for 1 proves that ck_take_error wrote the code. Its return
    // value is 0 even though a code was waiting.
    int32_t code = -1;
    EXPECT_EQ(0, ck_take_error(&code));
    EXPECT_EQ(1, code);
    EXPECT_EQ(0, ck_error()) << "the error code is cleared once taken";
}

TEST_F(Checkpoint, ActionsOfASucceededOperationAreNotRunWhenTheCallerFails) {
    EXPECT_EQ(nullptr, outermost(false, true));
    EXPECT_EQ((std::vector<std::string>{"middle-1", "outer-1"}), undoLog);
    EXPECT_EQ(6664, ck_error());
}

TEST_F(Checkpoint, SuccessRunsNoActionAndLeavesNoCode) {
    EXPECT_EQ(&undoLog, outermost(false, false));
    EXPECT_TRUE(undoLog.empty());
    EXPECT_EQ(0, ck_error());
}

TEST_F(Checkpoint, FailureArrivesAtTheCallersCheckpoint) {
    volatile int arrived = 0;
    // ck_enter returns 0 when it opens the checkpoint and returns again, nonzero, when a failure
    // jumps back to it. The first branch therefore runs after the else branch has been abandoned.
    if (ck_enter()) {
        arrived = 1;
    } else {
        EXPECT_EQ(0, ck_depth());
        middle(true, false);
        ADD_FAILURE() << "middle returned instead of jumping to the open checkpoint";
        ck_leave();
    }
    // The failing path skips ck_leave, and TearDown still expects depth -1, so arriving at the
    // checkpoint must also have closed it.
    EXPECT_EQ(1, arrived);
    EXPECT_EQ((std::vector<std::string>{"inner-2", "inner-1", "middle-1"}), undoLog);
    EXPECT_EQ(1, ck_error());
}

TEST_F(Checkpoint, WithoutACheckpointRaiseReturnsAndFailStoresTheCode) {
    // With nothing to jump to, both calls return 0, and code after them keeps running; callers
    // outside a checkpoint have to check results themselves.
    EXPECT_EQ(0, ck_raise());
    EXPECT_EQ(0, ck_fail(6661));
    EXPECT_EQ(6661, ck_error());
    EXPECT_EQ(0, ck_take_error(nullptr));
}

TEST_F(Checkpoint, TakeErrorWithoutTargetStillClears) {
    ck_fail(7705);
    EXPECT_EQ(0, ck_take_error(nullptr));
    EXPECT_EQ(0, ck_error());
}

TEST_F(Checkpoint, LeaveForgetsTheActionsOfItsLevelOnly) {
    ASSERT_EQ(0, ck_enter());
    ck_action(logUndo, (void *)"kept", nullptr);
    ASSERT_EQ(0, ck_enter());
    EXPECT_EQ(1, ck_depth());
    ck_action(logUndo, (void *)"forgotten", nullptr);
    EXPECT_EQ(2, ck_pending_actions());
    ck_leave();
    EXPECT_EQ(1, ck_pending_actions());
    EXPECT_EQ(0, ck_depth());
    ck_leave();
    EXPECT_TRUE(undoLog.empty());
}

int32_t catching(bool fail) {
    // Unlike CK_OPERATION, this returns -2 to its direct caller even when an outer checkpoint is
    // open, and leaves the error code for that caller to read.
    CK_CATCH(-2);
    ck_action(logUndo, (void *)"caught", nullptr);
    if (fail) ck_fail(CK_ERR_RESOURCE);
    CK_RETURN(0);
}

TEST_F(Checkpoint, CatchingOperationStopsTheFailureAndKeepsTheCode) {
    volatile int jumped = 0;
    if (ck_enter()) {
        jumped = 1;
    } else {
        EXPECT_EQ(-2, catching(true));
        ck_leave();
    }
    EXPECT_EQ(0, jumped);
    EXPECT_EQ((std::vector<std::string>{"caught"}), undoLog);
    EXPECT_EQ(1, ck_error());
}

// An undo action that runs a checkpointed operation of its own reuses the
// slot of the checkpoint being unwound; the failure must still arrive.
void undoThatAllocates(void *, void *) {
    char *text = ck_strdup("undo work");
    ck_strfree(text);
    undoLog.push_back("allocating undo");
}

void *failsAfterAllocatingUndo() {
    CK_OPERATION(nullptr);
    ck_action(undoThatAllocates, nullptr, nullptr);
    ck_fail(CK_ERR_RESOURCE);
    // Not reached when ck_fail jumps; the non-null value would make the test fail if it returned.
    CK_RETURN((void *)1);
}

TEST_F(Checkpoint, UndoActionMayUseCheckpointsWhileUnwinding) {
    EXPECT_EQ(nullptr, failsAfterAllocatingUndo());
    EXPECT_EQ((std::vector<std::string>{"allocating undo"}), undoLog);
    EXPECT_EQ(1, ck_error());
}

TEST_F(Checkpoint, FiftySixNestedCheckpointsAndOneHundredSeventyOneActionsFit) {
    // Opened without setjmp: nothing fails here, so nothing jumps back.
    for (int i = 0; i < 56; ++i)
        ASSERT_NE(nullptr, ck_open());
    EXPECT_EQ(55, ck_depth());
    // All 171 actions belong to the innermost level, so the first ck_leave below already forgets
    // them.
    for (int i = 0; i < 171; ++i)
        ck_action(logUndo, (void *)"never", nullptr);
    EXPECT_EQ(171, ck_pending_actions());
    for (int i = 0; i < 56; ++i)
        ck_leave();
    EXPECT_TRUE(undoLog.empty());
}

// In a death test child: only what goes to standard output reaches the
// captured stream (standard error is silenced).
void onlyStdoutIsCaptured() {
    // Flushed first, so that text buffered before the switch does not come out on the redirected
    // streams.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef _WIN32
    // The death test reads descriptor 2. Its target has to be duplicated before 2 is pointed at
    // the null device, or there would be nothing left to connect standard output to.
    int captured = _dup(2);
    int silent = _open("NUL", _O_WRONLY);
    _dup2(silent, 2);
    _dup2(captured, 1);
#else
    int captured = dup(2);
    int silent = open("/dev/null", O_WRONLY);
    dup2(silent, 2);
    dup2(captured, 1);
#endif
}

void nestTooDeep() {
    onlyStdoutIsCaptured();
    for (int i = 0; i < 57; ++i)
        ck_open();
}

void registerTooMany() {
    onlyStdoutIsCaptured();
    for (int i = 0; i < 172; ++i)
        ck_action(logUndo, (void *)"never", nullptr);
}

using CheckpointDeathTest = Checkpoint;

TEST_F(CheckpointDeathTest, FiftySeventhNestedCheckpointEndsTheProcess) {
    // The pattern is anchored at both ends, so any other text on standard output would fail the
    // match.
    EXPECT_EXIT(nestTooDeep(), ::testing::ExitedWithCode(10), "^Checkpoint nesting overflow\\s+$");
}

TEST_F(CheckpointDeathTest, OneHundredSeventySecondActionEndsTheProcess) {
    EXPECT_EXIT(registerTooMany(), ::testing::ExitedWithCode(10), "^Checkpoint actions overflow\\s+$");
}

}  // namespace
