/* Test modules whose headers break one rule each (chosen by VARIANT_*), and
 * one that is sound but offers no server. */
#include "frame/module.h"

#if defined(VARIANT_EMPTY_TABLE)
static const ServerEntry servers[] = {{0, 0, 0}};
#else
static int32_t QV_CALL activate(int32_t version, GlobalLookup lookup, void *local) {
    (void)version, (void)lookup, (void)local;
    return ACT_OK;
}
static const ServerEntry servers[] = {{"Global", "Never Seen", activate}, {0, 0, 0}};
#endif

#if defined(VARIANT_BAD_MAGIC)
#define MAGIC 0x19941204u
#else
#define MAGIC QV_MODULE_MAGIC
#endif
#if defined(VARIANT_BAD_VERSION)
#define VERSION 3u
#else
#define VERSION QV_MODULE_FORMAT_VERSION
#endif
#if defined(VARIANT_BAD_MACHINE)
#define MACHINE 0x8664u
#else
#define MACHINE QV_MODULE_MACHINE_X86
#endif

const ModuleHeader _mod_descrip = {MAGIC, VERSION, MACHINE, qv_module_startup, qv_module_shutdown, servers};
