// The cmdscript module: one server that runs scripts.
#include "cmdscript/binding/script_activation.h"
#include "frame/module.h"
#include "sdk/qv_script_services.h"

static const ServerEntry kServers[] = {{SCRIPT_SERVER_CLASS, SCRIPT_SERVER_NAME, scriptActivate}, {0, 0, 0}};

QV_DECLARE_MODULE(kServers);
