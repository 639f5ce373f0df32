/* A test library that looks like a module but exports no _mod_descrip. */
#include "frame/module.h"

static const ServerEntry servers[] = {{0, 0, 0}};
const ModuleHeader other_header = {QV_MODULE_MAGIC,   QV_MODULE_FORMAT_VERSION, QV_MODULE_MACHINE_X86,
                                   qv_module_startup, qv_module_shutdown,       servers};
