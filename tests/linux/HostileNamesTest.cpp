// Names that any local user controls (task names, executable paths, command
// lines), read from the real /proc for processes this test starts.
#include "platform/PlatformBackends.h"

#include "CaseNames.h"
#include "ChildProcess.h"
#include "EchoingProcess.h"
#include "SnapshotRows.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <unistd.h>

// Each test starts a child process with an awkward name, path or command line and compares the row
// the real snapshot source gives it with the one it should have. A child is made ready first,
// either by setting its own task name or by echoing a byte after its exec or title change, because
// a snapshot taken sooner could show the earlier name. rowOf then walks a fresh snapshot, and
// expectedRow supplies the pid, parent, thread count and name to hold it against. The
// parameterized suites each cover one source of names, and the last test renames a single live
// child between snapshots.
extern char** environ;

namespace tervane {
namespace {

using namespace std::string_view_literals;
using ::tervane::testing::ChildProcess;
using ::tervane::testing::EchoingProcess;
using ::tervane::testing::findRow;
using ::tervane::testing::forkWaitingChild;
using ::tervane::testing::NameCaseByWhat;
using ::tervane::testing::Row;
using ::tervane::testing::startEchoing;
using ::tervane::testing::TemporaryDirectory;
using ::tervane::testing::walk;
namespace fs = std::filesystem;

// The row the program's own snapshot source gives `pid`; nothing when the
// walk does not list it.
std::optional<Row> rowOf(ProcessSnapshotSource& source, pid_t pid) {
    const std::unique_ptr<ProcessSnapshot> snapshot = source.takeSnapshot();
    if (!snapshot) {
        return std::nullopt;
    }
    const std::vector<Row> rows = walk(*snapshot);
    // A pid listed twice is recorded as a failure without ending the search, so the caller still
    // gets a row to compare.
    EXPECT_LE(std::count_if(rows.begin(), rows.end(),
                            [pid](const Row& row) { return row.processId == static_cast<std::uint32_t>(pid); }),
              1)
        << "pid " << pid << " listed twice";
    return findRow(rows, pid);
}

// The kernel's own record of a process's command line, read apart from the
// source.
std::string cmdlineFile(pid_t pid) {
    std::ifstream file(fs::path("/proc") / std::to_string(pid) / "cmdline", std::ios::binary);
    // Reading through stream buffer iterators keeps the NULs between arguments and any whitespace,
    // and needs no file size. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// GoogleTest builds a new fixture for every test, so nothing a source keeps passes from one case
// to the next.
class HostileNameTest : public ::testing::Test {
protected:
    std::unique_ptr<ProcessSnapshotSource> source_ = makePlatformBackends().snapshotSource;
    const std::uint32_t self_ = static_cast<std::uint32_t>(::getpid());

    // Children are forked or spawned directly by the test, so their parent is self_, and each runs
    // a single thread. Comparing this whole row also catches a name whose contents spill into the
    // numbers.
    Row expectedRow(const ChildProcess& child, std::string_view name) const {
        return {static_cast<std::uint32_t>(child.pid()), self_, 1, std::string(name)};
    }

    // The test's own row stays whole next to its hostile children.
    void expectOwnRowIntact() {
        // The fatal assertion below leaves only this helper, but it keeps the empty optional from
        // being dereferenced.
        const std::optional<Row> own = rowOf(*source_, ::getpid());
        ASSERT_TRUE(own.has_value());
        EXPECT_EQ(own->parentProcessId, static_cast<std::uint32_t>(::getppid()));
        EXPECT_EQ(own->exeFile, program_invocation_short_name);
    }
};

// ---- Task names set with prctl(PR_SET_NAME) ----

struct TaskNameCase {
    const char* what;
    std::string_view set;
    // The kernel keeps 15 bytes of what is set.
    std::string_view shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// type. It prints the label instead of the raw bytes of the name.
void PrintTo(const TaskNameCase& c, std::ostream* out) { *out << c.what; }

class HostileTaskNameTest : public HostileNameTest, public ::testing::WithParamInterface<TaskNameCase> {};

TEST_P(HostileTaskNameTest, RowShowsTheTaskNameWithItsOwnNumbers) {
    // prctl needs a terminating NUL, which a string_view does not promise, hence the copy.
    const std::string name(GetParam().set);
    // PR_SET_NAME names the calling thread, so the call has to run in the child; in the parent it
    // would rename the test itself.
    ChildProcess child = forkWaitingChild([&name] { return ::prctl(PR_SET_NAME, name.c_str(), 0, 0, 0) == 0; });
    ASSERT_TRUE(child.running());

    // rowOf returns an optional, so a child missing from the walk compares unequal and fails here
    // too.
    EXPECT_EQ(rowOf(*source_, child.pid()), expectedRow(child, GetParam().shown));
    expectOwnRowIntact();
}

// The stat file has the form "pid (name) state parent ...". With the name "a) R 1 2 (b" it reads
// "pid (a) R 1 2 (b) ...", and a reader that stopped at the first closing parenthesis would take R
// as the state and 1 as the parent. In the case cut inside a character, eight two-byte letters
// make 16 bytes, so the 15 kept end in a lone \xc3.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileTaskNameTest,
    ::testing::Values(
        TaskNameCase{"spaces and parentheses", "a (b) c"sv, "a (b) c"sv},
        TaskNameCase{"fake fields between parentheses", "a) R 1 2 (b"sv, "a) R 1 2 (b"sv},
        TaskNameCase{"ending in a closing parenthesis", "ends with )"sv, "ends with )"sv},
        TaskNameCase{"empty parentheses", "()"sv, "()"sv},
        TaskNameCase{"a whole stat line", "1 (x) S 0 0\n"sv, "1 (x) S 0 0\n"sv},
        TaskNameCase{"15 bytes of fake fields", ") S 1 1 1 1 1 1"sv, ") S 1 1 1 1 1 1"sv},
        TaskNameCase{"only closing parentheses", ")))))))))))))))"sv, ")))))))))))))))"sv},
        TaskNameCase{"only an opening parenthesis", "("sv, "("sv},
        TaskNameCase{"line breaks", "two\nlines\r\n"sv, "two\nlines\r\n"sv},
        TaskNameCase{"terminal escapes", "\x1b[31mred\x07\x7f"sv, "\x1b[31mred\x07\x7f"sv},
        TaskNameCase{"invalid UTF-8", "bad \xff\xfe \xc3("sv, "bad \xff\xfe \xc3("sv},
        TaskNameCase{"UTF-8 surrogate and overlong slash", "\xed\xa0\x80\xc0\xaf"sv, "\xed\xa0\x80\xc0\xaf"sv},
        TaskNameCase{"line and paragraph separators",
                     "a\xe2\x80\xa8"
                     "b\xe2\x80\xa9"
                     "c"sv,
                     "a\xe2\x80\xa8"
                     "b\xe2\x80\xa9"
                     "c"sv},
        TaskNameCase{"cut inside a character", "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"sv,
                     "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3"sv},
        TaskNameCase{"longer than the kernel keeps", "tervane hostile name"sv, "tervane hostile"sv},
        // Its command line, the test's own, is read too and must not replace it.
        TaskNameCase{"15 bytes that do not start argv[0]", "fifteen bytes )"sv, "fifteen bytes )"sv},
        // A task name is never a path: this is not sshd.
        TaskNameCase{"a name that looks like a path", "/bin/sshd"sv, "/bin/sshd"sv},
        TaskNameCase{"only spaces", "   "sv, "   "sv}, TaskNameCase{"empty", ""sv, ""sv}),
    NameCaseByWhat());

// A 15-byte task name that starts the file name of argv[0] (a forked child
// keeps the test's command line) is shown as that whole file name.
TEST_F(HostileNameTest, FifteenByteNameStartingArgv0ShowsTheWholeFileName) {
    const std::string fileName = program_invocation_short_name;
    // With 15 bytes or fewer the prefix would be the whole name, and the test could not tell a
    // completed name from a cut one.
    ASSERT_GT(fileName.size(), 15u) << "the test program's name must be longer than a task name";
    const std::string prefix = fileName.substr(0, 15);
    ChildProcess child = forkWaitingChild([&prefix] { return ::prctl(PR_SET_NAME, prefix.c_str(), 0, 0, 0) == 0; });
    ASSERT_TRUE(child.running());

    // The kernel holds only the prefix, so the rest of the expected name has to come from argv[0].
    EXPECT_EQ(rowOf(*source_, child.pid()), expectedRow(child, fileName));
}

// ---- Executables with hostile paths ----

struct ExecutableCase {
    const char* what;
    // Must be relative: appending an absolute path with the / operator would replace the temporary
    // directory.
    std::string_view directory;
    std::string_view fileName;
    std::string_view shown;
};

void PrintTo(const ExecutableCase& c, std::ostream* out) { *out << c.what; }

class HostileExecutableTest : public HostileNameTest, public ::testing::WithParamInterface<ExecutableCase> {};

TEST_P(HostileExecutableTest, RowShowsTheFileNameOfTheExecutable) {
    const ExecutableCase& c = GetParam();
    // Declared before the child, so it is destroyed after it: the process has ended by the time
    // its directory goes.
    TemporaryDirectory temporary;
    ASSERT_FALSE(temporary.path().empty());
    const fs::path directory = temporary.path() / c.directory;
    fs::create_directories(directory);
    const fs::path program = directory / c.fileName;
    ASSERT_TRUE(fs::copy_file("/bin/cat", program));
    fs::permissions(program, fs::perms::owner_all);
    EchoingProcess cat;
    // A fatal assertion inside startEchoing returns only from that function, so this wrapper is
    // what stops the test. Once the byte has come back the copy of cat is running, and the row can
    // no longer show the name from before the exec.
    ASSERT_NO_FATAL_FAILURE(startEchoing(program, {program.string()}, cat));

    EXPECT_EQ(rowOf(*source_, cat.process.pid()), expectedRow(cat.process, c.shown));
    expectOwnRowIntact();
}

// Spaces within the first 15 bytes do no harm: "x) R 1 2 (y) long-name" is cut after "lo", and the
// remaining "ng-name" has none, so the full name is shown. In the case cut inside a character,
// "tervane-cattt-" takes 14 bytes and \xc3 is the 15th, so the command line must supply the \xbc
// that completes the letter.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostileExecutableTest,
    ::testing::Values(
        ExecutableCase{"a long plain name", "d", "tervane-test-cat-with-a-long-name",
                       "tervane-test-cat-with-a-long-name"},
        ExecutableCase{"spaces and letters beyond ASCII", "dir with spaces \xc3\xbc", "tervane c\xc3\xa4t long-name",
                       "tervane c\xc3\xa4t long-name"},
        ExecutableCase{"cut inside a character", "\xc3\xb1", "tervane-cattt-\xc3\xbclong",
                       "tervane-cattt-\xc3\xbclong"},
        ExecutableCase{"parentheses and fake fields", "a) R 1 (b", "x) R 1 2 (y) long-name", "x) R 1 2 (y) long-name"},
        ExecutableCase{"a line break within the kernel's 15 bytes", "line\nbreak", "tervane\ncat-long-name",
                       "tervane\ncat-long-name"},
        ExecutableCase{"invalid UTF-8", "\xff", "tervane-\xff\xfe-cat-long", "tervane-\xff\xfe-cat-long"},
        ExecutableCase{"exactly 15 bytes", "d", "tervane-cat-15b", "tervane-cat-15b"},
        // Spaces after the kernel's 15 bytes read as a title: its name stands.
        ExecutableCase{"a space after the kernel's 15 bytes", "d", "tervane-cat-long name", "tervane-cat-lon"}),
    NameCaseByWhat());

// ---- Command lines rewritten as titles ----

struct TitleCase {
    const char* what;
    std::string_view title;
    std::string_view shown;
};

void PrintTo(const TitleCase& c, std::ostream* out) { *out << c.what; }

class RewrittenTitleTest : public HostileNameTest, public ::testing::WithParamInterface<TitleCase> {};

// The helper's file name is longer than a task name: the kernel keeps
// "tervane-argv-ti", and only the command line could complete it.
TEST_P(RewrittenTitleTest, RowShowsTheProgramNotTheTitle) {
    const TitleCase& c = GetParam();
    TemporaryDirectory temporary;
    ASSERT_FALSE(temporary.path().empty());
    const fs::path program = temporary.path() / "tervane-argv-title-helper";
    ASSERT_TRUE(fs::copy_file(TERVANE_ARGV_TITLE_HELPER, program));
    fs::permissions(program, fs::perms::owner_all);
    EchoingProcess helper;
    // The helper takes its title from argv[1] and writes it from the start of argv[0]. That area
    // spans the path, the title and 200 bytes of padding, so the title fits uncut and NULs follow
    // it.
    ASSERT_NO_FATAL_FAILURE(
        startEchoing(program, {program.string(), std::string(c.title), std::string(200, 'x')}, helper));
    const std::string cmdline = cmdlineFile(helper.process.pid());
    // The helper fills the area behind the title with NULs, so the text up to the first NUL is the
    // title. For the empty title that is position 0 and an empty string.
    ASSERT_EQ(cmdline.substr(0, cmdline.find('\0')), c.title) << "the title was not written";

    EXPECT_EQ(rowOf(*source_, helper.process.pid()), expectedRow(helper.process, c.shown));
}

// The name is completed only where the title's file name starts with the 15 bytes
// "tervane-argv-ti" and no whitespace follows them. "/opt/app/tervane-argv-title-helper"
// qualifies; the same path followed by " --type=renderer" does not, and "sshd: root@pts/0" does
// not start that way.
INSTANTIATE_TEST_SUITE_P(
    Titles, RewrittenTitleTest,
    ::testing::Values(
        TitleCase{"the program's own path", "/opt/app/tervane-argv-title-helper", "tervane-argv-title-helper"},
        TitleCase{"words after the program's name", "tervane-argv-title-helper: worker process with spaces",
                  "tervane-argv-ti"},
        TitleCase{"the command line joined into one argument", "/opt/app/tervane-argv-title-helper --type=renderer",
                  "tervane-argv-ti"},
        TitleCase{"a line break after the program's name", "tervane-argv-title-helper:\nworker", "tervane-argv-ti"},
        TitleCase{"another program's name", "sshd: root@pts/0", "tervane-argv-ti"},
        TitleCase{"one letter", "w", "tervane-argv-ti"}, TitleCase{"nothing", "", "tervane-argv-ti"},
        // A title that reads as a longer file name cannot be told from one.
        TitleCase{"a longer file name", "/usr/bin/tervane-argv-title-helper-renamed",
                  "tervane-argv-title-helper-renamed"}),
    NameCaseByWhat());

// ---- A task name that changes between snapshots ----

// The names a renaming child takes on, one for each SIGUSR1, and where it
// reports each change.
const char* const* renames = nullptr;
// Advanced only in the child's copy after the fork; the test's own copy stays 0. One signal per
// step keeps it within the list.
int nextRename = 0;
int renameReports = -1;

// A signal handler receives only the signal number, so its names and pipe come from globals. The
// rename comes before the write, so a byte in the pipe means the new name is in place.
void renameOnSignal(int) {
    ::prctl(PR_SET_NAME, renames[nextRename++], 0, 0, 0);
    const char done = 'r';
    [[maybe_unused]] const ssize_t written = ::write(renameReports, &done, 1);
}

TEST_F(HostileNameTest, EachSnapshotShowsTheNameOfTheMoment) {
    const std::string fileName = program_invocation_short_name;
    ASSERT_GT(fileName.size(), 15u);
    const std::string cutFileName = fileName.substr(0, 15);
    // The same source throughout: nothing it keeps may hold on to the old name.
    const std::vector<std::pair<std::string, std::string>> steps{
        {"first name", "first name"},
        {cutFileName, fileName},
        {"second\nname)", "second\nname)"},
        {"tervane-renamed", "tervane-renamed"},
        {"", ""},
    };
    // These pointers refer to the strings in steps, which must stay alive and unchanged until the
    // fork has copied them.
    std::vector<const char*> names;
    for (const auto& step : steps) {
        names.push_back(step.first.c_str());
    }
    int reports[2];
    ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
    // Both globals must be set before the fork, since the child sees only the values they had at
    // that moment.
    renames = names.data();
    renameReports = reports[1];
    ChildProcess child = forkWaitingChild([] {
        struct sigaction action {};
        // Installed before the child is used, because the default action of SIGUSR1 would end it.
        action.sa_handler = &renameOnSignal;
        return ::sigaction(SIGUSR1, &action, nullptr) == 0 && ::prctl(PR_SET_NAME, "before", 0, 0, 0) == 0;
    });
    ASSERT_TRUE(child.running());
    EXPECT_EQ(rowOf(*source_, child.pid()), expectedRow(child, "before"));

    // The second and fourth names are both 15 bytes long. Only the second starts the inherited
    // argv[0], so only it is shown completed.
    for (const auto& [set, shown] : steps) {
        ASSERT_EQ(::kill(child.pid(), SIGUSR1), 0);
        char done = 0;
        ssize_t got = -1;
        // Waiting for the byte before the next kill matters: pending signals of the same standard
        // kind merge into one, and a rename would be lost.
        while ((got = ::read(reports[0], &done, 1)) < 0 && errno == EINTR) {
        }
        ASSERT_EQ(got, 1);
        EXPECT_EQ(rowOf(*source_, child.pid()), expectedRow(child, shown)) << "after renaming to " << set;
    }
    child.end();
    ::close(reports[0]);
    ::close(reports[1]);
}

}  // namespace
}  // namespace tervane
