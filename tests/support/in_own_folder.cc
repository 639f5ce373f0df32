// Every test executable works in its own folder, in the build tree,
// whatever folder it was started from: the scratch files and folders its
// tests make under relative names land there and nowhere else.  GoogleTest
// has taken the starting folder for its own output files by the time the
// environment is set up.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <limits.h>
#include <unistd.h>
#endif

namespace {

std::string executableFolder() {
#ifdef _WIN32
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s = n && n < sizeof path ? std::string(path, n) : "";
    size_t cut = s.find_last_of("\\/");
#else
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    std::string s = n > 0 && (size_t)n < sizeof path ? std::string(path, (size_t)n) : "";
    size_t cut = s.rfind('/');
#endif
    return cut == std::string::npos ? "" : s.substr(0, cut);
}

class InOwnFolder : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string folder = executableFolder();
        ASSERT_FALSE(folder.empty()) << "the test executable's folder is unknown";
#ifdef _WIN32
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str())) << folder;
#else
        ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
#endif
    }
};

::testing::Environment *const g_inOwnFolder = ::testing::AddGlobalTestEnvironment(new InOwnFolder);

}  // namespace
