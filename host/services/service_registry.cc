// The host's service registry and GlobalLookup.
#include "host/services/service_registry.h"

#include <cstdio>
#include <map>

#include "host/services/servers.h"

namespace {

// Resolves service names to record pointers through maps in one object built on first use, so
// declarations constructed before main can use it in whatever order they run. A declaration writes
// both the declared and the live map, while adding, removing and resetting change the live one
// alone. Lookup and find share live_record, which runs a record's set-up function before handing
// it out. Lookup alone goes on to the module offers, where it calls the activation entry and
// passes on its result.
struct Registry {
    std::map<std::string, void *> declared;  // QV_HOST_SERVICE, at start-up
    std::map<std::string, void *> live;
    // Set-up functions of declared records, by name.
    std::map<std::string, void (*)()> prepare;
    bool trace = false;
};

Registry &registry() {
    static Registry r;
    return r;
}

const char *act_name(int32_t code) {
    switch (code) {
    case ACT_OK:
        return "ACT_OK";
    case ACT_VERSION:
        return "ACT_VERSION";
    case ACT_UNAVAILABLE:
        return "ACT_UNAVAILABLE";
    case ACT_WRONG_REQUEST:
        return "ACT_WRONG_REQUEST";
    default:
        return "unknown result";
    }
}

std::string pointer_text(const void *p) {
    if (!p) return "null";
    char buf[32];
    snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

void trace(const char *name, int32_t mode, const std::string &outcome) {
    if (!registry().trace) return;
    printf("trace: lookup \"%s\" (mode %d) -> %s\n", name ? name : "(null)", static_cast<int>(mode),
           outcome.c_str());
    fflush(stdout);
}

// The live record of `name` (end() when there is none), set up first when
// it is the declared record that needs it.
std::map<std::string, void *>::iterator live_record(const std::string &name) {
    Registry &r = registry();
    auto found = r.live.find(name);
    if (found == r.live.end()) return found;
    auto prepare = r.prepare.find(name);
    // Set-up is skipped once service_registry_add has put another pointer under the name. A name
    // in prepare is also in declared, so the [] here adds no entry.
    if (prepare != r.prepare.end() && r.declared[name] == found->second) prepare->second();
    return found;
}

}  // namespace

ServiceRegistryDeclaration::ServiceRegistryDeclaration(const char *name, void *record, void (*prepare)()) {
    registry().declared[name] = record;
    registry().live[name] = record;
    if (prepare) registry().prepare[name] = prepare;
}

void *QV_CALL service_registry_lookup(const char *name, int32_t mode) {
    Registry &r = registry();
    if (!name) {
        trace(name, mode, "null (no name given)");
        return nullptr;
    }
    auto found = live_record(name);
    if (found != r.live.end()) {
        trace(name, mode, "host service " + pointer_text(found->second));
        return found->second;
    }
    const ServerOffer *offer = servers_find("Global", name);
    if (!offer) {
        trace(name, mode, "null (unknown service)");
        return nullptr;
    }
    // Keep copies: the activation may look up further services.
    std::string origin = offer->origin;
    ActivationEntry entry = offer->activationEntry;
    trace(name, mode, "activating the Global server of " + origin);
    GlobalRequest request = {name, nullptr};
    // The entry is given this same function as its lookup, so the registry can be re-entered
    // before the call returns.
    int32_t code = entry(1, service_registry_lookup, &request);
    // Whatever an entry left in request.result is dropped unless it returned ACT_OK.
    void *result = code == ACT_OK ? request.result : nullptr;
    if (r.trace) {
        printf("trace: activation of \"%s\" in %s -> %s (%d), result %s\n", name, origin.c_str(),
               act_name(code), static_cast<int>(code), pointer_text(result).c_str());
        fflush(stdout);
    }
    return result;
}

void service_registry_add(const std::string &name, void *record) { registry().live[name] = record; }

bool service_registry_remove(const std::string &name) { return registry().live.erase(name) > 0; }

void *service_registry_find(const std::string &name) {
    auto found = live_record(name);
    return found == registry().live.end() ? nullptr : found->second;
}

// Copying the whole map drops added records, brings back removed declared ones and undoes
// replacements; the set-up functions stay registered.
void service_registry_reset() { registry().live = registry().declared; }

void service_registry_set_trace(bool on) { registry().trace = on; }
