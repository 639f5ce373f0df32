// The options panel.  Everything it makes lives for one activation: the
// panel and its controls are freed before editInPanel returns.
#include "specbuf/options_panel.h"

#include <initializer_list>

namespace specbuf {
namespace {

const char kPanelCaption[] = "Special Buffer Control";
const char kFailureTitle[] = "Duoooh!:";

const char *bufferItems[] = {"Special", "Shading", "Shadow", " Geometry ", "Depth", nullptr};
const int32_t bufferCodes[] = {BUF_SPECIAL, BUF_SHADING, BUF_SHADOW, BUF_GEOMETRY, BUF_DEPTH};
const int32_t kBufferCount = (int32_t)(sizeof bufferCodes / sizeof bufferCodes[0]);
const char *destinationItems[] = {"Image File", "Rendered Alpha ", "Rendered RGB ", nullptr};

const int32_t kChoiceRow = 0;       // buffer buttons side by side
const int32_t kPopupStyleWord = 2;  // the pop-up class does not read it
const int32_t kFileFieldChars = 30;

// One descriptor for every control: before each makeControl only the words
// that control reads are set.
ControlDesc controlDesc;

intptr_t fetchWord(Control *c, int32_t tag) {
    ControlValue v = {};
    c->fetch(c, tag, &v);
    return v.a.word;
}

void storeWord(Control *c, int32_t tag, intptr_t word) {
    ControlValue v = {};
    v.a.word = word;
    c->store(c, tag, &v);
}

int32_t fetchInt(Control *c) {
    ControlValue v = {};
    v.kind = VAL_INT;
    c->fetch(c, CT_VALUE, &v);
    return v.a.integer;
}

void storeInt(Control *c, int32_t n) {
    ControlValue v = {};
    v.kind = VAL_INT;
    v.a.integer = n;
    c->store(c, CT_VALUE, &v);
}

ControlValue fileNameValue(SpecialBufferInstance *instance) {
    ControlValue v = {};
    v.kind = VAL_TEXT;
    v.a.text = instance->fileName;
    v.b.i.second = SB_NAME_MAX;
    return v;
}

int32_t choiceIndexOf(int32_t buffer) {
    for (int32_t i = 0; i < kBufferCount; ++i)
        if (bufferCodes[i] == buffer) return i;
    return 0;  // "Special"
}

// Sets the descriptor's kind (the caller sets the words the class reads)
// and makes the control.
Control *make(const PanelFuncs *f, Panel *p, const char *cls, int32_t kind, const char *caption) {
    controlDesc.kind = kind;
    return f->makeControl(p, cls, &controlDesc, caption);
}

struct Controls {
    Control *buffer = nullptr, *destination = nullptr, *invert = nullptr, *file = nullptr;
};

// Steps of making the controls; false at the first that cannot be made.
bool makeControls(const PanelFuncs *f, Panel *p, Controls &c) {
    controlDesc.words[0] = (intptr_t)bufferItems;
    controlDesc.words[1] = kChoiceRow;
    if (!(c.buffer = make(f, p, QV_CHOICE_CONTROL, VAL_CHOICE, "Buffer "))) return false;
    controlDesc.words[0] = (intptr_t)destinationItems;
    controlDesc.words[1] = kPopupStyleWord;
    if (!(c.destination = make(f, p, QV_POPUP_CONTROL, VAL_CHOICE, "Destination"))) return false;
    // The buffer buttons start where the pop-up's button does.
    int32_t span = (int32_t)fetchWord(c.destination, CT_LABEL_SPAN);
    alignValueArea(span, c.buffer);
    if (!(c.invert = make(f, p, QV_BOOL_CONTROL, VAL_FLAG, "Invert"))) return false;
    placeInRow(c.destination, c.invert, nullptr, nullptr, nullptr, nullptr);
    controlDesc.words[0] = kFileFieldChars;
    if (!(c.file = make(f, p, QV_FILE_CONTROL, VAL_TEXT, "Save File"))) return false;
    alignValueArea(span, c.buffer);
    return true;
}

void showInstance(const Controls &c, SpecialBufferInstance *instance) {
    storeInt(c.buffer, choiceIndexOf(instance->buffer));
    storeInt(c.destination, instance->destination);
    ControlValue name = fileNameValue(instance);
    c.file->store(c.file, CT_VALUE, &name);
    storeInt(c.invert, instance->invert);
}

void keepInstance(const Controls &c, SpecialBufferInstance *instance) {
    int32_t index = fetchInt(c.buffer);
    if (index >= 0 && index < kBufferCount) instance->buffer = bufferCodes[index];
    instance->destination = fetchInt(c.destination);
    ControlValue name = fileNameValue(instance);
    c.file->fetch(c.file, CT_VALUE, &name);
    instance->fileName[SB_NAME_MAX] = '\0';  // a 300-character name arrives without its zero
    instance->invert = fetchInt(c.invert);
}

}  // namespace

void QV_CALL destinationChanged(Control *popup, void *fileField) {
    Control *file = (Control *)fileField;
    if (!popup || !file) return;
    file->paint(file, fetchInt(popup) != SB_DEST_FILE ? DM_GHOST : DM_NORMAL);
}

void alignValueArea(int32_t offset, Control *control) {
    if (!control) return;
    intptr_t x = fetchWord(control, CT_LEFT);
    intptr_t span = fetchWord(control, CT_LABEL_SPAN);
    intptr_t y = fetchWord(control, CT_TOP);
    storeWord(control, CT_LEFT, offset + x - span);
    storeWord(control, CT_TOP, y);
}

void placeInRow(Control *first, Control *second, Control *third, Control *fourth, Control *fifth,
                Control *sixth) {
    if (!first || !second) return;
    intptr_t x = fetchWord(first, CT_LEFT) + fetchWord(first, CT_WIDTH);
    intptr_t y = fetchWord(first, CT_TOP);
    for (Control *c : {second, third, fourth, fifth, sixth}) {
        if (!c) break;
        storeWord(c, CT_LEFT, x);
        storeWord(c, CT_TOP, y);
        x += fetchWord(c, CT_WIDTH);
    }
}

int32_t editInPanel(const PanelFuncs *f, SpecialBufferInstance *instance, const InfoMessages *messages) {
    Panel *panel = instance ? f->newPanel(kPanelCaption, (void *)f) : nullptr;
    Controls c;
    if (!panel || !makeControls(f, panel, c)) {
        // Also without a panel: freePanel ends this use of the panel services.
        f->freePanel(panel);
        messages->showError(kFailureTitle, "Unable to create panel");
        return ACT_UNAVAILABLE;
    }
    showInstance(c, instance);
    storeWord(c.destination, CT_ON_CHANGE, (intptr_t)destinationChanged);
    storeWord(c.destination, CT_CLIENT_DATA, (intptr_t)c.file);
    if (f->openPanel(panel, PM_MODAL | PM_CANCEL)) keepInstance(c, instance);
    f->freePanel(panel);
    return ACT_OK;
}

}  // namespace specbuf
