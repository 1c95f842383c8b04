#pragma once

#include <allegro5/allegro.h>

// The Options screen: fullscreen, the two volumes, the keys of every action, reset and back.
// It opens over the title or over the paused game, whose loops hand it their events and draw
// it while it is open; closing it returns there, a paused game still paused.

// Opens the screen on its first row, the music playing to be heard at its volume. From the
// pause screen (fromPause) the paused game's weather is left standing.
void openOptionsScreen(bool fromPause);
bool optionsScreenOpen();
// Closes it if open, and forgets it (a new start of the game).
void closeOptionsScreen();

// One event, after the window's keys and the pad (EventPump.h); true when it closed the screen
// (Back, Escape, the pad's Back).
bool optionsScreenHandleEvent(const ALLEGRO_EVENT& event);

// Draws one frame of the screen onto the current target.
void drawOptionsScreen();

// What the screen shows, for tests: the label of the row chosen, and the line under the rows
// ("" for none).
const char* optionsRowLabel();
const char* optionsStatusLine();
