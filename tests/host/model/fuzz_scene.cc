// Fuzzes the host's scene text: any input either fails with a message or
// gives a scene whose formatted text reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/model/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    Scene scene;
    std::string error;
    if (!scene_parse(text, "fuzz", scene, error)) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    std::string formatted;
    if (!scene_format(scene, formatted, error)) return 0;
    Scene again;
    if (!scene_parse(formatted, "formatted", again, error)) std::abort();
    std::string reformatted;
    if (!scene_format(again, reformatted, error) || reformatted != formatted) std::abort();
    return 0;
}
