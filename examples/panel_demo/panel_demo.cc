/* panel_demo.p: an example client of the panel services, built with the
 * SDK headers alone.  Its one server, ("Generic", "PanelDemo"), builds a
 * panel of every control class the services offer, runs it modally and
 * reports the values it reads back through the host's "Info Messages"
 * (one message per value, or "Panel Demo: cancelled"). */
#include <cstdio>
#include <cstring>

#include "qv_host_services.h"
#include "qv_panels.h"

namespace {

// Makes a fixed set of controls, gives some of them starting values, runs the panel modally and
// reports the fields' values. activateDemo drives this and keeps a Demo record on its stack, which
// countChanged and paintDemo receive as their data pointer. While the panel is open, a change of
// the count updates three info controls, and each paint adds a strip of drawing at the bottom.
// Unlike optional extras, all the controls must exist before the panel opens, so the callbacks use
// them unchecked.
const char kTitle[] = "Panel Demo";

struct Demo {
    const PanelFuncs *funcs;
    const InfoMessages *messages;
    Control *count, *name, *scale, *distance, *strength, *grid, *position;
    Control *status, *doubled, *ratio, *cells, *where;
    char nameText[262];
};

void report(const Demo &d, const char *text) {
    if (d.messages && d.messages->showInfo)
        d.messages->showInfo(text, nullptr);
    else
        std::printf("%s\n", text);
}

// Only text needs the last two arguments: the caller's buffer and its size go in with the request
// and the characters come back in that buffer. Other kinds are read from the returned record.
ControlValue fetchAs(Control *c, int32_t kind, char *text = nullptr, int32_t length = 0) {
    ControlValue v{};
    v.kind = kind;
    v.a.text = text;
    v.b.i.second = length;
    c->fetch(c, CT_VALUE, &v);
    return v;
}

// Passes a copy, because the control's store function takes the address of a record and the
// caller's own is const.
void storeValue(Control *c, const ControlValue &value) {
    ControlValue v = value;
    c->store(c, CT_VALUE, &v);
}

ControlValue intValue(int32_t n) {
    ControlValue v{};
    v.kind = VAL_INT;
    v.a.integer = n;
    return v;
}

// The kind is a parameter because a plain real, a length and a percentage all travel in the same
// member.
ControlValue realValue(int32_t kind, double x) {
    ControlValue v{};
    v.kind = kind;
    v.b.real[0] = x;
    return v;
}

// The info controls follow the count as the user types it.
void QV_CALL countChanged(Control *c, void *data) {
    Demo *d = (Demo *)data;
    int32_t n = fetchAs(c, VAL_INT).a.integer;
    // A count of 3 gives 6 for the double, 1.0 for the third and 3 9 27 for the powers.
    storeValue(d->doubled, intValue(2 * n));
    storeValue(d->ratio, realValue(VAL_REAL, n / 3.0));
    ControlValue three{};
    three.kind = VAL_INT3;
    qvSetIntElement(&three, 0, n);
    qvSetIntElement(&three, 1, n * n);
    qvSetIntElement(&three, 2, n * n * n);
    storeValue(d->cells, three);
}

// A row of colour boxes and a frame drawn by the client below the controls.
void QV_CALL paintDemo(Panel *p, void *data, int32_t) {
    Demo *d = (Demo *)data;
    const DrawFuncs *draw = d->funcs->drawing;
    int32_t height = qvGetPanelInt(d->funcs, p, PT_HEIGHT);
    // Measured up from the panel's bottom edge, leaving two font heights free below. With a height
    // of 300 and a font height of 10, y is 266.
    int32_t y = height - 2 * draw->displayInfo()->fontHeight - 14;
    for (int i = 0; i < 6; ++i)
        draw->fillRgbBox(p, 255 - 40 * i, 40 * i, 128, 16 + 14 * i, y, 12, 8);
    // The boxes run from x 16 to 98 and the frame from 14 to 100, a margin of 2 on each side; its
    // height of 12 leaves the same above and below the 8-high boxes.
    draw->drawFrame(p, 1, 14, y - 2, 6 * 14 + 2, 12);
}

Control *make(Demo &d, Panel *p, const char *cls, int32_t kind, const char *caption, intptr_t word0 = 0) {
    ControlDesc desc{};
    desc.kind = kind;
    desc.words[0] = word0;
    return d.funcs->makeControl(p, cls, &desc, caption);
}

// Needs the panel still alive, as each value is fetched from its control. The kind requested
// matches the kind the control was made with.
void reportValues(Demo &d) {
    char line[400];
    std::snprintf(line, sizeof line, "Count: %d", (int)fetchAs(d.count, VAL_INT).a.integer);
    report(d, line);
    fetchAs(d.name, VAL_TEXT, d.nameText, sizeof d.nameText);
    std::snprintf(line, sizeof line, "Name: %s", d.nameText);
    report(d, line);
    std::snprintf(line, sizeof line, "Scale: %.4f", fetchAs(d.scale, VAL_REAL).b.real[0]);
    report(d, line);
    std::snprintf(line, sizeof line, "Distance: %.4f m", fetchAs(d.distance, VAL_LENGTH).b.real[0]);
    report(d, line);
    std::snprintf(line, sizeof line, "Strength: %.1f %%", fetchAs(d.strength, VAL_PERCENT).b.real[0]);
    report(d, line);
    ControlValue g = fetchAs(d.grid, VAL_INT3);
    std::snprintf(line, sizeof line, "Grid: %d %d %d", (int)qvIntElement(&g, 0), (int)qvIntElement(&g, 1),
                  (int)qvIntElement(&g, 2));
    report(d, line);
    ControlValue w = fetchAs(d.position, VAL_LENGTH3);
    std::snprintf(line, sizeof line, "Position: %.4f %.4f %.4f m", w.b.real[0], w.b.real[1], w.b.real[2]);
    report(d, line);
}

int32_t QV_CALL activateDemo(int32_t, GlobalLookup lookup, void *) {
    if (!lookup) return ACT_UNAVAILABLE;
    Demo d{};
    d.messages = (const InfoMessages *)lookup(QV_SERVICE_INFO_MESSAGES, 0);
    d.funcs = (const PanelFuncs *)lookup(QV_SERVICE_PANELS, 0);
    if (!d.funcs) {
        if (d.messages && d.messages->showError)
            d.messages->showError("Panel Demo", "The panel services are not available.");
        return ACT_UNAVAILABLE;
    }
    Panel *p = d.funcs->newPanel(kTitle, &d);
    if (!p) {
        d.funcs->freePanel(nullptr);
        return ACT_UNAVAILABLE;
    }
    d.count = make(d, p, QV_NUM_CONTROL, VAL_INT, "Count");
    d.name = make(d, p, QV_EDIT_CONTROL, VAL_TEXT, "Name", 16);
    d.scale = make(d, p, QV_FLOAT_CONTROL, VAL_REAL, "Scale");
    d.distance = make(d, p, QV_FLOAT_CONTROL, VAL_LENGTH, "Distance");
    d.strength = make(d, p, QV_FLOAT_CONTROL, VAL_PERCENT, "Strength");
    d.grid = make(d, p, QV_VEC_CONTROL, VAL_INT3, "Grid");
    d.position = make(d, p, QV_FVEC_CONTROL, VAL_LENGTH3, "Position");
    d.status = make(d, p, QV_INFO_CONTROL, VAL_TEXT, "Status", 16);
    d.doubled = make(d, p, QV_NUM_INFO_CONTROL, VAL_INT, "Twice");
    d.ratio = make(d, p, QV_FLOAT_INFO_CONTROL, VAL_REAL, "A third");
    d.cells = make(d, p, QV_VEC_INFO_CONTROL, VAL_INT3, "Powers");
    d.where = make(d, p, QV_FVEC_INFO_CONTROL, VAL_REAL3, "Origin");
    Control *all[] = {d.count,    d.name,   d.scale,   d.distance, d.strength, d.grid,
                      d.position, d.status, d.doubled, d.ratio,    d.cells,    d.where};
    // One missing control ends the whole demo, and the panel is freed before returning.
    for (Control *c : all)
        if (!c) {
            report(d, "Panel Demo: a control could not be made");
            d.funcs->freePanel(p);
            return ACT_UNAVAILABLE;
        }
    // Room below the controls for the client's own drawing.
    int32_t height = qvGetPanelInt(d.funcs, p, PT_HEIGHT);
    // These 20 units hold the strip that paintDemo draws, so the two must change together.
    qvSetPanelInt(d.funcs, p, PT_HEIGHT, height + 20);
    storeValue(d.count, intValue(3));
    storeValue(d.scale, realValue(VAL_REAL, 1.5));
    storeValue(d.distance, realValue(VAL_LENGTH, 2.5));
    storeValue(d.strength, realValue(VAL_PERCENT, 50));
    char status[] = "ready";
    ControlValue text{};
    text.kind = VAL_TEXT;
    text.a.text = status;
    text.b.i.second = sizeof status;
    storeValue(d.status, text);
    ControlValue onChange{};
    // The handler and its data pointer are stored as two separate attributes, and both are needed
    // because countChanged dereferences the data at once.
    onChange.a.word = (intptr_t)countChanged;
    d.count->store(d.count, CT_ON_CHANGE, &onChange);
    ControlValue data{};
    data.a.word = (intptr_t)&d;
    d.count->store(d.count, CT_CLIENT_DATA, &data);
    // Called directly so that the info controls agree with the starting count of 3 before the user
    // types anything.
    countChanged(d.count, &d);
    d.funcs->setPanelAttr(p, PT_ON_PAINT, (intptr_t)paintDemo);
    if (d.funcs->openPanel(p, PM_MODAL | PM_CANCEL))
        reportValues(d);
    else
        report(d, "Panel Demo: cancelled");
    // Freed on both outcomes, and only after the values are read and before the Demo record it
    // points to goes out of scope.
    d.funcs->freePanel(p);
    return ACT_OK;
}

const ServerEntry servers[] = {
    {"Generic", "PanelDemo", activateDemo},
    {nullptr, nullptr, nullptr},
};

}  // namespace

QV_SDK_DECLARE_MODULE(servers);
