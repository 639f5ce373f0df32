// The example gallery.p, run as a host runs a plug-in against the panel
// services of this process: from every edit field of its panel a user
// presses Tab, Shift+Tab and Enter, and the keyboard focus lands on an
// edit field: Tab and Enter on the next one, Shift+Tab on the previous one
// of the same control or the first one of the closest earlier control
// with edit fields, past the info cells and the controls without fields.
// Only at the ends of the order, and after Enter in the file field (Tab
// keeps the focus there), does the panel window keep it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/model/scene.h"
#include "host/services/scene_services.h"
#include "sdk/qv_host_services.h"
#include "sdk/qv_module.h"
#include "tests/support/panel_test_support.h"
#include "wmgr/windows/window.h"

using namespace ptest;

namespace {

std::vector<std::string> galleryMessages;
void QV_CALL keepInfo(const char *a, const char *) { galleryMessages.push_back(a); }
InfoMessages galleryInfo = {keepInfo, keepInfo, keepInfo};

void *QV_CALL galleryLookup(const char *name, int32_t mode) {
    if (std::strcmp(name, QV_SERVICE_INFO_MESSAGES) == 0) return &galleryInfo;
    if (std::strcmp(name, QV_SERVICE_PANELS) == 0) return (void *)activate();
    if (std::strcmp(name, QV_SERVICE_ITEM_INFO) == 0) return item_info_service();
    if (std::strcmp(name, QV_SERVICE_IMAGE_LIST) == 0) return image_list_service();
    return hostLookup(name, mode);
}

struct EditField {
    Control *control;
    int index;
    HWND hwnd;
};

// The edit fields of the panel in the order of its controls and fields.
std::vector<EditField> editFields(Panel *p) {
    std::vector<EditField> edits;
    for (Control *c = p->firstControl; c; c = controlBody(c)->next) {
        ControlBody *b = controlBody(c);
        for (int i = 0; i < b->fieldCount; ++i)
            if (b->fields[i] && b->fields[i]->kind == WM_GADGET_EDIT)
                edits.push_back({c, i, b->fields[i]->hwnd});
    }
    return edits;
}

HWND focusOf(HWND window) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) ? gui.hwndFocus : nullptr;
}

// The focus of the window's thread once it is `expected`, or what it is
// after a second at the most: the focus the key left, not a passing one.
HWND settledFocus(HWND window, HWND expected) {
    HWND now = focusOf(window);
    for (int i = 0; i < 100 && now != expected; ++i) {
        Sleep(10);
        now = focusOf(window);
    }
    return now;
}

std::string nameOf(const std::vector<EditField> &edits, HWND panel, HWND h) {
    if (h == panel) return "the panel window";
    for (const EditField &e : edits)
        if (e.hwnd == h)
            return std::string(controlBody(e.control)->caption) + " field " + std::to_string(e.index);
    return h ? "another window" : "no window";
}

TEST(Gallery, EveryTabShiftTabAndEnterLandsOnTheNextEditField) {
    HMODULE module = LoadLibraryA("examples\\gallery.p");
    ASSERT_NE(nullptr, module);
    const ModuleHeader *gallery = (const ModuleHeader *)GetProcAddress(module, "_mod_descrip");
    ASSERT_NE(nullptr, gallery);
    Scene scene;
    scene_add_item(scene, ITEM_OBJECT, "Ball");
    scene_add_image(scene, "Sky", "sky.tga");
    scene_services_serve(&scene);
    galleryMessages.clear();
    std::vector<std::string> wrong;
    size_t walks = 0;
    {
        User user("Gallery", [&](HWND h) {
            Panel *p = (Panel *)wm_window_from_handle(h)->owner;
            // The display tells the window of its activation after the
            // fact; let that come in before the first walk.
            Sleep(200);
            settle(h);
            std::vector<EditField> edits = editFields(p);
            const struct {
                const char *name;
                WORD modifier, key;
                int step;  // forward or back
            } keys[] = {
                {"Tab", 0, VK_TAB, 1}, {"Shift+Tab", VK_SHIFT, VK_TAB, -1}, {"Enter", 0, VK_RETURN, 1}};
            for (size_t k = 0; k < edits.size(); ++k) {
                bool fileField = std::strcmp(controlBody(edits[k].control)->kindName, QV_FILE_CONTROL) == 0;
                for (const auto &key : keys) {
                    RECT r;
                    GetWindowRect(edits[k].hwnd, &r);
                    // Clicks alternate between two points of the field, so
                    // that two in a row are never taken for a double click.
                    POINT c = {r.left + (r.right - r.left) * (1 + (int)(walks % 2)) / 3,
                               (r.top + r.bottom) / 2};
                    ScreenToClient(h, &c);
                    click(h, c.x, c.y);
                    settle(h);
                    if (key.modifier)
                        keyCombo(key.modifier, key.key);
                    else
                        keyTap(key.key);
                    settle(h);
                    HWND expected = h;
                    if (key.step > 0 && k + 1 < edits.size()) expected = edits[k + 1].hwnd;
                    if (key.step < 0 && k > 0)
                        expected = edits[k - 1].control == edits[k].control
                                       ? edits[k - 1].hwnd
                                       : controlBody(edits[k - 1].control)->focusField->hwnd;
                    if (fileField) expected = key.key == VK_TAB ? edits[k].hwnd : h;  // Tab keeps it there
                    HWND landed = settledFocus(h, expected);
                    ++walks;
                    if (landed != expected)
                        wrong.push_back(std::string(key.name) + " from " + nameOf(edits, h, edits[k].hwnd) +
                                        ": " + nameOf(edits, h, landed) + ", expected " +
                                        nameOf(edits, h, expected));
                }
            }
            POINT cancel;
            int32_t x, y, w, hh;
            wm_gadget_get_rect(p->cancelButton, &x, &y, &w, &hh);
            cancel = {x + w / 2, y + hh / 2};
            click(h, cancel.x, cancel.y);
            settle(h);
        });
        EXPECT_EQ(ACT_OK, gallery->serverTable[0].activationEntry(1, galleryLookup, nullptr));
    }
    scene_services_serve(nullptr);
    EXPECT_GE(walks, 3u * 20) << "every edit field of the gallery walked from";
    EXPECT_EQ(std::vector<std::string>{}, wrong);
    EXPECT_NE(galleryMessages.end(),
              std::find(galleryMessages.begin(), galleryMessages.end(), "Gallery: cancelled"));
}

}  // namespace
