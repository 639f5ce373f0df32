// The folder of the tests' pictures, inside the build tree.
#include "tests/support/pictures.h"

#include <windows.h>

namespace qvtest {

namespace {

std::string picturesFolder() {
    char buffer[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("QV_PICTURES", buffer, sizeof buffer);
    // 0 means unset or empty, and a result not below the buffer size means that the value did not
    // fit; both fall back to the executable's folder.
    if (n > 0 && n < sizeof buffer) return buffer;
    n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    std::string exe = n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
    size_t slash = exe.find_last_of("\\/");
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "\\pictures";
}

}  // namespace

std::string picturePath(const std::string &name) {
    std::string folder = picturesFolder();
    // Makes only the last folder of the path; one that exists already is kept.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\" + name;
}

}  // namespace qvtest
