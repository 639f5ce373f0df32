/* Plug-in module frame: the exported header, the server table, activation
 * entries and the local record of a "Global" server.  Every module of the
 * system exports one ModuleHeader under the data symbol _mod_descrip. */
#ifndef QV_FRAME_MODULE_H
#define QV_FRAME_MODULE_H

#include <stddef.h>
#include <stdint.h>

#include "frame/abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QV_MODULE_MAGIC 0x04121994u
#define QV_MODULE_FORMAT_VERSION 2u
#define QV_MODULE_MACHINE_X86 0x300u

/* Result codes of an activation entry. */
enum {
    ACT_OK = 0,            /* active; the local record has been filled */
    ACT_VERSION = 1,       /* version not accepted */
    ACT_UNAVAILABLE = 2,   /* a needed service or resource is missing */
    ACT_WRONG_REQUEST = 3  /* the local record asks for something not offered */
};

/* The host's service lookup: a service record by name, or null.  Every call
 * in the system passes mode 0. */
typedef void *(QV_CALL *GlobalLookup)(const char *name, int32_t mode);

/* Activation entry of a server: (version, lookup, local record) -> ACT_ code. */
typedef int32_t(QV_CALL *ActivationEntry)(int32_t version, GlobalLookup lookup, void *local);

typedef uint32_t(QV_CALL *StartupEntry)(void);
typedef void(QV_CALL *ShutdownEntry)(void);

/* One row of a module's server table; the table ends with an all-zero row. */
typedef struct ServerEntry {
    const char *serverClass;
    const char *serverName;
    ActivationEntry activationEntry;
} ServerEntry;

/* The record exported as _mod_descrip. */
typedef struct ModuleHeader {
    uint32_t magic;
    uint32_t formatVersion;
    uint32_t machineCode;
    StartupEntry startupEntry;
    ShutdownEntry shutdownEntry;
    const ServerEntry *serverTable;
} ModuleHeader;

/* Local record of a server of class "Global". */
typedef struct GlobalRequest {
    const char *requestedName;
    void *result;
} GlobalRequest;

/* The common startup (returns 4) and shutdown (does nothing) entries. */
uint32_t QV_CALL qv_module_startup(void);
void QV_CALL qv_module_shutdown(void);

#ifdef __cplusplus
}
#endif

QV_ABI_RECORD(ServerEntry, 12);
QV_ABI_FIELD(ServerEntry, serverClass, 0);
QV_ABI_FIELD(ServerEntry, serverName, 4);
QV_ABI_FIELD(ServerEntry, activationEntry, 8);
QV_ABI_RECORD(ModuleHeader, 24);
QV_ABI_FIELD(ModuleHeader, magic, 0);
QV_ABI_FIELD(ModuleHeader, formatVersion, 4);
QV_ABI_FIELD(ModuleHeader, machineCode, 8);
QV_ABI_FIELD(ModuleHeader, startupEntry, 12);
QV_ABI_FIELD(ModuleHeader, shutdownEntry, 16);
QV_ABI_FIELD(ModuleHeader, serverTable, 20);
QV_ABI_RECORD(GlobalRequest, 8);
QV_ABI_FIELD(GlobalRequest, requestedName, 0);
QV_ABI_FIELD(GlobalRequest, result, 4);

/* Declares a module's exported header over its server table.  Use once per
 * module, at file scope, after the table:
 *     static const ServerEntry servers[] = { {...}, {0, 0, 0} };
 *     QV_DECLARE_MODULE(servers);
 */
#ifdef __cplusplus
#define QV_DECLARE_MODULE(table)                                                              \
    extern "C" const ModuleHeader _mod_descrip;                                                \
    extern "C" const ModuleHeader _mod_descrip = {QV_MODULE_MAGIC, QV_MODULE_FORMAT_VERSION,  \
                                                   QV_MODULE_MACHINE_X86, qv_module_startup, \
                                                   qv_module_shutdown, (table)}
#else
#define QV_DECLARE_MODULE(table)                                                             \
    const ModuleHeader _mod_descrip = {QV_MODULE_MAGIC, QV_MODULE_FORMAT_VERSION,            \
                                       QV_MODULE_MACHINE_X86, qv_module_startup,             \
                                       qv_module_shutdown, (table)}
#endif

#endif
