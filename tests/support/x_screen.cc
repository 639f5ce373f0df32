/*
 * Takes a picture of the whole X screen under Wine, to show what the X server displays and not
 * what GDI reports. A Unix shell started from here runs the X tools, which write a PPM file beside
 * the test executable; this side waits for that file and parses it into 8-bit RGB. Each failure
 * returns false with a text in error, and the picture is to be used only after true.
 */
#include "tests/support/x_screen.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace qvtest {

namespace {

using UnixName = char *(CDECL *)(LPCWSTR);

// The Unix path of a Windows path, through Wine's own conversion; empty
// when not running under Wine.
std::string unixPath(const std::string &windowsPath) {
    auto convert = (UnixName)(void *)GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name");
    if (!convert) return "";
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char *name = convert(wide.c_str());
    if (!name) return "";
    std::string result = name;
    // The converted name was allocated on the process heap and belongs to the caller.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string folder() {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string dir(exe, n);
    dir = dir.substr(0, dir.find_last_of("\\/") + 1) + "x-screens";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// One token of a PPM header, skipping blanks and comments.
bool headerNumber(std::istream &in, int &value) {
    in >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
        in >> std::ws;
    }
    return static_cast<bool>(in >> value);
}

bool parsePpm(const std::string &path, XScreen &out, std::string &error) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    if (!(in >> magic) || magic != "P6" || !headerNumber(in, out.width) || !headerNumber(in, out.height) ||
        !headerNumber(in, maxval) || out.width <= 0 || out.height <= 0 || maxval <= 0 || maxval > 65535) {
        error = path + " is not a binary PPM picture";
        return false;
    }
    // Exactly one blank separates the header from the samples. Skipping more could eat samples
    // whose bytes look like blanks.
    in.get();
    int bytes = maxval > 255 ? 2 : 1;
    std::vector<uint8_t> raw((size_t)out.width * out.height * 3 * bytes);
    if (!in.read((char *)raw.data(), (std::streamsize)raw.size())) {
        error = path + " ends early";
        return false;
    }
    out.rgb.resize((size_t)out.width * out.height * 3);
    for (size_t i = 0; i < out.rgb.size(); ++i) {
        // Two-byte samples have the high byte first: 0x12 and 0x34 give 0x1234.
        unsigned v = bytes == 2 ? (unsigned)raw[2 * i] << 8 | raw[2 * i + 1] : raw[i];
        // Scales to 0..255, rounding to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // largest product, 65535 * 255, still fits 32 bits.
        out.rgb[i] = (uint8_t)((v * 255 + maxval / 2) / maxval);
    }
    return true;
}

}  // namespace

COLORREF XScreen::at(int x, int y) const {
    // Outside the picture the answer is 0, the same as black, so count() for black includes any
    // part of its rectangle that lies outside.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t *p = &rgb[((size_t)y * width + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

int XScreen::count(const RECT &r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += at(x, y) == colour;
    return n;
}

bool readXScreen(const std::string &name, XScreen &out, std::string &error) {
    char display[256];
    DWORD n = GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    if (n == 0 || n >= sizeof display) {
        error = "no X display is named (DISPLAY)";
        return false;
    }
    std::string base = folder() + "\\" + name, ppm = base + ".ppm";
    std::string unixBase = unixPath(base);
    if (unixBase.empty()) {
        error = "not running under Wine: there is no X server to read";
        return false;
    }
    // The wait below takes the file's existence as the sign of completion, so one from an earlier
    // run must go first.
    DeleteFileA(ppm.c_str());
    // The picture appears under its name only when it is complete.
    std::string u = unixBase;
    // The mv follows a semicolon and runs even if a tool failed. A failed PNG therefore does no
    // harm, and an empty capture ends the wait and is turned down by parsePpm.
    std::string command = "/bin/sh -c \"xwd -root -silent -display '" + std::string(display) +
                          "' | xwdtopnm > '" + u + ".part' 2>/dev/null && pnmtopng '" + u + ".part' > '" + u +
                          ".png' 2>/dev/null; mv '" + u + ".part' '" + u + ".ppm'\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA wants a writable command line, hence the copy with its own closing zero.
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        error = "cannot start the shell for xwd";
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Wine does not follow a Unix child's end: wait for the file instead.
    for (int waited = 0; GetFileAttributesA(ppm.c_str()) == INVALID_FILE_ATTRIBUTES; waited += 50) {
        if (waited >= 20000) {
            error = "no picture of the screen from xwd within 20 s (packages x11-apps and netpbm)";
            return false;
        }
        Sleep(50);
    }
    return parsePpm(ppm, out, error);
}

}  // namespace qvtest
