// Reading the open panel's records from the host's side.
#include "host/panels/panel_records.h"

#include <windows.h>

#include "panels/control.h"
#include "panels/panel.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/windows/window.h"

namespace {

// Copies a panel's controls out of records owned by other code and translates between captions and
// client positions. readPanelControls is the base: panelOf leads from the window handle to the
// Panel, recordOf copies the controls along the chain, and the Ok and Cancel buttons follow.
// controlPoint and controlAt read the panel afresh on each call and search that copy, so nothing
// is kept between calls. Both rely on defaultField, so what controlAt gives out leads controlPoint
// back to the same field. The limits here end the reading of a text without a terminator and of a
// chain that runs in a circle.
const size_t kMaxCaption = 256;
const int kMaxControls = 4096;

// Whether `size` bytes at `p` are committed memory that may be read.
bool readable(const void *p, size_t size) {
    const char *at = (const char *)p, *end = at + size;
    // VirtualQuery describes one run of pages with like attributes, so a range that crosses into
    // another run takes a further round.
    while (at < end) {
        MEMORY_BASIC_INFORMATION info;
        if (!p || !VirtualQuery(at, &info, sizeof info) || info.State != MEM_COMMIT) return false;
        const DWORD canRead = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        // A guard page counts as unreadable, because touching it would raise an exception and
        // clear the guard.
        if (!(info.Protect & canRead) || (info.Protect & PAGE_GUARD)) return false;
        at = (const char *)info.BaseAddress + info.RegionSize;
    }
    return true;
}

std::string readText(const char *text) {
    std::string s;
    // The length is unknown, so each byte is checked before it is read. A null pointer gives "",
    // and a longer text is cut at 256 characters.
    while (s.size() < kMaxCaption && readable(text + s.size(), 1) && text[s.size()])
        s += text[s.size()];
    return s;
}

bool readGadget(const WmGadget *g, FieldRect &r) {
    if (!readable(g, sizeof *g)) return false;
    r.x = g->x;
    r.y = g->y;
    r.width = g->width;
    r.height = g->height;
    r.kind = g->kind;
    return r.width > 0 && r.height > 0;
}

// The Panel behind a window of the library, when the window's owner is
// one: it names the window and its pointer-input manager back.
const Panel *panelOf(HWND hwnd) {
    const WmWindow *w = wm_window_from_handle(hwnd);
    // The record must name the same handle back, otherwise the pointer is not taken for a window
    // of the library.
    if (!readable(w, sizeof *w) || w->hwnd != hwnd) return nullptr;
    const Panel *p = (const Panel *)w->owner;
    // `owner` may point to something other than a Panel; the two links back to the window and its
    // input are what tell a Panel apart.
    if (!readable(p, sizeof *p) || p->window != w || p->input != w->input) return nullptr;
    return p;
}

PanelControlRecord recordOf(const ControlBody *b) {
    PanelControlRecord r;
    r.caption = readText(b->caption);
    r.className = readText(b->kindName);
    r.rect = {b->left, b->top, b->width, b->height};
    // A count outside 1 to 1023 is taken as no fields, which also bounds the size passed to
    // readable.
    if (b->fieldCount > 0 && b->fieldCount < 1024 && readable(b->fields, sizeof(WmGadget *) * b->fieldCount))
        for (int i = 0; i < b->fieldCount; ++i) {
            FieldRect f;
            if (!b->fields[i] || !readGadget(b->fields[i], f)) continue;
            // The index is taken before the push and counts the kept fields only: if field 0 is
            // skipped and field 1 has the focus, focusField is 0.
            if (b->fields[i] == b->focusField) r.focusField = (int)r.fields.size();
            r.fields.push_back(f);
        }
    return r;
}

// The field a click without a field number aims at.
int defaultField(const PanelControlRecord &c) { return c.focusField >= 0 ? c.focusField : 0; }

void addButton(const WmGadget *g, const char *caption, std::vector<PanelControlRecord> &controls) {
    PanelControlRecord r;
    FieldRect f;
    if (!g || !readGadget(g, f) || !wm_gadget_is_open(g)) return;
    r.caption = caption;
    r.rect = f;
    r.fields.push_back(f);
    controls.push_back(r);
}

}  // namespace

bool readPanelControls(void *hwnd, std::vector<PanelControlRecord> &controls) {
    controls.clear();
    const Panel *p = panelOf((HWND)hwnd);
    if (!p) return false;
    const Control *c = p->firstControl;
    for (int n = 0; c && n < kMaxControls; ++n) {
        if (!readable(c, sizeof *c)) break;
        const ControlBody *b = (const ControlBody *)c->body;
        // The body must contain the very control that led to it. A broken link ends the walk, but
        // the controls read so far are kept and the result is still true.
        if (!readable(b, sizeof *b) || &b->control != c) break;
        controls.push_back(recordOf(b));
        c = b->next;
    }
    // Added after the chain, so a control of the panel that is itself captioned "Ok" is found
    // first.
    addButton(p->okButton, "Ok", controls);
    addButton(p->cancelButton, "Cancel", controls);
    return true;
}

bool controlPoint(void *hwnd, const std::string &caption, int field, int &x, int &y, std::string &error) {
    std::vector<PanelControlRecord> controls;
    if (!readPanelControls(hwnd, controls)) {
        error = "the active window is not a panel";
        return false;
    }
    for (const PanelControlRecord &c : controls) {
        if (c.caption != caption) continue;
        FieldRect r = c.rect;
        if (field > 0) {
            // `field` counts from 1, so the number of fields is itself still valid.
            if ((size_t)field > c.fields.size()) {
                error = "the control \"" + caption + "\" has " + std::to_string(c.fields.size()) + " field" +
                        (c.fields.size() == 1 ? "" : "s") + ", so there is no field " + std::to_string(field);
                return false;
            }
            r = c.fields[field - 1];
        } else if (!c.fields.empty()) {
            r = c.fields[defaultField(c)];
        }
        // Whole-number middle: x 10 and width 25 give 22.
        x = r.x + r.width / 2;
        y = r.y + r.height / 2;
        return true;
    }
    error = "the panel has no control captioned \"" + caption + "\"";
    return false;
}

namespace {

// The classes whose fields, apart from edit fields, are buttons.
bool buttonFields(const std::string &className) {
    // The empty name stands for the Ok and Cancel buttons, whose records carry no class.
    static const char *const kClasses[] = {"",
                                           QV_BUTTON_CONTROL,
                                           QV_BOOL_CONTROL,
                                           QV_BOOL_BUTTON_CONTROL,
                                           QV_CHOICE_CONTROL,
                                           QV_POPUP_CONTROL,
                                           QV_LIST_CONTROL,
                                           QV_FILE_CONTROL,
                                           QV_FILE_BUTTON_CONTROL};
    for (const char *k : kClasses)
        if (className == k) return true;
    return false;
}

}  // namespace

bool controlAt(void *hwnd, int x, int y, std::string &caption, int &field) {
    std::vector<PanelControlRecord> controls;
    if (!readPanelControls(hwnd, controls)) return false;
    for (size_t i = 0; i < controls.size(); ++i) {
        const PanelControlRecord &c = controls[i];
        int hit = -1;
        // The loop runs on after a hit, so where fields overlap the last one counts.
        for (size_t f = 0; f < c.fields.size(); ++f)
            if (c.fields[f].contains(x, y)) hit = (int)f;
        if (hit < 0) continue;
        if (c.caption.empty() || !buttonFields(c.className) || c.fields[hit].kind == WM_GADGET_EDIT)
            return false;
        // controlPoint takes the first control with a caption, so a click on a later one of the
        // same caption cannot be written by name.
        for (size_t j = 0; j < i; ++j)
            if (controls[j].caption == c.caption) return false;
        caption = c.caption;
        // With the focus on index 2, a hit on index 2 gives 0 and a hit on index 0 gives 1.
        field = hit == defaultField(c) ? 0 : hit + 1;
        return true;
    }
    return false;
}
