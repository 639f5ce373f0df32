// The formatter every diagnostic of the script module goes through.
#ifndef QV_CMDSCRIPT_SCRIPT_MESSAGE_H
#define QV_CMDSCRIPT_SCRIPT_MESSAGE_H

// Formats a diagnostic.  A format beginning with "#E" is an error, "#W" a
// warning, any other "#x" or no "#" information.  Conversions: %c %d %u %f
// %g %ld %lu %s (flags and widths are skipped and have no effect); the
// result is cut at 511 characters and at its first line feed.  With a
// destination the text is appended to it (which must hold
// SCRIPT_DEST_CAPACITY bytes; the total stays inside that); otherwise it is
// shown through the message hook, warnings only while warnings are on.
void scriptMessage(char *destination, const char *format, ...);

enum ScriptMessageKind { SCRIPT_INFO = 0, SCRIPT_ERROR = 1, SCRIPT_WARNING = 2 };
// Shows a finished text of the given kind with the same rules (511
// characters, first line feed, warnings flag), without a conversion's
// 99-character limit on it.
void scriptMessageText(int kind, const char *text);

#endif
