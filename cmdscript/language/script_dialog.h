// Dialogs a script builds: a title and a row of controls, each with its
// caption, its settings and its value.  The built-ins (dialog, add...,
// showdialog, value) keep them; the host side shows one through the hook
// showDialog (the module: a panel of the host's panel services) and, after
// Ok, leaves the values the user gave in the controls.  Everything here is
// taken from and given back to script_memory.h.
#ifndef QV_CMDSCRIPT_SCRIPT_DIALOG_H
#define QV_CMDSCRIPT_SCRIPT_DIALOG_H

#include <stddef.h>
#include <stdint.h>

enum ScriptControlKind {
    SC_NUMBER,  // an integer field
    SC_REAL,    // a number field
    SC_SLIDER,  // an integer from low to high on a slider
    SC_BOOL,    // a check box, 0 or 1
    SC_TEXT,    // a text field
    SC_FILE,    // a file name field with the file requester
    SC_COLOUR,  // red, green and blue, each from 0 to 1
    SC_CHOICE   // one of a list of items on a pop-up, its index from 0
};

enum {
    SCRIPT_DIALOG_CONTROLS = 40,        // controls one dialog holds
    SCRIPT_DIALOG_TEXT_MAX = 261,       // characters of a text field's value
    SCRIPT_DIALOG_FILE_MAX = 299,       // characters of a file field's value
    SCRIPT_DIALOG_FIELD_CHARS = 80,     // the widest field, in average characters
    SCRIPT_DIALOG_SLIDER_LENGTH = 200,  // pixels of a slider's bar
    SCRIPT_DIALOG_CHOICES = 64          // items one choice offers
};

struct ScriptDialogControl {
    int32_t kind;       // ScriptControlKind
    char *caption;      // owned
    int32_t low, high;  // a slider's range
    int32_t width;      // text and file fields: average characters
    // The value: what the control shows when the dialog opens, and what the
    // user left in it after Ok.
    double number;     // number, real, slider, bool
    double colour[3];  // colour
    char *text;        // text, file: owned, never null
    char **items;      // choice: the items' texts, then a null; owned
    int32_t itemCount;
};

struct ScriptDialog {
    char *title;  // owned
    ScriptDialogControl controls[SCRIPT_DIALOG_CONTROLS];
    int32_t count;
};

// Gives a control a new text value (a copy; false without memory, the old
// value then kept).  For the host side after Ok.
bool scriptDialogSetText(ScriptDialogControl &control, const char *text, size_t length);

// Frees a dialog with its captions and texts (the handle-release routine).
void scriptFreeDialog(ScriptDialog *dialog);

#endif
