// The host's service registry and its GlobalLookup.  A lookup is answered
// by the host service registered under the name; failing that by a loaded
// module's server of class "Global" of that name, activated (version 1) with
// a GlobalRequest on every lookup; failing that with null.
//
// A unit offers a service by declaring it once at file scope:
//     QV_HOST_SERVICE("My Service", &my_record);
// or, for services that exist only at times, with service_registry_add/remove.
// A record that has to be set up before it can serve (a window system that
// connects to the display, say) is declared with the function that sets it
// up, which then runs before each time the declared record is handed out,
// also through service_registry_find, and not before; it must do nothing
// when the record is already set up:
//     QV_HOST_SERVICE_PREPARED("My Service", &my_record, my_record_start);
#ifndef QV_HOST_SERVICE_REGISTRY_H
#define QV_HOST_SERVICE_REGISTRY_H

#include <string>

#include "sdk/qv_module.h"

// The host's GlobalLookup, handed to every activation entry.
void *QV_CALL service_registry_lookup(const char *name, int32_t mode);

// Adds a service, replacing an earlier record of the same name.
void service_registry_add(const std::string &name, void *record);
bool service_registry_remove(const std::string &name);
// The host's own record of that name (no module activation), or null.
void *service_registry_find(const std::string &name);
// Back to the services declared with QV_HOST_SERVICE.
void service_registry_reset();

// Prints every lookup and activation with its result ("trace: ..." lines on
// standard output).
void service_registry_set_trace(bool on);

struct ServiceRegistryDeclaration {
    ServiceRegistryDeclaration(const char *name, void *record, void (*prepare)() = nullptr);
};
#define QV_HOST_SERVICE_JOIN2(a, b) a##b
#define QV_HOST_SERVICE_JOIN(a, b) QV_HOST_SERVICE_JOIN2(a, b)
#define QV_HOST_SERVICE(name, record) \
    static const ServiceRegistryDeclaration QV_HOST_SERVICE_JOIN(qv_host_service_, __LINE__)(name, record)
#define QV_HOST_SERVICE_PREPARED(name, record, prepare)                                                    \
    static const ServiceRegistryDeclaration QV_HOST_SERVICE_JOIN(qv_host_service_, __LINE__)(name, record, \
                                                                                             prepare)

#endif
