// Interruptions of a command from outside: Ctrl-C at the console, SIGINT
// (which Wine hands the process as a console Ctrl-C event), a console's
// break or close event.  The console side (Win32) only raises a flag; the
// work asks `interruption_requested()` at its stopping points (the render
// loop between frames and between rows, a script's stop question), so that
// no file is left half-written, and the command ends with "interrupted" and
// CLI_INTERRUPTED.
#ifndef QV_HOST_INTERRUPTION_H
#define QV_HOST_INTERRUPTION_H

// Raises the flag (the console handler does; tests may).
void interruption_request();
// Lowers it again, for the next command run in the same process.
void interruption_clear();
bool interruption_requested();

// Prints "qvhost COMMAND: interrupted" on standard error and returns
// CLI_INTERRUPTED.
int interruption_report(const char *command);

// Win32: installs the console handler.  After an interruption the visible
// windows of the calling thread (the one that runs the command and the
// plug-ins' panels) are asked to close until `interruption_command_ended()`;
// a command still running `graceSeconds` later, or a second interruption,
// ends the process at once with a message and CLI_INTERRUPTED.  Call once,
// from the main thread, before the command runs.
void interruption_install(int graceSeconds);
void interruption_command_ended();

#endif
