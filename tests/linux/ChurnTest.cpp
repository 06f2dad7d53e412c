// Refreshes of the process table from the real /proc while processes of the
// test's own come and go as fast as they can.
#include "CaseNames.h"
#include "monitor/ProcessTableRefresh.h"
#include "tests/fakes/RecordingGrid.h"

#include "ChildProcess.h"
#include "RealSnapshotSources.h"
#include "WholeTransfers.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace tervane {
namespace {

using ::tervane::testing::ChildProcess;
using ::tervane::testing::NameCaseByWhat;
using ::tervane::testing::RealSnapshotSource;
using ::tervane::testing::realSnapshotSources;
using ::tervane::testing::RecordingGrid;

// Passes the real snapshots through and keeps a copy of every entry the last
// walk handed out, to hold the table against.
class RecordingSnapshotSource final : public ProcessSnapshotSource {
public:
    explicit RecordingSnapshotSource(ProcessSnapshotSource& real) : real_(real) {}

    std::unique_ptr<ProcessSnapshot> takeSnapshot() override {
        handedOut.clear();
        auto snapshot = real_.takeSnapshot();
        return snapshot ? std::make_unique<Recording>(std::move(snapshot), handedOut) : nullptr;
    }

    std::vector<ProcessEntry> handedOut;

private:
    class Recording final : public ProcessSnapshot {
    public:
        Recording(std::unique_ptr<ProcessSnapshot> inner, std::vector<ProcessEntry>& record)
            : inner_(std::move(inner)), record_(record) {}
        bool first(ProcessEntry& entry) override {
            record_.clear();
            return keep(inner_->first(entry), entry);
        }
        bool next(ProcessEntry& entry) override { return keep(inner_->next(entry), entry); }

    private:
        bool keep(bool found, const ProcessEntry& entry) {
            if (found) {
                record_.push_back(entry);
            }
            return found;
        }
        std::unique_ptr<ProcessSnapshot> inner_;
        std::vector<ProcessEntry>& record_;
    };

    ProcessSnapshotSource& real_;
};

// Children unreaped at once per churner: the churn stays bounded.
constexpr int kBatch = 8;

// A child of the test that names itself, reports pid 0, then forks children
// which exit at once, reaps them and starts over until its stop pipe closes.
// Before reaping a batch it writes the batch's pids to its report pipe.
struct Churner {
    std::string name;
    ChildProcess process;
    int reports = -1;
    std::set<std::uint32_t> spawned;
    bool reportsEnded = false;

    ~Churner() {
        process.end();
        if (reports >= 0) {
            ::close(reports);
        }
    }

    // Takes in the pids written so far: all of them, to the end of the
    // reports, once the pipe is back to blocking reads.
    void collect() {
        std::array<pid_t, 1024> pids;
        std::size_t carried = 0;
        while (!reportsEnded) {
            const ssize_t got = ::read(reports, reinterpret_cast<char*>(pids.data()) + carried, sizeof(pids) - carried);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && errno == EAGAIN) {
                break;
            }
            if (got <= 0) {
                reportsEnded = true;
                break;
            }
            const std::size_t bytes = carried + static_cast<std::size_t>(got);
            for (std::size_t i = 0; i < bytes / sizeof(pid_t); ++i) {
                spawned.insert(static_cast<std::uint32_t>(pids[i]));
            }
            // A pid split across two reads is finished by the next one.
            carried = bytes % sizeof(pid_t);
            std::memmove(pids.data(), reinterpret_cast<char*>(pids.data()) + bytes - carried, carried);
        }
    }
};

[[noreturn]] void churn(const std::string& name, int stop, int reports) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    // Pid 0 first: named and churning from here on.
    const pid_t ready = 0;
    if (::write(reports, &ready, sizeof(ready)) != sizeof(ready)) {
        ::_exit(1);
    }
    for (;;) {
        char byte = 0;
        if (::read(stop, &byte, 1) == 0) {
            break;
        }
        std::array<pid_t, kBatch> batch{};
        int count = 0;
        for (int i = 0; i < kBatch; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::_exit(0);
            }
            if (pid > 0) {
                batch[static_cast<std::size_t>(count++)] = pid;
            }
        }
        if (!::tervane::testing::writeWhole(reports, batch.data(), static_cast<std::size_t>(count) * sizeof(pid_t))) {
            ::_exit(1);
        }
        for (int i = 0; i < count; ++i) {
            while (::waitpid(batch[static_cast<std::size_t>(i)], nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    ::_exit(0);
}

// One churn child as a tick listed it.
struct Sighting {
    std::uint32_t processId;
    std::size_t churner;
};

class ChurnTest : public ::testing::TestWithParam<RealSnapshotSource> {};

// Five seconds for each source: ten for the whole churn.
TEST_P(ChurnTest, EveryRowIsOneWholeProcessWhileProcessesComeAndGo) {
    const std::uint32_t self = static_cast<std::uint32_t>(::getpid());
    const std::uint32_t parent = static_cast<std::uint32_t>(::getppid());
    // Names no other run can take. One is 15 bytes, so the command line of
    // every churn child is read too, while it may be going.
    std::array<Churner, 2> churners;
    char pidDigits[8];
    std::snprintf(pidDigits, sizeof(pidDigits), "%07u", self % 10'000'000u);
    churners[0].name = std::string("tvc") + pidDigits;
    churners[1].name = std::string("tv-churn") + pidDigits;
    ASSERT_EQ(churners[1].name.size(), 15u);

    int stop[2];
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    ASSERT_EQ(::fcntl(stop[0], F_SETFL, O_NONBLOCK), 0);
    for (Churner& churner : churners) {
        int reports[2];
        ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(stop[1]);
            ::close(reports[0]);
            churn(churner.name, stop[0], reports[1]);
        }
        ::close(reports[1]);
        churner.reports = reports[0];
        ASSERT_GT(pid, 0);
        churner.process = ChildProcess(pid);
        pid_t ready = -1;
        ASSERT_EQ(::read(churner.reports, &ready, sizeof(ready)), static_cast<ssize_t>(sizeof(ready)));
        ASSERT_EQ(ready, 0);
        ASSERT_EQ(::fcntl(churner.reports, F_SETFL, O_NONBLOCK), 0);
    }
    ::close(stop[0]);

    std::map<std::uint32_t, std::size_t> churnerByPid;
    for (std::size_t i = 0; i < churners.size(); ++i) {
        churnerByPid[static_cast<std::uint32_t>(churners[i].process.pid())] = i;
    }
    const std::unique_ptr<ProcessSnapshotSource> real = GetParam().make();
    RecordingSnapshotSource source(*real);
    RecordingGrid grid;
    const HiddenNameList nothingHidden;
    std::vector<Sighting> sightings;
    int ticks = 0;

    // Checks the table the last refresh left against what its walk handed out.
    const auto checkTick = [&] {
        const std::vector<ProcessEntry>& entries = source.handedOut;
        ASSERT_FALSE(entries.empty());
        ASSERT_EQ(grid.rowCount(), static_cast<int>(entries.size()) + 1);
        std::set<std::uint32_t> listed;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ProcessEntry& entry = entries[i];
            const int row = static_cast<int>(i) + 1;
            EXPECT_TRUE(listed.insert(entry.processId).second) << "pid " << entry.processId << " listed twice";
            EXPECT_EQ(grid.cell(kColumnId, row), std::to_string(entry.processId));
            EXPECT_EQ(grid.cell(kColumnParent, row), std::to_string(entry.parentProcessId));
            // A name read from /proc is never an absolute path: it shows as it is.
            EXPECT_EQ(grid.cell(kColumnProgram, row), entry.exeFile);
            EXPECT_EQ(grid.cell(kColumnThreads, row), std::to_string(entry.threadCount));
            // The kernel writes no thread only for a process already reaped.
            EXPECT_GE(entry.threadCount, 1u) << "pid " << entry.processId << " parent " << entry.parentProcessId;

            if (entry.processId == self) {
                EXPECT_EQ(entry.parentProcessId, parent);
                EXPECT_EQ(entry.exeFile, program_invocation_short_name);
            }
            if (const auto churner = churnerByPid.find(entry.processId); churner != churnerByPid.end()) {
                EXPECT_EQ(entry.parentProcessId, self);
                EXPECT_EQ(entry.exeFile, churners[churner->second].name);
                EXPECT_EQ(entry.threadCount, 1u);
            }
            if (const auto churner = churnerByPid.find(entry.parentProcessId); churner != churnerByPid.end()) {
                EXPECT_EQ(entry.exeFile, churners[churner->second].name) << "pid " << entry.processId;
                EXPECT_EQ(entry.threadCount, 1u) << "pid " << entry.processId;
                sightings.push_back({entry.processId, churner->second});
            }
            for (const Churner& churner : churners) {
                if (entry.exeFile == churner.name) {
                    const auto pid = static_cast<std::uint32_t>(churner.process.pid());
                    EXPECT_TRUE(entry.processId == pid || entry.parentProcessId == pid)
                        << "pid " << entry.processId << " parent " << entry.parentProcessId << " named "
                        << churner.name;
                }
            }
        }
    };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && !::testing::Test::HasFailure()) {
        refreshProcessTable(source, grid, nothingHidden, kLinuxExecutableNameRule);
        grid.rowCountChanges.clear();
        ++ticks;
        checkTick();
        for (Churner& churner : churners) {
            churner.collect();
        }
    }

    ::close(stop[1]);
    for (Churner& churner : churners) {
        ASSERT_EQ(::fcntl(churner.reports, F_SETFL, 0), 0);
        churner.collect();
        const int status = churner.process.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << churner.name << " status " << status;
        EXPECT_FALSE(churner.spawned.empty()) << churner.name << " spawned nothing";
    }

    // Every churn child listed is one its churner had started.
    for (const Sighting& sighting : sightings) {
        EXPECT_EQ(churners[sighting.churner].spawned.count(sighting.processId), 1u)
            << "pid " << sighting.processId << " listed under " << churners[sighting.churner].name;
    }

    // All reaped: the table now holds nothing of the churn, and is whole.
    refreshProcessTable(source, grid, nothingHidden, kLinuxExecutableNameRule);
    checkTick();
    for (const ProcessEntry& entry : source.handedOut) {
        EXPECT_EQ(churnerByPid.count(entry.processId), 0u) << "churner " << entry.processId << " still listed";
        EXPECT_EQ(churnerByPid.count(entry.parentProcessId), 0u) << "churn child " << entry.processId;
    }

    std::size_t spawned = 0;
    for (const Churner& churner : churners) {
        spawned += churner.spawned.size();
    }
    std::printf("%d ticks, %zu processes started, %zu churn children listed\n", ticks, spawned, sightings.size());
}

INSTANTIATE_TEST_SUITE_P(Sources, ChurnTest, realSnapshotSources(), NameCaseByWhat());

}  // namespace
}  // namespace tervane
