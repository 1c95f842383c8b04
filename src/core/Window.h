#pragma once

// The game's window in pixels. Santa's screen position, the camera's bands and the snowfall
// are all measured in it.
constexpr int WINDOW_WIDTH = 1280;
constexpr int WINDOW_HEIGHT = 720;
constexpr int WINDOW_CENTRE_X = WINDOW_WIDTH / 2;   // 640
constexpr int WINDOW_CENTRE_Y = WINDOW_HEIGHT / 2;  // 360
