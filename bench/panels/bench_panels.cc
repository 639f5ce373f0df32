// Opening and fully repainting a panel of twenty numeric controls, next to
// a native window with twenty EDIT controls whose captions its own window
// procedure paints (as the panel paints its captions, with no extra child
// windows), both opened, repainted and closed in each round.  Each round
// checks that the window and its fields were there.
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

}  // namespace

int main() {
    wm_configure(GetModuleHandleA(nullptr), SW_SHOWNOACTIVATE, 0);
    if (wm_start() != 0) {
        std::printf("bench_panels: the window library did not start\n");
        return 1;
    }
    ds_attach(nullptr);
    wm_attach(nullptr);
    GlobalRequest request = {QV_SERVICE_PANELS, nullptr};
    if (panelServicesActivate(1, hostLookup, &request) != ACT_OK) {
        std::printf("bench_panels: activation failed\n");
        return 1;
    }
    const PanelFuncs *f = (const PanelFuncs *)request.result;
    Panel *p = f->newPanel("Twenty numbers", nullptr);
    for (int i = 0; i < kControls; ++i) {
        ControlDesc d = {};
        d.kind = VAL_INT;
        f->makeControl(p, QV_NUM_CONTROL, &d, "Number");
    }
    qvSetPanelInt(f, p, PT_MODE, 2);
    bool opened = true;  // every round opened the panel with its twenty fields and two buttons
    auto ours = [&] {
        opened = opened && f->openPanel(p, PM_CANCEL) == 1 && wm_window_is_open(p->window) &&
                 childCount(wm_window_handle(p->window)) == kControls + 2;
        repaintAll(wm_window_handle(p->window));
        f->pumpPanel(p);
        f->closePanel(p);
        drain();
    };

    WNDCLASSA wc = {};
    wc.lpfnWndProc = peerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "PanelBenchPeer";
    RegisterClassA(&wc);
    NativeDialog peer;
    peer.width = p->width;
    peer.height = p->height;

    double oursNs = qv_bench::medianNs(ours, 9, 3);
    double peerNs = qv_bench::medianNs([&] { peer.run(); }, 9, 3);
    bool ok =
        qv_bench::checkResult("panel_open_repaint_20_numeric", opened, "the panel did not open whole") &&
        qv_bench::checkResult("panel_open_repaint_20_numeric", peer.complete,
                              "the native peer is incomplete");
    ok = qv_bench::printRatio("panel_open_repaint_20_numeric", oursNs, peerNs,
                              "native dialog of EDIT controls") &&
         ok;
    f->freePanel(p);
    return ok ? 0 : 1;
}
