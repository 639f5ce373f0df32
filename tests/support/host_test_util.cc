// Helpers shared by the host tests.
#include "tests/support/host_test_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "host/app/cli.h"

// Gives host tests an emptied scratch directory under the current folder, whole-file reads and
// writes, and command-line runs inside the test process with both output streams captured.
std::string fresh_dir(const std::string &name) {
    // In the test's own folder (tests/support/in_own_folder.cc): the build tree.
    std::filesystem::path dir = std::filesystem::current_path() / ("qvhost_test_" + name);
    // Clears what an earlier run left; a missing directory is no error here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty string.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

CliRun run_cli(std::vector<std::string> args) {
    // Must precede the loop: argv points into these strings, and inserting later could move them.
    args.insert(args.begin(), "qvhost");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    int status = cli_main(static_cast<int>(argv.size()), argv.data());
    std::string out = ::testing::internal::GetCapturedStdout();
    return CliRun{status, out, ::testing::internal::GetCapturedStderr()};
}
