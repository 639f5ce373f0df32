// A script's dialog as a panel of the host's panel services, which the
// module finds through the host's lookup as any client plug-in does (no
// module is linked to another).  Each lookup serves one panel: the panel is
// made, run and freed inside one showing, and the values the user left are
// read back into the dialog before the panel goes.
#include "cmdscript/binding/script_dialog_panel.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "cmdscript/binding/script_host.h"
#include "cmdscript/language/script_dialog.h"
#include "cmdscript/language/script_memory.h"
#include "sdk/qv_panels.h"

namespace {

// Value buffers as the controls fill them: a text field's value holds 261
// characters; a file field copies up to the stated length without a zero
// when the name is that long, so its buffer has one byte more.
const int32_t kTextBuffer = SCRIPT_DIALOG_TEXT_MAX + 1;
const int32_t kFileLength = SCRIPT_DIALOG_FILE_MAX + 1;

const PanelFuncs *lookupPanels() {
    return g_host.lookup ? static_cast<const PanelFuncs *>(g_host.lookup(QV_SERVICE_PANELS, 0)) : nullptr;
}

intptr_t attribute(Control *c, int32_t tag) {
    ControlValue v = {};
    c->fetch(c, tag, &v);
    return v.a.word;
}

int32_t colourByte(double x) { return (int32_t)lround(x * 255); }

// The class and descriptor kind of each ScriptControlKind, in its order.
const struct {
    const char *className;
    int32_t descKind;
} kClassOf[] = {
    {QV_NUM_CONTROL, VAL_INT},   {QV_FLOAT_CONTROL, VAL_REAL},   {QV_SLIDER_CONTROL, VAL_INT},
    {QV_BOOL_CONTROL, VAL_FLAG}, {QV_EDIT_CONTROL, VAL_TEXT},    {QV_FILE_CONTROL, VAL_TEXT},
    {QV_RGB_CONTROL, VAL_INT3},  {QV_POPUP_CONTROL, VAL_CHOICE},
};

Control *makeControl(const PanelFuncs *f, Panel *p, const ScriptDialogControl &c) {
    if (c.kind < 0 || c.kind >= (int32_t)(sizeof kClassOf / sizeof kClassOf[0])) return nullptr;
    ControlDesc d = {};
    d.kind = kClassOf[c.kind].descKind;
    if (c.kind == SC_SLIDER) {
        d.words[0] = SCRIPT_DIALOG_SLIDER_LENGTH;
        d.words[1] = c.low;
        d.words[2] = c.high;
    } else if (c.kind == SC_TEXT || c.kind == SC_FILE) {
        d.words[0] = c.width;  // average characters
    } else if (c.kind == SC_CHOICE) {
        d.words[0] = (intptr_t)c.items;  // the pop-up reads them while it is shown
    }
    return f->makeControl(p, kClassOf[c.kind].className, &d, c.caption);
}

// What the control shows when the dialog opens.
void showValue(Control *made, const ScriptDialogControl &c) {
    ControlValue v = {};
    switch (c.kind) {
    case SC_REAL:
        v.kind = VAL_REAL;
        v.b.real[0] = c.number;
        break;
    case SC_TEXT:
    case SC_FILE:
        v.kind = VAL_TEXT;
        v.a.text = c.text;
        v.b.i.second = (int32_t)strlen(c.text) + 1;
        break;
    case SC_COLOUR:
        v.kind = VAL_INT3;
        for (int k = 0; k < 3; k++)
            qvSetIntElement(&v, k, colourByte(c.colour[k]));
        break;
    default:
        v.kind = VAL_INT;
        v.a.integer = (int32_t)c.number;
        break;
    }
    made->store(made, CT_VALUE, &v);
}

// What the user left in the control; false without memory for a text.
bool keepValue(Control *made, ScriptDialogControl &c) {
    ControlValue v = {};
    char text[kFileLength + 1] = "";
    switch (c.kind) {
    case SC_REAL:
        v.kind = VAL_REAL;
        made->fetch(made, CT_VALUE, &v);
        c.number = isfinite(v.b.real[0]) ? v.b.real[0] : 0;
        return true;
    case SC_TEXT:
    case SC_FILE:
        v.kind = VAL_TEXT;
        v.a.text = text;
        v.b.i.second = c.kind == SC_TEXT ? kTextBuffer : kFileLength;
        made->fetch(made, CT_VALUE, &v);
        text[c.kind == SC_TEXT ? SCRIPT_DIALOG_TEXT_MAX : SCRIPT_DIALOG_FILE_MAX] = 0;
        return scriptDialogSetText(c, text, strlen(text));
    case SC_COLOUR:
        v.kind = VAL_INT3;
        made->fetch(made, CT_VALUE, &v);
        for (int k = 0; k < 3; k++)
            c.colour[k] = qvIntElement(&v, k) / 255.0;
        return true;
    case SC_BOOL:
        v.kind = VAL_INT;
        made->fetch(made, CT_VALUE, &v);
        c.number = v.a.integer != 0;
        return true;
    case SC_CHOICE:
        v.kind = VAL_INT;
        made->fetch(made, CT_VALUE, &v);
        c.number = v.a.integer >= 0 && v.a.integer < c.itemCount ? v.a.integer : 0;
        return true;
    default:
        v.kind = VAL_INT;
        made->fetch(made, CT_VALUE, &v);
        c.number = v.a.integer;
        return true;
    }
}

// The fields of all controls start in one column, right of the widest
// caption, as in the host's own panels.
void alignFields(Control *const *made, int32_t count) {
    intptr_t widest = 0;
    for (int32_t i = 0; i < count; i++) {
        intptr_t span = attribute(made[i], CT_LABEL_SPAN);
        if (span > widest) widest = span;
    }
    for (int32_t i = 0; i < count; i++) {
        ControlValue left = {};
        left.a.word = attribute(made[i], CT_LEFT) + widest - attribute(made[i], CT_LABEL_SPAN);
        made[i]->store(made[i], CT_LEFT, &left);
    }
}

// A dialog of narrow controls is widened so that its Ok and Cancel
// buttons (each as wide as "Cancel" and 48 pixels, 16 from the panel's
// edges) lie side by side, 16 apart, instead of one over the other.
void fitButtons(const PanelFuncs *f, Panel *panel) {
    const int32_t kMargin = 16;
    int32_t button = f->drawing->measureText(panel, "Cancel") + 48;
    int32_t wanted = 2 * button + 3 * kMargin;
    if (qvGetPanelInt(f, panel, PT_WIDTH) < wanted) qvSetPanelInt(f, panel, PT_WIDTH, wanted);
}

// Marks that the panel's window was activated, which every window the
// user can answer is: a panel that closes without it never opened (no
// display), which openPanel reports as a cancel.
void QV_CALL noteActivation(Panel *, void *seen) { *static_cast<int32_t *>(seen) = 1; }

int32_t refuse(char *why, int32_t capacity, const char *text) {
    snprintf(why, (size_t)capacity, "%s", text);
    return -1;
}

}  // namespace

int32_t scriptPanelsAvailable(void) {
    const PanelFuncs *f = lookupPanels();
    if (!f) return 0;
    f->freePanel(nullptr);  // ends this lookup's use of the services
    return 1;
}

int32_t scriptShowDialog(ScriptDialog *dialog, char *why, int32_t capacity) {
    const PanelFuncs *f = lookupPanels();
    if (!f)
        return refuse(why, capacity,
                      "the host's panel services (\"QVPanelServices\") could not be had for it (is another "
                      "panel open?)");
    int32_t activated = 0;
    Panel *panel = f->newPanel(dialog->title, &activated);
    Control *made[SCRIPT_DIALOG_CONTROLS] = {};
    int32_t count = 0;
    while (panel && count < dialog->count && (made[count] = makeControl(f, panel, dialog->controls[count])))
        count++;
    if (!panel || count < dialog->count) {
        f->freePanel(panel);
        return refuse(why, capacity, "the panel services could not make its panel or one of its controls");
    }
    alignFields(made, count);
    fitButtons(f, panel);
    for (int32_t i = 0; i < count; i++)
        showValue(made[i], dialog->controls[i]);
    f->setPanelAttr(panel, PT_ON_ACTIVATE, (intptr_t)noteActivation);
    int32_t answer = f->openPanel(panel, PM_MODAL | PM_CANCEL) ? 1 : 0;
    if (!answer && !activated) {
        f->freePanel(panel);
        return refuse(why, capacity, "its window could not open (is there a display?)");
    }
    bool kept = true;
    for (int32_t i = 0; answer && i < count; i++)
        kept = keepValue(made[i], dialog->controls[i]) && kept;
    f->freePanel(panel);
    return kept ? answer : refuse(why, capacity, SCRIPT_NO_MEMORY);
}
