// Helpers shared by the host tests.
#ifndef QV_TESTS_HOST_TEST_UTIL_H
#define QV_TESTS_HOST_TEST_UTIL_H

#include <string>

// A fresh, empty directory for one test.
std::string fresh_dir(const std::string &name);
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);

#endif
