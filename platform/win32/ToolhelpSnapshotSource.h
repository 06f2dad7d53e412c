#pragma once

#include "monitor/ProcessSnapshotSource.h"

namespace tervane::win32 {

// Lists processes from a ToolHelp snapshot (CreateToolhelp32Snapshot with
// TH32CS_SNAPPROCESS), walked with Process32FirstW and Process32NextW over
// one PROCESSENTRY32W: each name is its exact UTF-16 text, kept as bytes by
// bytesFromWide (WideNames.h). The snapshot handle is closed when the snapshot object
// goes, also when the walk is left by an exception. No process is opened:
// each entry carries, instead of a creation time, the system time read just
// before the snapshot (ProcessEntry::listedAt).
class ToolhelpSnapshotSource final : public ProcessSnapshotSource {
public:
    std::unique_ptr<ProcessSnapshot> takeSnapshot() override;
};

}  // namespace tervane::win32
