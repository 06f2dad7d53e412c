#pragma once

namespace tervane::win32 {

// The window keeps every length of its layout (the strip, the client size,
// row pitch and column widths) in pixels at 96 dpi, its units, and meets
// the screen's pixels at the edge: a length becomes pixels where it is
// drawn, and a pixel of input becomes the unit it lies in before it reaches
// the grid's rules, which so count in units on any screen.
//
// The two conversions agree: a pixel lies at or after an edge drawn at `u`
// units exactly when it converts to `u` units or more, so a press lands in
// the band that is drawn under it.
class DpiScale {
public:
    static constexpr int kUnitsPerInch = 96;

    constexpr DpiScale() = default;
    // A DPI of zero or less, which no screen has, counts as 96.
    explicit constexpr DpiScale(int dpi) : dpi_(dpi > 0 ? dpi : kUnitsPerInch) {}

    constexpr int dpi() const { return dpi_; }
    // The first pixel at or after `units`.
    constexpr int toPixels(int units) const { return ceilingOf(units * dpi_, kUnitsPerInch); }
    // The unit the pixel `pixels` lies in.
    constexpr int toUnits(int pixels) const { return floorOf(pixels * kUnitsPerInch, dpi_); }
    // A font's height, rounded to the nearest pixel as Windows scales text.
    constexpr int toFontPixels(int units) const { return floorOf(2 * units * dpi_ + kUnitsPerInch, 2 * kUnitsPerInch); }

    friend constexpr bool operator==(DpiScale, DpiScale) = default;

private:
    // Integer division rounding down and up, also for negative numerators
    // (a drag above the window, a column scrolled out to the left).
    static constexpr int floorOf(int numerator, int denominator) {
        return numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    }
    static constexpr int ceilingOf(int numerator, int denominator) { return -floorOf(-numerator, denominator); }

    int dpi_ = kUnitsPerInch;
};

}  // namespace tervane::win32
