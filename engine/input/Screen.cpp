/*
 * Keeps the screen size at one pixel or more and restores the default size and density.
 */
#include "engine/input/Screen.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

void Screen::Reset() {
    width_ = kDefaultWidth;
    height_ = kDefaultHeight;
    dpi_ = kDefaultDpi;
}

}  // namespace engine
