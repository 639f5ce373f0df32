// Fake panel services for the options panel's tests: a PanelFuncs whose
// panel and controls record every call, answer with the values the test
// sets, and can fail at a chosen step.  The user's part is a function run
// inside openPanel.
#ifndef QV_TESTS_SPECBUF_FAKE_PANELS_H
#define QV_TESTS_SPECBUF_FAKE_PANELS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/qv_panels.h"

namespace fake {

struct FakeControl {
    Control control{};
    std::string cls, caption;
    ControlDesc desc{};
    int32_t left = 0, top = 0, width = 0, span = 0;
    int32_t value = 0;
    std::string text;  // of a text control
    intptr_t onChange = 0, clientData = 0;
    std::vector<int32_t> paints;
};

struct Panels {
    bool newPanelFails = false;
    int failAtControl = 0;  // the Nth makeControl (from 1) gives null; 0: none
    int32_t openResult = 1;
    std::function<void()> whileOpen;  // the user, inside openPanel

    std::vector<std::string> calls;   // "newPanel CAPTION", "openPanel MODE", "freePanel", "freePanel null"
    std::vector<std::string> stores;  // "CAPTION TAG VALUE" in order; text values quoted
    std::vector<std::unique_ptr<FakeControl>> controls;
    void *clientData = nullptr;

    // Makes these panels current; the table the fake lookup hands out.
    void install();
    FakeControl *byCaption(const std::string &caption);
};

const PanelFuncs *panelFuncs();

}  // namespace fake

#endif
