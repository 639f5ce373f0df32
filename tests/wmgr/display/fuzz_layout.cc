// Fuzz target (./qv fuzz): any text as a width spec, with widths that make
// overflow likely.
#include <cstddef>
#include <cstdint>
#include <string>

#include "wmgr/display/layout.h"

static int charWidth(unsigned char ch, void *) { return ch * 1000003; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string spec(reinterpret_cast<const char *>(data), size);
    const LayoutWidths widths = {2000000000, -2000000000, 7, charWidth, nullptr};
    ds_layout_measure(spec.c_str(), &widths);
    return 0;
}
