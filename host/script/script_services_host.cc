// The eight services the command-script module asks for, answered from the
// host's scene and, headless, from what the command line gave.
#include <stdio.h>
#include <string.h>

#include <chrono>

#include "host/app/interruption.h"
#include "host/script/script_host.h"
#include "host/services/service_registry.h"
#include "sdk/qv_script_services.h"

namespace {

// Stands in for a file dialog: prints what would have been asked and answers with the file given
// beforehand. An empty answer counts as cancel and returns 0. `path` is only printed; the whole
// answer goes into `name`.
int32_t QV_CALL requestFile(const char *title, const char *pattern, char *path, char *name,
                            int32_t capacity) {
    ScriptHostState &st = script_host_state();
    printf("file requester: %s (%s) from %s\n", title, pattern, path);
    if (st.requesterAnswer.empty() || (int32_t)st.requesterAnswer.size() > capacity) return 0;
    memcpy(name, st.requesterAnswer.c_str(), st.requesterAnswer.size() + 1);
    // Records that a script was picked this way, which a cancelled request must not do.
    st.scriptChosen = true;
    return 1;
}

// The module's call has no place for a state, so this binds it to the shared one.
int32_t QV_CALL issue(int32_t code, const char *arguments, char *reply, int32_t capacity) {
    return script_host_issue(script_host_state(), code, arguments, reply, capacity);
}
ScriptCommandPort commands = {issue};

// Fetched anew on each call, so the services also follow a scene that a command has just loaded or
// replaced.
Scene &scene() { return script_host_state().scene; }
int32_t QV_CALL itemCount(void) { return (int32_t)scene().items.size(); }
// The index is checked against the present count, as items may have gone since the module asked
// for it. A long name is cut to the buffer.
int32_t QV_CALL itemName(int32_t index, char *name, int32_t capacity) {
    if (index < 0 || index >= itemCount()) return 0;
    snprintf(name, (size_t)capacity, "%s", scene().items[index].name.c_str());
    return 1;
}
// Returns a position in the list, as itemName() takes it, and not the item id that the commands
// reply with. Names must match exactly; the first match wins.
int32_t QV_CALL findItem(const char *name) {
    for (size_t i = 0; i < scene().items.size(); i++)
        if (scene().items[i].name == name) return (int32_t)i;
    return -1;
}
int32_t QV_CALL currentFrame(void) { return script_host_state().frame; }
int32_t QV_CALL frameRange(int32_t *first, int32_t *last) {
    *first = scene().firstFrame;
    *last = scene().lastFrame;
    return 1;
}
// Edits are only numbered and printed; nothing is recorded that could be undone. The numbers rise
// from 1 and aren't reused.
int32_t QV_CALL beginEdit(const char *title) {
    int32_t edit = script_host_state().nextEdit++;
    printf("edit %d: %s\n", (int)edit, title);
    return edit;
}
void QV_CALL endEdit(int32_t edit) { printf("edit %d ended\n", (int)edit); }
ScriptScene sceneService = {itemCount, itemName, findItem, currentFrame, frameRange, beginEdit, endEdit};

struct Progress {
    ScriptProgress object;
    std::string title;
    int total = 0, done = 0;
};
// The only progress display. Opening another reuses it, so a pointer from an earlier
// openProgress() then shows the new title and counts.
Progress progressDisplay;
void QV_CALL setTotal(void *context, int32_t total) { static_cast<Progress *>(context)->total = total; }
// Steps add up: advancing by 2 and then by 3 of 10 prints 2 and then 5. Nothing stops the sum at
// the total.
void QV_CALL advance(void *context, int32_t steps) {
    Progress *p = static_cast<Progress *>(context);
    p->done += steps;
    printf("progress %s: %d of %d\n", p->title.c_str(), p->done, p->total);
}
void QV_CALL setText(void *context, const char *text) {
    printf("progress %s: %s\n", static_cast<Progress *>(context)->title.c_str(), text);
}
void QV_CALL closeProgress(void *context) {
    printf("progress %s closed\n", static_cast<Progress *>(context)->title.c_str());
}
ScriptProgress *QV_CALL openProgress(const char *title) {
    // The display's own address is the context that comes back to each callback. It is static, so
    // the returned pointer stays valid after this function ends.
    progressDisplay.object = {&progressDisplay, setTotal, advance, setText, closeProgress};
    progressDisplay.title = title;
    progressDisplay.total = progressDisplay.done = 0;
    return &progressDisplay.object;
}
// Headless there is nobody to press stop; an interruption presses it, and
// --max-seconds once the script has run that long.
int32_t QV_CALL stopRequested(void) { return script_host_stop_requested(); }
ScriptProgressService progress = {openProgress, stopRequested};

int32_t QV_CALL imageCount(void) { return (int32_t)scene().images.size(); }
int32_t QV_CALL imageName(int32_t index, char *name, int32_t capacity) {
    if (index < 0 || index >= imageCount()) return 0;
    snprintf(name, (size_t)capacity, "%s", scene().images[index].name.c_str());
    return 1;
}
ScriptImages images = {imageCount, imageName};

// An empty prepared answer means that nobody answers: it returns 0 and leaves the buffer alone.
int32_t QV_CALL ask(const char *prompt, char *answer, int32_t capacity) {
    const std::string &a = script_host_state().inputAnswer;
    printf("question: %s -> %s\n", prompt, a.empty() ? "(no answer)" : a.c_str());
    if (a.empty()) return 0;
    snprintf(answer, (size_t)capacity, "%s", a.c_str());
    return 1;
}
ScriptInput input = {ask};

void QV_CALL report(int32_t status) { script_host_state().status = status; }
ScriptStatus status = {report};

// The file requester is registered as the function itself, the other services as the address of a
// table. All of them are static, so the registered pointers stay valid.
QV_HOST_SERVICE(SCRIPT_SERVICE_FILE_REQUEST, (void *)requestFile);
QV_HOST_SERVICE(SCRIPT_SERVICE_COMMANDS, &commands);
QV_HOST_SERVICE(SCRIPT_SERVICE_SCENE, &sceneService);
QV_HOST_SERVICE(SCRIPT_SERVICE_PROGRESS, &progress);
QV_HOST_SERVICE(SCRIPT_SERVICE_IMAGES, &images);
QV_HOST_SERVICE(SCRIPT_SERVICE_INPUT, &input);
QV_HOST_SERVICE(SCRIPT_SERVICE_STATUS, &status);

}  // namespace

bool script_host_stop_requested() {
    const ScriptHostState &st = script_host_state();
    // A limit of 0 means none. `startedAt` must come from script_host_clock(): started at 100 with
    // a limit of 10, the answer turns yes at 110.
    return interruption_requested() ||
           (st.maxSeconds > 0 && script_host_clock() - st.startedAt >= st.maxSeconds);
}

double script_host_clock() {
    // The steady clock doesn't jump when the system time is changed. Its start is arbitrary, so
    // only differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
