// The gallery as a user sees it: qvhost's run-plugin command, run in this
// process (so with the host's own display start, palette and all), driven
// by an input script, and checked on the X server's own picture of the
// screen.  On the true-colour screen the OpenGL view shows its clear colour
// and every colour swatch its exact colour; on the palette screen Wine
// shows every colour through the 20 static colours, so there each swatch
// shows the static colour nearest to its colour (never black) while its
// palette entry holds the exact colour.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "host/app/cli.h"
#include "host/panels/input_runner.h"
#include "host/panels/input_script.h"
#include "tests/support/x_screen.h"
#include "wmgr/display/display.h"
#include "wmgr/display/palette.h"
#include "wmgr/gadgets/gadget.h"

namespace {

const char kTitle[] = "Gallery";
// The gallery clears its view to (0.12, 0.14, 0.2).
const COLORREF kViewClear = RGB(31, 36, 51);

bool paletteScreen() {
    const DisplayInfo *info = ds_info();
    return info && info->bitsPerPixel > 0;
}

COLORREF staticColour(int i) {
    const PALETTEENTRY &e = ds_system_colours[i];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

int distance(COLORREF a, COLORREF b) {
    int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b), bl = GetBValue(a) - GetBValue(b);
    return r * r + g * g + bl * bl;
}

COLORREF nearestStatic(COLORREF c) {
    COLORREF best = staticColour(0);
    for (int i = 1; i < DS_SYSTEM_COLOURS; ++i)
        if (distance(staticColour(i), c) < distance(best, c)) best = staticColour(i);
    return best;
}

bool isStatic(COLORREF c) {
    for (int i = 0; i < DS_SYSTEM_COLOURS; ++i)
        if (staticColour(i) == c) return true;
    return false;
}

struct ChildSearch {
    const char *windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK collectChild(HWND h, LPARAM p) {
    ChildSearch *s = (ChildSearch *)p;
    char name[64];
    if (GetClassNameA(h, name, sizeof name) && lstrcmpiA(name, s->windowClass) == 0) s->found.push_back(h);
    return TRUE;
}

std::vector<HWND> children(HWND parent, const char *windowClass) {
    ChildSearch search{windowClass, {}};
    EnumChildWindows(parent, collectChild, (LPARAM)&search);
    return search.found;
}

RECT screenRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
}

std::string text(HWND h) {
    char buffer[64] = "";
    GetWindowTextA(h, buffer, sizeof buffer);
    return buffer;
}

// Field 0 of the colour control whose three fields show `values`, in one
// row (`column` false) or one under the other (`column` true).
HWND firstField(HWND panel, const char *const values[3], bool column) {
    std::vector<HWND> edits = children(panel, "EDIT");
    auto next = [&](HWND from, const char *value) -> HWND {
        RECT f = screenRect(from);
        HWND best = nullptr;
        int bestGap = 1 << 30;
        for (HWND e : edits) {
            RECT r = screenRect(e);
            bool beyond = column ? r.left == f.left && r.top > f.top : r.top == f.top && r.left > f.left;
            int gap = column ? r.top - f.top : r.left - f.left;
            if (beyond && gap < bestGap) {
                best = e;
                bestGap = gap;
            }
        }
        return best && text(best) == value ? best : nullptr;
    };
    for (HWND e : edits) {
        if (text(e) != values[0]) continue;
        HWND second = next(e, values[1]);
        if (second && next(second, values[2])) return e;
    }
    return nullptr;
}

// Where each colour control draws its swatch, from its first field: left
// of the row of fields with the field's size for the one-row classes; for
// the RGB control 240 pixels left of its column of fields, 32 wide, as
// high as the scroll bars' rows.
RECT rowSwatch(HWND field0) {
    RECT f = screenRect(field0);
    int w = f.right - f.left;
    int left = f.left - w / 2 - w - 8;
    return RECT{left, f.top, left + w, f.bottom};
}

RECT columnSwatch(HWND field0) {
    RECT f = screenRect(field0);
    int t = GetSystemMetrics(SM_CYHSCROLL);
    return RECT{f.left - 240, f.top, f.left - 208, f.top + 2 * t + 38};
}

RECT inset(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

int area(const RECT &r) { return (r.right - r.left) * (r.bottom - r.top); }

struct Swatch {
    const char *name;
    const char *fields[3];
    bool column;
    COLORREF colour;  // what it shows once the script has run
    RECT rect;
};

struct Seen {
    bool ok = false;
    std::string error;
    qvtest::XScreen screen;
    std::vector<Swatch> swatches;
    RECT view{};
    bool viewHasContext = false;
    int32_t paletteSize = -1;
    std::vector<PALETTEENTRY> entries;
};

bool run(const std::string &script, std::string &error) {
    std::vector<InputCommand> commands;
    return parseInputScript(script, commands, error) && runInputScript(commands, error);
}

std::string centre(HWND panel, HWND field) {
    RECT r = screenRect(field);
    POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(panel, &c);
    return std::to_string(c.x) + " " + std::to_string(c.y);
}

// The user's side: types a new green into the swatch, then reads the
// screen, the view's context and the palette before the panel closes.
void useGallery(Seen &seen) {
    if (!run(std::string("wait-window ") + kTitle + "\n", seen.error)) return;
    HWND panel = FindWindowA(nullptr, kTitle);
    seen.swatches = {{"Swatch", {"0", "120", "200"}, false, RGB(0, 64, 200), {}},
                     {"Colour", {"255", "128", "0"}, true, RGB(255, 128, 0), {}},
                     {"Light", {"250", "230", "180"}, false, RGB(250, 230, 180), {}},
                     {"Hue", {"170", "255", "255"}, false, RGB(0, 0, 255), {}}};
    std::vector<HWND> first;
    for (Swatch &s : seen.swatches) {
        HWND f = firstField(panel, s.fields, s.column);
        if (!f) {
            seen.error = std::string("no fields showing the ") + s.name + " colour";
            return;
        }
        first.push_back(f);
        s.rect = s.column ? columnSwatch(f) : rowSwatch(f);
    }
    std::vector<HWND> green = children(panel, "EDIT");
    HWND swatchGreen = nullptr;
    for (HWND e : green)
        if (screenRect(e).top == screenRect(first[0]).top && screenRect(e).left > screenRect(first[0]).left &&
            text(e) == "120")
            swatchGreen = e;
    if (!swatchGreen || !run("click " + centre(panel, swatchGreen) +
                                 "\nkey End Backspace Backspace Backspace\ntype 64\nkey Enter\n",
                             seen.error))
        return;
    std::vector<HWND> views = children(panel, "OpenGL");
    if (views.size() != 1) {
        seen.error = "the gallery has " + std::to_string(views.size()) + " OpenGL views";
        return;
    }
    seen.view = screenRect(views[0]);
    WmGadget *g = wm_gadget_from_handle(views[0]);
    seen.viewHasContext = g && g->kind == WM_GADGET_GL && ((WmGlData *)g->data)->context != nullptr;
    if (!qvtest::readXScreen(paletteScreen() ? "gallery-8bit" : "gallery-24bit", seen.screen, seen.error))
        return;
    const DisplayRecord *d = ds_current();
    seen.paletteSize = d ? d->paletteSize : -1;
    if (d && d->palette) {
        seen.entries.resize(256);
        seen.entries.resize(GetPaletteEntries(d->palette, 0, 256, seen.entries.data()));
    }
    seen.ok = true;
}

TEST(ScreenCheck, GalleryShowsItsViewAndSwatchesOnTheScreen) {
    Seen seen;
    std::thread user([&] {
        useGallery(seen);
        // However it went, the panel closes so that the activation returns.
        for (int tries = 0; tries < 300; ++tries) {
            HWND panel = FindWindowA(nullptr, kTitle);
            if (panel) {
                PostMessageA(panel, WM_CLOSE, 0, 0);
                return;
            }
            Sleep(100);
        }
    });
    char scene[MAX_PATH];
    GetFullPathNameA(QV_SOURCE_DIR "/examples/scenes/demo.scene", sizeof scene, scene, nullptr);
    const char *argv[] = {"qvhost",  "run-plugin", "examples\\gallery.p", "--server", "Generic", "Gallery",
                          "--scene", scene};
    int status = cli_main(8, (char **)argv);
    user.join();
    EXPECT_EQ(CLI_OK, status);
    ASSERT_TRUE(seen.ok) << seen.error;

    for (const Swatch &s : seen.swatches) {
        RECT inside = inset(s.rect, 3);
        int n = area(inside), black = seen.screen.count(inside, RGB(0, 0, 0));
        if (!paletteScreen()) {
            EXPECT_EQ(n, seen.screen.count(inside, s.colour))
                << s.name << " swatch shows " << std::hex << seen.screen.at(inside.left + 2, inside.top + 2);
            continue;
        }
        // Wine fills with a pattern of static colours for a colour it has
        // not got: the nearest of them among it, the pattern's mean near
        // the colour.
        COLORREF nearest = nearestStatic(s.colour);
        EXPECT_GT(seen.screen.count(inside, nearest), 0)
            << s.name << " swatch lacks its nearest static colour " << std::hex << nearest;
        EXPECT_EQ(0, black) << s.name << " swatch shows black";
        int sum[3] = {};
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                COLORREF c = seen.screen.at(x, y);
                ASSERT_TRUE(isStatic(c)) << s.name << " at " << x << ", " << y << std::hex << ": " << c;
                sum[0] += GetRValue(c);
                sum[1] += GetGValue(c);
                sum[2] += GetBValue(c);
            }
        COLORREF mean = RGB(sum[0] / n, sum[1] / n, sum[2] / n);
        EXPECT_LT(distance(mean, s.colour) * 4, distance(RGB(0, 0, 0), s.colour))
            << s.name << " swatch's mean colour " << std::hex << mean;
    }

    if (!paletteScreen()) {
        EXPECT_EQ(0, seen.paletteSize) << "a true-colour screen has no shared palette";
        EXPECT_TRUE(seen.viewHasContext);
        EXPECT_GE(seen.screen.count(seen.view, kViewClear) * 10, area(seen.view) * 6)
            << "the view shows " << std::hex << seen.screen.at(seen.view.left + 2, seen.view.top + 2);
        return;
    }
    // The palette screen: the host's default palette, each swatch's
    // entry (slots from 125 in the order the gallery makes its colour
    // controls) exactly its colour.
    EXPECT_EQ(256, seen.paletteSize);
    ASSERT_EQ(256u, seen.entries.size());
    for (size_t i = 0; i < seen.swatches.size(); ++i) {
        const PALETTEENTRY &e = seen.entries[125 + i];
        EXPECT_EQ(seen.swatches[i].colour, RGB(e.peRed, e.peGreen, e.peBlue))
            << seen.swatches[i].name << " swatch's palette entry " << 125 + i;
    }
    // Wine offers no pixel format on this screen, RGBA or colour index: the
    // view has no context and shows no picture.
    EXPECT_FALSE(seen.viewHasContext);
}

}  // namespace
