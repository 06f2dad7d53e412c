// The tables of characters shown as U+FFFD against two sources of their own:
// ICU's properties and Qt's categories, over every code point, so that a
// table made from other data, or edited by hand, cannot pass unseen.
#include "monitor/DisplayText.h"
#include "monitor/DisplayTextTable.h"

#include <QChar>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <sstream>
#include <string>

namespace tervane {
namespace {

bool icuShowsAsReplacement(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    switch (u_charType(point)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
        return true;
    default:
        return u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
               u_hasBinaryProperty(point, UCHAR_VARIATION_SELECTOR);
    }
}

bool qtCategoryShowsAsReplacement(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Whether ICU's data and the table's agree on `c` by version: ICU knows
// when each code point was assigned. Where both are of one version every
// code point counts, reserved ones too.
bool inBothVersions(char32_t c) {
    UVersionInfo icu;
    u_getUnicodeVersion(icu);
    if (icu[0] == display_text::kUnicodeMajor && icu[1] == display_text::kUnicodeMinor) {
        return true;
    }
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(c), age);
    const int assigned = age[0] * 100 + age[1];
    return assigned != 0 && assigned <= display_text::kUnicodeMajor * 100 + display_text::kUnicodeMinor;
}

// Lists at most a few code points that differ, and how many there are.
class Differences {
public:
    void add(char32_t c, bool table) {
        if (++count_ <= 8) {
            listed_ << " U+" << std::hex << std::uppercase << static_cast<unsigned>(c)
                    << (table ? " (in the table)" : " (not in the table)");
        }
    }
    int count() const { return count_; }
    std::string text() const { return std::to_string(count_) + " code points differ:" + listed_.str(); }

private:
    int count_ = 0;
    std::ostringstream listed_;
};

TEST(DisplayTextUnicodeTest, TheTableAgreesWithIcuOnEveryCodePoint) {
    Differences differences;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (inBothVersions(c) && showsAsReplacement(c) != icuShowsAsReplacement(c)) {
            differences.add(c, showsAsReplacement(c));
        }
    }
    EXPECT_EQ(differences.count(), 0) << differences.text();
}

// The blanks: ICU's White_Space and the Braille blank.
TEST(DisplayTextUnicodeTest, TheBlanksAgreeWithIcuOnEveryCodePoint) {
    Differences differences;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const bool icuBlank = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) || c == 0x2800;
        if (inBothVersions(c) && isBlank(c) != icuBlank) {
            differences.add(c, isBlank(c));
        }
    }
    EXPECT_EQ(differences.count(), 0) << differences.text();
}

// Qt has no default-ignorable property: its categories, with ICU's
// properties beside them, where Qt knows the code point.
TEST(DisplayTextUnicodeTest, TheTableAgreesWithQtsCategoriesOnEveryCodePoint) {
    Differences differences;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::unicodeVersion(c) == QChar::Unicode_Unassigned || !inBothVersions(c)) {
            continue;
        }
        const bool expected = qtCategoryShowsAsReplacement(c) ||
                              u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                              u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR);
        if (showsAsReplacement(c) != expected) {
            differences.add(c, showsAsReplacement(c));
        }
    }
    EXPECT_EQ(differences.count(), 0) << differences.text();
}

}  // namespace
}  // namespace tervane
