// Keys under Wine with real keyboard input: the key table and the layout's
// characters delivered to the key callbacks, and keys mapped to commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/wm_test_support.h"
#include "wmgr/windows/commands.h"
#include "wmgr/windows/keys.h"

using namespace wmtest;

namespace {

// The mask keeps a negative code from printing as eight digits: 0x1001 gives "1001" and 'a' gives
// "61".
std::string hex(int32_t code) {
    char b[16];
    snprintf(b, sizeof b, "%x", (unsigned)(code & 0xFFFF));
    return b;
}

void QV_CALL on_down(WmWindow *, void *owner, int32_t key) { ((Log *)owner)->add("d" + hex(key)); }
void QV_CALL on_up(WmWindow *, void *owner, int32_t key) { ((Log *)owner)->add("u" + hex(key)); }

// One window per suite (closing a window costs Wine a wait).
class Keys : public ::testing::Test {
  protected:
    // The window is shared by the suite while the log belongs to one test, so SetUp has to connect
    // the two again each time.
    static WmWindow *win;
    Log log;
    static void SetUpTestSuite() {
        start_library();
        win = open_window(nullptr, 120, 120, 200, 100, "keys");
    }
    static void TearDownTestSuite() { wm_window_free(win); }
    void SetUp() override {
        // Without this the window would still point at the log of the previous test, which is
        // destroyed by now.
        win->owner = &log;
        // A key-down callback left over from another test would take the keys before any mapped
        // command could run.
        wm_window_set_key_fn(win, nullptr);
        wm_window_set_keyup_fn(win, nullptr);
        focus(wm_window_handle(win));
        log.clear();
    }
};

WmWindow *Keys::win;

TEST_F(Keys, TableHasItsRowsInOrder) {
    int rows = 0;
    // A row with virtual key 0 ends the table and is not counted.
    while (wm_key_table[rows].virtualKey != 0)
        rows++;
    EXPECT_EQ(rows, 46);
    EXPECT_EQ(wm_key_table[0].code, 0x1001);
    EXPECT_EQ(wm_key_table[12].virtualKey, VK_LEFT);
    EXPECT_EQ(wm_key_table[18].virtualKey, VK_NUMPAD0);
    EXPECT_EQ(wm_key_table[28].virtualKey, VK_MULTIPLY);
    EXPECT_EQ(wm_key_table[33].virtualKey, '0');
    EXPECT_EQ(wm_key_table[45].code, WM_KEY_ALT);
}

struct KeyCase {
    const char *what;
    std::vector<WORD> held;  // pressed before and released after the key
    WORD vk;
    const char *expect;  // what the key's own press and release deliver
};

class KeyInput : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInput, DeliversCodes) {
    const KeyCase &c = GetParam();
    wm_window_set_key_fn(win, on_down);
    wm_window_set_keyup_fn(win, on_up);
    for (WORD k : c.held)
        key_down(k);
    // The held keys send codes of their own. They are drained and cleared here, or Shift's "d1061"
    // would stand before the expected "d41 u41".
    pump();
    log.clear();
    if (c.vk >= VK_NUMPAD0 && c.vk <= VK_NUMPAD9) {
        // Num Lock on for this thread; Wine keeps the lock state of the X
        // server otherwise, which a tap through SendInput does not change.
        BYTE state[256];
        GetKeyboardState(state);
        // The low bit of a key-state byte is the toggle, and the OR leaves the pressed bit alone.
        // It must be set before the tap is pumped, so that keypad 7 yields the character 0x37
        // besides its code 0x1047.
        state[VK_NUMLOCK] |= 1;
        SetKeyboardState(state);
    }
    key_tap(c.vk);
    pump();
    // The log is copied before the held keys go up, since their releases are logged too.
    std::string got = log.joined();
    for (auto k = c.held.rbegin(); k != c.held.rend(); ++k)
        key_up(*k);
    pump();
    EXPECT_EQ(got, c.expect) << c.what;
}

// Where a key has both a code and a character, the code comes first, on press and on release
// alike: '5' gives 0x1035, then 0x35. A letter has no code, and its character follows the
// modifiers: 0x61 plain, 0x41 with Shift, 1 with Control.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyInput,
    ::testing::Values(KeyCase{"F1: its code only", {}, VK_F1, "d1001 u1001"},
                      KeyCase{"F12", {}, VK_F12, "d100c u100c"},
                      KeyCase{"a main-keyboard digit: code and character", {}, '5', "d1035 d35 u1035 u35"},
                      KeyCase{"keypad 7 with Num Lock on", {}, VK_NUMPAD7, "d1047 d37 u1047 u37"},
                      KeyCase{"keypad add", {}, VK_ADD, "d1055 d2b u1055 u2b"},
                      KeyCase{"a letter: its character only", {}, 'A', "d61 u61"},
                      KeyCase{"a shifted letter", {VK_SHIFT}, 'A', "d41 u41"},
                      KeyCase{"a control character", {VK_CONTROL}, 'A', "d1 u1"},
                      KeyCase{"arrows", {}, VK_LEFT, "d1010 u1010"},
                      KeyCase{"Delete", {}, VK_DELETE, "d1020 u1020"},
                      KeyCase{"Shift alone, on press and on release", {}, VK_SHIFT, "d1061 u1061"},
                      KeyCase{"Control alone", {}, VK_CONTROL, "d1062 u1062"}));

// Windows by default enters the menu when Alt is pressed and released alone, or on F10, and later
// keys would then go to the menu instead of the window.
TEST_F(Keys, AltAloneDoesNotEnterTheSystemMenu) {
    wm_window_set_key_fn(win, on_down);
    wm_window_set_keyup_fn(win, on_up);
    key_tap(VK_MENU);
    pump();
    EXPECT_EQ(log.joined(), "d1060 u1060");
    GUITHREADINFO gui = {};
    // GetGUIThreadInfo fails unless the size is filled in first.
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetCurrentThreadId(), &gui);
    EXPECT_EQ(gui.flags & GUI_INMENUMODE, 0u);
    key_tap(VK_F10);
    pump();
    GetGUIThreadInfo(GetCurrentThreadId(), &gui);
    EXPECT_EQ(gui.flags & GUI_INMENUMODE, 0u) << "nor does F10";
}

// run_cmd ignores its first argument, so the ids collect in this global, which the test clears
// before each batch.
std::string ran;
void QV_CALL run_cmd(void *, int32_t id) { ran += std::to_string(id) + " "; }

TEST_F(Keys, KeysWithoutACallbackRunMappedCommands) {
    static WmCommand cmds[] = {{7, 0, run_cmd, nullptr}, {8, 0, run_cmd, nullptr}, {0, 0, nullptr, nullptr}};
    // The map is pairs of key code and command id. F2 runs 7 and 'q' runs 8; the id 0 beside
    // 0x1001 stops the search, so the 'z' pair after it is not reached.
    static const uint16_t map[] = {0x1002, 7, 'q', 8, 0x1001, 0, 'z', 8, 0, 0};
    WmCommands *table = wm_commands_new(nullptr);
    wm_commands_add(table, cmds);
    wm_window_set_commands(win, map, table);
    ran.clear();
    key_tap(VK_F2);
    key_tap('Q');
    key_tap(VK_F1);
    key_tap('Z');
    pump();
    EXPECT_EQ(ran, "7 8 ") << "F1 ends the map, so neither it nor z runs anything";

    wm_window_set_key_fn(win, on_down);
    ran.clear();
    key_tap(VK_F2);
    pump();
    EXPECT_EQ(ran, "") << "a key-down callback takes the keys instead";
    EXPECT_EQ(log.joined(), "d1002");
    // The window outlives this test, so it must drop the table before the table is freed.
    wm_window_set_commands(win, nullptr, nullptr);
    wm_commands_free(table);
}

}  // namespace
