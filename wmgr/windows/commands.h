/* Command tables and key maps.  A window without a key-down callback maps
 * its key codes to command ids through its key map and runs them from its
 * command table; a guard can veto a command, follow it up, or undo it when
 * it fails. */
#ifndef QV_WMGR_COMMANDS_H
#define QV_WMGR_COMMANDS_H

#include <stdint.h>

#include "sdk/qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

struct WmGuard;
struct Registry;

typedef void(QV_CALL *WmCommandFn)(void *context, int32_t id);
typedef int32_t(QV_CALL *WmVetoFn)(struct WmGuard *guard, void *context);
typedef void(QV_CALL *WmGuardFn)(struct WmGuard *guard, void *context);

typedef struct WmGuard {
    WmVetoFn veto;   /* nonzero refuses the command; or null */
    WmGuardFn after; /* called after the command; or null */
    WmGuardFn undo;  /* run when the command fails; or null */
} WmGuard;

/* Caller-owned arrays of these end with id 0. */
typedef struct WmCommand {
    uint16_t id;
    uint16_t spare;
    WmCommandFn fn;
    WmGuard *guard;
} WmCommand;

typedef struct WmCommands {
    struct Registry *registry; /* keyed by the 16-bit id */
    void *context;
} WmCommands;

/* Results of running a command. */
enum {
    WM_CMD_DONE = 0,
    WM_CMD_VETOED = 1,
    WM_CMD_UNKNOWN = 2, /* no record has the id */
    WM_CMD_NONE = 3,    /* id 0 */
    WM_CMD_FAILED = 4
};

/* Null when memory runs out. */
WmCommands *wm_commands_new(void *context);
void wm_commands_set_context(WmCommands *table, void *context);
void wm_commands_add(WmCommands *table, WmCommand *commands);
void wm_commands_remove(WmCommands *table, WmCommand *commands);
void wm_commands_free(WmCommands *table);

int wm_command_run(WmCommands *table, int32_t id);
int wm_command_exec(WmCommand *command, void *context);
int wm_command_run_array(WmCommand *commands, int32_t id, void *context);
/* -1 when the key code is not in the map. */
int wm_key_command_run(const uint16_t *keyMap, WmCommand *commands, int32_t key, void *context);
/* The command id mapped to a key code (low 16 bits), 0 when none.  The map
 * ends with a pair whose key code or id is 0. */
int32_t wm_key_to_command(const uint16_t *keyMap, int32_t key);

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(WmGuard, 12);
QV_SDK_SIZE(WmCommand, 12);
QV_SDK_OFFSET(WmCommand, fn, 4);
QV_SDK_OFFSET(WmCommand, guard, 8);
QV_SDK_SIZE(WmCommands, 8);

#endif
