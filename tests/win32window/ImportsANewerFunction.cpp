// A program that calls a function Windows Vista lacks, declared by hand
// where the headers at the floor leave it out: the floor check must refuse it.
#include <windows.h>

extern "C" __declspec(dllimport) UINT WINAPI GetDpiForWindow(HWND window);

int main() { return static_cast<int>(::GetDpiForWindow(::GetDesktopWindow())); }
