/* A test plug-in whose ("Generic", "Stuck") activation never returns, as a
 * plug-in caught in a loop of its own would. */
#include <windows.h>

#include "frame/module.h"

static volatile int stuck = 1;

static int32_t QV_CALL activate_stuck(int32_t version, GlobalLookup lookup, void *local) {
    (void)version, (void)lookup, (void)local;
    while (stuck)
        Sleep(1000);
    return ACT_OK;
}

static const ServerEntry servers[] = {
    {"Generic", "Stuck", activate_stuck},
    {0, 0, 0},
};
QV_DECLARE_MODULE(servers);
