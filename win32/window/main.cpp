// The entry point of the native Windows program.
#include "ErrorBox.h"
#include "Unit1.h"

#include <windows.h>

#include <exception>
#include <memory>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int /*show*/) {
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
    return 0;
}
