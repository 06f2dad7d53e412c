#include "ToolhelpSnapshotSource.h"

// windows.h first: tlhelp32.h uses its types.
#include <windows.h>

#include <tlhelp32.h>

#include "FileTime.h"
#include "WideNames.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace tervane::win32 {
namespace {

// The wide process entry is 556 bytes on 32-bit Windows. On 64-bit Windows
// th32DefaultHeapID is a pointer-sized field aligned to 8, which makes 568.
constexpr std::size_t kProcessEntryBytes = sizeof(void*) == 4 ? 556 : 568;
static_assert(sizeof(PROCESSENTRY32W) == kProcessEntryBytes, "unexpected layout of the wide process entry");
static_assert(sizeof(wchar_t) == sizeof(char16_t), "a Windows name is UTF-16");

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

class ToolhelpSnapshot final : public ProcessSnapshot {
public:
    ToolhelpSnapshot(UniqueHandle snapshot, std::uint64_t takenAt) : snapshot_(std::move(snapshot)), takenAt_(takenAt) {
        record_.dwSize = sizeof(record_);
    }

    bool first(ProcessEntry& entry) override {
        return ::Process32FirstW(snapshot_.get(), &record_) != FALSE && copyTo(entry);
    }

    bool next(ProcessEntry& entry) override {
        return ::Process32NextW(snapshot_.get(), &record_) != FALSE && copyTo(entry);
    }

private:
    bool copyTo(ProcessEntry& entry) const {
        entry.processId = record_.th32ProcessID;
        entry.parentProcessId = record_.th32ParentProcessID;
        entry.threadCount = record_.cntThreads;
        // Zero-terminated, but never read past the field. The name is kept
        // as its exact UTF-16 text, in bytes (WideNames.h).
        const std::wstring_view field(record_.szExeFile, std::size(record_.szExeFile));
        const std::wstring_view name = field.substr(0, field.find(L'\0'));
        entry.exeFile = bytesFromWide(std::u16string(name.begin(), name.end()));
        // Opening every process for its creation time would cost more than
        // the walk: it is read for the processes the user chooses.
        entry.startTime.reset();
        entry.listedAt = takenAt_;
        return true;
    }

    UniqueHandle snapshot_;
    std::uint64_t takenAt_;
    // One record for the whole walk, as every request overwrites it.
    PROCESSENTRY32W record_{};
};

}  // namespace

std::unique_ptr<ProcessSnapshot> ToolhelpSnapshotSource::takeSnapshot() {
    // Read before the snapshot, so that a process created at or after this
    // time may be a later one under a listed identifier and is never taken
    // for the listed one (Win32ProcessControl::identify).
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    // Owned before anything can throw.
    UniqueHandle owned(snapshot);
    return std::make_unique<ToolhelpSnapshot>(std::move(owned), fileTimeValue(now));
}

}  // namespace tervane::win32
