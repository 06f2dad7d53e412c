#include "win32/base/DpiScale.h"

#include <gtest/gtest.h>

namespace tervane::win32 {
namespace {

class DpiScaleTest : public ::testing::TestWithParam<int> {};

// The window draws an edge at `units` on pixel toPixels(units) and reads a
// press at a pixel as toUnits(pixel): the two must agree on every pixel,
// left of and above the view too (a drag, a scrolled column).
TEST_P(DpiScaleTest, APixelLiesAtOrAfterAnEdgeExactlyWhenItsUnitDoes) {
    const DpiScale scale(GetParam());
    for (int units = -60; units <= 60; ++units) {
        for (int pixel = scale.toPixels(units) - 3; pixel <= scale.toPixels(units) + 3; ++pixel) {
            EXPECT_EQ(pixel >= scale.toPixels(units), scale.toUnits(pixel) >= units)
                << "units " << units << ", pixel " << pixel;
        }
        // No unit is lost on a screen at least as dense as 96 dpi.
        EXPECT_EQ(scale.toUnits(scale.toPixels(units)), units) << "units " << units;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DpiScaleTest, ::testing::Values(96, 120, 144, 168, 192, 288));

struct FontCase {
    int dpi, units, pixels;
};

TEST(DpiScaleFontTest, RoundsFontHeightsToTheNearestPixel) {
    for (const FontCase& c : {FontCase{96, 11, 11}, FontCase{120, 11, 14}, FontCase{144, 11, 17}, FontCase{144, 10, 15},
                              FontCase{168, 10, 18}, FontCase{192, 11, 22}}) {
        EXPECT_EQ(DpiScale(c.dpi).toFontPixels(c.units), c.pixels) << c.dpi << " dpi, " << c.units << " units";
    }
}

TEST(DpiScaleFontTest, AScreenWithoutADpiCountsAs96) {
    EXPECT_EQ(DpiScale(0), DpiScale(96));
    EXPECT_EQ(DpiScale(-1).toPixels(19), 19);
}

}  // namespace
}  // namespace tervane::win32
