// Helpers shared by the host tests.
#ifndef QV_TESTS_HOST_TEST_UTIL_H
#define QV_TESTS_HOST_TEST_UTIL_H

#include <string>
#include <vector>

// A fresh, empty directory for one test.
std::string fresh_dir(const std::string &name);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

// qvhost's command line run in this process: its exit status and what it
// printed on standard output and standard error.
struct CliRun {
    int status;
    std::string out, err;
};
CliRun run_cli(std::vector<std::string> args);

#endif
