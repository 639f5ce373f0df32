// The activation entry of the script server: binds the host's services and
// commands, chooses the script, and loads, runs and frees it.
#ifndef QV_CMDSCRIPT_SCRIPT_ACTIVATION_H
#define QV_CMDSCRIPT_SCRIPT_ACTIVATION_H

#include "sdk/qv_module.h"

// Fixed names of the script choice.
#define SCRIPT_DIR_VARIABLE "QV_SCRIPT_DIR"
#define SCRIPT_INI_FILE "cmdscript.ini"
#define SCRIPT_INI_SECTION "Scripts"
#define SCRIPT_INI_KEY "Folder"
#define SCRIPT_INI_DEFAULT "(none)"
#define SCRIPT_CONFIG_FILE "qvhost.cfg"
#define SCRIPT_CONFIG_KEY "ScriptDirectory"
#define SCRIPT_REQUEST_TITLE "Run a script"
#define SCRIPT_REQUEST_PATTERN "*.qvs"
#define SCRIPT_MISSING_SERVICE "The script module cannot run: the host lacks one of its services."
#define SCRIPT_PATH_TOO_LONG "The script module cannot run a script whose path is longer than 99 characters."

int32_t QV_CALL scriptActivate(int32_t version, GlobalLookup lookup, void *local);

#endif
