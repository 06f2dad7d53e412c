#pragma once

namespace tervane {

// A point and an area in one window system's pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The top-left corner that centres a frame of `width` by `height` on
// `desktop`, kept on the desktop where the frame is the larger.
ScreenPoint centredTopLeft(const ScreenArea& desktop, int width, int height);

}  // namespace tervane
