// Script dialogs shown as panels of the host's panel services, reached
// through the bound host lookup (script_host.h).  The two hooks of
// ScriptHooks for dialogs.
#ifndef QV_CMDSCRIPT_SCRIPT_DIALOG_PANEL_H
#define QV_CMDSCRIPT_SCRIPT_DIALOG_PANEL_H

#include <stdint.h>

struct ScriptDialog;

// 1 when the host's lookup gives the panel services (which are let go
// again at once), else 0.
int32_t scriptPanelsAvailable(void);

// Builds the dialog's panel, runs it modally with Ok and Cancel and frees
// it: 1 after Ok (the controls then hold the values the user left), 0 after
// Cancel (the controls keep theirs), -1 with `why` when the services or the
// panel cannot be had.
int32_t scriptShowDialog(ScriptDialog *dialog, char *why, int32_t capacity);

#endif
