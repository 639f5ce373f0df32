// Loading plug-in modules (Win32): LoadLibraryA, the exported header
// _mod_descrip and its checks, the startup entry and the server table.
#ifndef QV_HOST_MODULE_LOADER_H
#define QV_HOST_MODULE_LOADER_H

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/qv_module.h"

// Tables longer than this are taken for tables that never end.
constexpr size_t MODULE_MAX_SERVERS = 1024;

struct LoadedModule {
    std::string path;
    void *handle = nullptr;  // HMODULE
    const ModuleHeader *header = nullptr;
    uint32_t startupResult = 0;
    std::vector<const ServerEntry *> servers;  // in table order, without the end row
};

// Loads and checks a module and calls its startup entry.  On failure the
// library is released again and `error` says why (without the file name).
bool module_load(const std::string &path, LoadedModule &module, std::string &error);
// Calls the shutdown entry and releases the library.
void module_unload(LoadedModule &module);

#endif
