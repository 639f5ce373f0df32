/* Keeps a Wine session alive for a test run: it touches the desktop (which
 * starts Wine's desktop and service processes on the current display) and
 * then waits until the Wine server is stopped.  ./qv starts it with its
 * output detached, so that those long-lived processes never hold the
 * output pipe of ctest open. */
#include <windows.h>

int main(void) {
    GetDesktopWindow();
    HWND probe = CreateWindowA("STATIC", "", 0, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    if (probe) DestroyWindow(probe);
    Sleep(INFINITE);
    return 0;
}
