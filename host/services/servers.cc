// The servers that loaded modules offer.
#include "host/services/servers.h"

namespace {
// Keeps the module offers in one list, built on first use and held in the order added; a pointer
// from servers_find holds only until the list is next added to or cleared.
std::vector<ServerOffer> &offers() {
    static std::vector<ServerOffer> list;
    return list;
}
}  // namespace

void servers_add(const ServerOffer &offer) { offers().push_back(offer); }

const ServerOffer *servers_find(const std::string &serverClass, const std::string &serverName) {
    for (const ServerOffer &o : offers())
        if (o.serverClass == serverClass && o.serverName == serverName) return &o;
    return nullptr;
}

const std::vector<ServerOffer> &servers_all() { return offers(); }

void servers_clear() { offers().clear(); }
