// Command tables, key maps and guards: veto, after, and the undo that runs
// when a command fails under its checkpoint.
#include <gtest/gtest.h>

#include <string>

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/windows/commands.h"

namespace {

// The callbacks below append a word each, so one string shows which of them ran, in what order and
// with what context. It is shared by the tests, which clear it before the runs they check.
std::string trail;

// The sign tells whether a context arrived: command 1 leaves "run1+ " with one and "run1- "
// without.
void QV_CALL cmd_ok(void *context, int32_t id) {
    trail += "run" + std::to_string(id) + (context ? "+" : "-") + " ";
}

void QV_CALL cmd_fails(void *, int32_t id) {
    trail += "fail" + std::to_string(id) + " ";
    // Does not return: control goes to the nearest open checkpoint. The text is added first, or
    // the trail would not show that the command had started.
    ck_fail(CK_ERR_RESOURCE);
}

// The comma expression records the call and then returns the answer; nonzero refuses the command.
int32_t QV_CALL veto_yes(WmGuard *, void *) { return trail += "veto ", 1; }
int32_t QV_CALL veto_no(WmGuard *, void *) { return trail += "pass ", 0; }
void QV_CALL after(WmGuard *, void *) { trail += "after "; }
void QV_CALL undo(WmGuard *, void *context) { trail += std::string("undo") + (context ? "+" : "-") + " "; }

// Has after and undo as well, so a trail of just "veto " proves that neither runs for a refused
// command.
WmGuard refuse = {veto_yes, after, undo};
WmGuard guarded = {veto_no, after, undo};

// The entry with id 0 ends the array, so 0 cannot be the id of a command.
WmCommand commands[] = {
    {1, 0, cmd_ok, nullptr},     {2, 0, cmd_ok, &refuse},      {3, 0, cmd_ok, &guarded},
    {4, 0, cmd_fails, &guarded}, {0x1234, 0, cmd_ok, nullptr}, {0, 0, nullptr, nullptr},
};

struct RunCase {
    int32_t id;
    int result;
    const char *trail;
};

class CommandRun : public ::testing::TestWithParam<RunCase> {};

// Runs each id through a table and through a plain array search, which must agree in result and
// trail. Memory is measured before the table is made and after it is freed, so a failed command
// must not leak either.
TEST_P(CommandRun, ThroughTableAndArray) {
    const RunCase &c = GetParam();
    int context = 0;
    int64_t before = ck_live_bytes();
    WmCommands *table = wm_commands_new(&context);
    ASSERT_NE(table, nullptr);
    wm_commands_add(table, commands);

    trail.clear();
    EXPECT_EQ(wm_command_run(table, c.id), c.result);
    EXPECT_EQ(trail, c.trail);
    EXPECT_EQ(ck_error(), c.result == WM_CMD_FAILED ? CK_ERR_RESOURCE : 0);

    trail.clear();
    EXPECT_EQ(wm_command_run_array(commands, c.id, &context), c.result);
    EXPECT_EQ(trail, c.trail) << "the array search gives the same";
    ck_error();
    // -1 means that no checkpoint is open, which must hold after the failing command too.
    EXPECT_EQ(ck_depth(), -1);

    wm_commands_remove(table, commands);
    trail.clear();
    // With its only array removed the table knows no ids, yet id 0 still gives WM_CMD_NONE.
    EXPECT_EQ(wm_command_run(table, c.id), c.id ? WM_CMD_UNKNOWN : WM_CMD_NONE);
    EXPECT_EQ(trail, "");
    wm_commands_free(table);
    EXPECT_EQ(ck_live_bytes(), before);
}

// For id 4 the guard passes, the command fails and undo runs in place of after. Id 0x1234 prints
// as 4660 in decimal.
INSTANTIATE_TEST_SUITE_P(Table, CommandRun,
                         ::testing::Values(RunCase{0, WM_CMD_NONE, ""}, RunCase{9, WM_CMD_UNKNOWN, ""},
                                           RunCase{1, WM_CMD_DONE, "run1+ "},
                                           RunCase{2, WM_CMD_VETOED, "veto "},
                                           RunCase{3, WM_CMD_DONE, "pass run3+ after "},
                                           RunCase{4, WM_CMD_FAILED, "pass fail4 undo+ "},
                                           RunCase{0x1234, WM_CMD_DONE, "run4660+ "}));

// Unlike wm_command_run, which turns the failure into WM_CMD_FAILED, wm_command_exec runs undo and
// lets the failure go on to the caller.
TEST(Commands, FailureUnderAnOuterCheckpointTravelsOn) {
    trail.clear();
    // volatile keeps the value dependable after control jumps back to the checkpoint.
    volatile int reached = 0;
    // Gives 0 on entry and nonzero when a failure comes back here, which skips the block.
    if (ck_enter() == 0) {
        wm_command_exec(&commands[3], nullptr);
        reached = 1;
        ck_leave();
    }
    EXPECT_EQ(reached, 0) << "the failure unwinds to the caller's checkpoint";
    EXPECT_EQ(trail, "pass fail4 undo- ");
    EXPECT_EQ(ck_error(), CK_ERR_RESOURCE);
    EXPECT_EQ(ck_depth(), -1);
}

TEST(Commands, ContextCanChange) {
    WmCommands *table = wm_commands_new(nullptr);
    wm_commands_add(table, commands);
    trail.clear();
    wm_command_run(table, 1);
    int context = 0;
    wm_commands_set_context(table, &context);
    wm_command_run(table, 1);
    // The second run sees the new context although the commands were not added again.
    EXPECT_EQ(trail, "run1- run1+ ");
    wm_commands_free(table);
}

TEST(KeyMaps, LookupAndEnd) {
    // Pairs of key and command. A command of 0 ends the map even when its key is not 0, so the 'b'
    // pair is out of reach.
    const uint16_t map[] = {0x1002, 3, 'a', 1, 0x1001, 0, 'b', 2, 0, 0};
    EXPECT_EQ(wm_key_to_command(map, 0x1002), 3);
    EXPECT_EQ(wm_key_to_command(map, 'a'), 1);
    EXPECT_EQ(wm_key_to_command(map, (int32_t)0xFFFF1002), 3) << "the low 16 bits count";
    EXPECT_EQ(wm_key_to_command(map, 0x1001), 0) << "(0x1001, 0) ends the map";
    EXPECT_EQ(wm_key_to_command(map, 'b'), 0) << "nothing after the end is read";
    EXPECT_EQ(wm_key_to_command(nullptr, 'a'), 0);

    trail.clear();
    // A key without a command gives -1 and runs nothing, so the trail below starts with run1.
    EXPECT_EQ(wm_key_command_run(map, commands, 'b', nullptr), -1);
    EXPECT_EQ(wm_key_command_run(map, commands, 'a', nullptr), WM_CMD_DONE);
    EXPECT_EQ(wm_key_command_run(map, commands, 0x1002, nullptr), WM_CMD_DONE);
    EXPECT_EQ(trail, "run1- pass run3- after ");
}

}  // namespace
