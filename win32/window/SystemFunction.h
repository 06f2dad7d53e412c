#pragma once

#include <windows.h>

namespace tervane::win32 {

// A function of a loaded system DLL that the oldest Windows the program
// runs on may lack, looked up when it is needed so that the program still
// starts there: null where the system has none.
template <typename Function>
Function systemFunction(const char* module, const char* name) {
    const HMODULE loaded = ::GetModuleHandleA(module);
    if (loaded == nullptr) {
        return nullptr;
    }
    // Through void (*)(), the one function type that converts to any other
    // without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(loaded, name)));
}

}  // namespace tervane::win32
