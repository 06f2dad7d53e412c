#pragma once

#include "ExecutableNameRule.h"
#include "HiddenNameList.h"
#include "ListedProcesses.h"
#include "ProcessSnapshotSource.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tervane {

// One data row of the table: the process it shows and its two numbers.
struct TableRow {
    ListedProcess listed;
    std::uint32_t parentProcessId = 0;
    std::uint32_t threadCount = 0;
};

// What a read changed in the table: the grid's new row count (header
// included, never below two) and the rows whose text or process differ from
// the last read's, in rising order. A row without a process is the blank
// row of an empty table. Applying it costs what changed, not what is listed.
struct TableUpdate {
    struct Change {
        int row = 1;
        std::optional<TableRow> to;
    };
    int rowCount = 2;
    std::vector<Change> changes;
};

// Reads snapshots into table rows and tells what each read changed since
// the last one it handed out. It keeps the table as it handed it out, so it
// assumes every update is applied, in order, to a grid that began with the
// header and one blank row.
class TableReading {
public:
    enum class Outcome {
        // `update` holds what changed.
        Read,
        // No snapshot could be taken: the table stays as it is.
        NoSnapshot,
        // `stop` was set during the walk: nothing is handed out.
        Stopped,
    };

    // Walks a fresh snapshot of `source`, leaving out every process whose
    // name `hiddenNames` holds, and fills `update`. Checks `stop` before
    // every entry. A walk that throws hands out nothing and keeps the table
    // as it was.
    Outcome read(ProcessSnapshotSource& source, const HiddenNameList& hiddenNames, const ExecutableNameRule& nameRule,
                 TableUpdate& update, const std::atomic<bool>* stop = nullptr);

private:
    // The table as the last update left it, and the one being read; each
    // keeps the storage of the rows past its count for the next read.
    std::vector<TableRow> rows_;
    std::size_t rowCount_ = 0;
    std::vector<TableRow> reading_;
    ProcessEntry entry_;
};

}  // namespace tervane
