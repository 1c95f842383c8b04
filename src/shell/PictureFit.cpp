/*
 * Works out, in whole pixels, where the game's fixed-shape picture sits in a window and what size
 * a new window opens at. fitPicture and startWindowSize both rest on largestWithin, which scales
 * that shape to the largest size inside a given area. The PictureFit queries then compare a fit
 * with the shape or with the window.
 */
#include "shell/PictureFit.h"

#include <algorithm>

#include "core/Window.h"

bool PictureFit::unscaled() const
{
    return width == WINDOW_WIDTH && height == WINDOW_HEIGHT;
}

bool PictureFit::wholeScale() const
{
    // Both sides must be exact multiples with the same factor; width > 0 rules out a 0 x 0 fit,
    // which would pass the other tests with factor 0.
    return width % WINDOW_WIDTH == 0 && height % WINDOW_HEIGHT == 0 &&
           width / WINDOW_WIDTH == height / WINDOW_HEIGHT && width > 0;
}

bool PictureFit::hasBars(int windowWidth, int windowHeight) const
{
    return x > 0 || y > 0 || width < windowWidth || height < windowHeight;
}

namespace {

// The largest size of the game's shape within width x height, rounded to whole pixels.
WindowSize largestWithin(int width, int height)
{
    // Sizes of zero or below are raised to 1, so the result is at least 1 x 1 and the clamps below
    // always have a valid range.
    width = std::max(width, 1);
    height = std::max(height, 1);
    WindowSize size;
    // Width-limited when width / height <= 16 / 9 (compared in whole numbers).
    if (static_cast<long long>(width) * WINDOW_HEIGHT <= static_cast<long long>(height) * WINDOW_WIDTH) {
        size.width = width;
        // Adding half the divisor before dividing rounds to the nearest pixel, and long long keeps
        // the products from overflowing. With the 16:9 shape, a 1920 x 1200 area is width-limited
        // and gets a height of 1080.
        size.height = static_cast<int>((static_cast<long long>(width) * WINDOW_HEIGHT * 2 + WINDOW_WIDTH) /
                                       (2 * WINDOW_WIDTH));
    } else {
        size.height = height;
        size.width = static_cast<int>((static_cast<long long>(height) * WINDOW_WIDTH * 2 + WINDOW_HEIGHT) /
                                      (2 * WINDOW_HEIGHT));
    }
    // Keeps the result inside the area and at least 1 pixel on each side, whatever the rounding
    // gave.
    size.width = std::clamp(size.width, 1, width);
    size.height = std::clamp(size.height, 1, height);
    return size;
}

}  // namespace

PictureFit fitPicture(int windowWidth, int windowHeight)
{
    const WindowSize size = largestWithin(windowWidth, windowHeight);
    PictureFit fit;
    fit.width = size.width;
    fit.height = size.height;
    // The spare space is split evenly, and an odd pixel goes to the right or bottom. For example,
    // 1200 high with a 1080 picture gives y = 60.
    fit.x = std::max(windowWidth - size.width, 0) / 2;
    fit.y = std::max(windowHeight - size.height, 0) / 2;
    return fit;
}

WindowSize startWindowSize(WindowSize wanted, WindowSize room)
{
    // The wanted size is clamped first, so even an unknown room (0 or less on either side) returns
    // a size within the settings' limits.
    wanted.width = std::clamp(wanted.width, MIN_WINDOW_WIDTH, MAX_WINDOW_WIDTH);
    wanted.height = std::clamp(wanted.height, MIN_WINDOW_HEIGHT, MAX_WINDOW_HEIGHT);
    if (room.width <= 0 || room.height <= 0) return wanted;
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    // When the room is smaller than the smallest window, the minimum is returned and the result is
    // then larger than the room.
    WindowSize fitted = largestWithin(room.width, room.height);
    if (fitted.width < MIN_WINDOW_WIDTH || fitted.height < MIN_WINDOW_HEIGHT)
        fitted = {MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT};
    return fitted;
}
