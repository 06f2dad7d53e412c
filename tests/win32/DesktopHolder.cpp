// Keeps the desktop of a Wine session open for as long as the session lives.
// Wine closes a desktop, and ends the explorer.exe that draws it, some
// seconds after the last program on it has gone; the next test's window then
// starts a new explorer.exe, which holds that test's output, and so ctest's
// wait for the test, until it ends in turn.
#include <windows.h>

int main() {
    // Asking for the desktop window puts this process on the desktop.
    ::GetDesktopWindow();
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageA(&message);
    }
    return 0;
}
