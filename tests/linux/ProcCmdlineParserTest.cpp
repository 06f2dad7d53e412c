/*
 * Checks how a process gets its display name from two strings in the form procfs gives them: the
 * task name and the NUL-separated command line. Table rows pair such input with the expected name,
 * and a parameterised test makes one call per row, so a new rule is added as a row rather than as
 * a new test body. argv0FileName is tested on the command line alone. executableName is tested on
 * both strings, first with ordinary programs and then with scripts, where the name may come from
 * an argument after the interpreter.
 */
#include "platform/linux/ProcCmdlineParser.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace tervane::linux_proc {
namespace {

using namespace std::string_view_literals;

// The command lines are views because they hold NULs: a const char* would end at the first one.
// The sv suffix counts the NULs written in the literal but not the one the language adds, so
// "bash\0"sv is 5 bytes long, while "/usr/bin/python3"sv is 16 bytes with no NUL among them.
struct FileNameCase {
    const char* what;
    std::string_view cmdline;
    std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FileNameCase; without it a failure would print the struct as raw bytes.
void PrintTo(const FileNameCase& c, std::ostream* out) { *out << c.what; }

class Argv0FileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(Argv0FileNameTest, TakesTheFileNameOfTheFirstArgument) {
    EXPECT_EQ(argv0FileName(GetParam().cmdline), GetParam().expected);
}

// The first argument has to be cut off before the last slash is looked for: in
// "/usr/bin/python3\0/srv/app.py\0-v\0" the last slash of the whole string would lead to app.py. A
// path that ends in a slash and an empty first argument both give an empty name; the next argument
// is not tried instead.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Argv0FileNameTest,
    ::testing::Values(FileNameCase{"kernel thread", ""sv, ""sv}, FileNameCase{"bare name", "bash\0"sv, "bash"sv},
                      FileNameCase{"absolute path with arguments", "/usr/bin/python3\0/srv/app.py\0-v\0"sv,
                                   "python3"sv},
                      FileNameCase{"relative path", "./build/app/tervane\0"sv, "tervane"sv},
                      FileNameCase{"slash only in a later argument", "bash\0/etc/profile\0"sv, "bash"sv},
                      FileNameCase{"no terminating nul", "/usr/bin/python3"sv, "python3"sv},
                      FileNameCase{"directory only", "/usr/bin/\0x\0"sv, ""sv},
                      FileNameCase{"empty first argument", "\0/usr/bin/x\0"sv, ""sv}),
    ::tervane::testing::NameCaseByWhat());

struct NameCase {
    const char* what;
    // The kernel keeps 15 bytes and a NUL for a task name, so a name of exactly 15 bytes may have
    // been cut, and a shorter one is whole.
    std::string_view taskName;
    std::string_view cmdline;
    std::string_view expected;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.what; }

// Runs over two tables. The Scripts rows fix where the search for a script stops: options and "--"
// after the interpreter are passed over, and the first argument after them is the only one
// considered. In "/usr/bin/perl\0-I\0lib\0backup-home-directories\0" that is lib, which does not
// start with the task name, so the cut name stays.
class ExecutableNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExecutableNameTest, CompletesOnlyTaskNamesTheKernelCut) {
    const NameCase& c = GetParam();
    EXPECT_EQ(executableName(c.taskName, c.cmdline), c.expected);
}

// Names of 14 and 16 bytes stay as given; one of 15 is completed when the file name starts with
// the same bytes. A space or control character after those 15 bytes rules the file name out,
// because a rewritten argv[0] looks like that; within them it is accepted, since the kernel's name
// holds it too. One command line is split into two literals because an octal escape takes up to
// three digits: "\0600" would be the character \060 and a 0, not a NUL and 600.
INSTANTIATE_TEST_SUITE_P(
    Names, ExecutableNameTest,
    ::testing::Values(
        NameCase{"kernel thread with a 15 byte name", "kworker/R-rcu_g"sv, ""sv, "kworker/R-rcu_g"sv},
        NameCase{"cut name completed from a path", "tervane-test-sl"sv,
                 "/tmp/t/tervane-test-sleeper-long-name\0"
                 "600\0"sv,
                 "tervane-test-sleeper-long-name"sv},
        NameCase{"cut name completed from a bare name", "tervane-test-sl"sv, "tervane-test-sleeper-long-name\0"sv,
                 "tervane-test-sleeper-long-name"sv},
        NameCase{"cut name and no terminating nul", "tervane-test-sl"sv, "/tmp/t/tervane-test-sleeper-long-name"sv,
                 "tervane-test-sleeper-long-name"sv},
        NameCase{"15 byte name that is the whole file name", "tervane-test-sl"sv, "/bin/tervane-test-sl\0"sv,
                 "tervane-test-sl"sv},
        NameCase{"15 byte name that does not start the file name", "tervane-test-sx"sv,
                 "/tmp/t/tervane-test-sleeper-long-name\0"sv, "tervane-test-sx"sv},
        NameCase{"15 byte name that starts only the directory", "tervane-test-sl"sv,
                 "/tervane-test-sleeper-dir/run\0"sv, "tervane-test-sl"sv},
        NameCase{"15 byte name that starts only an argument past the script", "tervane-test-sl"sv,
                 "/bin/sh\0./run\0tervane-test-sleeper-long-name\0"sv, "tervane-test-sl"sv},
        NameCase{"15 byte name longer than the file name", "tervane-test-sl"sv, "/bin/tervane\0"sv,
                 "tervane-test-sl"sv},
        NameCase{"cut name completed across spaces and letters within its 15 bytes", "tervane c\xc3\xa4t lo"sv,
                 "/tmp/dir with spaces/tervane c\xc3\xa4t long-name\0"sv, "tervane c\xc3\xa4t long-name"sv},
        NameCase{"cut name completed where the cut split a character", "tervane-cattt-\xc3"sv,
                 "/tmp/t/tervane-cattt-\xc3\xbclong\0"sv, "tervane-cattt-\xc3\xbclong"sv},
        NameCase{"argv[0] rewritten as a title after the name", "tervane-argv-ti"sv,
                 "tervane-argv-title-helper: worker process with spaces\0\0\0"sv, "tervane-argv-ti"sv},
        NameCase{"argv[0] rewritten as the whole command line", "tervane-argv-ti"sv,
                 "/opt/t/tervane-argv-title-helper --type=renderer\0"sv, "tervane-argv-ti"sv},
        NameCase{"argv[0] rewritten with a control character after the name", "tervane-argv-ti"sv,
                 "tervane-argv-title-helper:\nworker\0"sv, "tervane-argv-ti"sv},
        NameCase{"file name with a space after the kernel's 15 bytes", "tervane-cat-lon"sv,
                 "/tmp/t/tervane-cat-long name\0"sv, "tervane-cat-lon"sv},
        NameCase{"short name is never replaced", "sleep"sv, "/usr/bin/sleeper-long-name\0"sv, "sleep"sv},
        NameCase{"short name is never replaced by a script's", "sh"sv, "/bin/sh\0/x/shell-script-long-name\0"sv,
                 "sh"sv},
        NameCase{"name that looks like a path stays whole", "/bin/sshd"sv, "/usr/sbin/sshd\0-D\0"sv, "/bin/sshd"sv},
        NameCase{"15 byte name that looks like a path stays whole", "/usr/local/sshd"sv,
                 "/usr/local/sshd-with-a-long-name\0"sv, "/usr/local/sshd"sv},
        NameCase{"14 byte name is never replaced", "tervane-test-s"sv, "/x/tervane-test-sleeper\0"sv,
                 "tervane-test-s"sv},
        NameCase{"16 byte name is never replaced", "tervane-test-sle"sv, "/x/tervane-test-sleeper\0"sv,
                 "tervane-test-sle"sv}),
    ::tervane::testing::NameCaseByWhat());

// A script started through its "#!" line: the kernel names the task after
// the script, argv[0] is the interpreter and the script's path follows the
// interpreter's own options.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ExecutableNameTest,
    ::testing::Values(
        NameCase{"script run by its interpreter", "backup-home-dir"sv, "/bin/sh\0./backup-home-directories\0"sv,
                 "backup-home-directories"sv},
        NameCase{"script with arguments", "backup-home-dir"sv,
                 "/usr/bin/python3\0/home/u/bin/backup-home-directories\0--full\0/srv\0"sv,
                 "backup-home-directories"sv},
        NameCase{"script after an interpreter option", "backup-home-dir"sv,
                 "/usr/bin/perl\0-w\0/opt/backup-home-directories\0"sv, "backup-home-directories"sv},
        NameCase{"script after options the #! line passes as one", "backup-home-dir"sv,
                 "/bin/bash\0-e -x\0/opt/backup-home-directories\0"sv, "backup-home-directories"sv},
        NameCase{"script after the end of options", "backup-home-dir"sv, "/bin/sh\0-e\0--\0backup-home-directories\0"sv,
                 "backup-home-directories"sv},
        NameCase{"script named by a bare file name", "backup-home-dir"sv, "bash\0backup-home-directories\0"sv,
                 "backup-home-directories"sv},
        NameCase{"argv[0] is preferred to the script", "backup-home-dir"sv,
                 "/opt/backup-home-directory-tool\0backup-home-directories\0"sv, "backup-home-directory-tool"sv},
        NameCase{"only options after the interpreter", "backup-home-dir"sv, "/bin/sh\0-e\0--\0"sv, "backup-home-dir"sv},
        NameCase{"an option's value taken for the script", "backup-home-dir"sv,
                 "/usr/bin/perl\0-I\0lib\0backup-home-directories\0"sv, "backup-home-dir"sv},
        NameCase{"script whose directory alone starts with the name", "backup-home-dir"sv,
                 "/bin/sh\0/backup-home-directories/run\0"sv, "backup-home-dir"sv},
        NameCase{"script name with a space after the 15 bytes", "backup-home-dir"sv,
                 "/bin/sh\0/x/backup-home-dir old\0"sv, "backup-home-dir"sv},
        NameCase{"script name with a control character after the 15 bytes", "backup-home-dir"sv,
                 "/bin/sh\0backup-home-dir\told\0"sv, "backup-home-dir"sv},
        NameCase{"script path with no terminating nul", "backup-home-dir"sv, "/bin/sh\0/x/backup-home-directories"sv,
                 "backup-home-directories"sv},
        NameCase{"script path that is empty", "backup-home-dir"sv, "/bin/sh\0\0backup-home-directories\0"sv,
                 "backup-home-dir"sv}),
    ::tervane::testing::NameCaseByWhat());

}  // namespace
}  // namespace tervane::linux_proc
