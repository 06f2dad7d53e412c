// The entry point of the native Windows program.
#include "ErrorBox.h"
#include "Unit1.h"

#include <objbase.h>
#include <windows.h>

#include <exception>
#include <memory>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
    // A single-threaded apartment: a screen reader's calls on the grid's
    // accessible object come through the message loop, never beside it.
    const bool apartment = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    try {
        std::unique_ptr<TForm1> form;
        try {
            form = std::make_unique<TForm1>(instance);
        } catch (...) {
            Form1 = nullptr;
            throw;
        }
        form->Show();
        MSG message;
        while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&message);
            ::DispatchMessageA(&message);
        }
    } catch (const std::exception& error) {
        tervane::win32::showErrorBox(nullptr, error.what());
    }
    if (apartment) {
        ::CoUninitialize();
    }
    return 0;
}
