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
#include "host/panels/panel_records.h"
#include "host/services/winmgr_sync.h"
#include "tests/support/host_test_util.h"
#include "tests/support/static_colours.h"
#include "tests/support/x_screen.h"
#include "wmgr/display/display.h"
#include "wmgr/display/text.h"
#include "wmgr/gadgets/gadget.h"
#include "wmgr/menu/menu.h"

namespace {

const char kTitle[] = "Gallery";
// The gallery clears its view to (0.12, 0.14, 0.2).
const COLORREF kViewClear = RGB(31, 36, 51);

bool paletteScreen() {
    host_window_manager_start();
    const DisplayInfo *info = ds_info();
    return info && info->bitsPerPixel > 0;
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
    RECT caption{};  // the panel's caption strip, 2F high across its top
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
    RECT client{};
    GetClientRect(panel, &client);
    POINT origin{0, 0};
    ClientToScreen(panel, &origin);
    seen.caption = RECT{origin.x, origin.y, origin.x + client.right, origin.y + 2 * ds_info()->fontHeight};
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

// The gallery run as a user runs it, what useGallery saw.
Seen seeGallery() {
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
    return seen;
}

TEST(ScreenCheck, GalleryShowsItsViewAndSwatchesOnTheScreen) {
    Seen seen = seeGallery();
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
        std::vector<COLORREF> shown;
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x)
                shown.push_back(seen.screen.at(x, y));
        EXPECT_EQ("", qvtest::showsThroughStatics(shown, s.colour)) << s.name << " swatch";
        EXPECT_EQ(0, black) << s.name << " swatch shows black";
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

// The caption's face colour (navy, a static colour on both screens) and
// the Hue swatch's blue (also static, so shown exactly) stay apart: on the
// palette screen the swatch paints through an entry of the shared palette
// that no interface colour shares, so its blue does not reach the caption.
TEST(ScreenCheck, TheCaptionKeepsItsColourWhileASwatchShowsAnother) {
    Seen seen = seeGallery();
    ASSERT_TRUE(seen.ok) << seen.error;
    const COLORREF navy = RGB(0, 0, 128);
    const Swatch &hue = seen.swatches.back();
    ASSERT_STREQ("Hue", hue.name);
    RECT inside = inset(hue.rect, 3);
    EXPECT_EQ(area(inside), seen.screen.count(inside, hue.colour))
        << "the Hue swatch shows " << std::hex << seen.screen.at(inside.left + 2, inside.top + 2);
    // "Gallery" in the face colour: some tens of pixels of ink.
    EXPECT_GE(seen.screen.count(seen.caption, navy), 40) << "the caption's face is not navy";
    EXPECT_EQ(0, seen.screen.count(seen.caption, hue.colour)) << "the caption shows the swatch's colour";
}

}  // namespace

namespace {

// A script's choice as a user makes it: the pop-up's menu is open while the
// button is held on the pop-up button (a press, not a click: the release
// ends the menu), follows the pointer, and gives the item under the
// pointer at the release.
const char kChoiceTitle[] = "Export";
const char kChoiceScript[] =
    "function main() {\n"
    "    d = dialog(\"Export\")\n"
    "    kinds = [: \"Depth\", \"Normals\", \"Special\" :]\n"
    "    kind = addchoice(d, \"Buffer\", kinds)\n"
    "    if showdialog(d) { print(\"chose \", value(kind), \" \", kinds[value(kind)]) }\n"
    "}\n";

// The rows of the open menu's items on the screen, from its window: items
// start PM_ITEM_LEFT and PM_ITEM_TOP in, and the frame takes
// PM_FRAME_WIDTH by PM_FRAME_HEIGHT.
std::vector<RECT> menuRows(HWND menu, int count) {
    RECT m = screenRect(menu);
    int itemHeight = (m.bottom - m.top - PM_FRAME_HEIGHT) / count;
    std::vector<RECT> rows;
    for (int i = 0; i < count; ++i) {
        LONG top = m.top + PM_ITEM_TOP + i * itemHeight;
        rows.push_back(
            RECT{m.left + PM_ITEM_LEFT, top, m.right - (PM_FRAME_WIDTH - PM_ITEM_LEFT), top + itemHeight});
    }
    return rows;
}

// An item's row as the screen shows it: a plain one is its text (ink of
// the menu's text colour, black) on the menu's face, a highlighted one its
// text in the face colour on black.  The ink is as wide as the text from
// the row's left (smoothing may add a few pixels), and nothing else in the
// row is drawn in it.
RECT inkBox(const qvtest::XScreen &screen, const RECT &r, bool black) {
    RECT box{r.right, r.bottom, r.left, r.top};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if ((screen.at(x, y) == RGB(0, 0, 0)) == black) {
                box.left = std::min(box.left, (LONG)x);
                box.top = std::min(box.top, (LONG)y);
                box.right = std::max(box.right, (LONG)x + 1);
                box.bottom = std::max(box.bottom, (LONG)y + 1);
            }
    return box;
}

// "" when the row shows the item so, else what it shows.
std::string itemShown(const qvtest::XScreen &screen, const RECT &row, const char *text, bool highlighted) {
    bool blackMostly = screen.count(row, RGB(0, 0, 0)) * 2 > area(row);
    RECT ink = inkBox(screen, row, !highlighted);
    int width = ds_text_width(text);
    if (blackMostly == highlighted && ink.left >= row.left && ink.left <= row.left + 2 &&
        ink.right >= row.left + width - 4 && ink.right <= row.left + width + 2 && ink.top > row.top &&
        ink.bottom <= row.bottom)
        return "";
    return std::string(blackMostly ? "black" : "not black") + " mostly, ink from " +
           std::to_string(ink.left) + ", " + std::to_string(ink.top) + " to " + std::to_string(ink.right) +
           ", " + std::to_string(ink.bottom) + " in the row from " + std::to_string(row.left) + ", " +
           std::to_string(row.top) + " to " + std::to_string(row.right) + ", " + std::to_string(row.bottom) +
           " for a text " + std::to_string(width) + " wide";
}

struct ChoiceSeen {
    std::string error;
    qvtest::XScreen before, open, onThird, closed;
    std::vector<RECT> rows;
    bool menuGone = false;
};

bool look(const char *stage, qvtest::XScreen &screen, std::string &error) {
    return qvtest::readXScreen(std::string("script-choice-") + stage + (paletteScreen() ? "-8bit" : "-24bit"),
                               screen, error);
}

void chooseThird(ChoiceSeen &seen) {
    if (!run(std::string("wait-window ") + kChoiceTitle + "\n", seen.error)) return;
    HWND panel = FindWindowA(nullptr, kChoiceTitle);
    int x = 0, y = 0;
    if (!controlPoint(panel, "Buffer", 1, x, y, seen.error) || !look("before", seen.before, seen.error) ||
        !run("press " + std::to_string(x) + " " + std::to_string(y) + "\n", seen.error))
        return;
    HWND menu = FindWindowA(PM_CLASS, nullptr);
    if (!menu || !IsWindowVisible(menu)) {
        seen.error = "the press on the pop-up button opened no menu";
        return;
    }
    seen.rows = menuRows(menu, 3);
    if (!look("open", seen.open, seen.error)) return;
    POINT third{(seen.rows[2].left + seen.rows[2].right) / 2, (seen.rows[2].top + seen.rows[2].bottom) / 2};
    ScreenToClient(panel, &third);
    if (!run("move " + std::to_string(third.x) + " " + std::to_string(third.y) + "\n", seen.error) ||
        !look("third", seen.onThird, seen.error) || !run("release\n", seen.error))
        return;
    seen.menuGone = !FindWindowA(PM_CLASS, nullptr);
    if (look("closed", seen.closed, seen.error)) run("click-control Ok\n", seen.error);
}

}  // namespace

TEST(ScreenCheck, AScriptsChoiceOpensOnAPressAndGivesTheItemReleasedOn) {
    std::string dir = "script_choice";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string script = dir + "\\choice.qvs";
    FILE *f = fopen(script.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    fputs(kChoiceScript, f);
    fclose(f);
    ChoiceSeen seen;
    std::thread user([&] {
        chooseThird(seen);
        // However it went, the button is up and the dialog closes, so that
        // the script ends.
        std::string ignored;
        if (!seen.error.empty()) run("release\n", ignored);
        for (int tries = 0; tries < 300 && !seen.error.empty(); ++tries) {
            if (HWND panel = FindWindowA(nullptr, kChoiceTitle)) {
                PostMessageA(panel, WM_CLOSE, 0, 0);
                return;
            }
            Sleep(100);
        }
    });
    CliRun r = run_cli({"script", script});
    user.join();
    ASSERT_EQ("", seen.error);
    EXPECT_EQ(CLI_OK, r.status) << r.out << r.err;
    EXPECT_NE(r.out.find("info: chose 2 Special\n"), std::string::npos) << r.out << r.err;

    ASSERT_EQ(3u, seen.rows.size());
    const char *items[] = {"Depth", "Normals", "Special"};
    for (int i = 1; i < 3; ++i) {
        EXPECT_NE("", itemShown(seen.before, seen.rows[i], items[i], false)) << "before the press";
        EXPECT_EQ("", itemShown(seen.open, seen.rows[i], items[i], false)) << items[i] << " in the open menu";
    }
    EXPECT_EQ("", itemShown(seen.onThird, seen.rows[2], items[2], true)) << "the item under the pointer";
    EXPECT_EQ("", itemShown(seen.onThird, seen.rows[1], items[1], false)) << "the item left";
    EXPECT_TRUE(seen.menuGone) << "the release closes the menu";
    EXPECT_NE("", itemShown(seen.closed, seen.rows[2], items[2], true)) << "the screen after the menu closed";
}
