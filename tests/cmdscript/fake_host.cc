/*
 * Stands in for the host when the script module is activated. The host services are plain
 * functions without an owner argument, so they reach the current FakeHost through one global
 * pointer, set by the constructor and cleared by the destructor. An activation passes
 * fakeHostLookup and the record to scriptActivate; the lookup hands out the service tables, and
 * lookupCommand turns command names into codes that issue turns back into names. Calls change the
 * item list and append to the log, which messages and commands filter afterwards. Neither log nor
 * items is cleared between activations.
 */
#include "tests/cmdscript/fake_host.h"

#include <stdio.h>
#include <string.h>

#include "cmdscript/binding/script_activation.h"
#include "cmdscript/language/script_commands.h"

namespace {

// Only one FakeHost can be in use at a time: a second one would take over the pointer, and its
// destructor would leave the first without one.
FakeHost *g_fake;
// Keeps valid codes away from 0, the answer for an unknown command: index 0 becomes 1000, index 3
// becomes 1003.
const int32_t kCodeBase = 1000;

void QV_CALL showInfo(const char *t, const char *) { g_fake->log.push_back(std::string("I:") + t); }
void QV_CALL showError(const char *t, const char *) { g_fake->log.push_back(std::string("E:") + t); }
void QV_CALL showWarning(const char *t, const char *) { g_fake->log.push_back(std::string("W:") + t); }
const InfoMessages kMessages = {showInfo, showError, showWarning};

// An empty answer means cancelled, and name is then left unwritten. Here capacity counts
// characters without the terminator, so a capacity of 99 needs a buffer of 100 bytes; the other
// services take it as the whole buffer size.
int32_t QV_CALL requester(const char *title, const char *pattern, char *path, char *name, int32_t capacity) {
    g_fake->requesterCalls++;
    g_fake->requesterStart = path;
    g_fake->log.push_back(std::string("requester ") + title + " " + pattern);
    if (g_fake->requesterAnswer.empty()) return 0;
    snprintf(name, (size_t)capacity + 1, "%s", g_fake->requesterAnswer.c_str());
    return 1;
}

// Takes the text between the first two quotes, so "One", 5 gives One. There is no handling of
// escaped quotes, and a missing quote gives an empty string.
std::string firstQuoted(const char *args) {
    const char *a = strchr(args, '"');
    if (!a) return "";
    const char *b = strchr(a + 1, '"');
    return b ? std::string(a + 1, b) : "";
}

int32_t QV_CALL issue(int32_t code, const char *args, char *reply, int32_t capacity) {
    int index = code - kCodeBase;
    std::string name = index >= 0 && index < SCRIPT_COMMAND_COUNT ? kScriptCommandNames[index] : "?";
    g_fake->log.push_back("cmd " + name + (args[0] ? " " : "") + args);
    if (name == "AddNull" || name == "AddLight" || name == "AddCamera") {
        // The item is added before the reply is written, so the new item's index is the size less
        // one: the first item replies 0.
        g_fake->items.push_back(firstQuoted(args));
        snprintf(reply, (size_t)capacity, "%d", (int)g_fake->items.size() - 1);
    }
    if (name == "NewScene") g_fake->items.clear();
    // The one failing command: -1 with the reason in reply.
    if (name == "LoadScene" && firstQuoted(args) == "missing.scene") {
        snprintf(reply, (size_t)capacity, "no such scene");
        return -1;
    }
    return 1;
}
const ScriptCommandPort kCommands = {issue};

int32_t QV_CALL itemCount(void) { return (int32_t)g_fake->items.size(); }
int32_t QV_CALL itemName(int32_t i, char *name, int32_t capacity) {
    if (i < 0 || i >= (int32_t)g_fake->items.size()) return 0;
    snprintf(name, (size_t)capacity, "%s", g_fake->items[i].c_str());
    return 1;
}
// With duplicate names the lowest index wins.
int32_t QV_CALL findItem(const char *name) {
    for (size_t i = 0; i < g_fake->items.size(); i++)
        if (g_fake->items[i] == name) return (int32_t)i;
    return -1;
}
int32_t QV_CALL currentFrame(void) { return 1; }
int32_t QV_CALL frameRange(int32_t *first, int32_t *last) {
    *first = 0;
    *last = 60;
    return 1;
}
int32_t QV_CALL beginEdit(const char *title) {
    g_fake->log.push_back(std::string("begin edit ") + title);
    return 9;
}
void QV_CALL endEdit(int32_t e) { g_fake->log.push_back("end edit " + std::to_string(e)); }
const ScriptScene kScene = {itemCount, itemName, findItem, currentFrame, frameRange, beginEdit, endEdit};

void QV_CALL setTotal(void *, int32_t) {}
void QV_CALL advance(void *, int32_t) {}
void QV_CALL setText(void *, const char *) {}
void QV_CALL closeProgress(void *) { g_fake->log.push_back("close progress"); }
ScriptProgress g_progress = {nullptr, setTotal, advance, setText, closeProgress};
ScriptProgress *QV_CALL openProgress(const char *title) {
    g_fake->log.push_back(std::string("open progress ") + title);
    return &g_progress;
}
// A negative count never stops. With 5, the first five checks count down to 0 and answer no, the
// sixth answers yes and leaves -1, so later checks answer no again.
int32_t QV_CALL stopRequested(void) { return g_fake->stopAfterChecks >= 0 && g_fake->stopAfterChecks-- == 0; }
const ScriptProgressService kProgress = {openProgress, stopRequested};

int32_t QV_CALL imageCount(void) { return 1; }
int32_t QV_CALL imageName(int32_t i, char *name, int32_t capacity) {
    if (i != 0) return 0;
    snprintf(name, (size_t)capacity, "backdrop.png");
    return 1;
}
const ScriptImages kImages = {imageCount, imageName};

int32_t QV_CALL ask(const char *, char *answer, int32_t capacity) {
    snprintf(answer, (size_t)capacity, "yes");
    return 1;
}
const ScriptInput kInput = {ask};

void QV_CALL report(int32_t status) { g_fake->log.push_back("status " + std::to_string(status)); }
const ScriptStatus kStatus = {report};

}  // namespace

void *QV_CALL fakeHostLookup(const char *name, int32_t mode) {
    // The missing set is consulted on each lookup, so a test can change it between activations.
    if (mode != 0 || g_fake->missingServices.count(name)) return nullptr;
    const struct {
        const char *name;
        const void *service;
    } table[] = {{SCRIPT_SERVICE_FILE_REQUEST, (const void *)requester},
                 {SCRIPT_SERVICE_MESSAGES, &kMessages},
                 {SCRIPT_SERVICE_COMMANDS, &kCommands},
                 {SCRIPT_SERVICE_SCENE, &kScene},
                 {SCRIPT_SERVICE_PROGRESS, &kProgress},
                 {SCRIPT_SERVICE_IMAGES, &kImages},
                 {SCRIPT_SERVICE_INPUT, &kInput},
                 {SCRIPT_SERVICE_STATUS, &kStatus}};
    for (auto &row : table)
        if (strcmp(row.name, name) == 0) return (void *)row.service;
    return nullptr;
}

namespace {

int32_t QV_CALL lookupCommand(void *context, const char *name) {
    if (context != g_fake || g_fake->missingCommand == name) return 0;
    int index = scriptCommandIndex(name);
    return index < 0 ? 0 : kCodeBase + index;
}

}  // namespace

FakeHost::FakeHost() {
    g_fake = this;
    record.context = this;
    record.argumentText = nullptr;
    record.lookupCommand = lookupCommand;
}

FakeHost::~FakeHost() { g_fake = nullptr; }

int32_t FakeHost::activate(int32_t version, const char *argument) {
    // Only the pointer is stored, so the argument must stay valid for the call.
    record.argumentText = argument;
    return scriptActivate(version, fakeHostLookup, &record);
}

// A log of I:1, status 0, I:2 gives 1|2 for the kind I.
std::string FakeHost::messages(char kind) const {
    std::string out;
    for (const std::string &s : log) {
        if (s.size() < 2 || s[0] != kind || s[1] != ':') continue;
        if (!out.empty()) out += "|";
        out += s.substr(2);
    }
    return out;
}

std::vector<std::string> FakeHost::commands() const {
    std::vector<std::string> out;
    for (const std::string &s : log)
        if (s.compare(0, 4, "cmd ") == 0) out.push_back(s.substr(4));
    return out;
}
