/* Plug-in module frame: the exported header, the server table, activation
 * entries and the local record of a "Global" server.  Every module of the
 * system exports one ModuleHeader under the data symbol _mod_descrip. */
#ifndef QV_FRAME_MODULE_H
#define QV_FRAME_MODULE_H

#include <stddef.h>
#include <stdint.h>

#include "frame/abi.h"

/* The records, codes and entry types are the ones plug-in writers get from
 * the SDK; they are declared there once. */
#include "sdk/qv_module.h"

#ifdef __cplusplus
extern "C" {
#endif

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
