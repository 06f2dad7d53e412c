/*
 * Checks how a rule turns a process name into the file name that is shown, one table row per case.
 * Each row pairs a raw name with a rule, and the single test body passes both to removeDirectory
 * and compares the text that is left. The rows cover Linux paths, Linux task names and backslash
 * paths.
 */
#include "monitor/ExecutableNameRule.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

struct Case {
    const char* what;
    std::string_view name;
    ExecutableNameRule rule;
    std::string_view expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// With false here a relative path is cut too: "Tools\Viewer.exe" gives "Viewer.exe", whereas the
// Linux executable rule leaves "kworker/0:1H" whole because it does not start with the separator.
constexpr ExecutableNameRule kBackslash{'\\', false};

class ExecutableNameRuleTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExecutableNameRuleTest, RemovesTheDirectory) {
    const Case& c = GetParam();
    EXPECT_EQ(removeDirectory(c.name, c.rule), c.expected);
}

// A name that ends in the separator leaves an empty text, not the last directory: "/usr/bin/"
// gives "".
INSTANTIATE_TEST_SUITE_P(
    Names, ExecutableNameRuleTest,
    ::testing::Values(
        Case{"bare name", "bash", kLinuxExecutableNameRule, "bash"},
        Case{"absolute path", "/usr/bin/bash", kLinuxExecutableNameRule, "bash"},
        Case{"root file", "/init", kLinuxExecutableNameRule, "init"},
        Case{"path ending in the separator", "/usr/bin/", kLinuxExecutableNameRule, ""},
        Case{"task name holding a slash", "kworker/0:1H", kLinuxExecutableNameRule, "kworker/0:1H"},
        Case{"empty name", "", kLinuxExecutableNameRule, ""},
        Case{"task name that looks like a path", "/bin/sshd", kLinuxTaskNameRule, "/bin/sshd"},
        Case{"task name that is a slash", "/", kLinuxTaskNameRule, "/"},
        Case{"task name holding a slash, as a task name", "kworker/0:1H", kLinuxTaskNameRule, "kworker/0:1H"},
        Case{"windows path", "C:\\Tools\\Viewer.exe", kBackslash, "Viewer.exe"},
        Case{"relative windows path", "Tools\\Viewer.exe", kBackslash, "Viewer.exe"},
        // U+8868 is 0x95 0x5C in Shift-JIS; its UTF-8 bytes hold no backslash.
        Case{"character of a backslash's old code", "C:\\dir\\\xe8\xa1\xa8.exe", kBackslash, "\xe8\xa1\xa8.exe"},
        Case{"directory of such characters", "\xe8\xa1\xa8\xe8\xa1\xa8\\name", kBackslash, "name"},
        // A lone surrogate of a Windows name, kept as its three bytes.
        Case{"lone surrogate before the separator", "a\xed\xa0\x80\\n.exe", kBackslash, "n.exe"}),
    tervane::testing::NameCaseByWhat());

}  // namespace
}  // namespace tervane
