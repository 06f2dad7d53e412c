/*
 * Checks withFullStop() against a table of messages and the text each must be shown as: whether a
 * full stop is added depends on the last character alone.
 */
#include "controller/FullStopRule.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

struct Message {
    std::string name;
    std::string message;
    std::string shown;
};

class FullStopRuleTest : public ::testing::TestWithParam<Message> {};

TEST_P(FullStopRuleTest, AddsAFullStopOnlyAfterALastCharacterThatSortsAfterIt) {
    EXPECT_EQ(withFullStop(GetParam().message), GetParam().shown);
}

// '.' is 0x2E, so '/' (0x2F), digits and letters gain a full stop, while ')' (0x29), '!' (0x21)
// and '.' itself do not. An empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRuleTest,
    ::testing::Values(Message{"ALetter", "Not enough timers available", "Not enough timers available."},
                      Message{"ADigit", "Error 5", "Error 5."}, Message{"AFullStop", "Done.", "Done."},
                      Message{"AnExclamationMark", "Failed!", "Failed!"},
                      Message{"ARoundBracketSortsBefore", "Denied (5)", "Denied (5)"},
                      Message{"ASlashSortsAfter", "/proc/", "/proc/."},
                      // A byte above ASCII is no negative char.
                      Message{"AUtf8Letter", "Caf\xC3\xA9", "Caf\xC3\xA9."},
                      Message{"AnAnsiLetter", "Caf\xE9", "Caf\xE9."}, Message{"Nothing", "", ""}),
    [](const ::testing::TestParamInfo<Message>& info) { return info.param.name; });

}  // namespace
}  // namespace tervane
