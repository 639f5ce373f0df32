// The specbuf.p module header: the filter first, then its options panel.
#include "frame/module.h"
#include "specbuf/activation.h"

namespace {
const ServerEntry kServers[] = {
    {"ImageFilterHandler", "SpecialBuffer", specbuf::activateFilter},
    {"ImageFilterInterface", "SpecialBuffer", specbuf::activateOptions},
    {nullptr, nullptr, nullptr},
};
}  // namespace

QV_DECLARE_MODULE(kServers);
