// Choices and pop-ups under real mouse input: the geometry of rows,
// columns and pop-up buttons, presses on the buttons of a row and a
// column, pop-up menus chosen by press, drag and release or closed without
// a choice, ghosted controls, stores that select, and pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "panels/choice_controls.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"
#include "tests/support/real_input.h"
#include "wmgr/display/display.h"
#include "wmgr/display/glyph.h"
#include "wmgr/display/text.h"
#include "wmgr/menu/menu_layout.h"

using namespace ptest;

namespace {

// Each list ends with a null pointer, where widest() and the picture test's loop stop. Values are
// indices from 0, so in kBuffers a value of 3 means " Geometry " and 4 means "Depth".
const char *kBuffers[] = {"Special", "Shading", "Shadow", " Geometry ", "Depth", nullptr};
const char *kThree[] = {"One", "Three", "Five", nullptr};
const char *kOne[] = {"Only", nullptr};
const char *kNone[] = {nullptr};

// Gives each test a panel of its own. The tests make their controls first and open the panel
// afterwards; press(), pixels() and menuDrag() work on its window, so they come after
// openModeless(). The layout test reads attributes and rectangles only and never opens the panel.
struct Choices : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Choices", nullptr);
        ASSERT_NE(nullptr, p);
    }
    void TearDown() override {
        // googletest runs this even after an assertion in SetUp has failed, so f may still be
        // null.
        if (f) f->freePanel(p);
    }
    Control *make(const char *cls, const char **items, intptr_t style, const char *caption = "Pick") {
        ControlDesc d = desc(VAL_CHOICE, (intptr_t)items);
        // The item list goes in with desc(); the second word picks a row, a column or a pop-up.
        // The tests pass 0 here for QV_POPUP_CONTROL.
        d.words[1] = style;
        return f->makeControl(p, cls, &d, caption);
    }
    void openModeless() {
        // Low enough on the screen for a menu to open whole above the press.
        int32_t width = 420, top = 160;
        f->setPanelAttr(p, PT_WIDTH, (intptr_t)&width);
        f->setPanelAttr(p, PT_TOP, (intptr_t)&top);
        // Qualified because this member hides the helper of the same name; without the prefix the
        // call would not find the two-argument function.
        ptest::openModeless(f, p);
    }
    void press(Control *c, int i, int button = 1) { pressField(p, c, i, button); }
    std::vector<COLORREF> pixels(const RECT &r) { return ptest::pixels(handleOf(p), r); }
    // Runs `script` on a thread of its own while this thread pumps the
    // panel (and so runs the menus its presses open).
    void whilePumping(const std::function<void()> &script) {
        // Atomic because the script's thread sets it while this thread polls it.
        std::atomic<bool> done(false);
        std::thread user([&] {
            script();
            done = true;
        });
        // Windows hands a window's messages to the thread that made it, so the pumping has to stay
        // here while the other thread plays the user.
        while (!done)
            pump(p);
        user.join();
        // Handles whatever was still queued when the script finished, so that callbacks and
        // redraws are done before the caller checks them.
        pump(p);
    }
    // Presses on the pop-up field, then (menu open) moves to `row` of the
    // menu, or outside it with row -1, and releases there.  Returns the
    // item row that lay under the press point when the menu opened, -1
    // when no menu opened.
    int menuDrag(Control *c, int row) {
        RECT r = fieldRect(c, 0);
        POINT at = qvtest::client_to_screen(handleOf(p), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PmMenu *menu = ((WmPopupData *)field(c, 0)->data)->menu;
        // Written on the script's thread and read after whilePumping() has joined it, so it needs
        // no lock.
        int under = -1;
        whilePumping([&] {
            qvtest::mouse_move_screen(at.x, at.y);
            qvtest::mouse_button(1, true);
            HWND m = nullptr;
            // Polls for up to 150 times 10 ms, 1.5 seconds. A ghosted control uses up the whole
            // wait, leaves m null and so makes the result -1.
            for (int i = 0; i < 150 && !(m = FindWindowA(PM_CLASS, nullptr)); ++i)
                Sleep(10);
            if (m) {
                Sleep(80);
                RECT mr;
                GetWindowRect(m, &mr);
                int ih = menu->itemHeight, first = menu->first;
                // Turns the press point into an item row, counted from the first row shown. With
                // rows 18 pixels high, first 0 and a press 40 pixels below the top of the first
                // row, 40 / 18 gives row 2. A height of 0 gives -1 instead of a division by zero.
                under = ih > 0 ? first + (at.y - mr.top - PM_ITEM_TOP) / ih : -1;
                // Aims at the middle of the wanted row: for row 3 with first 0 and 18-pixel rows
                // that is 3 * 18 + 9 = 63 pixels below the top of the first row. Otherwise the
                // pointer goes 40 pixels past the menu's right edge, where a release chooses
                // nothing.
                if (row >= 0)
                    qvtest::mouse_move_screen(mr.left + PM_ITEM_LEFT + 4,
                                              mr.top + PM_ITEM_TOP + (row - first) * ih + ih / 2);
                else
                    qvtest::mouse_move_screen(mr.right + 40, mr.top + 10);
                Sleep(80);
            }
            // Released even when no menu came up, or the button would stay down for the next
            // press.
            qvtest::mouse_button(1, false);
            // Waits up to 2 seconds for the menu to go. FindWindowA finds hidden windows too, so a
            // menu that is merely hidden also counts as closed.
            for (int i = 0;
                 i < 200 && FindWindowA(PM_CLASS, nullptr) && IsWindowVisible(FindWindowA(PM_CLASS, nullptr));
                 ++i)
                Sleep(10);
        });
        return under;
    }
};

// Shared by all tests in this file, so each one that counts calls clears it first. record()
// fetches the value inside the callback, and an entry is therefore what a client would read at
// that moment.
std::vector<int32_t> changes;
void QV_CALL record(Control *c, void *) { changes.push_back(intValue(c)); }
void watch(Control *c) { setAttrOf(c, CT_ON_CHANGE, (intptr_t)record); }

// The width in pixels of the widest item, or 0 for an empty list.
int32_t widest(const char **items) {
    int32_t w = 0;
    for (; *items; ++items)
        if (ds_text_width(*items) > w) w = ds_text_width(*items);
    return w;
}

TEST_F(Choices, RowsColumnsAndPopupsAreLaidOutFromTheirWidestItem) {
    int32_t fh = ds_info()->fontHeight, ih = fh + 2;
    int gw3 = 0, gh = 0;
    ds_glyph_size(DS_GLYPH_UP_DOWN, &gw3, &gh);
    int32_t capW = ds_text_width("Pick"), m = widest(kBuffers);
    // Neighbouring buttons share a one-pixel edge, so the step is one less than the size. With m =
    // 60 a row's buttons are 70 wide and start 69 apart; the width still counts five full 70s. A
    // column of 15-pixel buttons steps by 14 and is 5 * 15 + 16 = 91 high.
    const struct {
        const char *cls;
        intptr_t style;
        int fields;
        int32_t iw, dx, dy, width, height;
    } cases[] = {
        {QV_CHOICE_CONTROL, CHOICE_ROW, 5, m + 10, m + 9, 0, capW + 16 + 5 * (m + 10), fh + 18},
        {QV_CHOICE_CONTROL, CHOICE_COLUMN, 5, m + 10, 0, ih - 1, capW + 16 + m + 10, 5 * ih + 16},
        {QV_CHOICE_CONTROL, CHOICE_POPUP, 1, m + 10 + 14, 0, 0, capW + 16 + m + 24, fh + 18},
        {QV_POPUP_CONTROL, 0, 1, m + 24 + gw3, 0, 0, capW + 16 + m + 24 + gw3, fh + 18},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.cls) + " style " + std::to_string(k.style));
        Control *c = make(k.cls, kBuffers, k.style);
        ASSERT_NE(nullptr, c);
        // The controls share one panel, so the expected rows are measured from each control's own
        // top.
        int32_t top = (int32_t)attrOf(c, CT_TOP);
        ASSERT_EQ(k.fields, controlBody(c)->fieldCount);
        for (int i = 0; i < k.fields; ++i) {
            RECT r = fieldRect(c, i);
            EXPECT_EQ(capW + 16 + i * k.dx, r.left) << "field " << i;
            EXPECT_EQ(top + 8 + i * k.dy, r.top) << "field " << i;
            EXPECT_EQ(k.iw, r.right - r.left);
            EXPECT_EQ(ih, r.bottom - r.top);
        }
        EXPECT_EQ(k.width, attrOf(c, CT_WIDTH));
        EXPECT_EQ(k.height, attrOf(c, CT_HEIGHT));
        // The span ends 10 pixels short of the first field, which starts at capW + 16.
        EXPECT_EQ(capW + 16 - 10, attrOf(c, CT_LABEL_SPAN)) << "the common rule";
        EXPECT_EQ(0, intValue(c));
        EXPECT_EQ(nullptr, controlBody(c)->focusField);
    }
    // An empty list makes no row or column; a pop-up of it is made.
    EXPECT_EQ(nullptr, make(QV_CHOICE_CONTROL, kNone, CHOICE_ROW));
    EXPECT_EQ(nullptr, make(QV_CHOICE_CONTROL, kNone, CHOICE_COLUMN));
    EXPECT_NE(nullptr, make(QV_CHOICE_CONTROL, kNone, CHOICE_POPUP));
    EXPECT_NE(nullptr, make(QV_POPUP_CONTROL, kNone, 0));
    // A single button is made too.
    Control *one = make(QV_CHOICE_CONTROL, kOne, CHOICE_ROW);
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(1, controlBody(one)->fieldCount);
}

TEST_F(Choices, PressingAButtonOfARowOrColumnSelectsItAndCallsTheClient) {
    Control *row = make(QV_CHOICE_CONTROL, kThree, CHOICE_ROW, "Row");
    Control *column = make(QV_CHOICE_CONTROL, kThree, CHOICE_COLUMN, "Column");
    ASSERT_TRUE(row && column);
    watch(row);
    watch(column);
    openModeless();
    for (Control *c : {row, column}) {
        SCOPED_TRACE(c == row ? "row" : "column");
        changes.clear();
        // Taken while the value is still 0: the first button looks chosen and the second does not.
        std::vector<COLORREF> second = pixels(fieldRect(c, 1)), first = pixels(fieldRect(c, 0));
        press(c, 1, 3);  // the right mouse button presses as well
        EXPECT_EQ(std::vector<int32_t>{1}, changes);
        EXPECT_NE(second, pixels(fieldRect(c, 1))) << "drawn chosen";
        EXPECT_NE(first, pixels(fieldRect(c, 0))) << "drawn not chosen";
        press(c, 1);
        EXPECT_EQ((std::vector<int32_t>{1, 1}), changes) << "again: the client is called, nothing changes";
        press(c, 2, 2);
        press(c, 0);
        EXPECT_EQ((std::vector<int32_t>{1, 1, 2, 0}), changes);
        EXPECT_EQ(first, pixels(fieldRect(c, 0))) << "the first looks chosen again";
    }
}

TEST_F(Choices, GhostedChoicesAndPopupsIgnorePresses) {
    Control *row = make(QV_CHOICE_CONTROL, kThree, CHOICE_ROW, "Row");
    Control *popup = make(QV_POPUP_CONTROL, kThree, 0, "Popup");
    Control *folded = make(QV_CHOICE_CONTROL, kThree, CHOICE_POPUP, "Folded");
    ASSERT_TRUE(row && popup && folded);
    openModeless();
    for (Control *c : {row, popup, folded}) {
        watch(c);
        c->paint(c, DM_GHOST);
    }
    changes.clear();
    press(row, 2);
    // The drag still presses, waits and releases; -1 says that no menu window appeared in that
    // time.
    EXPECT_EQ(-1, menuDrag(popup, 2)) << "no menu opens";
    EXPECT_EQ(-1, menuDrag(folded, 2)) << "no menu opens";
    EXPECT_TRUE(changes.empty());
    for (Control *c : {row, popup, folded})
        EXPECT_EQ(0, intValue(c));
}

TEST_F(Choices, PopupMenusChooseOnReleaseAndCloseWithoutAChoice) {
    Control *popup = make(QV_POPUP_CONTROL, kBuffers, 0, "Popup");
    Control *folded = make(QV_CHOICE_CONTROL, kBuffers, CHOICE_POPUP, "Folded");
    ASSERT_TRUE(popup && folded);
    watch(popup);
    watch(folded);
    openModeless();
    for (Control *c : {popup, folded}) {
        SCOPED_TRACE(c == popup ? "PopupControl" : "ChoiceControl style 2");
        changes.clear();
        std::vector<COLORREF> first = pixels(fieldRect(c, 0));
        EXPECT_EQ(0, menuDrag(c, 3)) << "opened with the current item under the press";
        EXPECT_EQ(std::vector<int32_t>{3}, changes) << "the client reads the chosen index";
        EXPECT_EQ(3, intValue(c));
        // The choice is held by the pop-up field as well as by the control's value, and the two
        // must agree.
        EXPECT_EQ(3, wm_popup_get_choice(field(c, 0)));
        EXPECT_NE(first, pixels(fieldRect(c, 0))) << "shows the chosen item";
        EXPECT_EQ(3, menuDrag(c, -1)) << "opens on the current choice";
        EXPECT_EQ(std::vector<int32_t>{3}, changes) << "closed without a choice: no call";
        EXPECT_EQ(3, intValue(c));
        EXPECT_EQ(3, menuDrag(c, 3)) << "releasing on the current item";
        EXPECT_EQ((std::vector<int32_t>{3, 3}), changes);
        c->paint(c, DM_NORMAL);
        // Back to the first item: the button looks as it did.
        menuDrag(c, 0);
        EXPECT_EQ(0, intValue(c));
        EXPECT_EQ(first, pixels(fieldRect(c, 0)));
    }
}

TEST_F(Choices, StoresSelectWithoutCallingTheClient) {
    Control *row = make(QV_CHOICE_CONTROL, kThree, CHOICE_ROW, "Row");
    Control *popup = make(QV_POPUP_CONTROL, kBuffers, 0, "Popup");
    Control *folded = make(QV_CHOICE_CONTROL, kBuffers, CHOICE_POPUP, "Folded");
    ASSERT_TRUE(row && popup && folded);
    for (Control *c : {row, popup, folded})
        watch(c);
    openModeless();
    changes.clear();
    // The third button while not chosen, used again below as the look it must return to when the
    // index is out of range.
    std::vector<COLORREF> third = pixels(fieldRect(row, 2));
    storeInt(row, 2);
    EXPECT_EQ(2, intValue(row));
    EXPECT_NE(third, pixels(fieldRect(row, 2))) << "the third button is drawn chosen";
    for (Control *c : {popup, folded}) {
        std::vector<COLORREF> before = pixels(fieldRect(c, 0));
        storeInt(c, 2);
        EXPECT_EQ(2, intValue(c));
        EXPECT_EQ(2, wm_popup_get_choice(field(c, 0)));
        EXPECT_NE(before, pixels(fieldRect(c, 0))) << "shows the stored item";
        EXPECT_EQ(2, menuDrag(c, -1)) << "the menu opens at the third entry";
    }
    // Covers the stores and also the two menus closed without a choice.
    EXPECT_TRUE(changes.empty());
    // Past the end: no button is chosen, no pop-up button is drawn.
    storeInt(row, 7);
    EXPECT_EQ(7, intValue(row)) << "no range check";
    EXPECT_EQ(third, pixels(fieldRect(row, 2)));
    // The pop-up shows item 2 here. Storing 9, past the last index 4, changes the value but leaves
    // this picture standing.
    std::vector<COLORREF> shown = pixels(fieldRect(popup, 0));
    storeInt(popup, 9);
    EXPECT_EQ(9, intValue(popup));
    EXPECT_EQ(shown, pixels(fieldRect(popup, 0)))
        << "nothing drawn over the button for an index past the end";
}

TEST_F(Choices, PictureOfRowsColumnsAndPopups) {
    Control *row = make(QV_CHOICE_CONTROL, kBuffers, CHOICE_ROW, "Buffer ");
    Control *column = make(QV_CHOICE_CONTROL, kThree, CHOICE_COLUMN, "Column");
    Control *folded = make(QV_CHOICE_CONTROL, kThree, CHOICE_POPUP, "Folded");
    Control *popup = make(QV_POPUP_CONTROL, kBuffers, 0, "Destination");
    Control *ghost = make(QV_POPUP_CONTROL, kBuffers, 0, "Ghosted");
    ASSERT_TRUE(row && column && folded && popup && ghost);
    storeInt(row, 1);
    storeInt(column, 2);
    storeInt(popup, 4);
    // The values are stored before the window opens, the ghost is painted after it.
    openModeless();
    ghost->paint(ghost, DM_GHOST);
    pump(p);
    Picture pic = shootPanel(p, "controls-choices");
    ASSERT_GT(pic.width, 0);
    COLORREF bg = pic.background(p);
    for (Control *c : {row, column, folded, popup, ghost})
        EXPECT_EQ("", textShown(pic, captionCell(c), controlBody(c)->caption, bg)) << controlBody(c)->caption;
    EXPECT_NE(inkColour(pic, captionCell(popup), bg), inkColour(pic, captionCell(ghost), bg))
        << "the ghosted caption's colour";
    // Each button of a row and a column shows its item centred; the chosen
    // one is pushed in: its bevel differs from its unchosen neighbours'.
    auto bevelOf = [&](Control *c, int i) {
        // Samples the left bevel, two pixels in and halfway down, clear of the centred caption.
        RECT r = fieldRect(c, i);
        return pic.at(r.left + 2, (r.top + r.bottom) / 2);
    };
    const struct {
        Control *c;
        const char **items;
        int chosen;
    } rows[] = {{row, kBuffers, 1}, {column, kThree, 2}};
    for (const auto &k : rows) {
        for (int i = 0; k.items[i]; ++i) {
            RECT r = fieldRect(k.c, i);
            // A point of bare face to compare the text with: a button is its widest item plus 10,
            // which leaves 5 pixels on either side, and this lies 4 in.
            POINT face{r.left + 4, (r.top + r.bottom) / 2};
            EXPECT_EQ("", textOnFace(pic, grown(r, -4), k.items[i], face, CENTRED)) << k.items[i];
        }
        // Picks an unchosen button other than the first: 2 for the row, where 1 is chosen, and 1
        // for the column, where 2 is. Button 0 is chosen in neither and serves as the second
        // raised one.
        int other = k.chosen == 1 ? 2 : 1;
        EXPECT_NE(bevelOf(k.c, other), bevelOf(k.c, k.chosen)) << "the chosen button is pushed in";
        EXPECT_EQ(bevelOf(k.c, other), bevelOf(k.c, 0)) << "the others are raised";
    }
    // The pop-up buttons: the current item and the arrows at the right.
    EXPECT_EQ("", popupShows(pic, folded, "One"));
    // Index 4 was stored in this one; the folded and the ghosted control still stand at 0, their
    // first items.
    EXPECT_EQ("", popupShows(pic, popup, "Depth"));
    EXPECT_EQ("", popupShows(pic, ghost, "Special"));
    // The folded choice draws its own up and down triangles over the
    // pop-up's arrows, 6 pixels apart.
    RECT f = fieldRect(folded, 0);
    LONG mid = (f.top + f.bottom) / 2;
    POINT face{f.left + 5, mid};
    // The two strips are 4 pixels high and start at mid - 4 and mid + 2, 6 apart. A strip without
    // ink would come back with left equal to right.
    RECT up = inkOnFace(pic, RECT{f.right - 12, mid - 4, f.right - 5, mid}, face);
    RECT down = inkOnFace(pic, RECT{f.right - 12, mid + 2, f.right - 5, mid + 6}, face);
    EXPECT_NE(up.left, up.right) << "the up triangle";
    EXPECT_NE(down.left, down.right) << "the down triangle";
}

}  // namespace
