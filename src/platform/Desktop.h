#pragma once

// What the desktop offers a new window, asked of the window system before the game's window
// exists.

// The work area: the screen less the panels and docks the window manager keeps clear
// (_NET_WORKAREA of the current desktop). False when there is no window manager that says.
bool desktopWorkArea(int* width, int* height);
