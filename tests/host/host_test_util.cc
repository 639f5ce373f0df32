// Helpers shared by the host tests.
#include "host_test_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Gives tests an emptied temporary folder and reads or writes whole files as raw bytes; a file
// that cannot be opened reads as an empty string, and calling fresh_dir again with the same name
// deletes what was there.
std::string fresh_dir(const std::string &name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qvhost_test_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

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
