/* Plug-in module frame: the exported header, the server table, activation
 * entries and the local record of a "Global" server.  Every module of the
 * system exports one ModuleHeader under the data symbol _mod_descrip. */
#ifndef QV_FRAME_MODULE_H
#define QV_FRAME_MODULE_H

#include <stddef.h>
#include <stdint.h>

#include "frame/abi.h"

/* The records, codes and entry types are the ones plug-in writers get from
 * the SDK; they are declared there once, with their layout checks. */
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

/* Declares a module's exported header over its server table.  Use once per
 * module, at file scope, after the table:
 *     static const ServerEntry servers[] = { {...}, {0, 0, 0} };
 *     QV_DECLARE_MODULE(servers);
 */
#define QV_DECLARE_MODULE(table)                                                             \
    QV_SDK_HEADER_DECL                                                                       \
    QV_SDK_HEADER_DEF = {QV_MODULE_MAGIC,   QV_MODULE_FORMAT_VERSION, QV_MODULE_MACHINE_X86, \
                         qv_module_startup, qv_module_shutdown,       (table)}

#endif
