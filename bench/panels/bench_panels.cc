// Opening and fully repainting a panel of twenty numeric controls, next to
// a native window with twenty EDIT controls whose captions its own window
// procedure paints (as the panel paints its captions, with no extra child
// windows); and the same for a gallery panel of one control of each class,
// next to a native window with the closest system controls (EDIT, BUTTON,
// SCROLLBAR, COMBOBOX, LISTBOX) and its captions painted in its own
// WM_PAINT.  Both are opened, repainted and closed in each round, and each
// round checks that the windows and their fields were there.
#include <windows.h>

#include <cstdio>

#include "bench/common/win_timing.h"
#include "panels/activation.h"
#include "panels/panel.h"
#include "sdk/qv_host_services.h"
#include "wmgr/display/display.h"
#include "wmgr/windows/events.h"
#include "wmgr/windows/winmgr.h"

namespace {

const int kControls = 20;

void *QV_CALL hostLookup(const char *name, int32_t) {
    if (!lstrcmpA(name, QV_SERVICE_WINMANAGER_SYNC)) return wm_record();
    if (!lstrcmpA(name, QV_SERVICE_DISPLAY_SYNC)) return ds_record();
    return nullptr;
}

void drain() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void repaintAll(HWND h) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

int captionY(int i) { return 40 + i * 36 + 10; }

// The peer's window procedure paints the twenty captions itself.
LRESULT CALLBACK peerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < kControls; ++i)
        TextOutA(dc, 8, captionY(i), "Number", 6);
    EndPaint(h, &ps);
    return 0;
}

int childCount(HWND h) {
    int n = 0;
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++n;
    return n;
}

struct NativeDialog {
    int width = 0, height = 0;
    bool complete = true;  // every round had its window and its twenty fields
    void run() {
        HINSTANCE inst = GetModuleHandleA(nullptr);
        HWND h = CreateWindowExA(0, "PanelBenchPeer", "Native", WS_POPUP, 1, 2, width, height, nullptr,
                                 nullptr, inst, nullptr);
        for (int i = 0; i < kControls; ++i)
            CreateWindowExA(0, "EDIT", "0", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 80, captionY(i), 44, 16,
                            h, nullptr, inst, nullptr);
        complete = complete && h && childCount(h) == kControls;
        ShowWindow(h, SW_SHOWNOACTIVATE);
        repaintAll(h);
        drain();
        DestroyWindow(h);
        drain();
    }
};

// One gallery control: class, descriptor words, and the native peer's
// nearest system controls for it.
struct GalleryItem {
    const char *cls;
    int32_t kind;
    intptr_t words[3];
};

const char *const kLines[] = {"Two lines", "of text", nullptr};
const char *const kGalleryCaption = "Item";

void *QV_CALL noScene(const char *, int32_t) { return nullptr; }

const GalleryItem kGallery[] = {
    {QV_BUTTON_CONTROL, VAL_INT, {}},
    {QV_BOOL_CONTROL, VAL_FLAG, {}},
    {QV_BOOL_BUTTON_CONTROL, VAL_FLAG, {}},
    {QV_NUM_CONTROL, VAL_INT, {}},
    {QV_EDIT_CONTROL, VAL_TEXT, {12}},
    {QV_FLOAT_CONTROL, VAL_REAL, {}},
    {QV_VEC_CONTROL, VAL_INT3, {}},
    {QV_FVEC_CONTROL, VAL_REAL3, {}},
    {QV_INFO_CONTROL, VAL_TEXT, {8}},
    {QV_NUM_INFO_CONTROL, VAL_INT, {}},
    {QV_FLOAT_INFO_CONTROL, VAL_REAL, {}},
    {QV_VEC_INFO_CONTROL, VAL_INT3, {}},
    {QV_FVEC_INFO_CONTROL, VAL_REAL3, {}},
    {QV_TEXT_CONTROL, VAL_INT, {(intptr_t)kLines}},
    {QV_SLIDER_CONTROL, VAL_INT, {120, 0, 100}},
    {QV_MINI_SLIDER_CONTROL, VAL_INT, {0, 0, 100}},
    {QV_RGB_CONTROL, VAL_INT3, {}},
    {QV_RGB_VEC_CONTROL, VAL_INT3, {}},
    {QV_MINI_RGB_CONTROL, VAL_INT3, {}},
    {QV_MINI_HSV_CONTROL, VAL_INT3, {}},
    {QV_PALETTE_CONTROL, VAL_INT, {96, 32}},
    {QV_AREA_CONTROL, VAL_INT, {96, 32}},
    {QV_LIST_CONTROL, VAL_INT, {(intptr_t)noScene, 5}},
};
const int kGalleryCount = (int)(sizeof kGallery / sizeof kGallery[0]);

// Captions drawn by the window itself, as the panel draws its own.
LRESULT CALLBACK galleryPeerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProcA(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < kGalleryCount; ++i)
        TextOutA(dc, 8 + (i % 2) * 360, 40 + (i / 2) * 40, kGalleryCaption, 4);
    EndPaint(h, &ps);
    return 0;
}

struct GalleryDialog {
    int width = 0, height = 0;
    bool complete = true;  // every round had its window and its controls
    void child(HWND parent, const char *cls, const char *text, DWORD style, int x, int y, int w, int hh) {
        CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, hh, parent, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
    }
    void run() {
        HWND h = CreateWindowExA(0, "GalleryBenchPeer", "Native gallery", WS_POPUP, 1, 2, width, height,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        complete = complete && h;
        for (int i = 0; i < kGalleryCount; ++i) {
            int x = 60 + (i % 2) * 360, y = 40 + (i / 2) * 40;
            switch (i % 6) {
            case 0:
                child(h, "BUTTON", "Item", BS_PUSHBUTTON, x, y, 80, 22);
                child(h, "BUTTON", "Item", BS_AUTOCHECKBOX, x + 90, y, 80, 22);
                break;
            case 1:
                child(h, "EDIT", "0", ES_AUTOHSCROLL, x, y, 44, 16);
                child(h, "EDIT", "0", ES_AUTOHSCROLL, x + 50, y, 44, 16);
                child(h, "EDIT", "0", ES_AUTOHSCROLL, x + 100, y, 44, 16);
                break;
            case 2:
                child(h, "SCROLLBAR", "", SBS_HORZ, x, y, 120, 17);
                child(h, "EDIT", "0", ES_AUTOHSCROLL, x + 130, y, 44, 16);
                break;
            case 3:
                child(h, "COMBOBOX", "", CBS_DROPDOWNLIST, x, y, 136, 120);
                break;
            case 4:
                child(h, "LISTBOX", "", 0, x, y, 120, 34);
                break;
            default:
                child(h, "BUTTON", "Item", BS_AUTORADIOBUTTON, x, y, 80, 22);
                child(h, "EDIT", "0", ES_AUTOHSCROLL | ES_READONLY, x + 90, y, 60, 16);
                break;
            }
        }
        complete = complete && childCount(h) >= kGalleryCount;
        ShowWindow(h, SW_SHOWNOACTIVATE);
        repaintAll(h);
        drain();
        DestroyWindow(h);
        drain();
    }
};

const PanelFuncs *activatePanels() {
    GlobalRequest request = {QV_SERVICE_PANELS, nullptr};
    if (panelServicesActivate(1, hostLookup, &request) != ACT_OK) return nullptr;
    return (const PanelFuncs *)request.result;
}

// The gallery panel in two columns, sized to hold them.
Panel *galleryPanel(const PanelFuncs *f) {
    Panel *p = f->newPanel("Gallery", nullptr);
    if (!p) return nullptr;
    int32_t y[2] = {p->titleHeight + 8, p->titleHeight + 8}, bottom = 0;
    for (int i = 0; i < kGalleryCount; ++i) {
        const GalleryItem &g = kGallery[i];
        ControlDesc d = {};
        d.kind = g.kind;
        for (int w = 0; w < 3; ++w)
            d.words[w] = g.words[w];
        Control *c = f->makeControl(p, g.cls, &d, kGalleryCaption);
        if (!c) continue;
        int column = i < (kGalleryCount + 1) / 2 ? 0 : 1;
        ControlValue v = {};
        v.a.word = column * 360;
        c->store(c, CT_LEFT, &v);
        v.a.word = y[column];
        c->store(c, CT_TOP, &v);
        c->fetch(c, CT_HEIGHT, &v);
        y[column] += (int32_t)v.a.word;
        if (y[column] > bottom) bottom = y[column];
    }
    qvSetPanelInt(f, p, PT_HEIGHT, bottom + 8 + p->titleHeight);
    qvSetPanelInt(f, p, PT_MODE, 2);
    return p;
}

// Opens, repaints and closes the panel in each round; `opened` stays true
// while every round opened its window with at least `fields` child windows.
double openRepaintClose(const PanelFuncs *f, Panel *p, int fields, bool &opened) {
    opened = true;
    return qv_bench::medianNs(
        [&] {
            opened = opened && f->openPanel(p, PM_CANCEL) == 1 && wm_window_is_open(p->window) &&
                     childCount(wm_window_handle(p->window)) >= fields;
            repaintAll(wm_window_handle(p->window));
            f->pumpPanel(p);
            f->closePanel(p);
            drain();
        },
        9, 3);
}

}  // namespace

int main() {
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNOACTIVATE, 0);
    if (wm_start() != 0) {
        std::printf("bench_panels: the window library did not start\n");
        return 1;
    }
    ds_attach(nullptr);
    wm_attach(nullptr);
    const PanelFuncs *f = activatePanels();
    if (!f) {
        std::printf("bench_panels: activation failed\n");
        return 1;
    }
    Panel *p = f->newPanel("Twenty numbers", nullptr);
    for (int i = 0; i < kControls; ++i) {
        ControlDesc d = {};
        d.kind = VAL_INT;
        f->makeControl(p, QV_NUM_CONTROL, &d, "Number");
    }
    qvSetPanelInt(f, p, PT_MODE, 2);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = peerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "PanelBenchPeer";
    RegisterClassA(&wc);
    NativeDialog peer;
    peer.width = p->width;
    peer.height = p->height;

    bool opened = false;  // the twenty fields and the two buttons
    double oursNs = openRepaintClose(f, p, kControls + 2, opened);
    double peerNs = qv_bench::medianNs([&] { peer.run(); }, 9, 3);
    bool ok =
        qv_bench::checkResult("panel_open_repaint_20_numeric", opened, "the panel did not open whole") &&
        qv_bench::checkResult("panel_open_repaint_20_numeric", peer.complete,
                              "the native peer is incomplete");
    ok = qv_bench::printRatio("panel_open_repaint_20_numeric", oursNs, peerNs,
                              "native dialog of EDIT controls") &&
         ok;
    f->freePanel(p);

    // One lookup serves one panel: the gallery gets its own.
    f = activatePanels();
    Panel *gallery = f ? galleryPanel(f) : nullptr;
    if (!gallery) {
        std::printf("bench_panels: the gallery panel could not be made\n");
        return 1;
    }
    wc.lpfnWndProc = galleryPeerProc;
    wc.lpszClassName = "GalleryBenchPeer";
    RegisterClassA(&wc);
    GalleryDialog galleryPeer;
    galleryPeer.width = gallery->width;
    galleryPeer.height = gallery->height;
    oursNs = openRepaintClose(f, gallery, 2, opened);  // at least its two buttons
    peerNs = qv_bench::medianNs([&] { galleryPeer.run(); }, 9, 3);
    ok = qv_bench::checkResult("panel_open_repaint_gallery", opened, "the gallery did not open whole") && ok;
    ok = qv_bench::checkResult("panel_open_repaint_gallery", galleryPeer.complete,
                               "the native gallery peer is incomplete") &&
         ok;
    ok = qv_bench::printRatio("panel_open_repaint_gallery", oursNs, peerNs,
                              "native dialog of system controls") &&
         ok;
    f->freePanel(gallery);
    return ok ? 0 : 1;
}
