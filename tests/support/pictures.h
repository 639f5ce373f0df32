// Where the tests save the pictures they make: the folder named by the
// QV_PICTURES environment variable (./qv pictures sets it), else "pictures"
// beside the test executable.  Both lie in the build tree: a test run never
// changes the work tree, and ./qv pictures --update copies the pictures
// into docs/images.
#ifndef QV_TESTS_SUPPORT_PICTURES_H
#define QV_TESTS_SUPPORT_PICTURES_H

#include <string>

namespace qvtest {

// The full path of the picture NAME (a file name such as "panel-24bit.png"),
// with its folder made.
std::string picturePath(const std::string &name);

}  // namespace qvtest

#endif
