#pragma once

// The game's picture is laid out in 1280 x 720 whatever the window's size; the window shows it
// through one transform, as large as fits with its shape kept, centred, black bars around it.
// Pure arithmetic, so the sizes can be checked without a window.

struct PictureFit {
    int x = 0, y = 0;  // the picture's top-left corner in the window
    int width = 0, height = 0;

    // Drawn 1:1: the frame can go straight to the window.
    bool unscaled() const;
    // Drawn 2:1, 3:1, ...: every picture pixel becomes a whole square of window pixels.
    bool wholeScale() const;
    // Some of the window is not covered by the picture.
    bool hasBars(int windowWidth, int windowHeight) const;
};

// The largest picture of the game's shape that fits the window (at least 1 x 1), centred.
PictureFit fitPicture(int windowWidth, int windowHeight);

struct WindowSize {
    int width = 0, height = 0;
};

// The smallest window the game lets itself be made, and the largest size the settings keep.
constexpr int MIN_WINDOW_WIDTH = 320;
constexpr int MIN_WINDOW_HEIGHT = 180;
constexpr int MAX_WINDOW_WIDTH = 16384;
constexpr int MAX_WINDOW_HEIGHT = 16384;

// What a window manager's frame and title bar take around a window, at most, as far as the
// game allows for before its window exists.
constexpr int WINDOW_FRAME_ALLOWANCE_WIDTH = 16;
constexpr int WINDOW_FRAME_ALLOWANCE_HEIGHT = 48;

// The size to open the window at: the wanted size (within the settings' limits) when it fits
// the room the desktop has for a window's inside; otherwise the largest size of the game's
// shape that does, never below the smallest window. Room of 0 x 0 (unknown) keeps the wanted
// size.
WindowSize startWindowSize(WindowSize wanted, WindowSize room);
