#include "monitor/DisplayText.h"

#include "CaseNames.h"
#include "tests/support/DisplayTextCases.h"

#include <gtest/gtest.h>

#include <string>

namespace tervane {
namespace {

using testing::BlankCase;
using testing::CodePointCase;
using testing::DisplayTextCase;
using testing::kBlankCases;
using testing::kCodePointCases;
using testing::kDisplayTextCases;
using testing::NameCaseByWhat;
using testing::shownFor;
using testing::utf16Of;
using testing::utf8Of;
using testing::visible;

class DisplayTextOfBytesTest : public ::testing::TestWithParam<DisplayTextCase> {};

TEST_P(DisplayTextOfBytesTest, ShowsTheNameAsOneLineOfItsOwn) {
    const DisplayTextCase& c = GetParam();
    EXPECT_EQ(visible(displayTextFromUtf8(c.bytes)), visible(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayTextOfBytesTest, ::testing::ValuesIn(kDisplayTextCases), NameCaseByWhat());

class DisplayTextOfCodePointsTest : public ::testing::TestWithParam<CodePointCase> {};

// Every code point of the range, alone and between letters, from UTF-8 and
// from UTF-16.
TEST_P(DisplayTextOfCodePointsTest, ShowsEachAsItselfOrAsTheReplacement) {
    const CodePointCase& c = GetParam();
    for (char32_t point = c.first; point <= c.last; ++point) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(point));
        EXPECT_EQ(showsAsReplacement(point), c.replaced);
        const std::u16string shown = u"a" + shownFor(c, point) + u"b";
        EXPECT_EQ(visible(displayTextFromUtf8("a" + utf8Of(point) + "b")), visible(shown));
        EXPECT_EQ(visible(displayTextFromUtf16(u"a" + utf16Of(point) + u"b")), visible(shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, DisplayTextOfCodePointsTest, ::testing::ValuesIn(kCodePointCases), NameCaseByWhat());

class DisplayTextOfBlanksTest : public ::testing::TestWithParam<BlankCase> {};

// Every code point of the range at the start and at the end of a name, from
// UTF-8 and from UTF-16: a blank there shows as U+FFFD, as does what shows
// as U+FFFD anywhere.
TEST_P(DisplayTextOfBlanksTest, ShowsABlankAtEitherEndAsTheReplacement) {
    const BlankCase& c = GetParam();
    for (char32_t point = c.first; point <= c.last; ++point) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(point));
        EXPECT_EQ(isBlank(point), c.blank);
        const std::u16string end = c.blank || showsAsReplacement(point) ? u"\uFFFD" : utf16Of(point);
        EXPECT_EQ(visible(displayTextFromUtf8(utf8Of(point) + "a")), visible(end + u"a"));
        EXPECT_EQ(visible(displayTextFromUtf8("a" + utf8Of(point))), visible(u"a" + end));
        EXPECT_EQ(visible(displayTextFromUtf16(utf16Of(point) + u"a")), visible(end + u"a"));
        EXPECT_EQ(visible(displayTextFromUtf16(u"a" + utf16Of(point))), visible(u"a" + end));
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, DisplayTextOfBlanksTest, ::testing::ValuesIn(kBlankCases), NameCaseByWhat());

// A surrogate without its other half is no character at all.
TEST(DisplayTextOfUtf16Test, ShowsAnUnpairedSurrogateAsTheReplacement) {
    const struct {
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        {{u'a', 0xD800, u'b'}, u"a\uFFFDb"}, {{u'a', 0xDC00, u'b'}, u"a\uFFFDb"}, {{0xDC00, 0xD800}, u"\uFFFD\uFFFD"},
        {{u'a', 0xDBFF}, u"a\uFFFD"},        {{0xD835, 0xDC00}, u"\U0001D400"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visible(displayTextFromUtf16(c.text)), visible(c.shown)) << visible(c.text);
    }
}

}  // namespace
}  // namespace tervane
