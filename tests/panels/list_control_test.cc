// Item lists over a host scene, answered by the host's own item-info and
// image-list services: kinds 0 to 5, images, " (none) ", names cut to 65
// characters, choices made in the menu with real input, stores of
// identifiers the host does not enumerate, and a missing service.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "panels/list_control.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/real_input.h"
#include "wmgr/display/display.h"
#include "wmgr/menu/menu.h"
#include "wmgr/menu/menu_layout.h"

using namespace ptest;

namespace {

// Global because a lookup function gets no client data. SetUp turns it on again after the test
// that turns it off.
bool servicesAnswer = true;

void *QV_CALL sceneLookup(const char *name, int32_t) {
    if (!servicesAnswer) return nullptr;
    if (std::string(name) == QV_SERVICE_ITEM_INFO) return item_info_service();
    if (std::string(name) == QV_SERVICE_IMAGE_LIST) return image_list_service();
    return nullptr;
}

// 80 characters, well over the 65 an entry keeps, so the cut shows in the table.
const std::string kLongName(80, 'x');

// The services answer from the scene served here, so it must outlive their use: TearDown frees the
// panel first, then stops serving, and only after that does the fixture destroy the scene.
struct Lists : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    Scene scene;
    int changeCalls = 0;
    void SetUp() override {
        // Kinds interleaved in creation order, so that the walks must pick.
        scene_add_item(scene, ITEM_OBJECT, "Ball");
        scene_add_item(scene, ITEM_LIGHT, "Key Light");
        scene_add_item(scene, ITEM_OBJECT, kLongName);
        scene_add_item(scene, ITEM_CAMERA, "Camera");
        scene_add_item(scene, ITEM_NULL, "Pivot");
        scene_add_item(scene, ITEM_OBJECT, "Floor");
        scene_add_image(scene, "Sky", "sky.tga");
        scene_add_image(scene, "Wood", "wood.tga");
        scene_services_serve(&scene);
        servicesAnswer = true;
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Lists", this);
        ASSERT_NE(nullptr, p);
    }
    void TearDown() override {
        if (f) f->freePanel(p);
        scene_services_serve(nullptr);
    }
    // The descriptor's first word is the lookup function and its second the kind of list; the
    // control itself fills the third and fourth with its table of names and their count.
    Control *make(intptr_t kind, GlobalLookup lookup = sceneLookup) {
        ControlDesc d = desc(VAL_INT, (intptr_t)lookup);
        d.words[1] = kind;
        Control *c = f->makeControl(p, QV_LIST_CONTROL, &d, "Item");
        if (c) {
            ControlValue v{};
            // The plus sign turns the lambda into a plain function pointer, which can then be
            // stored as a word. Its `data` argument is the client data stored just below, so both
            // stores must be done before the first choice.
            v.a.word = (intptr_t) + [](Control *, void *data) { ++((Lists *)data)->changeCalls; };
            c->store(c, CT_ON_CHANGE, &v);
            v.a.word = (intptr_t)this;
            c->store(c, CT_CLIENT_DATA, &v);
        }
        return c;
    }
    // Reads the control's own table and not the menu's picture. The table has one slot more than
    // its count: with 4 names, table[4] must be null.
    static std::vector<std::string> names(Control *c) {
        ControlBody *b = controlBody(c);
        const char **table = (const char **)b->desc.words[2];
        std::vector<std::string> out;
        for (int32_t i = 0; i < b->desc.words[3]; ++i)
            out.push_back(table[i]);
        EXPECT_EQ(nullptr, table[b->desc.words[3]]) << "the table ends with null";
        return out;
    }
    // Gives 0 for (none), the host's identifier for an item, and for an image its position counted
    // from 1.
    static intptr_t value(Control *c) {
        ControlValue v{};
        c->fetch(c, CT_VALUE, &v);
        return v.a.word;
    }
    // The name must be in the scene, since the result of the search is used without a check.
    int id(const std::string &name) { return scene_find_item(scene, name)->id; }
    // Presses the list's button and releases on menu row `row`.
    void choose(Control *c, int row) {
        // The gadget, window and font height are read here, on the panel's own thread, before the
        // second thread starts sending input.
        WmGadget *g = field(c, 0);
        HWND h = handleOf(p);
        int fh = ds_info()->fontHeight;
        std::atomic<bool> done{false};
        // The mouse is played from a second thread because the panel's thread must keep handling
        // messages for the menu to appear while the button is still down.
        std::thread user([&] {
            moveTo(h, g->x + 10, g->y + g->height / 2);
            Sleep(50);
            qvtest::mouse_button(1, true);
            HWND menu = nullptr;
            // Waits at most 160 * 5 = 800 ms for the menu. The visibility check passes over a menu
            // window that exists but is hidden.
            for (int i = 0; i < 160 && !menu; ++i) {
                Sleep(5);
                HWND m = FindWindowA(PM_CLASS, nullptr);
                if (m && IsWindowVisible(m)) menu = m;
            }
            if (menu) {
                Sleep(50);
                RECT r;
                GetWindowRect(menu, &r);
                // Aims at the middle of the row: with a font height of 16, row 4 lies 4 * 16 + 8 =
                // 72 pixels below the first item's top.
                qvtest::mouse_move_screen(r.left + PM_ITEM_LEFT + 4, r.top + PM_ITEM_TOP + row * fh + fh / 2);
                Sleep(50);
            }
            // Released even when no menu appeared, so that a failed choice doesn't leave the
            // button down for the following tests.
            qvtest::mouse_button(1, false);
            Sleep(80);
            done = true;
        });
        while (!done)
            pump(p);
        user.join();
        pump(p);
    }
    std::vector<COLORREF> button(Control *c) { return pixels(handleOf(p), fieldRect(c, 0)); }
    // What the button shows after a full paint of the control's current
    // choice, which is what it must already show.
    std::vector<COLORREF> repainted(Control *c) {
        c->paint(c, DM_NORMAL);
        return button(c);
    }
};

// The list of all items goes kind by kind, objects, lights, cameras, then nulls, and keeps
// creation order only within a kind: "Floor" was made last but comes before "Key Light". An
// unknown kind such as 9 still makes a control, with only the first entry.
TEST_F(Lists, EntriesFollowTheEnumerationOfEachKind) {
    std::string cut(65, 'x');
    const struct {
        intptr_t kind;
        std::vector<std::string> names;
    } cases[] = {
        {0, {" (none) ", "Ball", cut, "Floor"}},
        {1, {" (none) ", "Key Light"}},
        {2, {" (none) ", "Camera"}},
        {3, {" (none) ", "Pivot"}},
        {LIST_IMAGES, {" (none) ", "Sky", "Wood"}},
        {LIST_ALL_ITEMS, {" (none) ", "Ball", cut, "Floor", "Key Light", "Camera", "Pivot"}},
        {9, {" (none) "}},
    };
    for (const auto &k : cases) {
        Control *c = make(k.kind);
        ASSERT_NE(nullptr, c) << k.kind;
        EXPECT_EQ(k.names, names(c)) << "kind " << k.kind;
        EXPECT_EQ(0, value(c));
        EXPECT_GE(field(c, 0)->width, 136);
    }
    servicesAnswer = false;
    // A lookup that finds no service still gives a usable control, unlike a null lookup function,
    // for which none is made.
    Control *none = make(0);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(std::vector<std::string>{" (none) "}, names(none)) << "a missing service: only (none)";
    ControlDesc d = desc(VAL_INT, 0);
    EXPECT_EQ(nullptr, f->makeControl(p, QV_LIST_CONTROL, &d, "x")) << "no lookup function";
}

// Row 0 is (none), so row n stands for the nth item: in the list of all items row 4 is "Key
// Light", after the three objects.
TEST_F(Lists, MenuChoicesGiveTheHostsIdentifiers) {
    Control *all = make(LIST_ALL_ITEMS);
    Control *images = make(LIST_IMAGES);
    ASSERT_TRUE(all && images);
    qvSetPanelInt(f, p, PT_TOP, 300);  // room for the whole menu above and below
    qvSetPanelInt(f, p, PT_MODE, 2);
    ASSERT_EQ(1, f->openPanel(p, PM_CANCEL));
    pump(p);
    // Taken before any choice, as the reference for the button showing (none), both for the change
    // just below and for the return to it later.
    std::vector<COLORREF> none = button(all);
    choose(all, 4);
    EXPECT_EQ(id("Key Light"), value(all));
    EXPECT_EQ(4, wm_popup_get_choice(field(all, 0)));
    std::vector<COLORREF> keyLight = button(all);
    EXPECT_NE(none, keyLight) << "the button no longer shows (none)";
    EXPECT_EQ(repainted(all), keyLight) << "the button shows the chosen entry";
    std::vector<COLORREF> noImage = button(images);
    choose(images, 2);
    EXPECT_EQ(2, value(images)) << "the second image";
    EXPECT_NE(noImage, button(images));
    EXPECT_EQ(repainted(images), button(images));
    choose(all, 0);
    EXPECT_EQ(0, value(all)) << "(none) gives null";
    EXPECT_EQ(none, button(all)) << "the button shows (none) again";
    // One call for each of the three choices so far; both lists count into the same fixture.
    EXPECT_EQ(3, changeCalls);
    // The host lost items since the list was made: a position past its last
    // item gives the last one.
    scene_delete_item(scene, id("Pivot"));
    scene_delete_item(scene, id("Camera"));
    // The menu still has its seven rows, but the scene is down to four items, so position 6 gives
    // the fourth, "Key Light".
    choose(all, 6);
    EXPECT_EQ(id("Key Light"), value(all));
}

// A store searches only the list's own kind. "Floor" is found at 3, after (none), "Ball" and the
// long name; the camera exists in the scene but is no object, so storing it changes nothing, just
// like an identifier no item has.
TEST_F(Lists, StoresFindTheIdentifiersPosition) {
    Control *objects = make(0);
    ASSERT_NE(nullptr, objects);
    ControlValue v{};
    v.a.word = id("Floor");
    objects->store(objects, CT_VALUE, &v);
    EXPECT_EQ(id("Floor"), value(objects));
    EXPECT_EQ(3, wm_popup_get_choice(field(objects, 0)));
    v.a.word = id("Camera");
    objects->store(objects, CT_VALUE, &v);
    EXPECT_EQ(id("Floor"), value(objects)) << "not among the objects: ignored";
    v.a.word = 9999;
    objects->store(objects, CT_VALUE, &v);
    EXPECT_EQ(id("Floor"), value(objects));
    v.a.word = 0;
    objects->store(objects, CT_VALUE, &v);
    EXPECT_EQ(0, value(objects));
    EXPECT_EQ(0, wm_popup_get_choice(field(objects, 0)));
    // Stores by the client move the choice without calling onChange; only choices made in the menu
    // are reported.
    EXPECT_EQ(0, changeCalls);
}

}  // namespace
