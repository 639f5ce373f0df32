// Fuzzes the host's scene text: any input either fails with a message or
// gives a scene whose formatted text reads back to the same text and the
// same scene, and a scene that was read unchanged is written back as it
// was read, line ends apart.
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
    scene.source = again.source = SceneSource();
    std::string fresh, freshAgain;
    if (!scene_format(scene, fresh, error) || !scene_format(again, freshAgain, error) || fresh != freshAgain)
        std::abort();
    if (text.find('\r') == std::string::npos && formatted != text) std::abort();
    return 0;
}
