/*
 * Runs the table refresh against a fake snapshot source and a grid that records its writes, and
 * checks the rows that result. A refresh takes a snapshot, walks its entries, cuts names down by
 * the rule, leaves out hidden ones and writes the rest from row 1 on, under the header; leftover
 * rows are cut last. The tests fix what stays when a step fails, and that the snapshot is released
 * even then. The later ones add the record of which process each row shows, which has to keep step
 * with the text.
 */
#include "monitor/ProcessTableRefresh.h"

#include "tests/fakes/ListedSnapshotSource.h"
#include "tests/fakes/RecordingGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tervane {
namespace {

using testing::ListedSnapshotSource;
using testing::RecordingGrid;
using Row = RecordingGrid::Row;

// The Win32 form of names: full paths with backslashes.
constexpr ExecutableNameRule kBackslashRule{'\\', false};

// Source, grid and hide list are new for each test but shared by the refreshes within one, so
// entries, failure switches and hidden names stay set until the test changes them.
class ProcessTableRefreshTest : public ::testing::Test {
protected:
    void refresh(const ExecutableNameRule& rule = kLinuxExecutableNameRule) {
        refreshProcessTable(source, grid, hidden, rule);
    }
    void list(std::initializer_list<ProcessEntry> entries) { source.entries = entries; }

    ListedSnapshotSource source;
    RecordingGrid grid;
    HiddenNameList hidden;
};

// A table with nothing to show keeps this one empty row below the header, so its row count is 2
// and not 1.
const Row kBlankRow{"", "", "", ""};

// An entry's third number ends up in the last column, after the name: {10, 1, 3, "init"} becomes
// "10", "1", "init", "3".
TEST_F(ProcessTableRefreshTest, WritesEveryEntryInSnapshotOrder) {
    list({{10, 1, 3, "init", {}}, {11, 10, 1, "bash", {}}, {12, 11, 7, "bash", {}}});
    refresh();
    EXPECT_EQ(grid.dataRows(),
              (std::vector<Row>{{"10", "1", "init", "3"}, {"11", "10", "bash", "1"}, {"12", "11", "bash", "7"}}));
    EXPECT_EQ(source.snapshotsReleased, 1);
}

TEST_F(ProcessTableRefreshTest, OneEntryFillsTheSingleRow) {
    list({{42, 1, 2, "only", {}}});
    refresh();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.dataRows(), (std::vector<Row>{{"42", "1", "only", "2"}}));
}

// Three ways to end up without a visible entry must look the same, and the rows of the earlier run
// must be gone.
TEST_F(ProcessTableRefreshTest, NothingListedLeavesOneBlankRow) {
    struct Case {
        const char* what;
        bool hideEverything;
        bool firstFails;
    };
    for (const Case& c : {Case{"no entries", false, false}, Case{"every entry hidden", true, false},
                          Case{"first request fails", false, true}}) {
        SCOPED_TRACE(c.what);
        RecordingGrid filled;
        list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}});
        refreshProcessTable(source, filled, hidden, kLinuxExecutableNameRule);
        ASSERT_EQ(filled.rowCount(), 4);

        if (c.hideEverything) {
            hidden.add("a");
            hidden.add("B");
            hidden.add("c");
        } else if (!c.firstFails) {
            source.entries.clear();
        }
        // A failed first request counts as an empty snapshot, unlike a snapshot that could not be
        // taken, which leaves the table untouched.
        source.firstFails = c.firstFails;
        refreshProcessTable(source, filled, hidden, kLinuxExecutableNameRule);
        EXPECT_EQ(filled.rowCount(), 2);
        EXPECT_EQ(filled.dataRows(), (std::vector<Row>{kBlankRow}));
        // The next case lists the same three names again and needs them neither hidden nor
        // failing.
        hidden.clear();
        source.firstFails = false;
    }
}

TEST_F(ProcessTableRefreshTest, NumbersAreUnsignedDecimalText) {
    // 2147483648 and 4294967295 are above the signed 32-bit maximum of 2147483647 and would show
    // as negative if formatted as a 32-bit int.
    list({{2147483648u, 4294967295u, 0, "big", {}}, {7, 0, 4294967295u, "threads", {}}});
    refresh();
    EXPECT_EQ(grid.dataRows(),
              (std::vector<Row>{{"2147483648", "4294967295", "big", "0"}, {"7", "0", "threads", "4294967295"}}));
}

TEST_F(ProcessTableRefreshTest, ShowsTheFileNameWithoutItsDirectory) {
    struct Case {
        const char* exeFile;
        ExecutableNameRule rule;
        const char* shown;
    };
    const Case cases[] = {
        {"Viewer.exe", kBackslashRule, "Viewer.exe"},
        {"C:\\Tools\\Viewer.exe", kBackslashRule, "Viewer.exe"},
        {"C:\\a\\b\\c\\deep.exe", kBackslashRule, "deep.exe"},
        {"C:\\Tools\\", kBackslashRule, ""},
        {"top", kLinuxExecutableNameRule, "top"},
        {"/usr/bin/top", kLinuxExecutableNameRule, "top"},
        {"/opt/tools/", kLinuxExecutableNameRule, ""},
        {"kworker/0:1", kLinuxExecutableNameRule, "kworker/0:1"},
        {"/bin/sshd", kLinuxTaskNameRule, "/bin/sshd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exeFile);
        list({{5, 1, 1, c.exeFile, {}}});
        refresh(c.rule);
        // Each pass reuses row 1, the first below the header, so an empty expected name also shows
        // that the earlier text was overwritten.
        EXPECT_EQ(grid.cell(kColumnProgram, 1), c.shown);
    }
}

// The directory is removed before the hide list is asked, so one entry hides both paths and the
// bare name. "Viewer.exe.bak" stays because whole names are compared, and it moves up to row 1.
TEST_F(ProcessTableRefreshTest, HiddenNamesMatchTheFileNameInAnyLetterCase) {
    hidden.add("viewer.EXE");
    list({{1, 0, 1, "C:\\Tools\\Viewer.exe", {}},
          {2, 0, 1, "D:\\Other\\VIEWER.exe", {}},
          {3, 0, 1, "Viewer.exe.bak", {}},
          {4, 0, 1, "viewer.exe", {}}});
    refresh(kBackslashRule);
    EXPECT_EQ(grid.dataRows(), (std::vector<Row>{{"3", "0", "Viewer.exe.bak", "1"}}));
}

// A path that ends in the separator gives an empty name. To the hide list that is a name like
// another: hiding it drops this row alone.
TEST_F(ProcessTableRefreshTest, AnEmptyNameIsListedUnlessTheEmptyNameIsHidden) {
    list({{1, 0, 1, "C:\\dir\\", {}}, {2, 0, 1, "named", {}}});
    refresh(kBackslashRule);
    EXPECT_EQ(grid.rowCount(), 3);
    hidden.add("");
    refresh(kBackslashRule);
    EXPECT_EQ(grid.dataRows(), (std::vector<Row>{{"2", "0", "named", "1"}}));
}

TEST_F(ProcessTableRefreshTest, GrowsOneRowAtATimeAndOverwritesTheBlankRow) {
    refresh();
    ASSERT_EQ(grid.dataRows(), (std::vector<Row>{kBlankRow}));
    grid.rowCountChanges.clear();

    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}, {4, 0, 1, "d", {}}});
    refresh();
    // The blank table has 2 rows. The first entry takes over the blank row, and the other three
    // add one row each: 3, 4, 5.
    EXPECT_EQ(grid.rowCountChanges, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(grid.cell(kColumnProgram, 1), "a");
    EXPECT_EQ(grid.cell(kColumnProgram, 4), "d");
}

TEST_F(ProcessTableRefreshTest, CutsLeftoverRowsOnceAtTheEnd) {
    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}, {4, 0, 1, "d", {}}});
    refresh();
    grid.rowCountChanges.clear();
    list({{9, 0, 1, "z", {}}});
    refresh();
    // From 5 rows to 2 in a single change, not one row at a time.
    EXPECT_EQ(grid.rowCountChanges, (std::vector<int>{2}));
    EXPECT_EQ(grid.dataRows(), (std::vector<Row>{{"9", "0", "z", "1"}}));
}

TEST_F(ProcessTableRefreshTest, AnIdenticalRunRewritesEveryCellButChangesNoRowCount) {
    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}});
    refresh();
    grid.rowCountChanges.clear();
    grid.cellWrites = 0;
    refresh();
    EXPECT_TRUE(grid.rowCountChanges.empty());
    // Two rows of four columns; cells are written even when their text is the same.
    EXPECT_EQ(grid.cellWrites, 8);
}

TEST_F(ProcessTableRefreshTest, AFailedSnapshotLeavesTheTableAsItWas) {
    for (bool startBlank : {true, false}) {
        SCOPED_TRACE(startBlank ? "blank table" : "listed table");
        RecordingGrid table;
        list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}});
        if (startBlank) {
            source.entries.clear();
        }
        refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule);
        const auto before = table.dataRows();
        const int writesBefore = table.cellWrites;

        source.snapshotFails = true;
        refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule);
        source.snapshotFails = false;
        EXPECT_EQ(table.dataRows(), before);
        // Comparing the text alone would miss a rewrite with the same values, so the writes are
        // counted too.
        EXPECT_EQ(table.cellWrites, writesBefore);
    }
}

TEST_F(ProcessTableRefreshTest, AWalkThatFailsMidwayKeepsTheEntriesListedSoFar) {
    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}});
    refresh();
    // The walk stops after entries 1 and 2, and that is treated like a normal end: the row of
    // entry 3 is cut.
    source.failAfter = 2;
    refresh();
    EXPECT_EQ(grid.dataRows(), (std::vector<Row>{{"1", "0", "a", "1"}, {"2", "0", "b", "1"}}));
}

// A grid that runs out of memory on one write.
class FailingGrid final : public ProcessTableGrid {
public:
    int rowCount() const override { return inner.rowCount(); }
    void setRowCount(int count) override { inner.setRowCount(count); }
    void setCell(int column, int row, std::string_view text) override {
        if (row == failOnRow) {
            throw std::bad_alloc();
        }
        inner.setCell(column, row, text);
    }
    std::string cell(int column, int row) const override { return inner.cell(column, row); }
    RowSelection selection() const override { return inner.selection(); }

    RecordingGrid inner;
    // Matches no row, so the grid works normally until a test sets it.
    int failOnRow = -1;
};

TEST_F(ProcessTableRefreshTest, AnErrorMidRunKeepsWrittenRowsAndReleasesTheSnapshot) {
    FailingGrid table;
    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}, {4, 0, 1, "d", {}}});
    refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule);
    list({{7, 0, 1, "x", {}}, {8, 0, 1, "y", {}}});
    // Row 1 goes through and the first write to row 2 throws, so "x" replaces "a" while row 2
    // still reads "b".
    table.failOnRow = 2;
    EXPECT_THROW(refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule), std::bad_alloc);
    EXPECT_EQ(source.snapshotsReleased, source.snapshotsTaken);
    EXPECT_EQ(table.rowCount(), 5);  // not cut
    EXPECT_EQ(table.cell(kColumnProgram, 1), "x");
    EXPECT_EQ(table.cell(kColumnProgram, 2), "b");
}

// Entries are read a few at a time before their rows are written; an error
// in the walk still leaves the rows of the entries read before it, and
// nothing cut.
TEST_F(ProcessTableRefreshTest, AnErrorInTheWalkWritesTheEntriesReadBeforeItAndReleasesTheSnapshot) {
    list({{1, 0, 1, "a", {}}, {2, 0, 1, "b", {}}, {3, 0, 1, "c", {}}, {4, 0, 1, "d", {}}});
    refresh();
    list({{7, 0, 1, "x", {}}, {8, 0, 1, "y", {}}, {9, 0, 1, "z", {}}});
    // Two entries are read, then the walk throws. Both must still reach the grid, which would fail
    // if the error got out before the entries already collected were written.
    source.throwAfter = 2;
    EXPECT_THROW(refresh(), std::bad_alloc);
    EXPECT_EQ(source.snapshotsReleased, source.snapshotsTaken);
    EXPECT_EQ(grid.rowCount(), 5);  // not cut
    EXPECT_EQ(grid.cell(kColumnProgram, 1), "x");
    EXPECT_EQ(grid.cell(kColumnProgram, 2), "y");
    // Row 3 keeps the text of the earlier run, as the entry "z" was never read.
    EXPECT_EQ(grid.cell(kColumnProgram, 3), "c");
}

// Snapshots of every length around the batch's size are written whole and in
// order, hidden names left out across batches; an error in a later batch
// keeps every row read before it.
TEST_F(ProcessTableRefreshTest, SnapshotsLongerThanABatchAreWrittenWhole) {
    constexpr std::size_t kBatch = EntryBatch::kCapacity;
    // The lengths fall just short of, at and just past one full batch, then at two full ones and
    // three entries into a third.
    for (const std::size_t count : {kBatch - 1, kBatch, kBatch + 1, 2 * kBatch, 2 * kBatch + 3}) {
        for (const std::optional<std::size_t> throwAfter : {std::optional<std::size_t>{}, std::optional{count - 1}}) {
            SCOPED_TRACE(::testing::Message() << count << " entries, throwing after " << throwAfter.value_or(count));
            source.entries.clear();
            for (std::uint32_t id = 1; id <= count; ++id) {
                // Every tenth entry is hidden, so the row number falls behind the identifier: 11
                // lands in row 10, 21 in row 19.
                source.entries.push_back({id, 0, 1, id % 10 == 0 ? "hidden" : "shown", {}});
            }
            source.throwAfter = throwAfter;
            hidden.add("hidden");
            RecordingGrid table;
            if (throwAfter) {
                EXPECT_THROW(refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule), std::bad_alloc);
            } else {
                refreshProcessTable(source, table, hidden, kLinuxExecutableNameRule);
            }
            std::vector<std::string> ids;
            for (std::uint32_t id = 1; id <= throwAfter.value_or(count); ++id) {
                if (id % 10 != 0) {
                    ids.push_back(std::to_string(id));
                }
            }
            std::vector<std::string> written;
            for (const Row& row : table.dataRows()) {
                written.push_back(row[kColumnId]);
            }
            EXPECT_EQ(written, ids);
            EXPECT_EQ(source.snapshotsReleased, source.snapshotsTaken);
            hidden.clear();
        }
    }
}

// Which process each row shows follows the text row for row.
class ListedProcessesTest : public ProcessTableRefreshTest {
protected:
    void refreshListed() { refreshProcessTable(source, grid, listed, hidden, kLinuxExecutableNameRule); }
    // Covers row 0 up to and including the given row, so listedRows(4) gives five values; a row
    // without a process gives nullopt.
    std::vector<std::optional<ProcessIdentity>> listedRows(int rows) const {
        std::vector<std::optional<ProcessIdentity>> all;
        for (int row = 0; row <= rows; ++row) {
            const ListedProcess* shown = listed.atRow(row);
            all.push_back(shown != nullptr ? std::optional(shown->process) : std::nullopt);
        }
        return all;
    }

    ListedProcesses listed;
};

using Listed = std::vector<std::optional<ProcessIdentity>>;

TEST_F(ListedProcessesTest, FollowsTheRowsThroughGrowthShrinkageHidingAndFailures) {
    list({{10, 1, 1, "a", 500}, {11, 1, 1, "b", 600}, {12, 1, 1, "c", {}}});
    refreshListed();
    // Row 0 is the header; row 4 does not exist. A start time that could not be read stays unknown.
    EXPECT_EQ(listedRows(4), (Listed{std::nullopt, ProcessIdentity{10, 500}, ProcessIdentity{11, 600},
                                     ProcessIdentity{12, std::nullopt}, std::nullopt}));
    EXPECT_EQ(listed.atRow(2)->name, "b");

    hidden.add("a");
    list({{10, 1, 1, "a", 500}, {13, 1, 1, "d", 700}});
    refreshListed();
    // With "a" hidden, process 13 takes row 1. The old records of rows 2 and 3 must go, or a row
    // that is no longer there would still name a process.
    EXPECT_EQ(listedRows(3), (Listed{std::nullopt, ProcessIdentity{13, 700}, std::nullopt, std::nullopt}));

    source.snapshotFails = true;
    refreshListed();
    EXPECT_EQ(listedRows(2), (Listed{std::nullopt, ProcessIdentity{13, 700}, std::nullopt}));

    // The blank row shows no process.
    source.snapshotFails = false;
    source.entries.clear();
    refreshListed();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(listedRows(1), (Listed{std::nullopt, std::nullopt}));
}

TEST_F(ListedProcessesTest, ARowLeftHalfWrittenByAnErrorListsNoProcess) {
    FailingGrid table;
    list({{1, 0, 1, "a", 11}, {2, 0, 1, "b", 22}, {3, 0, 1, "c", 33}});
    refreshProcessTable(source, table, listed, hidden, kLinuxExecutableNameRule);
    list({{7, 0, 1, "x", 77}, {8, 0, 1, "y", 88}});
    table.failOnRow = 2;
    EXPECT_THROW(refreshProcessTable(source, table, listed, hidden, kLinuxExecutableNameRule), std::bad_alloc);
    // Row 2 has lost its old process 2 without gaining 8, since its text was being replaced when
    // the error came. Row 3 was neither reached nor cut, so it keeps process 3 from the first run.
    EXPECT_EQ(listedRows(3), (Listed{std::nullopt, ProcessIdentity{7, 77}, std::nullopt, ProcessIdentity{3, 33}}));
}

}  // namespace
}  // namespace tervane
