// The servers that loaded modules offer, by class and name.  The module
// loader fills it; the service registry activates "Global" servers from it
// and the filter host finds "ImageFilterHandler" servers in it.
#ifndef QV_HOST_SERVERS_H
#define QV_HOST_SERVERS_H

#include <string>
#include <vector>

#include "sdk/qv_module.h"

struct ServerOffer {
    std::string serverClass;
    std::string serverName;
    std::string origin;  // the module file offering it
    ActivationEntry activationEntry = nullptr;
};

void servers_add(const ServerOffer &offer);
// The first offer of that class and name (modules load in order), or null.
const ServerOffer *servers_find(const std::string &serverClass, const std::string &serverName);
const std::vector<ServerOffer> &servers_all();
void servers_clear();

#endif
