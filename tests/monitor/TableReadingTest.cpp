#include "monitor/TableReading.h"

#include "monitor/ProcessTableRefresh.h"
#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingGrid.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace tervane {
namespace {

using testing::ListedSnapshotSource;
using testing::RecordingGrid;

// "a" is pid 101 named "a", started at 1010; "A" is pid 101 too, handed to a
// later process of the same name.
std::vector<ProcessEntry> entries(const std::string& names) {
    std::vector<ProcessEntry> listed;
    for (const char name : names) {
        const char lower = static_cast<char>(name | 0x20);
        const auto pid = static_cast<std::uint32_t>(100 + (lower - 'a' + 1));
        listed.push_back({pid, 1, 1, std::string(1, lower), pid * 10u + (name == lower ? 0u : 1u)});
    }
    return listed;
}

// Applies `update` to `grid` as the window's thread does.
void apply(const TableUpdate& update, RecordingGrid& grid) {
    if (update.rowCount > grid.rowCount()) {
        grid.setRowCount(update.rowCount);
    }
    for (const TableUpdate::Change& change : update.changes) {
        const TableRow blank;
        const TableRow& row = change.to ? *change.to : blank;
        const bool shown = change.to.has_value();
        grid.setCell(kColumnId, change.row, shown ? std::to_string(row.listed.process.processId) : "");
        grid.setCell(kColumnParent, change.row, shown ? std::to_string(row.parentProcessId) : "");
        grid.setCell(kColumnProgram, change.row, row.listed.name);
        grid.setCell(kColumnThreads, change.row, shown ? std::to_string(row.threadCount) : "");
    }
    grid.setRowCount(update.rowCount);
}

std::vector<int> changedRows(const TableUpdate& update) {
    std::vector<int> rows;
    for (const TableUpdate::Change& change : update.changes) {
        rows.push_back(change.row);
    }
    return rows;
}

// Each read hands out only the rows that differ from the read before, and
// the table they build is the one a full rewrite writes.
TEST(TableReadingTest, HandsOutOnlyWhatChangedAndBuildsTheTableAFullRewriteWrites) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
        std::vector<int> changed;
    };
    const Case cases[] = {
        {"nothing changed", "abcd", "abcd", {}},
        {"one process ended in the middle", "abcd", "abd", {3}},
        {"one started at the end", "abc", "abcd", {4}},
        {"a pid handed to a later process of the same name", "abc", "aBc", {2}},
        {"every process gone", "abc", "", {1}},
        {"the first processes after none", "", "ab", {1, 2}},
        {"none after none", "", "", {}},
        {"the hidden name left out", "abxc", "abxcx", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListedSnapshotSource source;
        HiddenNameList hidden;
        hidden.add("x");
        TableReading reading;
        TableUpdate update;
        RecordingGrid grid;
        for (const std::string& names : {c.before, c.after}) {
            source.entries = entries(names);
            ASSERT_EQ(reading.read(source, hidden, kLinuxExecutableNameRule, update), TableReading::Outcome::Read);
            apply(update, grid);
        }
        EXPECT_EQ(changedRows(update), c.changed);
        RecordingGrid rewritten;
        refreshProcessTable(source, rewritten, hidden, kLinuxExecutableNameRule);
        EXPECT_EQ(grid.rowCount(), rewritten.rowCount());
        EXPECT_EQ(grid.dataRows(), rewritten.dataRows());
    }
}

// A read that cannot take its snapshot, or whose walk fails, hands out
// nothing and leaves what the next read is compared with as it was.
TEST(TableReadingTest, AReadThatFailsKeepsTheTableItHandedOutLast) {
    ListedSnapshotSource source;
    const HiddenNameList hidden;
    TableReading reading;
    TableUpdate update;
    source.entries = entries("abc");
    ASSERT_EQ(reading.read(source, hidden, kLinuxExecutableNameRule, update), TableReading::Outcome::Read);

    source.entries = entries("xyz");
    source.snapshotFails = true;
    EXPECT_EQ(reading.read(source, hidden, kLinuxExecutableNameRule, update), TableReading::Outcome::NoSnapshot);
    source.snapshotFails = false;
    source.throwAfter = 2;
    EXPECT_THROW(reading.read(source, hidden, kLinuxExecutableNameRule, update), std::bad_alloc);
    source.throwAfter.reset();

    source.entries = entries("abd");
    ASSERT_EQ(reading.read(source, hidden, kLinuxExecutableNameRule, update), TableReading::Outcome::Read);
    EXPECT_EQ(changedRows(update), std::vector<int>{3});
}

}  // namespace
}  // namespace tervane
