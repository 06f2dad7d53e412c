/*
 * Checks the process list that ProcSnapshotSource reads from a proc tree, and the stat descriptors
 * it keeps open from one snapshot to the next. The first tests build a small tree in a temporary
 * directory, so that broken and misleading entries can be placed at will; the others read the real
 * /proc and look for children they started themselves. The usual path is takeSnapshot, then walk,
 * which turns first() and next() into rows, then findRow for one pid. Descriptor tests compare the
 * source's own count with the links in /proc/self/fd, and need one source to live across several
 * snapshots, since that is where descriptors are carried over.
 */
#include "platform/linux/ProcSnapshotSource.h"

#include "ChildProcess.h"
#include "EchoingProcess.h"
#include "NamedChild.h"
#include "NextPid.h"
#include "OpenDescriptors.h"
#include "SnapshotRows.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

extern char** environ;

namespace tervane::linux_proc {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;
using ::tervane::testing::ChildProcess;
using ::tervane::testing::chooseNextPid;
using ::tervane::testing::EchoingProcess;
using ::tervane::testing::findRow;
using ::tervane::testing::forkNamedChild;
using ::tervane::testing::Row;
using ::tervane::testing::startEchoing;
using ::tervane::testing::TemporaryDirectory;
using ::tervane::testing::walk;
namespace fs = std::filesystem;

// The length is passed explicitly so that the NULs inside a command line reach the file. The
// stream is a temporary, closed at the end of the statement, so the content can be read as soon as
// this returns.
void writeFile(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A stat line as the kernel writes it, with the fields around ppid and
// num_threads holding other values.
std::string statLine(std::string_view pid, std::string_view taskName, std::uint32_t ppid, std::uint32_t threads) {
    // ppid is field 4 and num_threads field 20 of the line, with fifteen values between them. The
    // neighbours are 4711 after ppid and 0 on both sides of the thread count, so a parser that is
    // off by one field returns a number no test expects.
    return std::string(pid) + " (" + std::string(taskName) + ") S " + std::to_string(ppid) +
           " 4711 4711 34816 4711 4194560 2077 31005 0 3 5 2 41 17 20 0 " + std::to_string(threads) +
           " 0 86345 8957952 1290 18446744073709551615 1 1 0 0 0 0 65536 3670020 1266777851 0 0 0 17 1 0 0 0 0 0 "
           "0 0 0 0 0 0 0 0\n";
}

// A directory laid out like /proc, built by the test.
class FakeProcTree {
public:
    // An empty root would turn the paths built from it into relative ones, so the tests check it
    // before they add anything.
    const fs::path& root() const { return directory_.path(); }

    // `cmdline` is left out for a process whose command line went missing.
    void addProcess(std::string_view pid, std::string_view taskName, std::uint32_t ppid, std::uint32_t threads,
                    std::optional<std::string_view> cmdline) {
        // The directory has to come first: an ofstream creates a file but not the directory it
        // belongs in.
        addDirectory(pid);
        writeFile(root() / pid / "stat", statLine(pid, taskName, ppid, threads));
        // No value and an empty value differ: nullopt leaves the file out, while an empty view
        // makes an empty file, which is what a kernel thread has.
        if (cmdline) {
            writeFile(root() / pid / "cmdline", *cmdline);
        }
    }
    void addDirectory(std::string_view name) { fs::create_directory(root() / name); }
    void addFile(std::string_view name, std::string_view content) { writeFile(root() / name, content); }
    // The target is stored as given, so a relative one such as "431" is resolved from the tree's
    // root, where the link lies.
    void addSymlink(std::string_view name, std::string_view target) {
        fs::create_directory_symlink(target, root() / name);
    }

private:
    TemporaryDirectory directory_;
};

// Whole vectors are compared, so the order of the rows counts as well as their content. It is
// numeric by pid: sorted as text, 1200 would come before 17.
TEST(ProcSnapshotSourceTest, ListsTheProcessesOfAProcTree) {
    FakeProcTree tree;
    ASSERT_FALSE(tree.root().empty());
    // A process that ended after the listing: its directory is there, its stat is not.
    tree.addDirectory("77");
    // The task name wins over argv[0] here: "systemd" has 7 bytes and so was not cut, and init is
    // not shown.
    tree.addProcess("1", "systemd", 0, 1, "/sbin/init\0splash\0"sv);
    tree.addProcess("2", "kthreadd", 0, 1, ""sv);
    tree.addProcess("17", "kworker/R-rcu_g", 2, 1, ""sv);
    tree.addProcess("431", "tervane-test-sl", 1, 2, "/opt/t/tervane-test-sleeper-long-name\0--once\0"sv);
    // With no cmdline file there is nothing to complete the name from, but the process is still
    // listed, under its cut name.
    tree.addProcess("900", "tervane-test-sl", 1, 1, std::nullopt);
    // The s suffix keeps the NUL written in the literal. The command line comes to 10039 bytes,
    // well past one 4 KiB read, and the name must still be found at its front.
    const std::string longCmdline = "/opt/t/tervane-test-sleeper-long-name\0"s + std::string(10000, 'a') + '\0';
    tree.addProcess("1200", "tervane-test-sl", 1, 1, longCmdline);
    // The name is all digits, but 78/stat cannot be opened because 78 is not a directory.
    tree.addFile("78", "not a directory");
    tree.addDirectory("79");
    // This stat can be opened but has no closing parenthesis and none of the later fields, so it
    // must give no row.
    tree.addFile("79/stat", "79 (half a line");
    // Following the link would list process 431 a second time.
    tree.addSymlink("self", "431");
    tree.addDirectory("sys");
    tree.addDirectory("1a");
    // The stat line is a complete one for pid 1, so only the directory's name tells that this is
    // no process. A conversion that stopped at the first character that is not a digit would read
    // "1a" as 1.
    tree.addFile("1a/stat", statLine("1", "not a process", 0, 1));
    tree.addFile("cpuinfo", "processor : 0\n");
    tree.addDirectory("80");

    ProcSnapshotSource source(tree.root().string());
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    ASSERT_NE(snapshot, nullptr);
    const std::vector<Row> expected{{1, 0, 1, "systemd"},           {2, 0, 1, "kthreadd"},
                                    {17, 2, 1, "kworker/R-rcu_g"},  {431, 1, 2, "tervane-test-sleeper-long-name"},
                                    {900, 1, 1, "tervane-test-sl"}, {1200, 1, 1, "tervane-test-sleeper-long-name"}};
    EXPECT_EQ(walk(*snapshot), expected);
    // first() starts the walk over.
    EXPECT_EQ(walk(*snapshot), expected);
}

// An empty listing still gives a snapshot, whose first() returns false; a null snapshot is kept
// for a root that cannot be listed.
TEST(ProcSnapshotSourceTest, EmptyTreeHasNoFirstProcess) {
    FakeProcTree tree;
    ASSERT_FALSE(tree.root().empty());
    ProcSnapshotSource source(tree.root().string());
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    ASSERT_NE(snapshot, nullptr);
    ProcessEntry entry;
    EXPECT_FALSE(snapshot->first(entry));
}

// Descriptors are kept only on procfs, whose files fail to read once their
// process has gone; a file of any other tree can be replaced under a kept one.
TEST(ProcSnapshotSourceTest, AnotherTreeIsReadAfreshWhateverTheCap) {
    FakeProcTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.addProcess("5", "before", 1, 1, ""sv);
    ProcSnapshotSource source(tree.root().string(), 8);
    EXPECT_EQ(walk(*source.takeSnapshot()), (std::vector<Row>{{5, 1, 1, "before"}}));
    writeFile(tree.root() / "5" / "stat.new", statLine("5", "after", 1, 1));
    // The rename puts a new file under the old name, so a descriptor kept on the first one would
    // go on reading "before". Writing into the same file would not show the difference, since a
    // kept descriptor would see the new text as well.
    fs::rename(tree.root() / "5" / "stat.new", tree.root() / "5" / "stat");
    EXPECT_EQ(walk(*source.takeSnapshot()), (std::vector<Row>{{5, 1, 1, "after"}}));
    EXPECT_EQ(source.keptDescriptorCount(), 0u);
}

TEST(ProcSnapshotSourceTest, NoSnapshotWithoutAReadableRoot) {
    FakeProcTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.addFile("file", "");
    // One root does not exist and the other is a plain file. The constructor accepts both, and the
    // failure shows only as a null result from takeSnapshot.
    for (const fs::path& root : {tree.root() / "missing", tree.root() / "file"}) {
        ProcSnapshotSource source(root.string());
        EXPECT_EQ(source.takeSnapshot(), nullptr) << root;
    }
}

// Against the real /proc, with processes this test starts itself.
class RealProcSnapshotTest : public ::testing::Test {
protected:
    // A failed snapshot comes back as an empty list, so callers must check that the row they need
    // was found. The source is new for each call and gone on return, so nothing is kept from one
    // call to the next.
    std::vector<Row> snapshotRows() {
        ProcSnapshotSource source("/proc");
        const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
        return snapshot != nullptr ? walk(*snapshot) : std::vector<Row>{};
    }

    // The parent pid expected in the rows of children forked by the test.
    const std::uint32_t self_ = static_cast<std::uint32_t>(::getpid());
};

TEST_F(RealProcSnapshotTest, ListsTheTestItself) {
    const std::optional<Row> row = findRow(snapshotRows(), ::getpid());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->parentProcessId, static_cast<std::uint32_t>(::getppid()));
    // A lower bound only, as libraries or sanitizers may run threads of their own in the test
    // process.
    EXPECT_GE(row->threadCount, 1u);
    // The test's own file name is longer than a task name may be.
    EXPECT_EQ(row->exeFile, program_invocation_short_name);
}

// A script started through its "#!" line: the kernel names the task after
// the script, cut to 15 bytes, and argv[0] is the interpreter. The script
// echoes a byte, then waits for its input to close.
class ScriptNameTest : public RealProcSnapshotTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(ScriptNameTest, ShowsTheWholeFileNameOfAScriptWithALongName) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    // The kernel cuts this name to "tervane-test-sc", so the full one can only come from the
    // command line, where it follows the interpreter.
    const fs::path script = directory.path() / "tervane-test-script-with-a-long-name";
    writeFile(script, std::string(GetParam()) + "\nhead -c 1\nread -r line\n");
    fs::permissions(script, fs::perms::owner_all);
    EchoingProcess shell;
    // A fatal failure inside a helper returns from the helper alone; the macro makes it end this
    // test too, before an unstarted shell is used.
    ASSERT_NO_FATAL_FAILURE(startEchoing(script, {script.string()}, shell));

    const std::optional<Row> row = findRow(snapshotRows(), shell.process.pid());
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->exeFile, "tervane-test-script-with-a-long-name");
}

// The second line adds an argument: the command line becomes /bin/sh, -e and then the script, so
// the option has to be passed over to reach the name.
INSTANTIATE_TEST_SUITE_P(Interpreters, ScriptNameTest, ::testing::Values("#!/bin/sh"sv, "#!/bin/sh -e"sv));

class ThreadCountTest : public RealProcSnapshotTest, public ::testing::WithParamInterface<int> {};

TEST_P(ThreadCountTest, CountsThreadsAndListsOnlyTheProcess) {
    const int extraThreads = GetParam();
    ChildProcess child = forkNamedChild("tv-threads", extraThreads);
    ASSERT_TRUE(child.running());

    const std::vector<Row> rows = snapshotRows();
    const std::optional<Row> row = findRow(rows, child.pid());
    ASSERT_TRUE(row.has_value());
    // The main thread counts too: 12 extra threads make 13.
    EXPECT_EQ(row->threadCount, static_cast<std::uint32_t>(extraThreads + 1));
    EXPECT_EQ(row->parentProcessId, self_);
    // The task directory holds an entry for each thread, the main one included, whose id equals
    // the pid and is therefore skipped below. The kernel leaves the other thread ids out of the
    // listing of /proc, yet /proc/TID can be opened by name, so a source that probed numbers would
    // find them.
    for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(child.pid()) / "task")) {
        const pid_t threadId = std::stoi(task.path().filename().string());
        if (threadId != child.pid()) {
            EXPECT_FALSE(findRow(rows, threadId).has_value()) << "thread " << threadId << " listed as a process";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, ThreadCountTest, ::testing::Values(1, 3, 12));

// The kernel's own record of a task name, read apart from the source; nothing
// when the process has gone.
std::optional<std::string> commFile(std::uint32_t pid) {
    std::ifstream file(fs::path("/proc") / std::to_string(pid) / "comm", std::ios::binary);
    std::string comm;
    // getline drops the newline that ends the file. It also fails if the file could not be opened,
    // so a process that has gone needs no check of its own.
    if (!std::getline(file, comm)) {
        return std::nullopt;
    }
    return comm;
}

// Kernel threads have an empty command line; their names, 15 bytes long or
// not, '/' and all, stand as the kernel gives them.
TEST_F(RealProcSnapshotTest, KernelThreadsKeepTheirNames) {
    const std::vector<Row> rows = snapshotRows();
    const std::optional<Row> kthreadd = findRow(rows, 2);
    // In a container pid 2 can be an ordinary process, so its parent is checked as well: kthreadd
    // has parent 0. A failed snapshot gives no rows and ends up here too.
    if (!kthreadd || kthreadd->parentProcessId != 0) {
        GTEST_SKIP() << "kernel threads are not visible here";
    }
    EXPECT_EQ(kthreadd->exeFile, "kthreadd");
    EXPECT_EQ(kthreadd->threadCount, 1u);
    for (const Row& row : rows) {
        // Workqueue workers rename themselves as they take on work.
        if (row.parentProcessId != 2 || row.exeFile.starts_with("kworker/")) {
            continue;
        }
        const std::optional<std::string> comm = commFile(row.processId);
        // A thread may have ended between the snapshot and this read; then there is nothing to
        // compare.
        if (comm) {
            EXPECT_EQ(row.exeFile, *comm) << "pid " << row.processId;
        }
    }
}

TEST_F(RealProcSnapshotTest, HoldsNoFileOpenBeyondTheSnapshot) {
    const std::set<int> before = ::tervane::testing::openDescriptors();
    {
        ProcSnapshotSource source("/proc");
        const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
        ASSERT_NE(snapshot, nullptr);
        ProcessEntry entry;
        // The loop has no body because the walk itself is what is tested: it goes to the end so
        // that each stat and cmdline file has been opened before the descriptors are counted.
        for (bool more = snapshot->first(entry); more; more = snapshot->next(entry)) {
        }
        // At most the listing itself stays open while the snapshot lives.
        EXPECT_LE(::tervane::testing::openDescriptors().size(), before.size() + 1);
    }
    EXPECT_EQ(::tervane::testing::openDescriptors(), before);
}

// ---- Kept stat descriptors, against the real /proc ----

// Larger than any process count the tests meet: every process is kept.
constexpr std::size_t kNoCap = 1'000'000;

// Where each open descriptor of this process leads.
std::map<int, std::string> descriptorTargets() {
    std::map<int, std::string> targets;
    for (const int fd : ::tervane::testing::openDescriptors()) {
        std::array<char, 256> target{};
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
        // readlink writes no terminating NUL, so the length it returns is needed to build the
        // string. A descriptor closed since the listing gives -1 and is left out.
        if (length > 0) {
            targets.emplace(fd, std::string(target.data(), static_cast<std::size_t>(length)));
        }
    }
    return targets;
}

bool isStatPath(std::string_view path) {
    if (!path.starts_with("/proc/") || !path.ends_with("/stat")) {
        return false;
    }
    // 6 is the length of "/proc/" and 5 that of "/stat": "/proc/431/stat" has 14 characters, so 3
    // remain, "431". In "/proc/stat" the two overlap and 10 - 6 - 5 wraps round to the largest
    // size_t; substr then stops at the end and gives "stat", which the digit check refuses.
    const std::string_view pid = path.substr(6, path.size() - 6 - 5);
    return !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Descriptors open on /proc/PID/stat; a reaped process's descriptor still
// names its path.
std::vector<int> statDescriptorsOf(pid_t pid) {
    // The match is by path, so it cannot tell a descriptor of an ended process from one of a new
    // process under the same pid. The result is in ascending order, as the map is, so two results
    // can be compared directly.
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    std::vector<int> found;
    for (const auto& [fd, target] : descriptorTargets()) {
        if (target == path) {
            found.push_back(fd);
        }
    }
    return found;
}

// Counts over the whole test process, so it equals a source's keptDescriptorCount only while no
// other source holds descriptors and nothing else has a stat file open.
std::size_t statDescriptorCount() {
    std::size_t count = 0;
    for (const auto& [fd, target] : descriptorTargets()) {
        count += isStatPath(target) ? 1 : 0;
    }
    return count;
}

class DescriptorCapTest : public RealProcSnapshotTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(DescriptorCapTest, ListsEveryProcessAndKeepsNoMoreThanTheCap) {
    const std::size_t cap = GetParam();
    ChildProcess a = forkNamedChild("tv-kept-a");
    ChildProcess b = forkNamedChild("tv-kept-b", 2);
    ASSERT_TRUE(a.running() && b.running());
    const Row rowA{static_cast<std::uint32_t>(a.pid()), self_, 1, "tv-kept-a"};
    const Row rowB{static_cast<std::uint32_t>(b.pid()), self_, 3, "tv-kept-b"};
    // Taken after both children have started, so that descriptors opened for them belong to the
    // baseline.
    const std::set<int> before = ::tervane::testing::openDescriptors();
    {
        // One source serves all three ticks: the first fills its set of kept descriptors and the
        // later ones read through it. The snapshots are destroyed before the source, as each is
        // declared inside the loop.
        ProcSnapshotSource source("/proc", cap);
        for (int tick = 0; tick < 3; ++tick) {
            const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
            ASSERT_NE(snapshot, nullptr);
            // A walk cut short, then two whole ones, each started over by first().
            for (int pass = 0; pass < 3; ++pass) {
                std::vector<Row> rows;
                ProcessEntry entry;
                // The limit is checked after each entry, not just at the end: with a cap of 1 a
                // process beyond the cap must have its file closed again before the entry is
                // returned.
                for (bool more = snapshot->first(entry); more; more = snapshot->next(entry)) {
                    rows.push_back({entry.processId, entry.parentProcessId, entry.threadCount, entry.exeFile});
                    // The listing and the kept descriptors, nothing more.
                    ASSERT_LE(::tervane::testing::openDescriptors().size(), before.size() + 1 + cap);
                    // There are always three rows to reach, since the test and its two children
                    // are running.
                    if (pass == 0 && rows.size() == 3) {
                        break;
                    }
                }
                // A walk cut short may not have reached the children, so only the whole passes are
                // compared.
                if (pass == 0) {
                    continue;
                }
                EXPECT_EQ(findRow(rows, a.pid()), rowA) << "tick " << tick << " pass " << pass;
                EXPECT_EQ(findRow(rows, b.pid()), rowB) << "tick " << tick << " pass " << pass;
                // value_or turns a missing row into an empty name, which fails the comparison
                // instead of throwing.
                EXPECT_EQ(findRow(rows, ::getpid()).value_or(Row{}).exeFile, program_invocation_short_name);
                EXPECT_LE(source.keptDescriptorCount(), cap);
                EXPECT_EQ(statDescriptorCount(), source.keptDescriptorCount());
                if (cap == kNoCap) {
                    // Every process read is kept, and only those.
                    EXPECT_EQ(source.keptDescriptorCount(), rows.size());
                }
            }
        }
    }
    EXPECT_EQ(::tervane::testing::openDescriptors(), before);
}

// With a cap of 1 the source has to open and close files for nearly all processes; with kNoCap it
// can keep one for each of them.
INSTANTIATE_TEST_SUITE_P(Caps, DescriptorCapTest, ::testing::Values(std::size_t{1}, std::size_t{8}, kNoCap));

enum class NextWalk { ToTheEnd, AbandonedAfterFirst };

void PrintTo(NextWalk walk, std::ostream* out) {
    *out << (walk == NextWalk::ToTheEnd ? "walked to the end" : "abandoned after the first entry");
}

class VanishedProcessTest : public RealProcSnapshotTest, public ::testing::WithParamInterface<NextWalk> {};

TEST_P(VanishedProcessTest, ItsDescriptorIsClosedByTheEndOfTheNextSnapshot) {
    // No cap, so the child's descriptor is sure to be among those kept. Under a smaller cap it
    // might never have been, and the check at the end would pass without proving anything.
    ProcSnapshotSource source("/proc", kNoCap);
    ChildProcess child = forkNamedChild("tv-vanishing");
    ASSERT_TRUE(child.running());
    const pid_t pid = child.pid();
    ASSERT_TRUE(findRow(walk(*source.takeSnapshot()), pid).has_value());
    ASSERT_EQ(statDescriptorsOf(pid).size(), 1u);

    child.end();
    {
        // The inner scope destroys the snapshot before the check. That matters for the abandoned
        // walk: it reads a single entry, so the dead child's descriptor may be closed no earlier
        // than when the snapshot goes.
        const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
        ASSERT_NE(snapshot, nullptr);
        if (GetParam() == NextWalk::ToTheEnd) {
            EXPECT_FALSE(findRow(walk(*snapshot), pid).has_value());
        } else {
            ProcessEntry entry;
            ASSERT_TRUE(snapshot->first(entry));
        }
    }
    EXPECT_TRUE(statDescriptorsOf(pid).empty());
    EXPECT_EQ(statDescriptorCount(), source.keptDescriptorCount());
}

INSTANTIATE_TEST_SUITE_P(Walks, VanishedProcessTest,
                         ::testing::Values(NextWalk::ToTheEnd, NextWalk::AbandonedAfterFirst));

TEST_F(RealProcSnapshotTest, AKeptDescriptorNeverReadsTheProcessThatReusedItsPid) {
    ProcSnapshotSource source("/proc", kNoCap);
    // Any process on the machine may take the pid first; try again then.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The old and the new process differ in name and in thread count, 3 against 1, so a row
        // read through the old descriptor cannot pass for the new one.
        ChildProcess old = forkNamedChild("tv-pid-old", 2);
        ASSERT_TRUE(old.running());
        const pid_t pid = old.pid();
        const auto processId = static_cast<std::uint32_t>(pid);
        ASSERT_EQ(findRow(walk(*source.takeSnapshot()), pid), (Row{processId, self_, 3, "tv-pid-old"}));
        ASSERT_EQ(statDescriptorsOf(pid).size(), 1u);

        // The old process must be gone before the next pid is chosen, as a pid in use is not given
        // out again.
        old.end();
        if (!chooseNextPid(pid)) {
            GTEST_SKIP() << "the next pid cannot be chosen here (needs CAP_SYS_ADMIN)";
        }
        ChildProcess reused = forkNamedChild("tv-pid-new");
        ASSERT_TRUE(reused.running());
        if (reused.pid() != pid) {
            continue;
        }
        // The old process's descriptor is still kept when this walk starts.
        ASSERT_EQ(statDescriptorsOf(pid).size(), 1u);
        // The walk has to find that the kept descriptor no longer reads, open the new process's
        // stat and list it in the same snapshot. One descriptor afterwards means that the old one
        // was replaced, not joined by a second.
        EXPECT_EQ(findRow(walk(*source.takeSnapshot()), pid), (Row{processId, self_, 1, "tv-pid-new"}));
        EXPECT_EQ(statDescriptorsOf(pid).size(), 1u);
        EXPECT_EQ(statDescriptorCount(), source.keptDescriptorCount());
        return;
    }
    GTEST_SKIP() << "another process took the pid every time";
}

class ExecNameTest : public RealProcSnapshotTest, public ::testing::WithParamInterface<std::string_view> {};

// A child under one task name that, once told, execs a copy of cat.
struct ExecingChild {
    EchoingProcess cat;
    // -1 marks an end not opened yet, so the destructor is right even if setting up stopped half
    // way.
    int go = -1;
    int echo = -1;
    ~ExecingChild() {
        for (const int fd : {go, echo}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
};

// Returns once the child bears taskName and waits for a byte on go; it has not called exec yet.
// Each end the test keeps is stored in child as soon as its pipe exists, so it is closed even if a
// later step fails. The pipes are close-on-exec, so cat inherits no stray write end of its own
// input and sees it end when the test closes it; the copies dup2 makes lack that flag and survive
// as stdin and stdout.
void startExecingChild(const char* taskName, const fs::path& program, ExecingChild& child) {
    int go[2];
    int ready[2];
    int toCat[2];
    int fromCat[2];
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    child.go = go[1];
    ASSERT_EQ(::pipe2(toCat, O_CLOEXEC), 0);
    child.cat.input = toCat[1];
    ASSERT_EQ(::pipe2(fromCat, O_CLOEXEC), 0);
    child.echo = fromCat[0];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    // Built before the fork, because the child of a process with threads should not allocate
    // memory before it calls exec.
    std::string argv0 = program.string();
    char* argv[] = {argv0.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        char byte = 'r';
        // The order matters: the name is set before the ready byte is sent, so the test cannot
        // take its first snapshot under the old name, and exec waits for the byte on go.
        if (::prctl(PR_SET_NAME, taskName, 0, 0, 0) != 0 || ::write(ready[1], &byte, 1) != 1 ||
            ::read(go[0], &byte, 1) != 1 || ::dup2(toCat[0], STDIN_FILENO) < 0 ||
            ::dup2(fromCat[1], STDOUT_FILENO) < 0) {
            ::_exit(1);
        }
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    // ready[1] has to be closed here before the read below: if the child dies early, that read
    // then returns 0, where an open write end in this process would make it wait for ever.
    for (const int fd : {go[0], toCat[0], fromCat[1], ready[1]}) {
        ::close(fd);
    }
    // Handed over before the final check, so a child that never became ready still has an owner.
    if (pid > 0) {
        child.cat.process = ChildProcess(pid);
    }
    char byte = 0;
    const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ASSERT_TRUE(started);
}

TEST_P(ExecNameTest, AProcessThatExecsShowsItsNewNameAtTheNextSnapshot) {
    TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string newName(GetParam());
    const fs::path program = directory.path() / newName;
    ASSERT_TRUE(fs::copy_file("/bin/cat", program));
    fs::permissions(program, fs::perms::owner_all);
    ExecingChild child;
    // "tv-exec-before" has 14 bytes and so counts as whole. That keeps the first row predictable,
    // although the forked child still shows the test's own command line until it calls exec.
    ASSERT_NO_FATAL_FAILURE(startExecingChild("tv-exec-before", program, child));
    const pid_t pid = child.cat.process.pid();
    const auto processId = static_cast<std::uint32_t>(pid);

    ProcSnapshotSource source("/proc", kNoCap);
    ASSERT_EQ(findRow(walk(*source.takeSnapshot()), pid), (Row{processId, self_, 1, "tv-exec-before"}));
    const std::vector<int> kept = statDescriptorsOf(pid);
    ASSERT_EQ(kept.size(), 1u);

    // The echo shows that the exec is complete, command line and all.
    char byte = 'x';
    ASSERT_EQ(::write(child.go, &byte, 1), 1);
    // This can be sent before the exec is complete: the byte waits in the pipe until cat reads it.
    ASSERT_EQ(::write(child.cat.input, &byte, 1), 1);
    ASSERT_EQ(::read(child.echo, &byte, 1), 1);

    // The pid and the kept descriptor stay the same across an exec, so the source cannot hold on
    // to a name read earlier. The long name reaches the stat file as "tervane-exec-af" and is
    // completed from the new argv[0].
    EXPECT_EQ(findRow(walk(*source.takeSnapshot()), pid), (Row{processId, self_, 1, newName}));
    // Read through the descriptor kept from before the exec.
    EXPECT_EQ(statDescriptorsOf(pid), kept);
}

// The second name is cut in the task name and comes whole from the command line.
INSTANTIATE_TEST_SUITE_P(Names, ExecNameTest, ::testing::Values("tv-exec-after"sv, "tervane-exec-after-long-name"sv));

TEST_F(RealProcSnapshotTest, KeptDescriptorsServeOneWalkAtATime) {
    ChildProcess child = forkNamedChild("tv-two-walks");
    ASSERT_TRUE(child.running());
    const Row expected{static_cast<std::uint32_t>(child.pid()), self_, 1, "tv-two-walks"};
    const std::set<int> before = ::tervane::testing::openDescriptors();
    {
        ProcSnapshotSource source("/proc", kNoCap);
        const std::unique_ptr<ProcessSnapshot> first = source.takeSnapshot();
        const std::unique_ptr<ProcessSnapshot> second = source.takeSnapshot();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        ProcessEntry entry;
        // Leaves the first walk under way, so that the second snapshot has to do a whole walk in
        // the middle of it.
        ASSERT_TRUE(first->first(entry));
        EXPECT_EQ(findRow(walk(*second), child.pid()), expected);
        // The walk over second must not have closed or taken over what this one reads from. It
        // starts again from the first entry and has to find the child as well.
        EXPECT_EQ(findRow(walk(*first), child.pid()), expected);
        EXPECT_EQ(statDescriptorCount(), source.keptDescriptorCount());
    }
    EXPECT_EQ(::tervane::testing::openDescriptors(), before);
}

}  // namespace
}  // namespace tervane::linux_proc
