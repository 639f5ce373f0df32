/* The startup and shutdown entries shared by every module: all per-server
 * set-up happens in the activation entries. */
#include "frame/module.h"

uint32_t QV_CALL qv_module_startup(void) { return 4; }

void QV_CALL qv_module_shutdown(void) {}
