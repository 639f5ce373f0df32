/* Command tables, key maps and guarded command execution. */
#include "wmgr/windows/commands.h"

#include "wmgr/core/checkpoint.h"
#include "wmgr/core/memory.h"
#include "wmgr/core/registry.h"

/* Commands are indexed by their 16-bit id. */
static int command_compare(intptr_t key, const void *record) {
    /* Both operands lie in 0..65535, so the difference cannot overflow an int. A key of 0x10005 is
       cut to 5 and matches id 5. */
    return (int)(uint16_t)key - (int)((const WmCommand *)record)->id;
}

static intptr_t command_key(const void *record) { return ((const WmCommand *)record)->id; }

WmCommands *wm_commands_new(void *context) {
    WmCommands *table;
    CK_OPERATION(NULL);
    table = (WmCommands *)ck_alloc(sizeof *table);
    /* The release is registered before reg_new, so that the ck_raise below gives the table back. */
    ck_action(ck_free_action, table, CK_WORD(sizeof *table));
    table->registry = reg_new(command_compare, command_key, sizeof(WmCommand), 0);
    if (!table->registry) ck_raise();
    table->context = context;
    CK_RETURN(table);
}

void wm_commands_set_context(WmCommands *table, void *context) { table->context = context; }

void wm_commands_add(WmCommands *table, WmCommand *commands) { reg_add_table(table->registry, commands); }

void wm_commands_remove(WmCommands *table, WmCommand *commands) {
    reg_remove_table(table->registry, commands);
}

void wm_commands_free(WmCommands *table) {
    reg_free(table->registry);
    ck_free(table, sizeof *table);
}

int wm_command_run(WmCommands *table, int32_t id) {
    if (id == 0) return WM_CMD_NONE;
    WmCommand *command = (WmCommand *)reg_find(table->registry, (uint16_t)id);
    if (!command) return WM_CMD_UNKNOWN;
    return wm_command_exec(command, table->context);
}

static void run_undo(void *guard, void *context) { ((WmGuard *)guard)->undo((WmGuard *)guard, context); }

int wm_command_exec(WmCommand *command, void *context) {
    WmGuard *guard = command->guard;
    /* The veto is asked before the operation opens, so a refused command runs neither undo nor
       after. */
    if (guard && guard->veto && guard->veto(guard, context)) return WM_CMD_VETOED;
    CK_OPERATION(WM_CMD_FAILED);
    if (guard && guard->undo) ck_action(run_undo, guard, context);
    command->fn(context, command->id);
    /* The operation ends before after is called: by then the command counts as done, and undo no
       longer belongs to it. */
    ck_leave();
    if (guard && guard->after) guard->after(guard, context);
    return WM_CMD_DONE;
}

int wm_command_run_array(WmCommand *commands, int32_t id, void *context) {
    if (id == 0) return WM_CMD_NONE;
    /* The scan stops at the id 0 record, and with duplicate ids the first one runs. */
    for (WmCommand *c = commands; c->id != 0; c++)
        if (c->id == (uint16_t)id) return wm_command_exec(c, context);
    return WM_CMD_UNKNOWN;
}

int wm_key_command_run(const uint16_t *keyMap, WmCommand *commands, int32_t key, void *context) {
    int32_t id = wm_key_to_command(keyMap, key);
    /* No WM_CMD_ result is negative, so the caller can tell an unmapped key from a command that
       was refused or failed. */
    if (id == 0) return -1;
    return wm_command_run_array(commands, id, context);
}

int32_t wm_key_to_command(const uint16_t *keyMap, int32_t key) {
    if (!keyMap) return 0;
    /* With the map {0x1001, 7, 0xFFE9, 9, 0, 0}, key 0x1001 gives 7. The sign-extended character
       -23 is cut to 0xFFE9 and gives 9. */
    for (const uint16_t *pair = keyMap; pair[0] != 0 && pair[1] != 0; pair += 2)
        if (pair[0] == (uint16_t)key) return pair[1];
    return 0;
}
