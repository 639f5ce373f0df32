// The controls of the open panel, found from the host's side through the
// panel services' own records: the panel window's record (which the host's
// copy of the window library shares with ctrlpad byte for byte) names the
// Panel that owns it, and the Panel leads to its chain of controls, their
// captions and the rectangles of their fields.  Nothing of ctrlpad is
// called; the records are only read, while the panel's thread waits for
// input, so that nothing changes under the reading.  Win32.
#ifndef QV_HOST_PANELS_PANEL_RECORDS_H
#define QV_HOST_PANELS_PANEL_RECORDS_H

#include <string>
#include <vector>

struct FieldRect {
    int x = 0, y = 0, width = 0, height = 0;
    int kind = 0;  // the gadget's kind (WM_GADGET_EDIT, ...)

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct PanelControlRecord {
    std::string caption;    // "" for a control without one
    std::string className;  // "NumControl", ...; "" for the Ok and Cancel buttons
    FieldRect rect;         // the control's rectangle
    std::vector<FieldRect> fields;
    int focusField = -1;  // index of the field that takes the focus, or -1
};

// The controls of the panel whose window is `hwnd`, in chain order, then
// the Ok and Cancel buttons (captioned so) when the panel has them; false
// when the window is not a panel of the panel services.
bool readPanelControls(void *hwnd, std::vector<PanelControlRecord> &controls);

// The client position a click on the control captioned `caption` aims at:
// the middle of its field `field` (1 the first), or with `field` 0 of the
// field that takes the focus, else its first field, else its rectangle.
// The first control of that caption in chain order counts.  False with
// `error` saying what is missing.
bool controlPoint(void *hwnd, const std::string &caption, int field, int &x, int &y, std::string &error);

// Where a click at (x, y) may be written as a click on a control: on a
// field of a control with a caption that no earlier control has, where
// the point inside the field makes no difference (a button of the button,
// choice, pop-up, list and file classes, or Ok and Cancel; not an edit
// field, whose caret follows the point).  Then `caption` and `field` are
// what click-control takes (field 0 when it is the control's own choice).
bool controlAt(void *hwnd, int x, int y, std::string &caption, int &field);

#endif
