// The module-wide GlobalLookup word (one thread; no locking).
#include "specbuf/host_lookup.h"

namespace specbuf {
namespace {
GlobalLookup storedLookup = nullptr;
}

void storeHostLookup(GlobalLookup lookup) { storedLookup = lookup; }

GlobalLookup hostLookup() { return storedLookup; }

}  // namespace specbuf
