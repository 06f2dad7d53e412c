/*
 * Builds the next table in reading_ while rows_ still holds the one last handed out, then compares
 * the two row by row. Only rows that differ go into the update. The buffers change places at the
 * end, so the next read compares against this one.
 */
#include "TableReading.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace tervane {

namespace {

// The same text and the same process; when the snapshot was taken plays no
// part, so a row that goes on showing one process keeps when it was first
// listed, which is still before the process could have been replaced.
bool sameRow(const TableRow& a, const TableRow& b) {
    return a.listed.process.processId == b.listed.process.processId &&
           a.listed.process.startTime == b.listed.process.startTime && a.parentProcessId == b.parentProcessId &&
           a.threadCount == b.threadCount && a.listed.name == b.listed.name;
}

}  // namespace

TableReading::Outcome TableReading::read(ProcessSnapshotSource& source, const HiddenNameList& hiddenNames,
                                         const ExecutableNameRule& nameRule, TableUpdate& update,
                                         const std::atomic<bool>* stop) {
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    if (!snapshot) {
        return Outcome::NoSnapshot;
    }
    std::size_t count = 0;
    for (bool more = snapshot->first(entry_); more; more = snapshot->next(entry_)) {
        // Stopping here has touched only the scratch entry and reading_, so the next read still
        // compares against the right table.
        if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
            return Outcome::Stopped;
        }
        const std::string_view name = removeDirectory(entry_.exeFile, nameRule);
        if (hiddenNames.indexOf(name) >= 0) {
            continue;
        }
        if (reading_.size() == count) {
            reading_.emplace_back();
        }
        // The slot may hold a row of an earlier read, so every field is overwritten.
        TableRow& row = reading_[count++];
        row.listed.process = {entry_.processId, entry_.startTime, entry_.listedAt};
        row.listed.name.assign(name);
        row.parentProcessId = entry_.parentProcessId;
        row.threadCount = entry_.threadCount;
    }

    update.changes.clear();
    for (std::size_t i = 0; i < count; ++i) {
        TableRow& row = reading_[i];
        // Slots of rows_ from rowCount_ on are leftovers and must not count as shown.
        if (i < rowCount_ && sameRow(rows_[i], row)) {
            row.listed.process.listedAt = rows_[i].listed.process.listedAt;
            continue;
        }
        update.changes.push_back({static_cast<int>(i) + 1, row});
    }
    // Only the step from a filled table to an empty one needs this; a table already empty shows
    // the blank row.
    if (count == 0 && rowCount_ > 0) {
        update.changes.push_back({1, std::nullopt});
    }
    // Five processes give 6 rows, none gives 2.
    update.rowCount = static_cast<int>(std::max<std::size_t>(count, 1)) + 1;
    // Comes after everything that can throw, so a failed read leaves rows_ and rowCount_ matching
    // each other.
    std::swap(rows_, reading_);
    rowCount_ = count;
    return Outcome::Read;
}

}  // namespace tervane
