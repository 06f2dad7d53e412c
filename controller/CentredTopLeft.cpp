/*
 * Halves the spare room per axis: 300 wide from left 10 puts a 100-wide frame at 110.
 */
#include "CentredTopLeft.h"

#include <algorithm>

namespace tervane {

ScreenPoint centredTopLeft(const ScreenArea& desktop, int width, int height) {
    return {desktop.left + std::max(0, (desktop.width - width) / 2),
            desktop.top + std::max(0, (desktop.height - height) / 2)};
}

}  // namespace tervane
