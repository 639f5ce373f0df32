/* Plug-in module frame for plug-in writers: the header a module exports as
 * `_mod_descrip`, its server table, the activation entry and its result
 * codes, the host's service lookup and the local record of a "Global"
 * server.  Needs only the other headers of sdk/; include it alone, or
 * through qv_panels.h. */
#ifndef QV_SDK_MODULE_H
#define QV_SDK_MODULE_H

#include <stdint.h>

#include "qv_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define QV_MODULE_MAGIC 0x04121994u  /* first word of every module header */
#define QV_MODULE_FORMAT_VERSION 2u  /* header format */
#define QV_MODULE_MACHINE_X86 0x300u /* machine code of 32-bit x86 modules */

/* Result codes of an activation entry. */
enum {
    ACT_OK = 0,           /* active; the local record has been filled */
    ACT_VERSION = 1,      /* version not accepted */
    ACT_UNAVAILABLE = 2,  /* a needed service or resource is missing */
    ACT_WRONG_REQUEST = 3 /* the local record asks for something not offered */
};

/* The host's service lookup: a service record by name, or null when the
 * service is not available.  Pass mode 0. */
typedef void *(QV_CALL *GlobalLookup)(const char *name, int32_t mode);

/* Activation entry of a server: (version, lookup, local record) -> ACT_ code.
 * The local record's layout depends on the server class. */
typedef int32_t(QV_CALL *ActivationEntry)(int32_t version, GlobalLookup lookup, void *local);

/* Startup entry (returns 4) and shutdown entry (does nothing). */
typedef uint32_t(QV_CALL *StartupEntry)(void);
typedef void(QV_CALL *ShutdownEntry)(void);

/* One row of a module's server table: class ("Global", ...), name and
 * activation entry.  The table ends with an all-zero row. */
typedef struct ServerEntry {
    const char *serverClass;
    const char *serverName;
    ActivationEntry activationEntry;
} ServerEntry;

/* The record a module exports as the data symbol `_mod_descrip`. */
typedef struct ModuleHeader {
    uint32_t magic;         /* QV_MODULE_MAGIC */
    uint32_t formatVersion; /* QV_MODULE_FORMAT_VERSION */
    uint32_t machineCode;   /* QV_MODULE_MACHINE_X86 */
    StartupEntry startupEntry;
    ShutdownEntry shutdownEntry;
    const ServerEntry *serverTable;
} ModuleHeader;

/* Local record of a server of class "Global": the name the host was asked
 * for, and the slot the server fills with the service it provides. */
typedef struct GlobalRequest {
    const char *requestedName;
    void *result;
} GlobalRequest;

#ifdef __cplusplus
}
#endif

QV_SDK_SIZE(ServerEntry, 12);
QV_SDK_OFFSET(ServerEntry, serverClass, 0);
QV_SDK_OFFSET(ServerEntry, serverName, 4);
QV_SDK_OFFSET(ServerEntry, activationEntry, 8);
QV_SDK_SIZE(ModuleHeader, 24);
QV_SDK_OFFSET(ModuleHeader, magic, 0);
QV_SDK_OFFSET(ModuleHeader, formatVersion, 4);
QV_SDK_OFFSET(ModuleHeader, machineCode, 8);
QV_SDK_OFFSET(ModuleHeader, startupEntry, 12);
QV_SDK_OFFSET(ModuleHeader, shutdownEntry, 16);
QV_SDK_OFFSET(ModuleHeader, serverTable, 20);
QV_SDK_SIZE(GlobalRequest, 8);
QV_SDK_OFFSET(GlobalRequest, requestedName, 0);
QV_SDK_OFFSET(GlobalRequest, result, 4);

/* Declares a plug-in's exported header over its server table, with the
 * standard startup and shutdown entries.  Use once per module, at file
 * scope, after the table (link the module with a .def file exporting
 * `_mod_descrip DATA` only):
 *     static const ServerEntry servers[] = { {"Global", "MyService", activate}, {0, 0, 0} };
 *     QV_SDK_DECLARE_MODULE(servers);
 */
#ifdef __cplusplus
#define QV_SDK_HEADER_DECL extern "C" const ModuleHeader _mod_descrip;
#define QV_SDK_HEADER_DEF extern "C" const ModuleHeader _mod_descrip
#else
#define QV_SDK_HEADER_DECL
#define QV_SDK_HEADER_DEF const ModuleHeader _mod_descrip
#endif
#define QV_SDK_DECLARE_MODULE(table)                                                       \
    static uint32_t QV_CALL qv_sdk_startup(void) { return 4; }                             \
    static void QV_CALL qv_sdk_shutdown(void) {}                                           \
    QV_SDK_HEADER_DECL                                                                     \
    QV_SDK_HEADER_DEF = {QV_MODULE_MAGIC, QV_MODULE_FORMAT_VERSION, QV_MODULE_MACHINE_X86, \
                         qv_sdk_startup,  qv_sdk_shutdown,          (table)}

#endif
