/* The part of the module frame that is this system's own: the startup and
 * shutdown entries every module of the system shares, and the declaration of
 * its exported header.  The header, the server table, the activation entry
 * and the records shared with the host are declared once, in sdk/. */
#ifndef QV_FRAME_MODULE_H
#define QV_FRAME_MODULE_H

#include <stdint.h>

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
