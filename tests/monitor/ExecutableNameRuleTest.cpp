#include "monitor/ExecutableNameRule.h"

#include "CaseNames.h"
#include "ShiftJis.h"

#include <gtest/gtest.h>

namespace tervane {
namespace {

using ::tervane::testing::isShiftJisLeadByte;

struct Case {
    const char* what;
    std::string_view name;
    ExecutableNameRule rule;
    std::string_view expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

constexpr ExecutableNameRule kBackslash{'\\', false, nullptr};
constexpr ExecutableNameRule kShiftJis{'\\', false, &isShiftJisLeadByte};

class ExecutableNameRuleTest : public ::testing::TestWithParam<Case> {};

TEST_P(ExecutableNameRuleTest, RemovesTheDirectory) {
    const Case& c = GetParam();
    EXPECT_EQ(removeDirectory(c.name, c.rule), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ExecutableNameRuleTest,
    ::testing::Values(Case{"bare name", "bash", kLinuxExecutableNameRule, "bash"},
                      Case{"absolute path", "/usr/bin/bash", kLinuxExecutableNameRule, "bash"},
                      Case{"root file", "/init", kLinuxExecutableNameRule, "init"},
                      Case{"path ending in the separator", "/usr/bin/", kLinuxExecutableNameRule, ""},
                      Case{"task name holding a slash", "kworker/0:1H", kLinuxExecutableNameRule, "kworker/0:1H"},
                      Case{"empty name", "", kLinuxExecutableNameRule, ""},
                      Case{"task name that looks like a path", "/bin/sshd", kLinuxTaskNameRule, "/bin/sshd"},
                      Case{"task name that is a slash", "/", kLinuxTaskNameRule, "/"},
                      Case{"task name holding a slash, as a task name", "kworker/0:1H", kLinuxTaskNameRule,
                           "kworker/0:1H"},
                      Case{"windows path", "C:\\Tools\\Viewer.exe", kBackslash, "Viewer.exe"},
                      Case{"relative windows path", "Tools\\Viewer.exe", kBackslash, "Viewer.exe"},
                      Case{"trail byte without predicate", "C:\\\x95\x5C.exe", kBackslash, ".exe"},
                      Case{"trail byte is no separator", "C:\\dir\\\x95\x5C.exe", kShiftJis, "\x95\x5C.exe"},
                      Case{"only a trail byte", "\x95\x5C.exe", kShiftJis, "\x95\x5C.exe"},
                      Case{"two double-byte characters", "a\\\x95\x5C\x95\x5C", kShiftJis, "\x95\x5C\x95\x5C"},
                      Case{"even lead run before a real separator", "x\x95\x95\\name", kShiftJis, "name"},
                      Case{"double-byte directory", "\x95\x5C\\name", kShiftJis, "name"}),
    tervane::testing::NameCaseByWhat());

}  // namespace
}  // namespace tervane
