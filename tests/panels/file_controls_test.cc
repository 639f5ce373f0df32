// File controls and their requester under real input: the requester's
// buffers for each form of name, the host's answer or cancel reaching the
// name buffer, the edit field and the client, Enter in the file field, the
// two copy rules with short and exact-length buffers, ghosted controls, a
// host without the service, and pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panels/file_controls.h"
#include "panels/file_requester.h"
#include "tests/panels/picture_checks.h"
#include "tests/support/panel_test_support.h"
#include "tests/support/pictures.h"
#include "wmgr/display/display.h"
#include "wmgr/display/layout.h"
#include "wmgr/display/text.h"

using namespace ptest;

namespace {

// The host's requester as the tests play it: what it was given, and what it
// answers (a name, or a cancel when `answer` is empty).
struct Requester {
    // Counts the requests, so a test can tell a request that was never made from one that was
    // cancelled; after a cancel the other fields still hold what the control passed in.
    int calls = 0;
    std::string title, fileName, directory, result;
    int32_t size = 0;
    std::string answer;
    HWND activeDuring = nullptr;
};
// Global because the host service is a plain C function pointer with no client data argument;
// SetUp resets it so that counts and answers don't leak from one test to the next.
Requester requester;

// Copies its arguments into strings before it answers, since `result` is then overwritten in
// place. On a cancel it returns 0 and leaves `result` untouched; otherwise the answer is cut to
// `size` bytes, terminator included.
int32_t QV_CALL fakeRequest(const char *title, char *fileName, char *directory, char *result, int32_t size) {
    ++requester.calls;
    requester.title = title;
    requester.fileName = fileName;
    requester.directory = directory;
    requester.result = result;
    requester.size = size;
    if (requester.answer.empty()) return 0;
    std::snprintf(result, (size_t)size, "%s", requester.answer.c_str());
    return 1;
}

// Each test gets its own activation and an empty panel with no controls. The tests add their
// controls with make() before opening the panel, then drive it through real clicks and keys.
struct Files : ::testing::Test {
    const PanelFuncs *f = nullptr;
    Panel *p = nullptr;
    void SetUp() override {
        requester = Requester{};
        hostAnswers().fileRequest = (void *)fakeRequest;
        f = activate();
        ASSERT_NE(nullptr, f);
        p = f->newPanel("Files", nullptr);
        ASSERT_NE(nullptr, p);
    }
    // Runs even when an assertion in SetUp failed, hence the check on `f`. Taking the fake out of
    // the host's answers keeps other tests in the process from reaching it.
    void TearDown() override {
        if (f) f->freePanel(p);
        hostAnswers().fileRequest = nullptr;
    }
    // `chars` is the width of the edit field in characters, not a limit on the name: the size test
    // expects the default 30 to give the layout width of "@30" plus 4.
    Control *make(const char *cls, const char *caption, intptr_t chars = 30) {
        ControlDesc d = desc(VAL_TEXT, chars);
        return f->makeControl(p, cls, &d, caption);
    }
    void press(Control *c, int i, int button = 1) { pressField(p, c, i, button); }
    // Fetch writes no terminator when the text fills `length`, so the buffer is zeroed and one
    // byte longer than the default length: with 301 the last byte stays zero and the returned
    // string always ends. `length` must not go above 301.
    static std::string fetched(Control *c, int32_t length = 301) {
        std::vector<char> buffer(302, 0);
        ControlValue v{};
        v.kind = VAL_TEXT;
        v.a.text = buffer.data();
        v.b.i.second = length;
        c->fetch(c, CT_VALUE, &v);
        return buffer.data();
    }
    // The length handed over counts the terminating zero, so "abcdef" is stored with 7; a null
    // text goes with length 0.
    static void storeText(Control *c, const char *text) {
        ControlValue v{};
        v.kind = VAL_TEXT;
        v.a.text = (char *)text;
        v.b.i.second = text ? (int32_t)std::strlen(text) + 1 : 0;
        c->store(c, CT_VALUE, &v);
    }
};

// What the client could read at each notification, in order. Fetching inside the callback shows
// that the new value is already in place when onChange runs, which a fetch after the press could
// not show.
std::vector<std::string> changes;
void QV_CALL record(Control *c, void *) { changes.push_back(Files::fetched(c)); }
void watch(Control *c) { setAttrOf(c, CT_ON_CHANGE, (intptr_t)record); }

// Turns a rectangle into position and size, so that a failed comparison prints something readable:
// {8, 10, 24, 23} becomes "8,10 16x13".
std::string show(const RECT &r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

// The split falls at the last backslash, and at a colon only when there is no backslash:
// "C:\a:b.tga" gives "C:" and "a:b.tga". The separator belongs to neither part, so "D:depth.tga"
// leaves "D". Without a separator the whole name serves as both directory and file name.
TEST_F(Files, RequesterBuffersSplitTheCurrentName) {
    // The directory part is 3 + 400 = 403 characters here and is expected cut to its first 303,
    // while the file name after it still arrives whole: the cut must not shift where the name is
    // split.
    std::string longName = "C:\\" + std::string(400, 'd') + "\\pic.tga";
    const struct {
        std::string name, directory, fileName;
    } cases[] = {
        {"C:\\renders\\shot\\depth.tga", "C:\\renders\\shot", "depth.tga"},
        {"D:depth.tga", "D", "depth.tga"},
        {"depth.tga", "depth.tga", "depth.tga"},
        {"C:\\a:b.tga", "C:", "a:b.tga"},
        {"\\root.tga", "", "root.tga"},
        {"", "", ""},
        {longName, longName.substr(0, 303), "pic.tga"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name.substr(0, 40));
        prepareFileRequester(k.name.c_str());
        EXPECT_EQ(k.directory, fileRequesterDirectory());
        EXPECT_EQ(k.fileName, fileRequesterFileName());
        EXPECT_STREQ("*.*", fileRequesterResult());
        EXPECT_EQ(k.fileName, fileNamePart(k.name.c_str()));
    }
    // A file button hands the host the buffers made from its name.
    Control *button = make(QV_FILE_BUTTON_CONTROL, "Choose");
    ASSERT_NE(nullptr, button);
    storeText(button, "C:\\renders\\depth.tga");
    openModeless(f, p);
    press(button, 0);
    EXPECT_EQ(1, requester.calls);
    EXPECT_EQ("Choose", requester.title) << "the caption is the title";
    EXPECT_EQ("C:\\renders", requester.directory);
    EXPECT_EQ("depth.tga", requester.fileName);
    EXPECT_EQ("*.*", requester.result);
    EXPECT_EQ(298, requester.size);
}

// With a caption 60 pixels wide and a field width of 200, the edit field runs from 86 to 286, the
// arrow button from 286 to 302, and the control is 60 + 200 + 48 = 308 wide. The arrow thus starts
// exactly at the field's right edge, and 6 pixels stay free after it.
TEST_F(Files, SizesFollowTheCaptionAndTheFieldWidth) {
    int32_t fh = ds_info()->fontHeight;
    for (const char *caption : {"", "Save File"}) {
        SCOPED_TRACE(caption);
        int32_t capW = ds_text_width(caption), tw = ds_layout_width("@30") + 4;
        Control *file = make(QV_FILE_CONTROL, caption, 30);
        Control *button = make(QV_FILE_BUTTON_CONTROL, caption);
        ASSERT_TRUE(file && button);
        int32_t top = controlBody(file)->top;
        EXPECT_EQ(show(RECT{capW + 26, top + 10, capW + 26 + tw, top + 26}), show(fieldRect(file, 0)));
        // Integer division rounds down: with a font height of 16 the arrow starts (16 + 20 - 11) /
        // 2 = 12 pixels below the control's top.
        int32_t ay = top + (fh + 20 - 11) / 2;
        EXPECT_EQ(show(RECT{capW + 16 + tw + 10, ay, capW + 16 + tw + 26, ay + 13}),
                  show(fieldRect(file, 1)));
        EXPECT_EQ(capW + tw + 48, controlBody(file)->width);
        EXPECT_EQ(fh + 20, controlBody(file)->height);
        EXPECT_EQ(field(file, 0), controlBody(file)->focusField);
        top = controlBody(button)->top;
        // The button leaves 8 pixels free on each side: its face is capW + 16 wide in a control of
        // capW + 32, and fh + 6 high in one of fh + 22.
        EXPECT_EQ(show(RECT{8, top + 8, 8 + capW + 16, top + 8 + fh + 6}), show(fieldRect(button, 0)));
        EXPECT_EQ(capW + 32, controlBody(button)->width);
        EXPECT_EQ(fh + 22, controlBody(button)->height);
        EXPECT_EQ(nullptr, controlBody(button)->focusField);
        // The stored value points straight at the control's own name buffer and carries the
        // buffer's capacity, not the length of the current name.
        for (Control *c : {file, button}) {
            EXPECT_EQ(VAL_TEXT, storedValue(c).kind);
            EXPECT_EQ(FILE_NAME_BUFFER, storedValue(c).b.i.second);
            EXPECT_EQ(fileControlName(c), storedValue(c).a.text);
            EXPECT_EQ("", fetched(c)) << "an empty name to start";
        }
    }
}

// Asks for the foreground window, not just the active one of this thread, so it also fails when
// another program's window was left in front after the request.
bool panelActive(Panel *p) { return GetForegroundWindow() == handleOf(p); }

TEST_F(Files, TheArrowButtonShowsTheChosenNameAndACancelEmptiesTheBuffer) {
    Control *file = make(QV_FILE_CONTROL, "Save File");
    ASSERT_NE(nullptr, file);
    watch(file);
    openModeless(f, p);
    // Drops whatever making and opening the panel may have reported, so that only the presses
    // below are counted.
    changes.clear();
    requester.answer = "C:\\out\\new.tga";
    press(file, 1);
    EXPECT_EQ(1, requester.calls);
    EXPECT_EQ("", requester.fileName) << "the buffer was empty";
    EXPECT_EQ("C:\\out\\new.tga", fieldText(file, 0));
    EXPECT_STREQ("C:\\out\\new.tga", fileControlName(file));
    EXPECT_EQ(std::vector<std::string>{"C:\\out\\new.tga"}, changes);
    EXPECT_TRUE(panelActive(p));
    // The next request starts from the chosen name.
    requester.answer.clear();
    press(file, 1, 3);
    EXPECT_EQ(2, requester.calls) << "any mouse button";
    EXPECT_EQ("C:\\out", requester.directory);
    EXPECT_EQ("new.tga", requester.fileName);
    EXPECT_STREQ("", fileControlName(file)) << "a cancel empties the name buffer";
    EXPECT_EQ("C:\\out\\new.tga", fieldText(file, 0)) << "the field keeps its text";
    // The client is told of the cancel too. Only the count is checked, because a fetch from this
    // control reads the edit field, which still shows the old name.
    EXPECT_EQ(2u, changes.size());
    EXPECT_TRUE(panelActive(p));
}

// A file button has no edit field, so its fetch reads the name buffer itself. That is why a cancel
// reaches the client as an empty text here, while a file control goes on giving the text in its
// field.
TEST_F(Files, AFileButtonKeepsTheChosenNameAndACancelEmptiesIt) {
    Control *button = make(QV_FILE_BUTTON_CONTROL, "Pick a file");
    ASSERT_NE(nullptr, button);
    watch(button);
    openModeless(f, p);
    changes.clear();
    requester.answer = "C:\\pictures\\moon.tga";
    press(button, 0, 2);
    EXPECT_EQ(std::vector<std::string>{"C:\\pictures\\moon.tga"}, changes) << "read in onChange";
    requester.answer.clear();
    press(button, 0);
    EXPECT_EQ((std::vector<std::string>{"C:\\pictures\\moon.tga", ""}), changes)
        << "the client reads the empty text";
    // No "File Request" at all behaves as a cancel.
    storeText(button, "kept.tga");
    // Removed after the panel was opened and still effective, so the service is looked up for each
    // request. The fake's count stays at 2, yet the client gets its third notification.
    hostAnswers().fileRequest = nullptr;
    press(button, 0);
    EXPECT_EQ(2, requester.calls);
    EXPECT_EQ("", fetched(button));
    EXPECT_EQ(3u, changes.size());
}

// The edit field and the name buffer are two separate texts: typing changes the first, and leaving
// the field with Enter or Tab copies it to the second. Requests start from the buffer, so they see
// a typed name only after that copy.
TEST_F(Files, EnterInTheFieldCopiesTheTextAndMovesNoFocus) {
    Control *file = make(QV_FILE_CONTROL, "Save File");
    Control *after = make(QV_NUM_CONTROL, "After");
    ASSERT_TRUE(file && after);
    watch(file);
    openModeless(f, p);
    changes.clear();
    wm_edit_focus(field(file, 0));
    // The focus has to settle before the keys are sent, or they could go to another window.
    pump(p);
    typeText("typed.tga");
    pump(p);
    EXPECT_STREQ("", fileControlName(file)) << "typing alone leaves the buffer";
    EXPECT_EQ("typed.tga", fetched(file)) << "fetch reads the field";
    keyTap(VK_RETURN);
    pump(p);
    EXPECT_STREQ("typed.tga", fileControlName(file));
    EXPECT_EQ(std::vector<std::string>{"typed.tga"}, changes);
    EXPECT_EQ(handleOf(p), GetFocus()) << "no field takes the focus";
    EXPECT_TRUE(wm_window_is_open(p->window));
    // The next request starts from the typed name.
    press(file, 1);
    EXPECT_EQ("typed.tga", requester.directory);
    EXPECT_EQ("typed.tga", requester.fileName);
    // A typed name longer than the buffer is cut to 299 characters.
    std::string longName(400, 'n');
    // Setting the text directly fills the field without touching the buffer, so the Tab below is
    // what makes the copy and its cut.
    wm_edit_set_text(field(file, 0), longName.c_str());
    wm_edit_focus(field(file, 0));
    pump(p);
    keyTap(VK_TAB);
    pump(p);
    EXPECT_EQ(std::string(299, 'n'), fileControlName(file));
}

// The rule is that of strncpy: at most `length` bytes are written, a shorter text is filled up
// with zeros, and a text that fills the length gets no terminator. Callers must therefore pass
// room for the zero or end the text themselves.
TEST_F(Files, FetchesCopyByTheRuleAndStoresCut) {
    Control *file = make(QV_FILE_CONTROL, "File");
    Control *button = make(QV_FILE_BUTTON_CONTROL, "Button");
    ASSERT_TRUE(file && button);
    for (Control *c : {file, button}) {
        SCOPED_TRACE(controlBody(c)->kindName);
        storeText(c, "abcdef");
        const struct {
            int32_t length;
            std::string bytes;  // what the buffer holds afterwards, its 9 bytes
        } cases[] = {
            {4, std::string("abcd") + "#####"},      // cut, no zero
            {6, std::string("abcdef") + "###"},      // exact length: no zero
            {7, std::string("abcdef\0", 7) + "##"},  // room for the zero
            {9, std::string("abcdef\0\0\0", 9)},     // zeros up to the length
            {0, std::string("#########")},           // nothing written
        };
        for (const auto &k : cases) {
            char buffer[9];
            // The fill character shows both a missing terminator and a write past `length`,
            // neither of which a string comparison would notice.
            std::memset(buffer, '#', sizeof buffer);
            ControlValue v{};
            v.kind = VAL_TEXT;
            v.a.text = buffer;
            v.b.i.second = k.length;
            c->fetch(c, CT_VALUE, &v);
            EXPECT_EQ(k.bytes, std::string(buffer, sizeof buffer)) << "length " << k.length;
        }
    }
    // The file field's store writes the field only; the button's is cut.
    EXPECT_STREQ("", fileControlName(file));
    EXPECT_EQ("abcdef", fieldText(file, 0));
    std::string longName(350, 'x');
    storeText(button, longName.c_str());
    EXPECT_EQ(std::string(299, 'x'), fileControlName(button));
    // The field takes more than the name buffer does: 300 characters come back here, where the
    // button's store kept 299.
    storeText(file, longName.c_str());
    EXPECT_EQ(longName.substr(0, 300), fetched(file, 300))
        << "a 300-character text through the filter's rule";
}

// Painting a control with DM_GHOST is what disables it, and painting it with DM_NORMAL enables it
// again. The last press proves that the clicks do hit the arrow, so the zero count before it comes
// from the ghosting and not from a missed target.
TEST_F(Files, GhostedFileControlsOpenNoRequester) {
    Control *file = make(QV_FILE_CONTROL, "Save File");
    Control *button = make(QV_FILE_BUTTON_CONTROL, "Choose");
    ASSERT_TRUE(file && button);
    watch(file);
    watch(button);
    openModeless(f, p);
    changes.clear();
    requester.answer = "C:\\never.tga";
    file->paint(file, DM_GHOST);
    button->paint(button, DM_GHOST);
    press(file, 1);
    press(button, 0);
    EXPECT_EQ(0, requester.calls);
    EXPECT_TRUE(changes.empty());
    file->paint(file, DM_NORMAL);
    press(file, 1);
    EXPECT_EQ(1, requester.calls);
}

TEST_F(Files, PictureOfFileFieldsAndFileButtons) {
    Control *file = make(QV_FILE_CONTROL, "Save File", 30);
    Control *ghost = make(QV_FILE_CONTROL, "Ghosted", 20);
    Control *button = make(QV_FILE_BUTTON_CONTROL, "Choose a Picture...");
    ASSERT_TRUE(file && ghost && button);
    storeText(file, "C:\\renders\\Spec000.tga");
    storeText(ghost, "not used");
    openModeless(f, p);
    ghost->paint(ghost, DM_GHOST);
    pump(p);
    Picture pic = shootPanel(p, "controls-files");
    ASSERT_GT(pic.width, 0);
    COLORREF bg = pic.background(p);
    for (Control *c : {file, ghost}) {
        SCOPED_TRACE(controlBody(c)->caption);
        EXPECT_EQ("", textShown(pic, captionCell(c), controlBody(c)->caption, bg));
        // The sample is one pixel left of the edit window and so belongs to the panel's own
        // drawing; the plain background there would mean that no bevel was drawn.
        EXPECT_NE(bg, pic.at(field(c, 0)->x - 1, field(c, 0)->y + 8)) << "the field's bevel";
        EXPECT_EQ("", markCentred(pic, fieldRect(c, 1))) << "the arrow button's triangle";
    }
    EXPECT_EQ("", fieldShows(pic, file, 0, "C:\\renders\\Spec000.tga"));
    EXPECT_EQ("", fieldShows(pic, ghost, 0, "not used"));
    EXPECT_NE(inkColour(pic, captionCell(file), bg), inkColour(pic, captionCell(ghost), bg))
        << "the ghosted caption's colour";
    // The file button: its caption centred on the button face.
    RECT r = fieldRect(button, 0);
    // Sampled 5 pixels inside the left edge, just within the rectangle shrunk by 4 below, so it
    // gives the colour of the face and not of the button's border.
    POINT face{r.left + 5, (r.top + r.bottom) / 2};
    EXPECT_EQ("", textOnFace(pic, grown(r, -4), "Choose a Picture...", face, CENTRED));
}

}  // namespace
