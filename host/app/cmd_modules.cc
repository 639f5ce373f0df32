// qvhost modules FILE...: each module's header fields and its servers.
#include <cstdio>

#include "host/app/cli.h"
#include "host/app/module_loader.h"

namespace {

// Loads, prints and unloads the named modules one at a time, so that a module that cannot be
// loaded is reported and counted while the rest are still listed; one failure makes the whole
// command return CLI_FAILED.
int run_modules(const CliContext &, int argc, char **argv) {
    if (argc < 2) return cli_usage_error("modules", "name at least one module file");
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        LoadedModule module;
        std::string error;
        if (!module_load(argv[i], module, error)) {
            // Standard output is buffered apart from standard error, so it is flushed first to
            // keep this message after the listings of earlier modules.
            fflush(stdout);
            fprintf(stderr, "qvhost: module %s: %s\n", argv[i], error.c_str());
            ++failed;
            continue;
        }
        const ModuleHeader *h = module.header;
        printf("%s\n", argv[i]);
        printf("  magic 0x%08X, format version %u, machine code 0x%X, startup returned %u\n",
               static_cast<unsigned>(h->magic), static_cast<unsigned>(h->formatVersion),
               static_cast<unsigned>(h->machineCode), static_cast<unsigned>(module.startupResult));
        for (size_t s = 0; s < module.servers.size(); ++s)
            printf("  server %zu: class \"%s\", name \"%s\"\n", s + 1, module.servers[s]->serverClass,
                   module.servers[s]->serverName);
        printf("  %zu server%s\n", module.servers.size(), module.servers.size() == 1 ? "" : "s");
        fflush(stdout);
        // Comes last, since h and the server names printed above belong to the loaded module.
        module_unload(module);
    }
    return failed ? CLI_FAILED : CLI_OK;
}

}  // namespace

QV_HOST_SUBCOMMAND(modules, "modules", "FILE...",
                   "load each module and print its header fields and its servers in table order",
                   run_modules);
