// The options panel against fake panel services: the controls it makes and
// how it lays them out, the values it shows, what Ok and Cancel keep, the
// destination's ghosting of the file field, and the failure exits.  The
// real panel under real input is tested through qvhost options
// (tests/host/app/win_options_test.cc).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "specbuf/activation.h"
#include "specbuf/instance.h"
#include "specbuf/options_panel.h"
#include "tests/specbuf/fake_host.h"
#include "tests/specbuf/fake_panels.h"

namespace {

using Names = std::vector<std::string>;

// Runs the options panel from activation to freePanel against fake services and compares the
// calls, the layout, the stored values and the edited instance. Each activation builds the
// controls, shows the instance in them, opens the panel and, on Ok, reads them back. A test plays
// the user through whileOpen, which runs while the panel is open. The fakes keep their controls
// after freePanel, so the tests can still inspect them and call the panel's helpers on them. The
// instance points at the fixture's name buffer, so edits to the file name appear there.
struct Options : ::testing::Test {
    fake::Panels panels;
    fake::Host host;
    char name[SB_NAME_BUFFER] = "Spec000.tga";
    SpecialBufferInstance inst{BUF_SHADING, SB_DEST_FILE, 0, SB_FORMAT_TARGA, name};
    void SetUp() override {
        panels.install();
        host.offerPanels = true;
        host.install();
    }
    int32_t activate() { return specbuf::activateOptions(1, fake::lookup, &inst); }
    fake::FakeControl *buffer() { return panels.byCaption("Buffer "); }
    fake::FakeControl *destination() { return panels.byCaption("Destination"); }
    fake::FakeControl *invert() { return panels.byCaption("Invert"); }
    fake::FakeControl *file() { return panels.byCaption("Save File"); }
};

TEST_F(Options, MakesFourControlsAndLaysThemOut) {
    ASSERT_EQ(ACT_OK, activate());
    // One exact list, so the creation order is fixed as well; tests that fail the Nth control
    // depend on it.
    EXPECT_EQ(
        (Names{"newPanel Special Buffer Control", "makeControl ChoiceControl", "makeControl PopupControl",
               "makeControl BoolControl", "makeControl FileControl", "openPanel 3", "freePanel"}),
        panels.calls);
    EXPECT_EQ(fake::panelFuncs(), panels.clientData) << "the panel services are the client data";
    ASSERT_TRUE(buffer() && destination() && invert() && file());
    // Descriptors: one record, only the words a class reads set.
    EXPECT_EQ(VAL_CHOICE, buffer()->desc.kind);
    // The item list has no length and ends at a null pointer, which is why the entry after the
    // last is checked too.
    const char *const *items = (const char *const *)buffer()->desc.words[0];
    EXPECT_STREQ("Special", items[0]);
    EXPECT_STREQ(" Geometry ", items[3]);
    EXPECT_STREQ("Depth", items[4]);
    EXPECT_EQ(nullptr, items[5]);
    EXPECT_EQ(0, buffer()->desc.words[1]) << "buttons in a row";
    items = (const char *const *)destination()->desc.words[0];
    EXPECT_STREQ("Image File", items[0]);
    EXPECT_STREQ("Rendered Alpha ", items[1]);
    EXPECT_STREQ("Rendered RGB ", items[2]);
    EXPECT_EQ(nullptr, items[3]);
    EXPECT_EQ(2, destination()->desc.words[1]);
    EXPECT_EQ(VAL_FLAG, invert()->desc.kind);
    EXPECT_EQ(destination()->desc.words[0], invert()->desc.words[0]) << "left from the call before";
    EXPECT_EQ(VAL_TEXT, file()->desc.kind);
    EXPECT_EQ(30, file()->desc.words[0]);
    // The choice's buttons start under the pop-up's button: left = span of
    // the pop-up - span of the choice (twice, from 0 the first time).
    EXPECT_EQ(90 - 64 + 90 - 64, buffer()->left);
    EXPECT_EQ(40, buffer()->top);
    // The box sits right of the pop-up on its row.
    EXPECT_EQ(destination()->left + destination()->width, invert()->left);
    EXPECT_EQ(destination()->top, invert()->top);
}

// Activates once for each buffer code and checks which button it shows; the unknown code 7 falls
// back to button 0.
TEST_F(Options, ShowsTheInstanceAndSetsTheDestinationCallback) {
    const struct {
        int32_t buffer, index;
    } cases[] = {{BUF_SPECIAL, 0},  {BUF_SHADING, 1}, {BUF_SHADOW, 2},
                 {BUF_GEOMETRY, 3}, {BUF_DEPTH, 4},   {7, 0}};
    for (const auto &k : cases) {
        // Assigning over the object drops the old controls and logs but keeps its address. The
        // controls must therefore be looked up again after each activation, as the fixture's
        // accessors do.
        panels = fake::Panels{};
        panels.install();
        inst = {k.buffer, SB_DEST_ALPHA, 5, SB_FORMAT_TARGA, name};
        std::strcpy(name, "C:\\out\\depth.tga");
        ASSERT_EQ(ACT_OK, activate());
        std::string index = std::to_string(k.index);
        // Only the last six stores are compared, since layout stores come before them. The four
        // values go in first, then the change callback and the file control as its data. Invert
        // shows 5 as it stands, not reduced to 1.
        EXPECT_EQ((Names{"Buffer  4 " + index, "Destination 4 1", "Save File 4 \"C:\\out\\depth.tga\" 300",
                         "Invert 4 5", "Destination 14 " + std::to_string(destination()->onChange),
                         "Destination 16 " + std::to_string((intptr_t)&file()->control)}),
                  std::vector<std::string>(panels.stores.end() - 6, panels.stores.end()))
            << "buffer " << k.buffer;
        EXPECT_EQ((intptr_t)specbuf::destinationChanged, destination()->onChange);
        EXPECT_EQ((intptr_t)&file()->control, destination()->clientData);
        EXPECT_TRUE(file()->paints.empty()) << "not ghosted on opening, whatever the destination";
    }
}

TEST_F(Options, OkKeepsTheUsersChoicesAndCancelKeepsNothing) {
    for (int32_t result : {1, 0}) {
        SCOPED_TRACE(result ? "Ok" : "Cancel");
        panels = fake::Panels{};
        panels.install();
        panels.openResult = result;
        // Buffer 7 has no button, so Ok and Cancel differ even where the user touches nothing: Ok
        // turns it into Special, Cancel leaves 7.
        inst = {7, SB_DEST_FILE, 0, SB_FORMAT_TARGA, name};
        std::strcpy(name, "keep.tga");
        // Writes straight into the fake controls, as a user's input would. The lambda looks them
        // up when it runs, because they do not exist yet at this point.
        panels.whileOpen = [&] {
            destination()->value = SB_DEST_RGB;
            invert()->value = 1;
            file()->text = "typed.tga";
        };
        ASSERT_EQ(ACT_OK, activate());
        if (result) {
            EXPECT_EQ(BUF_SPECIAL, inst.buffer) << "unknown buffer, opened on Special, kept as Special";
            EXPECT_EQ(SB_DEST_RGB, inst.destination);
            EXPECT_EQ(1, inst.invert);
            EXPECT_STREQ("typed.tga", name);
        } else {
            EXPECT_EQ(7, inst.buffer);
            EXPECT_EQ(SB_DEST_FILE, inst.destination);
            EXPECT_EQ(0, inst.invert);
            EXPECT_STREQ("keep.tga", name);
        }
        // The pointer itself must not change: a new name is written into the buffer the instance
        // already has.
        EXPECT_EQ(name, inst.fileName);
        EXPECT_STREQ(SB_FORMAT_TARGA, inst.formatName);
    }
    // Each buffer button keeps its code.
    const int32_t codes[] = {BUF_SPECIAL, BUF_SHADING, BUF_SHADOW, BUF_GEOMETRY, BUF_DEPTH};
    // Fresh panels answer Ok by default, so each pass writes its button's code into the instance,
    // and the next pass opens on that code.
    for (int32_t i = 0; i < 5; ++i) {
        panels = fake::Panels{};
        panels.install();
        panels.whileOpen = [&] { buffer()->value = i; };
        ASSERT_EQ(ACT_OK, activate());
        EXPECT_EQ(codes[i], inst.buffer);
    }
}

// The typed name is 320 characters long. The fake adds no zero when the text fills the space, so
// reading back exactly 300 also shows that the panel code ends the name itself.
TEST_F(Options, ALongFileNameIsKeptCutTo300Characters) {
    panels.whileOpen = [&] { file()->text = std::string(320, 'f'); };
    ASSERT_EQ(ACT_OK, activate());
    EXPECT_EQ(std::string(300, 'f'), std::string(name));
}

TEST_F(Options, TheDestinationGhostsTheFileFieldForAlphaAndColour) {
    ASSERT_EQ(ACT_OK, activate());
    // These controls outlive the closed panel because panels still owns them; they become invalid
    // once panels is reset.
    Control *popup = &destination()->control, *field = &file()->control;
    // The list goes back to the file between the others, so the field must return to normal as
    // well as ghost. The unlisted value 5 ghosts it too.
    for (int32_t d : std::vector<int32_t>{SB_DEST_ALPHA, SB_DEST_FILE, SB_DEST_RGB, 5, SB_DEST_FILE}) {
        destination()->value = d;
        // Called by hand, because the fake's store only remembers the callback and does not run
        // it.
        specbuf::destinationChanged(popup, field);
    }
    EXPECT_EQ((std::vector<int32_t>{DM_GHOST, DM_NORMAL, DM_GHOST, DM_GHOST, DM_NORMAL}), file()->paints);
    specbuf::destinationChanged(nullptr, field);
    specbuf::destinationChanged(popup, nullptr);
    EXPECT_EQ(5u, file()->paints.size()) << "null arguments do nothing";
}

TEST_F(Options, LayoutHelpersIgnoreMissingControls) {
    ASSERT_EQ(ACT_OK, activate());
    Control *c[4] = {&buffer()->control, &destination()->control, &invert()->control, &file()->control};
    int32_t left = file()->left;
    // The first null control ends the work in each of these three calls, so the file control keeps
    // its left edge.
    specbuf::alignValueArea(10, nullptr);
    specbuf::placeInRow(nullptr, c[3], nullptr, nullptr, nullptr, nullptr);
    specbuf::placeInRow(c[3], nullptr, c[2], nullptr, nullptr, nullptr);
    EXPECT_EQ(left, file()->left);
    // A row of four stops at the first null.
    invert()->left = 0;
    // The first control stays put and the others follow it: the pop-up starts 320 further right,
    // the file field another 180 on, both on the first one's top.
    specbuf::placeInRow(c[0], c[1], c[3], nullptr, c[2], nullptr);
    EXPECT_EQ(buffer()->left + 320, destination()->left);
    EXPECT_EQ(buffer()->left + 320 + 180, file()->left);
    EXPECT_EQ(buffer()->top, file()->top);
    EXPECT_EQ(0, invert()->left) << "after the null";
    // The left edge moves by the difference of the spans, 100 - 76 = 24 to the right.
    specbuf::alignValueArea(100, c[3]);
    EXPECT_EQ(buffer()->left + 500 + 100 - 76, file()->left);
}

// The instance must come through every failure unchanged, so each pass starts from values that
// differ from the fixture's and checks all of them afterwards.
TEST_F(Options, EachControlThatCannotBeMadeTakesTheFailureExit) {
    for (int failAt : {1, 2, 3, 4}) {
        SCOPED_TRACE("control " + std::to_string(failAt));
        panels = fake::Panels{};
        panels.failAtControl = failAt;
        panels.install();
        // The host is shared by the passes, and its errors would add up otherwise.
        host.errors.clear();
        inst = {BUF_DEPTH, SB_DEST_ALPHA, 1, SB_FORMAT_TARGA, name};
        std::strcpy(name, "keep.tga");
        EXPECT_EQ(ACT_UNAVAILABLE, activate());
        EXPECT_EQ(Names{"Duoooh!: / Unable to create panel"}, host.errors);
        EXPECT_EQ("freePanel", panels.calls.back());
        // The count is newPanel, failAt calls of makeControl with the failing one included, and
        // freePanel: failing at 3 gives 5.
        EXPECT_EQ(failAt + 2, (int)panels.calls.size()) << "nothing after the failed control but freePanel";
        EXPECT_EQ(BUF_DEPTH, inst.buffer);
        EXPECT_EQ(SB_DEST_ALPHA, inst.destination);
        EXPECT_EQ(1, inst.invert);
        EXPECT_STREQ("keep.tga", name);
    }
    // No panel: freePanel(null) still ends this use of the panel services.
    panels = fake::Panels{};
    panels.newPanelFails = true;
    panels.install();
    EXPECT_EQ(ACT_UNAVAILABLE, activate());
    EXPECT_EQ((Names{"newPanel Special Buffer Control", "freePanel null"}), panels.calls);
    // No instance to edit: unavailable, and nothing is made.
    panels = fake::Panels{};
    panels.install();
    // The null instance is caught before newPanel, so there is no panel to free and the call log
    // stays empty.
    EXPECT_EQ(ACT_UNAVAILABLE, specbuf::activateOptions(1, fake::lookup, nullptr));
    EXPECT_EQ(Names{}, panels.calls);
}

}  // namespace
