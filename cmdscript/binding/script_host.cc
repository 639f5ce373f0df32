#include "cmdscript/binding/script_host.h"

#include "cmdscript/language/script_program.h"

ScriptHostBinding g_host;

namespace {

void showThroughHost(int kind, const char *text) {
    const InfoMessages *m = g_host.messages;
    if (!m) return;
    if (kind == 1)
        m->showError(text, 0);
    else if (kind == 2)
        m->showWarning(text, 0);
    else
        m->showInfo(text, 0);
}

int stopThroughHost(void) { return g_host.progress && g_host.progress->stopRequested(); }

void reportThroughHost(int32_t status) {
    if (g_host.status) g_host.status->report(status);
}

void endEditThroughHost(int32_t edit) {
    if (g_host.scene) g_host.scene->endEdit(edit);
}

}  // namespace

void scriptUseHost(void) {
    g_script.hooks.show = showThroughHost;
    g_script.hooks.stopRequested = stopThroughHost;
    g_script.hooks.reportStatus = reportThroughHost;
    g_script.hooks.endEdit = endEditThroughHost;
}
