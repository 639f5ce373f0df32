/* gallery.p: an example client of the panel services, built with the SDK
 * headers alone.  Its server ("Generic", "Gallery") builds one panel with
 * the control classes working together: a slider drives a colour swatch,
 * a mini slider turns an OpenGL view of the host scene's objects, item
 * lists walk the host's scene and images, a button resets the colour, an
 * area reports where it was pressed, a real field and a vector follow the
 * red slider in the info cells beside them, a file field and a file button
 * ask the host's file requester.  After Ok it reports every value it reads
 * back through "Info Messages" (or "Gallery: cancelled").  A class
 * the services do not offer is reported and left out. */
#include <cstdio>
#include <cstring>

#include "gallery_view.h"
#include "qv_host_services.h"
#include "qv_panels.h"

namespace {

// Builds a modal panel of linked controls, lets the user work it, then reads the values back and
// reports them. activateGallery looks up the services, makes and places the controls, hooks up the
// callbacks and opens the panel. One Gallery record on its stack is the state the callbacks share,
// reached through their data pointer. Values and attributes both travel in ControlValue records
// through the small fetch, store, attr and setAttr helpers. Order matters: later groups are placed
// from positions read back from earlier ones, and values must be read before the panel is freed.
const char kTitle[] = "Gallery";
const int32_t kColumnGap = 12;
const int32_t kColumns = 2;

// Starts zeroed, so a null control pointer means the class was not offered. Controls in the
// required list of activateGallery are used without a check; the others need one at each use. The
// text buffers live here so that they last as long as the panel does.
struct Gallery {
    GlobalLookup lookup;
    const PanelFuncs *funcs;
    const InfoMessages *messages;
    Panel *panel;
    Control *red, *swatch, *turn, *view, *status, *reset, *wire, *spin, *count, *title, *colour, *light, *hue,
        *palette, *sketch, *object, *image, *choice, *popup, *notes, *scale, *scaleInfo, *offset, *offsetInfo,
        *size, *sizeInfo, *redInfo, *file, *fileButton;
    int32_t pressX, pressY, presses;
    char titleText[262];
    char statusText[64];
    char fileText[301];
};

void report(const Gallery &g, const char *text) {
    if (g.messages && g.messages->showInfo)
        g.messages->showInfo(text, nullptr);
    else
        std::printf("%s\n", text);
}

// The kind set before the call says which form of the value is wanted, and so which member of the
// result the caller may read: a for integers and words, b.real for reals, qvIntElement for
// triples.
ControlValue fetch(Control *c, int32_t kind) {
    ControlValue v{};
    v.kind = kind;
    c->fetch(c, CT_VALUE, &v);
    return v;
}

void store(Control *c, ControlValue v) { c->store(c, CT_VALUE, &v); }

// Sets the whole pointer-sized word rather than only the 32-bit integer member.
ControlValue integer(intptr_t n) {
    ControlValue v{};
    v.kind = VAL_INT;
    v.a.word = n;
    return v;
}

ControlValue triple(int32_t a, int32_t b, int32_t c) {
    ControlValue v{};
    v.kind = VAL_INT3;
    qvSetIntElement(&v, 0, a);
    qvSetIntElement(&v, 1, b);
    qvSetIntElement(&v, 2, c);
    return v;
}

// Reads an attribute other than the value, such as a position or size, as a plain word. The kind
// stays zero because the tag alone selects what is read.
intptr_t attr(Control *c, int32_t tag) {
    ControlValue v{};
    c->fetch(c, tag, &v);
    return v.a.word;
}

// The word also carries pointers: watch passes a function and the Gallery record this way, cast to
// intptr_t.
void setAttr(Control *c, int32_t tag, intptr_t word) {
    ControlValue v{};
    v.a.word = word;
    c->store(c, tag, &v);
}

// Rebuilds the status line from the Turn slider, for instance "turned -45". The value handed over
// points at statusText in the Gallery record, not at a local buffer, so the pointer stays valid
// after this function returns.
void showStatus(Gallery &g) {
    std::snprintf(g.statusText, sizeof g.statusText, "turned %d", (int)fetch(g.turn, VAL_INT).a.integer);
    ControlValue v{};
    v.kind = VAL_TEXT;
    v.a.text = g.statusText;
    v.b.i.second = sizeof g.statusText;
    store(g.status, v);
}

// The slider sets the swatch's red component; the swatch shows it at once.
void QV_CALL redChanged(Control *c, void *data) {
    Gallery &g = *(Gallery *)data;
    // Fetch, change one element, store back: green and blue survive. With the swatch at 0 120 200
    // and the slider at 90, the result is 90 120 200.
    ControlValue rgb = fetch(g.swatch, VAL_INT3);
    qvSetIntElement(&rgb, 0, fetch(c, VAL_INT).a.integer);
    store(g.swatch, rgb);
    g.swatch->paint(g.swatch, DM_NORMAL);
    if (g.redInfo) store(g.redInfo, fetch(c, VAL_INT));
}

// An edited field shows in the info cell beside it (same kind of value).
void QV_CALL mirrorChanged(Control *c, void *data) {
    Gallery &g = *(Gallery *)data;
    // Any control other than scale and offset is taken to be size, so a further field watched with
    // this callback needs its own case here and in the kind below.
    Control *info = c == g.scale ? g.scaleInfo : c == g.offset ? g.offsetInfo : g.sizeInfo;
    // The size field is made with VAL_LENGTH3 but is read here as VAL_REAL3, the kind its info
    // cell was made with.
    int32_t kind = c == g.scale ? VAL_REAL : c == g.offset ? VAL_INT3 : VAL_REAL3;
    if (info) store(info, fetch(c, kind));
}

void QV_CALL turnChanged(Control *, void *data) {
    Gallery &g = *(Gallery *)data;
    // Repainting the view is what brings the new angle on screen, since renderView reads the
    // slider afresh on each call.
    g.view->paint(g.view, DM_NORMAL);
    showStatus(g);
}

void QV_CALL renderView(Control *, void *data) {
    Gallery &g = *(Gallery *)data;
    // The service is looked up on each rendering, and a null result is passed on because
    // renderObjects accepts it.
    renderObjects((const ItemInfoFuncs *)g.lookup(QV_SERVICE_ITEM_INFO, 0), fetch(g.turn, VAL_INT).a.integer);
}

void QV_CALL resetPressed(Control *, void *data) {
    Gallery &g = *(Gallery *)data;
    store(g.red, integer(0));
    store(g.swatch, triple(0, 0, 0));
    g.swatch->paint(g.swatch, DM_NORMAL);
}

// Spin ghosts the wireframe check box while it is on.
void QV_CALL spinChanged(Control *c, void *data) {
    Gallery &g = *(Gallery *)data;
    // Only the way the check box is painted changes here; its stored value is left alone and is
    // still reported at the end.
    g.wire->paint(g.wire, fetch(c, VAL_INT).a.integer ? DM_GHOST : DM_NORMAL);
}

void QV_CALL sketchPressed(Control *c, void *data) {
    Gallery &g = *(Gallery *)data;
    // The position is kept relative to the area, and paintGallery adds the area's corner when it
    // draws. The redraw request is what makes the new cross appear.
    g.pressX = (int32_t)attr(c, CT_POINTER_X);
    g.pressY = (int32_t)attr(c, CT_POINTER_Y);
    ++g.presses;
    g.funcs->redrawPanel(g.panel);
}

// A choice in a list shows at the panel's next paint: ask for one.
void QV_CALL listChanged(Control *, void *data) {
    Gallery &g = *(Gallery *)data;
    g.funcs->redrawPanel(g.panel);
}

// The client's own drawing in the area: a cross where it was last pressed.
void QV_CALL paintGallery(Panel *p, void *data, int32_t) {
    Gallery &g = *(Gallery *)data;
    const DrawFuncs *draw = g.funcs->drawing;
    // The area's place is read at each paint instead of being remembered, so the drawing follows
    // the control if the layout changes.
    int32_t x = (int32_t)attr(g.sketch, CT_FIELD_LEFT), y = (int32_t)attr(g.sketch, CT_FIELD_TOP);
    int32_t w = (int32_t)attr(g.sketch, CT_FIELD_WIDTH), h = (int32_t)attr(g.sketch, CT_FIELD_HEIGHT);
    draw->fillRgbBox(p, 235, 230, 215, x, y, w, h);
    // Before the first press pressX and pressY are just zeros, and without this test a cross would
    // appear in the area's corner.
    if (!g.presses) return;
    // With the area's field starting at x 30 and a press at 12, the centre is 42 and the
    // horizontal stroke runs from 38 to 46.
    int32_t cx = x + g.pressX, cy = y + g.pressY;
    draw->drawSegment(p, 4101, cx - 4, cy, cx + 4, cy);
    draw->drawSegment(p, 4101, cx, cy - 4, cx, cy + 4);
}

// The meaning of the three words depends on the class: the text and choice controls get a pointer
// to a string array, the lists get the lookup function, others get plain numbers. A null result is
// reported here but still returned, so the caller decides whether the panel can do without the
// control.
Control *make(Gallery &g, const char *cls, int32_t kind, const char *caption, intptr_t w0 = 0,
              intptr_t w1 = 0, intptr_t w2 = 0) {
    ControlDesc d{};
    d.kind = kind;
    d.words[0] = w0;
    d.words[1] = w1;
    d.words[2] = w2;
    Control *c = g.funcs->makeControl(g.panel, cls, &d, caption);
    if (!c) {
        char line[128];
        std::snprintf(line, sizeof line, "Gallery: %s not offered", cls);
        report(g, line);
    }
    return c;
}

// Accepts null so that optional controls can be passed unchecked. The address of g is stored in
// the control, so the record must stay in place until the panel is freed.
void watch(Gallery &g, Control *c, ControlChangeFn fn) {
    if (!c) return;
    setAttr(c, CT_ON_CHANGE, (intptr_t)fn);
    setAttr(c, CT_CLIENT_DATA, (intptr_t)&g);
}

// Two columns under the caption strip; the panel is sized to hold them.
void layOut(Gallery &g, Control *const *controls, int count) {
    int32_t title = 2 * g.funcs->drawing->displayInfo()->fontHeight;
    // The division rounds up, so an odd count puts the extra control in the first column: 20
    // entries give 10 per column, 21 give 11. Null entries count here but not in placed, so
    // missing controls shorten the second column.
    int32_t x = 0, y = title + 8, bottom = y, widest = 0, perColumn = (count + kColumns - 1) / kColumns;
    int placed = 0;
    for (int i = 0; i < count; ++i) {
        Control *c = controls[i];
        if (!c) continue;
        // placed is a running total that is not reset, so this break happens once, which matches
        // two columns.
        if (placed == perColumn) {
            x += widest + kColumnGap;
            y = title + 8;
            widest = 0;
        }
        ++placed;
        setAttr(c, CT_LEFT, x);
        setAttr(c, CT_TOP, y);
        y += (int32_t)attr(c, CT_HEIGHT);
        // bottom keeps the lowest edge over both columns, because y starts again at the top for
        // the second one.
        if (y > bottom) bottom = y;
        if (attr(c, CT_WIDTH) > widest) widest = (int32_t)attr(c, CT_WIDTH);
    }
    qvSetPanelInt(g.funcs, g.panel, PT_HEIGHT, bottom + 8 + title);
}

// Controls added after the two columns: a stack from (x, y) down; the
// panel grows to hold it.  Returns the stack's right edge.
int32_t stack(Gallery &g, Control *const *controls, int count, int32_t x, int32_t y) {
    int32_t right = x;
    for (int i = 0; i < count; ++i) {
        Control *c = controls[i];
        if (!c) continue;
        setAttr(c, CT_LEFT, x);
        setAttr(c, CT_TOP, y);
        y += (int32_t)attr(c, CT_HEIGHT);
        if (x + attr(c, CT_WIDTH) > right) right = (int32_t)(x + attr(c, CT_WIDTH));
    }
    int32_t title = 2 * g.funcs->drawing->displayInfo()->fontHeight;
    // The panel is only ever enlarged here, so stacking a short group cannot cut off what layOut
    // or an earlier stack made room for.
    if (y + 8 + title > qvGetPanelInt(g.funcs, g.panel, PT_HEIGHT))
        qvSetPanelInt(g.funcs, g.panel, PT_HEIGHT, y + 8 + title);
    if (right + 16 > qvGetPanelInt(g.funcs, g.panel, PT_WIDTH))
        qvSetPanelInt(g.funcs, g.panel, PT_WIDTH, right + 16);
    return right;
}

// The lowest control's bottom and the rightmost control's right edge.
void extent(Control *const *controls, int count, int32_t *bottom, int32_t *right) {
    *bottom = *right = 0;
    for (int i = 0; i < count; ++i) {
        Control *c = controls[i];
        if (!c) continue;
        int32_t b = (int32_t)(attr(c, CT_TOP) + attr(c, CT_HEIGHT)),
                r = (int32_t)(attr(c, CT_LEFT) + attr(c, CT_WIDTH));
        if (b > *bottom) *bottom = b;
        if (r > *right) *right = r;
    }
}

// Runs after the panel closes with Ok but before it is freed, since the values still live in the
// controls. The lambdas share one line buffer, so each line is reported before the next is
// formatted, and they skip controls that are null.
void reportValues(Gallery &g) {
    char line[400];
    auto say = [&](const char *name, Control *c) {
        if (!c) return;
        std::snprintf(line, sizeof line, "%s: %d", name, (int)fetch(c, VAL_INT).a.integer);
        report(g, line);
    };
    auto sayColour = [&](const char *name, Control *c) {
        if (!c) return;
        ControlValue v = fetch(c, VAL_INT3);
        std::snprintf(line, sizeof line, "%s: %d %d %d", name, (int)qvIntElement(&v, 0),
                      (int)qvIntElement(&v, 1), (int)qvIntElement(&v, 2));
        report(g, line);
    };
    say("Red", g.red);
    sayColour("Swatch", g.swatch);
    say("Turn", g.turn);
    say("Wireframe", g.wire);
    say("Spin", g.spin);
    say("Count", g.count);
    ControlValue t{};
    t.kind = VAL_TEXT;
    t.a.text = g.titleText;
    // The text form needs the caller's buffer and its size in the record before the fetch, which
    // is why the plain fetch helper is not used.
    t.b.i.second = sizeof g.titleText;
    g.title->fetch(g.title, CT_VALUE, &t);
    std::snprintf(line, sizeof line, "Title: %s", g.titleText);
    report(g, line);
    sayColour("Colour", g.colour);
    sayColour("Light", g.light);
    sayColour("Hue", g.hue);
    say("Palette", g.palette);
    std::snprintf(line, sizeof line, "Sketch: %d presses, last at %d %d", (int)g.presses, (int)g.pressX,
                  (int)g.pressY);
    report(g, line);
    const ItemInfoFuncs *items = (const ItemInfoFuncs *)g.lookup(QV_SERVICE_ITEM_INFO, 0);
    const ImageListFuncs *images = (const ImageListFuncs *)g.lookup(QV_SERVICE_IMAGE_LIST, 0);
    // The list value is a pointer held in the word, so a.word is read and not a.integer, which
    // would lose the upper half on a 64-bit build.
    void *object = (void *)fetch(g.object, VAL_INT).a.word;
    void *image = (void *)fetch(g.image, VAL_INT).a.word;
    const char *objectName = object && items && items->name ? items->name(object) : nullptr;
    const char *imageName = image && images && images->name ? images->name(image) : nullptr;
    std::snprintf(line, sizeof line, "Object: %s", objectName ? objectName : "(none)");
    report(g, line);
    std::snprintf(line, sizeof line, "Image: %s", imageName ? imageName : "(none)");
    report(g, line);
    say("Choice", g.choice);
    say("Popup", g.popup);
    auto sayReals = [&](const char *name, Control *c, int32_t kind, int n) {
        if (!c) return;
        ControlValue v = fetch(c, kind);
        int k = std::snprintf(line, sizeof line, "%s:", name);
        // snprintf returns the length it wanted, which may pass the end of the buffer; testing k
        // first keeps the remaining size from going below zero. For the values 1, 2 and 3 under
        // "Size", k goes 5, 12, 19, 26.
        for (int i = 0; i < n && k > 0 && k < (int)sizeof line; ++i)
            k += std::snprintf(line + k, sizeof line - k, " %.4f", v.b.real[i]);
        report(g, line);
    };
    sayReals("Scale", g.scale, VAL_REAL, 1);
    sayReals("Scale shown", g.scaleInfo, VAL_REAL, 1);
    sayColour("Offset", g.offset);
    sayColour("Offset shown", g.offsetInfo);
    sayReals("Size", g.size, VAL_LENGTH3, 3);
    sayReals("Size shown", g.sizeInfo, VAL_REAL3, 3);
    say("Red shown", g.redInfo);
    auto sayFile = [&](const char *name, Control *c) {
        if (!c) return;
        ControlValue v{};
        v.kind = VAL_TEXT;
        v.a.text = g.fileText;
        // The control is told of 300 bytes of the 301, and the last byte is set to zero by hand,
        // so the text ends inside the buffer even if all 300 are filled.
        v.b.i.second = (int32_t)sizeof g.fileText - 1;
        g.fileText[sizeof g.fileText - 1] = 0;
        c->fetch(c, CT_VALUE, &v);
        std::snprintf(line, sizeof line, "%s: %s", name, g.fileText);
        report(g, line);
    };
    sayFile("File", g.file);
    sayFile("File button", g.fileButton);
}

// Both arrays end with a null pointer in place of a count, and they are static because the
// controls receive only their addresses.
const char *const kNotes[] = {"Drag the Turn knob to", "turn the scene's objects.", nullptr};
const char *const kShapes[] = {"Box", "Ball", "Cone", nullptr};

int32_t QV_CALL activateGallery(int32_t, GlobalLookup lookup, void *) {
    if (!lookup) return ACT_UNAVAILABLE;
    Gallery g{};
    g.lookup = lookup;
    // Messages are looked up first so that a lack of panel services can still be shown to the
    // user.
    g.messages = (const InfoMessages *)lookup(QV_SERVICE_INFO_MESSAGES, 0);
    g.funcs = (const PanelFuncs *)lookup(QV_SERVICE_PANELS, 0);
    if (!g.funcs) {
        if (g.messages && g.messages->showError)
            g.messages->showError(kTitle, "The panel services are not available.");
        return ACT_UNAVAILABLE;
    }
    g.panel = g.funcs->newPanel(kTitle, &g);
    if (!g.panel) {
        g.funcs->freePanel(nullptr);
        return ACT_UNAVAILABLE;
    }
    // The order of creation does not set the layout; the order and beside arrays further down do.
    g.notes = make(g, QV_TEXT_CONTROL, VAL_INT, "", (intptr_t)kNotes);
    g.red = make(g, QV_SLIDER_CONTROL, VAL_INT, "Red", 160, 0, 255);
    g.swatch = make(g, QV_RGB_VEC_CONTROL, VAL_INT3, "Swatch");
    g.reset = make(g, QV_BUTTON_CONTROL, VAL_INT, "Reset Colour");
    g.turn = make(g, QV_MINI_SLIDER_CONTROL, VAL_INT, "Turn", 0, -180, 180);
    g.view = make(g, QV_OPENGL_CONTROL, VAL_INT, "Scene", 200, 120);
    g.status = make(g, QV_INFO_CONTROL, VAL_TEXT, "Status", 12);
    g.wire = make(g, QV_BOOL_CONTROL, VAL_FLAG, "Wireframe");
    g.spin = make(g, QV_BOOL_BUTTON_CONTROL, VAL_FLAG, "Spin");
    g.count = make(g, QV_NUM_CONTROL, VAL_INT, "Count");
    g.title = make(g, QV_EDIT_CONTROL, VAL_TEXT, "Title", 12);
    g.choice = make(g, QV_CHOICE_CONTROL, VAL_CHOICE, "Choice", (intptr_t)kShapes, 0);
    g.popup = make(g, QV_POPUP_CONTROL, VAL_CHOICE, "Popup", (intptr_t)kShapes);
    g.colour = make(g, QV_RGB_CONTROL, VAL_INT3, "Colour");
    g.light = make(g, QV_MINI_RGB_CONTROL, VAL_INT3, "Light");
    g.hue = make(g, QV_MINI_HSV_CONTROL, VAL_INT3, "Hue");
    g.palette = make(g, QV_PALETTE_CONTROL, VAL_INT, "Palette", 192, 48);
    g.sketch = make(g, QV_AREA_CONTROL, VAL_INT, "Sketch", 160, 40);
    g.object = make(g, QV_LIST_CONTROL, VAL_INT, "Object", (intptr_t)lookup, 5);
    g.image = make(g, QV_LIST_CONTROL, VAL_INT, "Image", (intptr_t)lookup, 4);
    g.scale = make(g, QV_FLOAT_CONTROL, VAL_REAL, "Scale");
    g.scaleInfo = make(g, QV_FLOAT_INFO_CONTROL, VAL_REAL, "Scale is");
    g.offset = make(g, QV_VEC_CONTROL, VAL_INT3, "Offset");
    g.offsetInfo = make(g, QV_VEC_INFO_CONTROL, VAL_INT3, "Offset is");
    g.size = make(g, QV_FVEC_CONTROL, VAL_LENGTH3, "Size");
    g.sizeInfo = make(g, QV_FVEC_INFO_CONTROL, VAL_REAL3, "Size is");
    g.redInfo = make(g, QV_NUM_INFO_CONTROL, VAL_INT, "Red is");
    g.file = make(g, QV_FILE_CONTROL, VAL_TEXT, "Save As", 16);
    g.fileButton = make(g, QV_FILE_BUTTON_CONTROL, VAL_TEXT, "Load Image");
    // The callbacks and reportValues use most of these without a null check, so a control that is
    // newly used that way belongs in this list. Choice, Popup, the fields with info cells and the
    // file controls may be absent.
    Control *const required[] = {g.notes,  g.red,  g.swatch,  g.reset,  g.turn,   g.view,
                                 g.status, g.wire, g.spin,    g.count,  g.title,  g.colour,
                                 g.light,  g.hue,  g.palette, g.sketch, g.object, g.image};
    for (Control *c : required)
        if (!c) {
            g.funcs->freePanel(g.panel);
            return ACT_UNAVAILABLE;
        }
    Control *const order[] = {g.notes, g.red,  g.swatch,  g.reset,  g.turn,   g.view,  g.status,
                              g.wire,  g.spin, g.count,   g.title,  g.choice, g.popup, g.colour,
                              g.light, g.hue,  g.palette, g.sketch, g.object, g.image};
    layOut(g, order, (int)(sizeof order / sizeof order[0]));
    // The real and vector fields with their info cells in a third column,
    // the three-real pair under the first column, where it is wide enough.
    int32_t title = 2 * g.funcs->drawing->displayInfo()->fontHeight, bottom, right;
    // Measured before anything else is stacked, so the third column starts clear of both columns
    // and the Size pair starts below the lower one.
    extent(order, (int)(sizeof order / sizeof order[0]), &bottom, &right);
    Control *const beside[] = {g.scale, g.scaleInfo, g.offset, g.offsetInfo, g.redInfo, g.file, g.fileButton};
    stack(g, beside, (int)(sizeof beside / sizeof beside[0]), right + kColumnGap, title + 8);
    Control *const below[] = {g.size, g.sizeInfo};
    stack(g, below, (int)(sizeof below / sizeof below[0]), 0, bottom);
    watch(g, g.scale, mirrorChanged);
    watch(g, g.offset, mirrorChanged);
    watch(g, g.size, mirrorChanged);
    watch(g, g.red, redChanged);
    watch(g, g.turn, turnChanged);
    // The view's change callback is its drawing callback, so it is registered in the same way as
    // the others.
    watch(g, g.view, renderView);
    watch(g, g.reset, resetPressed);
    watch(g, g.spin, spinChanged);
    watch(g, g.sketch, sketchPressed);
    watch(g, g.object, listChanged);
    watch(g, g.image, listChanged);
    store(g.swatch, triple(0, 120, 200));
    store(g.colour, triple(255, 128, 0));
    store(g.light, triple(250, 230, 180));
    store(g.hue, triple(170, 255, 255));
    store(g.count, integer(3));
    // Fills the status line once by hand, so that it shows the starting angle before the slider is
    // moved.
    showStatus(g);
    g.funcs->setPanelAttr(g.panel, PT_ON_PAINT, (intptr_t)paintGallery);
    // The call returns once the modal panel is closed, and a zero result is treated as cancelled.
    // This is also why a Gallery on the stack can serve the callbacks.
    if (g.funcs->openPanel(g.panel, PM_MODAL | PM_CANCEL))
        reportValues(g);
    else
        report(g, "Gallery: cancelled");
    g.funcs->freePanel(g.panel);
    return ACT_OK;
}

// The null entry ends the table, so new servers go above it.
const ServerEntry servers[] = {
    {"Generic", "Gallery", activateGallery},
    {nullptr, nullptr, nullptr},
};

}  // namespace

QV_SDK_DECLARE_MODULE(servers);
