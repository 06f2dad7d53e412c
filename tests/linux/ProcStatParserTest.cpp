/*
 * Feeds literal stat lines to parseProcStat and checks what comes back, without reading any live
 * process. Two tables drive parameterized tests: the first decides whether a line is accepted at
 * all and checks the ids, thread count and task name, the second checks the start time on lines
 * that must be accepted. A last test covers the zombie and kernel thread flags. Both tables build
 * lines from AFTER_NAME, so changing its parent, thread count or start time means changing the
 * expected 1000, 3 or 86345 as well.
 */
#include "platform/linux/ProcStatParser.h"

#include "CaseNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tervane::linux_proc {
namespace {

using namespace std::string_view_literals;

struct Expected {
    std::uint32_t processId;
    std::uint32_t parentProcessId;
    std::uint32_t threadCount;
    std::string_view taskName;
};

struct Case {
    const char* what;
    // A view can carry NUL bytes, but a plain literal converts to one only up to its first NUL.
    // The "nul bytes" case therefore needs the sv suffix; without it the text would be empty and
    // repeat the "empty" case.
    std::string_view text;
    // Empty means the parser must refuse the whole line rather than return some of its fields.
    std::optional<Expected> expected;
};

// Fields 3 to 52 of a real line; field 4 (ppid) is 1000 and field 20
// (num_threads) is 3, with different values on either side of both.
#define AFTER_NAME                                                                                     \
    " S 1000 1234 1234 34816 1234 4194560 2077 31005 0 3 5 2 41 17 20 0 3 0 86345 8957952 1290 "       \
    "18446744073709551615 94285 94290 140731 0 0 65536 3670020 1266777851 0 0 0 17 1 0 0 0 0 0 94300 " \
    "94301 94302 140732 140733 140734 140735 0\n"

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ProcStatParserTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProcStatParserTest, ReadsPidParentAndThreadsAroundTheTaskName) {
    const Case& c = GetParam();
    const std::optional<ProcStatFields> fields = parseProcStat(c.text);
    if (!c.expected) {
        // The streamed operands are evaluated only when the expectation fails, which is exactly
        // when fields holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(fields.has_value()) << "parsed task name \"" << fields->taskName << '"';
        return;
    }
    // ASSERT leaves the test here on failure, because the lines below dereference fields.
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->processId, c.expected->processId);
    EXPECT_EQ(fields->parentProcessId, c.expected->parentProcessId);
    EXPECT_EQ(fields->threadCount, c.expected->threadCount);
    EXPECT_EQ(fields->taskName, c.expected->taskName);
}

// The name runs from the first opening to the last closing parenthesis. In "88 (a) R 9 9 (b)",
// stopping at the first closing one would give the name "a" and parent 9 instead of "a) R 9 9 (b"
// and 1000. The race lines separate the reasons for refusal: 9680 and 9681 have the same numbers
// after the state, yet X is refused and Z accepted, while 17163 is a Z line with thread count 0
// and is refused. Parent 0 alone is no reason, as kthreadd shows. The pid 4294967296 is one more
// than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProcStatParserTest,
    ::testing::Values(
        Case{"plain name", "1234 (bash)" AFTER_NAME, Expected{1234, 1000, 3, "bash"}},
        Case{"name with spaces", "77 (Web Content)" AFTER_NAME, Expected{77, 1000, 3, "Web Content"}},
        Case{"name in parentheses", "1500 ((sd-pam))" AFTER_NAME, Expected{1500, 1000, 3, "(sd-pam)"}},
        Case{"name that looks like fields", "88 (a) R 9 9 (b)" AFTER_NAME, Expected{88, 1000, 3, "a) R 9 9 (b"}},
        Case{"name that is one parenthesis", "89 ())" AFTER_NAME, Expected{89, 1000, 3, ")"}},
        Case{"name with a newline", "90 (two\nlines)" AFTER_NAME, Expected{90, 1000, 3, "two\nlines"}},
        Case{"name ending in a newline", "91 (x\n)" AFTER_NAME, Expected{91, 1000, 3, "x\n"}},
        Case{"empty name", "92 ()" AFTER_NAME, Expected{92, 1000, 3, ""}},
        Case{"kernel thread",
             "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 25 0 0 18446744073709551615 0 0 0 0 0 "
             "0 0 2147483647 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
             Expected{2, 0, 1, "kthreadd"}},
        Case{"long kernel thread name", "123 (kworker/u8:2-events_unbound)" AFTER_NAME,
             Expected{123, 1000, 3, "kworker/u8:2-events_unbound"}},
        Case{"largest pid", "4194303 (x)" AFTER_NAME, Expected{4194303, 1000, 3, "x"}},
        Case{"no newline at the end", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 99", Expected{5, 4, 7, "x"}},
        Case{"empty", "", std::nullopt}, Case{"garbage", "not a stat line at all", std::nullopt},
        Case{"nul bytes", "\0\0\0\0"sv, std::nullopt},
        Case{"no closing parenthesis", "1234 (bash S 1000 1234 1234 34816 1234 4194560 0 0 0 0 0 0 0 0 20 0 3 0",
             std::nullopt},
        Case{"no opening parenthesis", "1234 bash)" AFTER_NAME, std::nullopt},
        Case{"parentheses the wrong way round", "1234 )bash(" AFTER_NAME, std::nullopt},
        Case{"only pid and name", "1234 (bash)", std::nullopt},
        Case{"only pid and name and newline", "1234 (bash)\n", std::nullopt},
        Case{"cut before the thread count", "1234 (bash) S 1000 1234 1234 34816 1234 4194560 0 0 0 0 0 0 0 0 20 0\n",
             std::nullopt},
        Case{"no pid", "(bash)" AFTER_NAME, std::nullopt}, Case{"empty pid", " (bash)" AFTER_NAME, std::nullopt},
        Case{"pid with letters", "12a4 (bash)" AFTER_NAME, std::nullopt},
        Case{"pid beyond 32 bits", "4294967296 (bash)" AFTER_NAME, std::nullopt},
        Case{"ppid with letters", "1234 (bash) S x1000 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 3 0 99\n", std::nullopt},
        Case{"negative ppid", "1234 (bash) S -1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 3 0 99\n", std::nullopt},
        // Lines the kernel wrote while the parent reaped the process.
        Case{"dead task", "9680 (race) X 9648 9645 7157 0 -1 4227148 17 0 0 0 0 0 0 0 20 0 1 0 258679\n", std::nullopt},
        Case{"dead task already released", "11012 (race) X 0 -1 -1 0 -1 4227148 17 0 0 0 0 0 0 0 20 0 0 0 258709\n",
             std::nullopt},
        Case{"zombie released while its line was written",
             "17163 (race) Z 0 -1 -1 0 -1 4227148 17 0 0 0 0 0 0 0 20 0 0 0 268445\n", std::nullopt},
        Case{"zombie", "9681 (race) Z 9648 9645 7157 0 -1 4227148 17 0 0 0 0 0 0 0 20 0 1 0 258679\n",
             Expected{9681, 9648, 1, "race"}},
        Case{"name that ends in a dead state", "9682 (x) X)" AFTER_NAME, Expected{9682, 1000, 3, "x) X"}},
        Case{"thread count with letters", "1234 (bash) S 1000 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 3x 0 99\n",
             std::nullopt}),
    tervane::testing::NameCaseByWhat());

struct StartTimeCase {
    const char* what;
    std::string_view text;
    // Empty means the line parses but has no usable start time; 0 is a real value, expected for
    // "started at boot".
    std::optional<std::uint64_t> startTime;
};

void PrintTo(const StartTimeCase& c, std::ostream* out) { *out << c.what; }

class ProcStartTimeTest : public ::testing::TestWithParam<StartTimeCase> {};

// A line without a usable start time still lists the process; only the
// start time is missing, and with it any way to end the process.
TEST_P(ProcStartTimeTest, ReadsField22) {
    const StartTimeCase& c = GetParam();
    const std::optional<ProcStatFields> fields = parseProcStat(c.text);
    // Unlike in the first table, refusing the line is a failure for every case here, even where no
    // start time is expected.
    ASSERT_TRUE(fields.has_value());
    // Compares two optionals, so an empty one equals only another empty one and a missing start
    // time cannot pass for 0.
    EXPECT_EQ(fields->startTime, c.startTime);
}

// The limits come in pairs: 18446744073709551615 is the largest 64-bit value and is kept, one more
// gives no start time. The two cut lines end at fields 20 and 21, just short of field 22, while
// "last field, no newline" shows that 99 counts even when the text stops right after it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProcStartTimeTest,
    ::testing::Values(
        StartTimeCase{"full line", "1234 (bash)" AFTER_NAME, 86345},
        StartTimeCase{"name that looks like fields", "88 (a) R 9 9 (b)" AFTER_NAME, 86345},
        StartTimeCase{"kernel thread",
                      "2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 25 0 0 18446744073709551615 0\n", 25},
        StartTimeCase{"started at boot", "1 (init) S 0 1 1 0 -1 4194560 0 0 0 0 0 0 0 0 20 0 1 0 0 9 9\n", 0},
        StartTimeCase{"last field, no newline", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 99", 99},
        StartTimeCase{"beyond 32 bits", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 4294967296 1\n", 4294967296u},
        StartTimeCase{"largest value", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 18446744073709551615\n",
                      18446744073709551615u},
        StartTimeCase{"beyond 64 bits", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 18446744073709551616\n",
                      std::nullopt},
        StartTimeCase{"negative", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 -99\n", std::nullopt},
        StartTimeCase{"with letters", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0 99x\n", std::nullopt},
        StartTimeCase{"cut after the thread count", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7\n", std::nullopt},
        StartTimeCase{"cut before the start time", "5 (x) S 4 5 5 0 -1 0 0 0 0 0 0 0 0 0 20 0 7 0\n", std::nullopt}),
    tervane::testing::NameCaseByWhat());

// An ended process that waits to be reaped is listed, and said to be one;
// a kernel thread says so in its flags, which a task name cannot fake.
TEST(ProcStatStateTest, TellsZombiesAndKernelThreadsFromOtherProcesses) {
    // State Z sets zombie; the flags in field 9 are the same as in the next line, so only the
    // state can make the difference.
    const auto zombie = parseProcStat("77 (gone) Z 1 77 77 0 -1 4228108 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0\n");
    ASSERT_TRUE(zombie.has_value());
    EXPECT_TRUE(zombie->zombie);
    EXPECT_FALSE(zombie->kernelThread);
    // Here Z is the task name and the state is S, so a search for the letter anywhere in the line
    // would wrongly report a zombie.
    const auto sleeping = parseProcStat("78 (Z) S 1 78 78 0 -1 4228108 0 0 0 0 0 0 0 0 20 0 1 0 500 0 0\n");
    ASSERT_TRUE(sleeping.has_value());
    EXPECT_FALSE(sleeping->zombie);
    const auto kernel = parseProcStat("2 (kthreadd) S 0 0 0 0 -1 2129984 0 0 0 0 0 0 0 0 20 0 1 0 25 0 0\n");
    ASSERT_TRUE(kernel.has_value());
    EXPECT_TRUE(kernel->kernelThread);
    // The name holds 2129984, the flags value of the kthreadd line above, but the real field 9 is
    // 4194304. Splitting on spaces without skipping the name would shift the fields.
    const auto posing = parseProcStat("79 (2129984 S) S 1 79 79 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 9 0 0\n");
    ASSERT_TRUE(posing.has_value());
    EXPECT_FALSE(posing->kernelThread);
}

}  // namespace
}  // namespace tervane::linux_proc
