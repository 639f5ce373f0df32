/*
 * Routes the interpreter's hooks to the services held in g_host. scriptUseHost fills
 * g_script.hooks with the small adapters here, and calls then run from a hook through its adapter
 * to the service. Some adapters check for their service at call time; the others rely on
 * scriptUseHost having left their hook null when the service was missing. So it has to run after
 * the services are bound, and again when that set changes.
 */
#include "cmdscript/binding/script_host.h"

#include "cmdscript/binding/script_dialog_panel.h"
#include "cmdscript/language/script_program.h"

ScriptHostBinding g_host;

namespace {

void showThroughHost(int kind, const char *text) {
    const InfoMessages *m = g_host.messages;
    // Without a message service the text is dropped silently.
    if (!m) return;
    if (kind == 1)
        m->showError(text, 0);
    else if (kind == 2)
        m->showWarning(text, 0);
    else
        m->showInfo(text, 0);
}

// Without a progress service the answer is 0, so the script simply runs on.
int stopThroughHost(void) { return g_host.progress && g_host.progress->stopRequested(); }

void reportThroughHost(int32_t status) {
    if (g_host.status) g_host.status->report(status);
}

void endEditThroughHost(int32_t edit) {
    if (g_host.scene) g_host.scene->endEdit(edit);
}

// The scene is used unchecked here and in the adapters below, because scriptUseHost installs them
// only while it is set.
int32_t itemCount(void) { return g_host.scene->itemCount(); }
int32_t itemName(int32_t index, char *name, int32_t capacity) {
    return g_host.scene->itemName(index, name, capacity);
}
int32_t findItem(const char *name) { return g_host.scene->findItem(name); }
int32_t currentFrame(void) { return g_host.scene->currentFrame(); }
void frameRange(int32_t *first, int32_t *last) { g_host.scene->frameRange(first, last); }
int32_t beginEdit(const char *title) { return g_host.scene->beginEdit(title); }

int32_t imageCount(void) { return g_host.images->imageCount(); }
int32_t imageName(int32_t index, char *name, int32_t capacity) {
    return g_host.images->imageName(index, name, capacity);
}

void *openProgress(const char *title) { return g_host.progress->open(title); }
// The interpreter carries a display as a bare pointer; this cast relies on it being one that
// openProgress returned.
ScriptProgress *display(void *d) { return static_cast<ScriptProgress *>(d); }
void setProgressTotal(void *d, int32_t total) { display(d)->setTotal(display(d)->context, total); }
void advanceProgress(void *d, int32_t steps) { display(d)->advance(display(d)->context, steps); }
void setProgressText(void *d, const char *text) { display(d)->setText(display(d)->context, text); }
void closeProgress(void *d) {
    if (display(d)->close) display(d)->close(display(d)->context);
}

int32_t ask(const char *prompt, char *answer, int32_t capacity) {
    return g_host.input->ask(prompt, answer, capacity);
}

// Commands go to the host by the codes it gave for their names.
int32_t issue(int32_t command, const char *arguments, char *reply, int32_t capacity) {
    // The command indexes codes directly, so it must lie from 0 to SCRIPT_COMMAND_COUNT - 1.
    return g_host.commands->issue(g_host.codes[command], arguments, reply, capacity);
}

}  // namespace

void scriptUseHost(void) {
    ScriptHooks &h = g_script.hooks;
    h.show = showThroughHost;
    h.stopRequested = stopThroughHost;
    h.reportStatus = reportThroughHost;
    h.endEdit = endEditThroughHost;
    bool scene = g_host.scene != nullptr, images = g_host.images != nullptr;
    h.itemCount = scene ? itemCount : nullptr;
    h.itemName = scene ? itemName : nullptr;
    h.findItem = scene ? findItem : nullptr;
    h.currentFrame = scene ? currentFrame : nullptr;
    h.frameRange = scene ? frameRange : nullptr;
    h.beginEdit = scene ? beginEdit : nullptr;
    h.imageCount = images ? imageCount : nullptr;
    h.imageName = images ? imageName : nullptr;
    bool progress = g_host.progress != nullptr;
    h.openProgress = progress ? openProgress : nullptr;
    // These need no test of the service, since they work on a display that openProgress must first
    // have given.
    h.setProgressTotal = setProgressTotal;
    h.advanceProgress = advanceProgress;
    h.setProgressText = setProgressText;
    h.closeProgress = closeProgress;
    h.ask = g_host.input ? ask : nullptr;
    h.issue = g_host.commands ? issue : nullptr;
    // The hook points at the binding's own array, so a later change of folder shows through it.
    h.scriptFolder = g_host.scriptFolder;
    h.panelsAvailable = g_host.lookup ? scriptPanelsAvailable : nullptr;
    h.showDialog = g_host.lookup ? scriptShowDialog : nullptr;
}
