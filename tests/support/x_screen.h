// The X server's own picture of the whole screen, as a user sees it: `xwd
// -root` of the display the test runs on, converted with `xwdtopnm`, read
// from outside the program (Wine starts the Unix tools), so that it shows
// what reached the screen and not what a program's own capture returns.
// The picture is kept as NAME.ppm and NAME.png in the folder "x-screens"
// beside the test executable, in the build tree.
#ifndef QV_TESTS_SUPPORT_X_SCREEN_H
#define QV_TESTS_SUPPORT_X_SCREEN_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct XScreen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 8 bits per sample, rows top down

    // 0x00BBGGRR of the pixel at screen position (x, y); black outside.
    COLORREF at(int x, int y) const;
    // How many pixels of the rectangle have exactly this colour.
    int count(const RECT &r, COLORREF colour) const;
};

// Reads the screen now into `out`.  False, with `error` saying why, when
// there is no X server to read (not under Wine, no DISPLAY, the tools
// missing) or the picture did not come within 20 s.
bool readXScreen(const std::string &name, XScreen &out, std::string &error);

}  // namespace qvtest

#endif
