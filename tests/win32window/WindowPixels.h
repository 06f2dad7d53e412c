#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tervane::testing {

// A window's pixels, 0x00RRGGBB, the top row first.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The `width` x `height` pixels of `source` from (left, top), 0x00RRGGBB.
inline WindowPixels copiedPixels(HDC source, int left, int top, int width, int height) {
    WindowPixels shown{width, height, {}};
    BITMAPINFO format{};
    // Top-down: the first row in memory is the top.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const HDC copy = ::CreateCompatibleDC(source);
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(copy, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ oldBitmap = ::SelectObject(copy, bitmap);
    if (bits != nullptr && ::BitBlt(copy, 0, 0, width, height, source, left, top, SRCCOPY) != FALSE) {
        ::GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits);
        shown.pixels.assign(first, first + static_cast<std::size_t>(width) * height);
        for (std::uint32_t& pixel : shown.pixels) {
            pixel &= 0x00FFFFFF;
        }
    }
    ::SelectObject(copy, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(copy);
    return shown;
}

// What `window` shows now, its border and scroll bars included, copied from
// the pixels the window system keeps for it: what its paints left there.
// Nothing is drawn for the copy, as PrintWindow would draw it afresh.
inline WindowPixels shownPixels(HWND window) {
    RECT frame;
    ::GetWindowRect(window, &frame);
    const HDC screen = ::GetWindowDC(window);
    WindowPixels shown = copiedPixels(screen, 0, 0, frame.right - frame.left, frame.bottom - frame.top);
    ::ReleaseDC(window, screen);
    return shown;
}

// What the screen shows in `area` (screen pixels), as the display has it:
// every window over it, whatever each has drawn or not drawn there.
inline WindowPixels screenPixels(const RECT& area) {
    const HDC screen = ::GetDC(nullptr);
    WindowPixels shown = copiedPixels(screen, area.left, area.top, area.right - area.left, area.bottom - area.top);
    ::ReleaseDC(nullptr, screen);
    return shown;
}

// How many pixels differ between two images of one size, and the smallest
// rectangle that holds them all.
struct PixelDifference {
    int count = 0;
    RECT bounds{0, 0, 0, 0};
};

inline PixelDifference differenceOf(const WindowPixels& left, const WindowPixels& right) {
    PixelDifference difference;
    for (int y = 0; y < left.height; ++y) {
        for (int x = 0; x < left.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * left.width + x;
            if (left.pixels[at] == right.pixels[at]) {
                continue;
            }
            if (difference.count++ == 0) {
                difference.bounds = {x, y, x + 1, y + 1};
            } else {
                difference.bounds = {std::min<LONG>(difference.bounds.left, x), difference.bounds.top,
                                     std::max<LONG>(difference.bounds.right, x + 1), y + 1};
            }
        }
    }
    return difference;
}

// Writes `image` as a 32-bit BMP file at `path`; true when it was written.
inline bool writeBmp(const std::string& path, const WindowPixels& image) {
    const auto bitsSize = static_cast<DWORD>(image.pixels.size() * sizeof(std::uint32_t));
    const DWORD headersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const BITMAPFILEHEADER file{0x4D42 /* "BM" */, headersSize + bitsSize, 0, 0, headersSize};
    const BITMAPINFOHEADER info{
        sizeof(BITMAPINFOHEADER), image.width, -image.height, 1, 32, BI_RGB, bitsSize, 0, 0, 0, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    out.write(reinterpret_cast<const char*>(image.pixels.data()), bitsSize);
    return static_cast<bool>(out);
}

// `relative` as a full path, for a failure's message.
inline std::string fullPathOf(const std::string& relative) {
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(relative.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : relative;
}

}  // namespace tervane::testing
