/* Panel services for plug-in writers: what the host hands out as the global
 * service "QVPanelServices".  A client asks the host's lookup for
 * QV_SERVICE_PANELS and receives a PanelFuncs table; with it the client
 * makes one panel (a pop-up window with a caption and "Ok"/"Cancel"
 * buttons), fills it with controls, runs it, reads the values back and
 * frees it.  Each lookup serves one panel: after freePanel, look the service
 * up again before making the next panel.
 *
 * Texts are zero-terminated 8-bit strings.  Caption texts are kept by
 * reference and must stay alive while the panel exists; value texts are
 * copied.  Needs only the other headers of sdk/. */
#ifndef QV_SDK_PANELS_H
#define QV_SDK_PANELS_H

#include <stdint.h>

#include "qv_host_services.h"
#include "qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The service name to look up is QV_SERVICE_PANELS (qv_host_services.h). */
#define QV_PANEL_SERVICES_VERSION 1 /* the activation version it accepts */

/* ---- Panels ------------------------------------------------------------ */

/* A panel, owned by the client from newPanel to freePanel.  Its fields are
 * read and written through getPanelAttr / setPanelAttr with a PT_ tag. */
typedef struct Panel Panel;

/* Panel tags.  "int" tags: setPanelAttr takes a pointer to an int32_t as
 * its value; "word" tags: setPanelAttr takes the new word itself.
 * getPanelAttr always writes the word into *out and returns it. */
enum {
    PT_LEFT = 0,         /* int: screen x of the window */
    PT_TOP = 1,          /* int: screen y of the window */
    PT_WIDTH = 2,        /* int: client width (read back from the open window) */
    PT_HEIGHT = 3,       /* int: client height */
    PT_POINTER_X = 4,    /* int, get only: pointer x in the client area */
    PT_POINTER_Y = 5,    /* int, get only: pointer y in the client area */
    PT_MODE = 6,         /* int: PM_ bits */
    PT_ON_PAINT = 7,     /* word: PanelPaintFn */
    PT_ON_ACTIVATE = 8,  /* word: PanelActivateFn */
    PT_SPARE_A = 9,      /* word: the client's own */
    PT_SPARE_B = 10,     /* word: the client's own */
    PT_CAPTION = 11,     /* word: caption text (by reference); widens the panel to fit */
    PT_CLIENT_DATA = 12, /* word: second argument of every panel callback */
    PT_ON_KEY = 13,      /* word: PanelKeyFn */
    PT_SPARE_C = 14,     /* word: the client's own */
    PT_ON_BUTTON = 15,   /* word: PanelPointerFn, button presses and releases */
    PT_ON_MOTION = 16,   /* word: PanelPointerFn, drags after a press */
    PT_FUNCS = 17        /* word, get only: the PanelFuncs table */
};

/* Panel mode bits. */
enum {
    PM_MODAL = 1, /* openPanel runs the panel until it closes (the default) */
    PM_CANCEL = 2 /* openPanel's mode argument only: keep the Cancel button */
};

/* Pointer codes passed to PanelPointerFn. */
#define PC_PRESS 0x80                       /* set for a press, clear for a release or drag */
#define PC_BUTTON(code) (((code) >> 5) & 3) /* 1 left, 2 middle, 3 right; 0 during a drag */
#define PC_QUALIFIERS(code) ((code)&0x1F)   /* 1 Ctrl, 2 Shift, 4 Alt, 8 Ctrl/middle, 16 Shift/middle */

/* Client callbacks of a panel; their results are ignored. */
typedef void(QV_CALL *PanelPaintFn)(Panel *panel, void *clientData, int32_t full);
typedef void(QV_CALL *PanelActivateFn)(Panel *panel, void *clientData);
typedef void(QV_CALL *PanelKeyFn)(Panel *panel, void *clientData, int32_t key);
typedef void(QV_CALL *PanelPointerFn)(Panel *panel, void *clientData, int32_t code, int32_t x, int32_t y);

/* ---- Controls ---------------------------------------------------------- */

/* Value kinds. */
enum {
    VAL_TEXT = 1,    /* text buffer and its length */
    VAL_INT = 2,     /* one integer */
    VAL_REAL = 3,    /* one double */
    VAL_LENGTH = 4,  /* one double, shown in metres */
    VAL_INT3 = 5,    /* three integers */
    VAL_REAL3 = 6,   /* three doubles */
    VAL_LENGTH3 = 7, /* three doubles, shown in metres */
    VAL_FLAG = 8,    /* descriptors of check boxes */
    VAL_CHOICE = 9,  /* descriptors of choices and pop-ups */
    VAL_PERCENT = 17 /* one double, shown as a percentage */
};

/* The value record passed to a control's fetch and store, 40 bytes.
 * For tags other than CT_VALUE the attribute travels in a.word. */
typedef struct ControlValue {
    int32_t kind; /* VAL_ */
    union {
        intptr_t word;   /* attribute word of tags other than CT_VALUE */
        int32_t integer; /* VAL_INT; element 0 of VAL_INT3 */
        char *text;      /* VAL_TEXT: the character buffer */
    } a;
    union {
        double real[3]; /* VAL_REAL, VAL_LENGTH, VAL_PERCENT: real[0]; VAL_REAL3, VAL_LENGTH3: all */
        struct {
            int32_t second; /* VAL_TEXT: buffer length, terminating zero included;
                               VAL_INT3: element 1 */
            int32_t third;  /* VAL_INT3: element 2 */
        } i;
    } b;
    int32_t unused[2];
} ControlValue;

/* Element `index` (0..2) of a VAL_INT3 value. */
static inline int32_t qvIntElement(const ControlValue *v, int index) {
    return index == 0 ? v->a.integer : index == 1 ? v->b.i.second : v->b.i.third;
}
static inline void qvSetIntElement(ControlValue *v, int index, int32_t n) {
    if (index == 0)
        v->a.integer = n;
    else if (index == 1)
        v->b.i.second = n;
    else
        v->b.i.third = n;
}

/* The descriptor passed to makeControl, 20 bytes: a value kind and four
 * words whose meaning belongs to the class (for "EditControl" with kind
 * VAL_TEXT, words[0] is the field width in average characters). */
typedef struct ControlDesc {
    int32_t kind;
    intptr_t words[4];
} ControlDesc;

/* The record a client holds for one control; call its handlers through it,
 * passing the control itself first. */
typedef struct Control Control;
typedef void(QV_CALL *ControlPaintFn)(Control *control, int32_t mode);
typedef void(QV_CALL *ControlValueFn)(Control *control, int32_t tag, ControlValue *value);
typedef void(QV_CALL *ControlChangeFn)(Control *control, void *clientData);
struct Control {
    ControlPaintFn paint; /* draw with a DM_ mode */
    ControlValueFn fetch; /* read the attribute of a CT_ tag into the value */
    ControlValueFn store; /* write the attribute of a CT_ tag from the value */
    void *body;           /* the module's own record of the control */
};

/* Control tags (second argument of fetch and store).  All but CT_VALUE
 * carry their word in ControlValue.a.word; none redraws anything. */
enum {
    CT_LEFT = 0,         /* x in the client area; storing moves the fields */
    CT_TOP = 1,          /* y in the client area; storing moves the fields */
    CT_WIDTH = 2,        /* fetch only */
    CT_HEIGHT = 3,       /* fetch only */
    CT_VALUE = 4,        /* the value, in the kind of the record */
    CT_FIELD_LEFT = 5,   /* fetch only: x of the first field */
    CT_FIELD_TOP = 6,    /* fetch only: y of the first field */
    CT_FIELD_WIDTH = 7,  /* fetch only: span of the fields across */
    CT_FIELD_HEIGHT = 8, /* fetch only: span of the fields down */
    CT_LABEL_SPAN = 9,   /* fetch only: room left of the first field */
    CT_POINTER_X = 10,   /* fetch only: pointer x relative to the first field */
    CT_POINTER_Y = 11,   /* fetch only: pointer y relative to the first field */
    CT_STATE = 12,       /* CS_ bits */
    CT_SPARE = 13,       /* the client's own word */
    CT_ON_CHANGE = 14,   /* ControlChangeFn, called after a change by the user */
    CT_CAPTION = 15,     /* caption text (by reference); storing widens the control */
    CT_CLIENT_DATA = 16, /* second argument of onChange */
    CT_PANEL = 17,       /* fetch only: the owning Panel */
    CT_PANEL_FUNCS = 18  /* fetch only: the PanelFuncs table */
};

/* Control state bits (CT_STATE). */
enum { CS_GHOSTED = 0x100, CS_ERASED = 0x200 };

/* Draw modes (second argument of paint). */
enum {
    DM_ERASE = 0,  /* hide: clear the rectangle and make the fields inactive */
    DM_NORMAL = 1, /* draw, fields active */
    DM_GHOST = 2,  /* draw greyed, fields inactive */
    DM_REFRESH = 3 /* draw again as before, unless erased */
};

/* Control class names for makeControl (exact, case matters).  Classes this
 * module does not offer make makeControl return null. */
#define QV_BUTTON_CONTROL "ButtonControl"
#define QV_BOOL_CONTROL "BoolControl"
#define QV_NUM_CONTROL "NumControl"   /* integer field */
#define QV_EDIT_CONTROL "EditControl" /* text field */
#define QV_TEXT_CONTROL "TextControl"
#define QV_FLOAT_CONTROL "FloatControl" /* real, length or percentage field */
#define QV_VEC_CONTROL "VecControl"     /* three integer fields */
#define QV_FVEC_CONTROL "FVecControl"   /* three real or length fields */
#define QV_CHOICE_CONTROL "ChoiceControl"
#define QV_POPUP_CONTROL "PopupControl"
#define QV_SLIDER_CONTROL "SliderControl"
#define QV_AREA_CONTROL "AreaControl"
#define QV_OPENGL_CONTROL "OpenGLControl"
#define QV_INFO_CONTROL "InfoControl"            /* text display */
#define QV_NUM_INFO_CONTROL "NumInfoControl"     /* integer display */
#define QV_FLOAT_INFO_CONTROL "FloatInfoControl" /* real display */
#define QV_VEC_INFO_CONTROL "VecInfoControl"     /* three integer displays */
#define QV_FVEC_INFO_CONTROL "FVecInfoControl"   /* three real displays */
#define QV_RGB_CONTROL "RGBControl"
#define QV_MINI_SLIDER_CONTROL "MiniSliderControl"
#define QV_LIST_CONTROL "QVListControl"
#define QV_BOOL_BUTTON_CONTROL "BoolButtonControl"
#define QV_FILE_CONTROL "FileControl"
#define QV_FILE_BUTTON_CONTROL "FileButtonControl"
#define QV_MINI_RGB_CONTROL "MiniRGBControl"
#define QV_RGB_VEC_CONTROL "RGBVecControl"
#define QV_MINI_HSV_CONTROL "MiniHSVControl"
#define QV_PALETTE_CONTROL "PaletteControl"

/* ---- Client drawing ---------------------------------------------------- */

/* The display information block (read only). */
typedef struct PanelDisplayInfo {
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t aspectX;
    int32_t aspectY;
    int32_t freePaletteEntries;
    int32_t bitsPerPixel; /* 0 on displays without a palette */
    int32_t fontHeight;   /* of the user-interface font */
    int32_t fontLeading;
} PanelDisplayInfo;

/* Colour codes: 0..4095 palette indexes, 4096 none, 4097 invert,
 * 4098 and above named interface colours (4098 the panel background). */
#define QV_COLOUR_NONE 4096
#define QV_COLOUR_INVERT 4097
#define QV_COLOUR_BACKGROUND 4098

/* Drawing into a panel, in its client-area coordinates (the caption strip
 * included).  During a paint the operations draw into that paint; at other
 * times into the panel's window.  Red, green and blue use their low 8 bits. */
typedef struct DrawFuncs {
    void(QV_CALL *plotPixel)(Panel *panel, int32_t colour, int32_t x, int32_t y);
    void(QV_CALL *plotRgbPixel)(Panel *panel, int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y);
    /* A line including both end points. */
    void(QV_CALL *drawSegment)(Panel *panel, int32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void(QV_CALL *fillBox)(Panel *panel, int32_t colour, int32_t x, int32_t y, int32_t width, int32_t height);
    void(QV_CALL *fillRgbBox)(Panel *panel, int32_t red, int32_t green, int32_t blue, int32_t x, int32_t y,
                              int32_t width, int32_t height);
    /* Height 0: a groove along row y; else a bevel around the rectangle,
     * raised (inset 0) or inset. */
    void(QV_CALL *drawFrame)(Panel *panel, int32_t inset, int32_t x, int32_t y, int32_t width,
                             int32_t height);
    /* Text width in the interface font; 0 for null.  The panel may be null. */
    int32_t(QV_CALL *measureText)(Panel *panel, const char *text);
    /* Text with its top at y on a transparent background; returns the font height. */
    int32_t(QV_CALL *writeText)(Panel *panel, const char *text, int32_t colour, int32_t x, int32_t y);
    const PanelDisplayInfo *(QV_CALL *displayInfo)(void);
    void *reserved; /* 0 */
} DrawFuncs;

/* ---- The service table ------------------------------------------------- */

typedef struct PanelFuncs {
    /* A new closed panel, or null.  The caption is kept by reference. */
    Panel *(QV_CALL *newPanel)(const char *caption, void *clientData);
    /* Frees the panel and its controls; also ends this service lookup. */
    void(QV_CALL *freePanel)(Panel *panel);
    /* Opens the panel.  Modal: returns 1 after "Ok"/Enter, 0 after
     * "Cancel"/Escape; non-modal: returns 1 at once.  Without PM_CANCEL in
     * mode the Cancel button is removed for good. */
    int32_t(QV_CALL *openPanel)(Panel *panel, int32_t mode);
    /* Non-modal panels: handles the waiting events; 0, or -1 once closed. */
    int32_t(QV_CALL *pumpPanel)(Panel *panel);
    /* Asks for a repaint of an open panel. */
    void(QV_CALL *redrawPanel)(Panel *panel);
    void(QV_CALL *closePanel)(Panel *panel);
    intptr_t(QV_CALL *getPanelAttr)(Panel *panel, int32_t tag, intptr_t *out);
    void(QV_CALL *setPanelAttr)(Panel *panel, int32_t tag, intptr_t value);
    /* A new control of a class, placed under the previous one, or null. */
    Control *(QV_CALL *makeControl)(Panel *panel, const char *className, const ControlDesc *desc,
                                    const char *caption);
    /* The control after `control`; with null the first; null after the last. */
    Control *(QV_CALL *followingControl)(Panel *panel, Control *control);
    const DrawFuncs *drawing;
    void *reserved;          /* 0 */
    GlobalLookup hostLookup; /* the host's lookup, as given to the last activation */
} PanelFuncs;

/* Shorthands for the two tag kinds. */
static inline void qvSetPanelInt(const PanelFuncs *f, Panel *p, int32_t tag, int32_t value) {
    f->setPanelAttr(p, tag, (intptr_t)&value);
}
static inline int32_t qvGetPanelInt(const PanelFuncs *f, Panel *p, int32_t tag) {
    intptr_t w = 0;
    return (int32_t)f->getPanelAttr(p, tag, &w);
}

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(ControlValue, 40);
QV_SDK_OFFSET(ControlValue, kind, 0);
QV_SDK_OFFSET(ControlValue, a, 4);
QV_SDK_OFFSET(ControlValue, b.real[0], 8);
QV_SDK_OFFSET(ControlValue, b.i.second, 8);
QV_SDK_OFFSET(ControlValue, b.i.third, 12);
QV_SDK_OFFSET(ControlValue, b.real[1], 16);
QV_SDK_OFFSET(ControlValue, b.real[2], 24);
QV_SDK_SIZE(ControlDesc, 20);
QV_SDK_OFFSET(ControlDesc, words, 4);
QV_SDK_SIZE(Control, 16);
QV_SDK_OFFSET(Control, body, 12);
QV_SDK_SIZE(PanelDisplayInfo, 32);
QV_SDK_SIZE(DrawFuncs, 40);
QV_SDK_OFFSET(DrawFuncs, measureText, 24);
QV_SDK_OFFSET(DrawFuncs, displayInfo, 32);
QV_SDK_SIZE(PanelFuncs, 52);
QV_SDK_OFFSET(PanelFuncs, makeControl, 32);
QV_SDK_OFFSET(PanelFuncs, drawing, 40);
QV_SDK_OFFSET(PanelFuncs, reserved, 44);
QV_SDK_OFFSET(PanelFuncs, hostLookup, 48);

#endif
