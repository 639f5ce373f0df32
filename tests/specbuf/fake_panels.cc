// Fake panel services.
#include "tests/specbuf/fake_panels.h"

#include <cstring>

namespace fake {
namespace {

// Stands in for the host's panel services: each service appends a line to the current Panels, and
// controls answer from FakeControl fields that a test can read and change. Panels::install sets
// the shared current pointer, which must happen before any service is called. makeControl builds a
// FakeControl and hands out the Control inside it; paint, fetch and store find their way back
// through the body pointer.
Panels *current = nullptr;
int fakePanel;  // the address stands for the panel

// Widths and label spans the fake controls report, by class.
struct Shape {
    const char *cls;
    // Pixel widths and spans feed the layout checks: a pop-up at left 0 with width 180 puts the
    // next control in its row at 180.
    int32_t width, span;
};
const Shape kShapes[] = {
    {QV_CHOICE_CONTROL, 320, 64},
    {QV_POPUP_CONTROL, 180, 90},
    {QV_BOOL_CONTROL, 70, 58},
    {QV_FILE_CONTROL, 360, 76},
};

FakeControl *self(Control *c) { return static_cast<FakeControl *>(c->body); }

void record(FakeControl *f, int32_t tag, const std::string &value) {
    current->stores.push_back(f->caption + " " + std::to_string(tag) + " " + value);
}

void QV_CALL paint(Control *c, int32_t mode) { self(c)->paints.push_back(mode); }

void QV_CALL fetch(Control *c, int32_t tag, ControlValue *v) {
    FakeControl *f = self(c);
    switch (tag) {
    case CT_LEFT:
        v->a.word = f->left;
        break;
    case CT_TOP:
        v->a.word = f->top;
        break;
    case CT_WIDTH:
        v->a.word = f->width;
        break;
    case CT_LABEL_SPAN:
        v->a.word = f->span;
        break;
    case CT_VALUE:
        if (f->cls == QV_FILE_CONTROL) {
            // strncpy writes no ending zero when the text fills the count, so ending a long name
            // is left to the caller.
            if (v->a.text && v->b.i.second > 0)
                std::strncpy(v->a.text, f->text.c_str(), (size_t)v->b.i.second);
        } else {
            v->a.integer = f->value;
        }
        break;
    default:
        break;
    }
}

void QV_CALL store(Control *c, int32_t tag, ControlValue *v) {
    FakeControl *f = self(c);
    switch (tag) {
    case CT_LEFT:
        f->left = (int32_t)v->a.word;
        break;
    case CT_TOP:
        f->top = (int32_t)v->a.word;
        break;
    case CT_ON_CHANGE:
        f->onChange = v->a.word;
        break;
    case CT_CLIENT_DATA:
        f->clientData = v->a.word;
        break;
    case CT_VALUE:
        if (f->cls == QV_FILE_CONTROL) {
            f->text = v->a.text ? v->a.text : "";
            record(f, tag, "\"" + f->text + "\" " + std::to_string(v->b.i.second));
            return;
        }
        f->value = v->a.integer;
        break;
    default:
        break;
    }
    // Tags that change no field are recorded too, so an unexpected store still shows up in the
    // log.
    record(f, tag, std::to_string(v->a.word));
}

Panel *QV_CALL newPanel(const char *caption, void *clientData) {
    current->calls.push_back(std::string("newPanel ") + caption);
    current->clientData = clientData;
    return current->newPanelFails ? nullptr : (Panel *)&fakePanel;
}

void QV_CALL freePanel(Panel *p) { current->calls.push_back(p ? "freePanel" : "freePanel null"); }

int32_t QV_CALL openPanel(Panel *, int32_t mode) {
    current->calls.push_back("openPanel " + std::to_string(mode));
    // Runs before the result is returned, so edits made here are in the controls when the caller
    // fetches them.
    if (current->whileOpen) current->whileOpen();
    return current->openResult;
}

Control *QV_CALL makeControl(Panel *, const char *cls, const ControlDesc *desc, const char *caption) {
    current->calls.push_back(std::string("makeControl ") + cls);
    // The call is already logged, and the failed control is not counted: with failAtControl 3, two
    // controls exist and the third call gives null.
    if ((int)current->controls.size() + 1 == current->failAtControl) return nullptr;
    auto f = std::make_unique<FakeControl>();
    f->cls = cls;
    f->caption = caption;
    f->desc = *desc;
    for (const Shape &s : kShapes)
        if (f->cls == s.cls) {
            f->width = s.width;
            f->span = s.span;
        }
    // Gives 40, 76, 112 and 148 for four controls.
    f->top = 40 + 36 * (int32_t)current->controls.size();  // stacked as the panel would
    // Moving the unique_ptr below leaves the FakeControl where it is, so body and the returned
    // Control pointer survive growth of the vector.
    f->control = Control{paint, fetch, store, f.get()};
    current->controls.push_back(std::move(f));
    return &current->controls.back()->control;
}

// The null slots have no fake; calling one would crash the test.
const PanelFuncs funcs = {newPanel, freePanel,   openPanel, nullptr, nullptr, nullptr, nullptr,
                          nullptr,  makeControl, nullptr,   nullptr, nullptr, nullptr};

}  // namespace

void Panels::install() { current = this; }

// The match is exact, trailing blanks included, so "Buffer" does not find "Buffer ".
FakeControl *Panels::byCaption(const std::string &caption) {
    for (auto &c : controls)
        if (c->caption == caption) return c.get();
    return nullptr;
}

const PanelFuncs *panelFuncs() { return &funcs; }

}  // namespace fake
