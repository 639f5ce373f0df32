/* The activation entry of the "QVPanelServices" server. */
#ifndef QV_PANELS_ACTIVATION_H
#define QV_PANELS_ACTIVATION_H

#include "sdk/qv_module.h"

int32_t QV_CALL panelServicesActivate(int32_t version, GlobalLookup lookup, void *local);

#endif
