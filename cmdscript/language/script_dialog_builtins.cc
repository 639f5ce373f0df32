// Dialogs from a script: dialog(title) makes one, each add function puts a
// control in it and gives the control's handle, showdialog(d) shows it
// through the host (1 Ok, 0 Cancel) and value(control) reads a control,
// before or after.  A dialog and its controls are handles that live until
// the run ends.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "cmdscript/language/script_builtin_kit.h"
#include "cmdscript/language/script_dialog.h"
#include "cmdscript/language/script_lists.h"
#include "cmdscript/language/script_memory.h"
#include "cmdscript/language/script_message.h"
#include "cmdscript/language/script_values.h"

namespace {

// Lets a script build a dialog in script memory, show it through a host hook and read its
// controls. The dialog and its controls reach the script as handles; a control's handle holds the
// dialog and an index into its control array, so value() reads what that slot holds at the moment,
// be it the starting value or what the host left there. The add functions check their optional
// arguments first and then call addControl, which checks the dialog and the caption and appends
// the control. Failures raise a run error and return false.
ScriptState &g = g_script;

const char kNoPanels[] =
    "dialog() needs the host's panel services (\"QVPanelServices\"), which this host does not offer";
const int32_t kTextFieldChars = 20;
const int32_t kFileFieldChars = 30;

// Links the handle in at the head of g.handles. On failure the run error is already raised and the
// object is untouched, so the caller still has to free it.
ScriptHandle *newHandle(int32_t kind, void *object, int32_t index) {
    ScriptHandle *h = (ScriptHandle *)scriptAlloc(sizeof(ScriptHandle));
    if (!h) {
        runError(SCRIPT_NO_MEMORY);
        return nullptr;
    }
    h->object = object;
    h->open = 1;
    h->kind = kind;
    h->index = index;
    h->next = g.handles;
    g.handles = h;
    return h;
}

Value handleValue(ScriptHandle *h) {
    Value v = plainValue(T_HANDLE);
    v.word = h;
    return v;
}

// Checks both the value's tag and the handle's kind, so a control passed where a dialog is due
// gives null. It raises no error; the caller words its own.
ScriptHandle *handleOf(const Value &v, int32_t kind) {
    if (v.tag != T_HANDLE || !v.word) return nullptr;
    ScriptHandle *h = (ScriptHandle *)v.word;
    return h->kind == kind ? h : nullptr;
}

bool needDialog(const Value &v, ScriptDialog *&out) {
    ScriptHandle *h = handleOf(v, SH_DIALOG);
    if (!h) {
        runError("argument 1 must be a dialog made by dialog()");
        return false;
    }
    out = (ScriptDialog *)h->object;
    return true;
}

bool biDialog(Value *args, int, Value &result) {
    const char *title;
    if (!needText(args[0], 1, title)) return false;
    if (!g.hooks.panelsAvailable || !g.hooks.panelsAvailable()) {
        runError(kNoPanels);
        return false;
    }
    ScriptDialog *d = (ScriptDialog *)scriptAlloc(sizeof(ScriptDialog));
    char *copy = d ? scriptCopyText(title, strlen(title)) : nullptr;
    // Each allocation is tried only if the one before it worked, so the single null test of h
    // covers all three.
    ScriptHandle *h = copy ? newHandle(SH_DIALOG, d, 0) : nullptr;
    if (!h) {
        // newHandle raises its own error, so this one is for a null copy, which stands for a
        // failed dialog as well as a failed title.
        if (!copy) runError(SCRIPT_NO_MEMORY);
        scriptFree(copy);
        scriptFree(d);
        return false;
    }
    d->title = copy;
    result = handleValue(h);
    return true;
}

// A new control of `kind` with its caption (argument 2) at the end of the
// dialog; null (with the error) when the dialog is full or memory is short.
ScriptDialogControl *addControl(Value *args, int32_t kind, Value &result) {
    ScriptDialog *d;
    const char *caption;
    if (!needDialog(args[0], d) || !needText(args[1], 2, caption)) return nullptr;
    if (d->count >= SCRIPT_DIALOG_CONTROLS) {
        char text[64];
        snprintf(text, sizeof text, "a dialog holds at most %d controls", SCRIPT_DIALOG_CONTROLS);
        runError(text);
        return nullptr;
    }
    // The slot at count lies past the controls in use, so a failure below leaves the dialog as it
    // was. The array is part of the dialog itself, so the returned pointer stays good when more
    // controls are added.
    ScriptDialogControl &c = d->controls[d->count];
    c = ScriptDialogControl();
    c.kind = kind;
    c.caption = scriptCopyText(caption, strlen(caption));
    // A control of any kind starts with an owned empty text, which keeps the field non-null even
    // for a number or a colour.
    c.text = scriptCopyText("", 0);
    if (!c.caption || !c.text) runError(SCRIPT_NO_MEMORY);
    // The index is the count before it is raised: the first control gets 0, and count then becomes
    // 1.
    ScriptHandle *h = c.caption && c.text ? newHandle(SH_CONTROL, d, d->count) : nullptr;
    if (!h) {
        scriptFree(c.caption);
        scriptFree(c.text);
        c = ScriptDialogControl();
        return nullptr;
    }
    d->count++;
    result = handleValue(h);
    return &c;
}

bool biAddNumber(Value *args, int count, Value &result) {
    int32_t n = 0;
    // Checked before addControl, so that a bad number leaves no control behind in the dialog.
    if (count > 2 && !needWhole(args[2], 3, n)) return false;
    ScriptDialogControl *c = addControl(args, SC_NUMBER, result);
    if (c) c->number = n;
    return c != nullptr;
}

bool biAddReal(Value *args, int count, Value &result) {
    double x = 0;
    if (count > 2 && !needNumber(args[2], 3, x)) return false;
    if (!isfinite(x)) {
        runError("argument 3 must be a finite number");
        return false;
    }
    ScriptDialogControl *c = addControl(args, SC_REAL, result);
    if (c) c->number = x;
    return c != nullptr;
}

bool biAddSlider(Value *args, int count, Value &result) {
    int32_t low, high, value;
    if (!needWhole(args[2], 3, low) || !needWhole(args[3], 4, high)) return false;
    value = low;
    if (count > 4 && !needWhole(args[4], 5, value)) return false;
    if (low > high) {
        runError("addslider() needs its lowest value (argument 3) not above its highest (argument 4)");
        return false;
    }
    // The slider's bar counts its positions in 32 bits.
    if ((int64_t)high - low > INT32_MAX) {
        // The difference is taken in 64 bits because it can overflow 32: from -2000000000 to
        // 2000000000 it is 4000000000, which is refused.
        runError("addslider() takes a range of at most 2147483647");
        return false;
    }
    ScriptDialogControl *c = addControl(args, SC_SLIDER, result);
    if (!c) return false;
    c->low = low;
    c->high = high;
    // A starting value outside the range moves to the nearer end without an error: with 0 to 10,
    // 15 becomes 10 and -3 becomes 0.
    c->number = value < low ? low : value > high ? high : value;
    return true;
}

bool biAddBool(Value *args, int count, Value &result) {
    ScriptDialogControl *c = addControl(args, SC_BOOL, result);
    if (c) c->number = count > 2 && isTrue(args[2]);
    return c != nullptr;
}

// Text and file fields: the value is the text form of argument 3, the
// field's width (argument 4) in average characters.
bool addTextField(Value *args, int count, Value &result, int32_t kind, int32_t width, size_t most) {
    std::string text;
    if (count > 2) appendValueText(text, args[2]);
    // width comes in as the default for the kind of field and is overwritten only when argument 4
    // is given.
    if (count > 3 && !needWhole(args[3], 4, width)) return false;
    if (width < 1 || width > SCRIPT_DIALOG_FIELD_CHARS) {
        char message[80];
        snprintf(message, sizeof message, "argument 4 must be a width from 1 to %d characters",
                 SCRIPT_DIALOG_FIELD_CHARS);
        runError(message);
        return false;
    }
    // The size is counted in bytes. Too long a text is an error here, whereas addchoice cuts its
    // items.
    if (text.size() > most) {
        char message[80];
        snprintf(message, sizeof message, "argument 3 is longer than the %d characters the field holds",
                 (int)most);
        runError(message);
        return false;
    }
    ScriptDialogControl *c = addControl(args, kind, result);
    if (!c) return false;
    c->width = width;
    // Takes the place of the empty text from addControl; if memory runs out, the control stays in
    // the dialog with that empty text.
    if (!scriptDialogSetText(*c, text.data(), text.size())) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    return true;
}

bool biAddText(Value *args, int count, Value &result) {
    return addTextField(args, count, result, SC_TEXT, kTextFieldChars, SCRIPT_DIALOG_TEXT_MAX);
}

bool biAddFile(Value *args, int count, Value &result) {
    return addTextField(args, count, result, SC_FILE, kFileFieldChars, SCRIPT_DIALOG_FILE_MAX);
}

bool biAddColour(Value *args, int count, Value &result) {
    const double *colour = nullptr;
    // Without argument 3 the pointer stays null, and the loop below then fills in black.
    if (count > 2 && !needVector(args[2], 3, colour)) return false;
    ScriptDialogControl *c = addControl(args, SC_COLOUR, result);
    if (!c) return false;
    for (int k = 0; k < 3; k++) {
        double x = colour ? colour[k] : 0;
        // Brings each part into 0 to 1: -0.5 gives 0, 1.5 gives 1 and 0.25 stays. Comparisons with
        // NaN are false, so the negated test catches it where x <= 0 would not.
        c->colour[k] = !(x > 0) ? 0 : x > 1 ? 1 : x;  // NaN is 0
    }
    return true;
}

// Works for a control of any kind: where items is null the loop does not run. The fields are
// cleared so that no freed pointer stays behind.
void freeItems(ScriptDialogControl &c) {
    for (int32_t i = 0; c.items && i < c.itemCount; i++)
        scriptFree(c.items[i]);
    scriptFree(c.items);
    c.items = nullptr;
    c.itemCount = 0;
}

// A pop-up of the items of a list (the text form of each); argument 4 the
// index chosen when the dialog opens.
bool biAddChoice(Value *args, int count, Value &result) {
    int32_t chosen = 0;
    if (!isList(args[2])) {
        runError("argument 3 must be a list of the items to choose from");
        return false;
    }
    const ScriptList *list = listOf(args[2]);
    if (list->count == 0) {
        runError("addchoice() needs at least one item to choose from");
        return false;
    }
    if (list->count > SCRIPT_DIALOG_CHOICES) {
        char text[80];
        snprintf(text, sizeof text, "addchoice() offers at most %d items", SCRIPT_DIALOG_CHOICES);
        runError(text);
        return false;
    }
    if (count > 3 && !needWhole(args[3], 4, chosen)) return false;
    // Indexes count from 0, so three items allow 0 to 2. The default 0 fits because an empty list
    // was refused above.
    if (chosen < 0 || chosen >= list->count) return indexOutside(chosen, list->count);
    char **items = (char **)scriptAlloc(sizeof(char *) * (size_t)(list->count + 1));
    if (!items) {
        runError(SCRIPT_NO_MEMORY);
        return false;
    }
    int32_t made = 0;
    for (; made < list->count; made++) {
        std::string item;
        appendValueText(item, list->items[made]);
        if (item.size() > SCRIPT_DIALOG_TEXT_MAX) item.resize(SCRIPT_DIALOG_TEXT_MAX);
        // On a break, made is the number of finished copies, which is how many the cleanup below
        // has to free.
        if (!(items[made] = scriptCopyText(item.data(), item.size()))) break;
    }
    items[made] = nullptr;
    // The control is added only once every item is copied, so a shortage midway leaves the dialog
    // unchanged.
    ScriptDialogControl *c = made == list->count ? addControl(args, SC_CHOICE, result) : nullptr;
    if (!c) {
        // With all items made it was addControl that failed, and it has raised its own error.
        if (made < list->count) runError(SCRIPT_NO_MEMORY);
        for (int32_t i = 0; i < made; i++)
            scriptFree(items[i]);
        scriptFree(items);
        return false;
    }
    // From here the dialog owns the items, and scriptFreeDialog frees them through freeItems.
    c->items = items;
    c->itemCount = made;
    c->number = chosen;
    return true;
}

bool biShowDialog(Value *args, int, Value &result) {
    ScriptDialog *d;
    if (!needDialog(args[0], d)) return false;
    if (!g.hooks.showDialog) {
        runError(kNoPanels);
        return false;
    }
    char why[SCRIPT_MESSAGE_MAX + 1] = "";
    int32_t answer = g.hooks.showDialog(d, why, (int32_t)sizeof why);
    // Ends the text even if the host filled the whole buffer.
    why[sizeof why - 1] = 0;
    // A negative answer is a failure to show the dialog; 0 is Cancel, and any positive answer
    // becomes 1.
    if (answer < 0) {
        runError((std::string("the dialog could not be shown: ") + (why[0] ? why : "the host refused it"))
                     .c_str());
        return false;
    }
    result = integerValue(answer > 0);
    return true;
}

bool biValue(Value *args, int, Value &result) {
    ScriptHandle *h = handleOf(args[0], SH_CONTROL);
    if (!h) {
        runError("argument 1 must be a control of a dialog");
        return false;
    }
    const ScriptDialogControl &c = ((ScriptDialog *)h->object)->controls[h->index];
    switch (c.kind) {
    case SC_REAL:
        result = numberValue(c.number);
        return true;
    case SC_TEXT:
    case SC_FILE:
        return setText(result, c.text);
    case SC_COLOUR:
        result = vectorValue(c.colour[0], c.colour[1], c.colour[2]);
        return true;
    default:
        // Numbers, sliders, check boxes and choices all keep a whole value in number, so they
        // share this case.
        result = integerValue(c.number);
        return true;
    }
}

// Each row gives a name, its fewest and most arguments, and its function. The functions index the
// required arguments without looking at count, so a changed minimum needs a matching change there.
const Builtin kRows[] = {
    {"dialog", 1, 1, biDialog},         {"addnumber", 2, 3, biAddNumber}, {"addreal", 2, 3, biAddReal},
    {"addslider", 4, 5, biAddSlider},   {"addbool", 2, 3, biAddBool},     {"addtext", 2, 4, biAddText},
    {"addfile", 2, 4, biAddFile},       {"addchoice", 3, 4, biAddChoice}, {"addcolour", 2, 3, biAddColour},
    {"showdialog", 1, 1, biShowDialog}, {"value", 1, 1, biValue},
};

}  // namespace

const BuiltinTable kDialogBuiltins = {kRows, (int)(sizeof kRows / sizeof kRows[0])};

// The copy is made before the old text is freed, so text may point into the control's own value.
bool scriptDialogSetText(ScriptDialogControl &control, const char *text, size_t length) {
    char *copy = scriptCopyText(text, length);
    if (!copy) return false;
    scriptFree(control.text);
    control.text = copy;
    return true;
}

void scriptFreeDialog(ScriptDialog *dialog) {
    if (!dialog) return;
    // Slots from count on own nothing, since addControl clears a slot it could not finish.
    for (int32_t i = 0; i < dialog->count; i++) {
        scriptFree(dialog->controls[i].caption);
        scriptFree(dialog->controls[i].text);
        freeItems(dialog->controls[i]);
    }
    scriptFree(dialog->title);
    scriptFree(dialog);
}
