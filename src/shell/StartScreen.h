#pragma once

#include <allegro5/allegro.h>

// The title screen with falling snow and the Play / Exit menu. Returns 0 when Play was
// chosen (the game state is then playing), -1 on Exit or a closed window.
int runStartScreen();

// The screen's state on every visit: the fade-in begins, and the next game seeks the first
// dolphin.
void enterStartScreen();

// The start screen's reaction to one event; true when the screen is done. Split out so the
// menu can be driven without a window.
bool startScreenHandleEvent(const ALLEGRO_EVENT& event, int* result);

// Draws one frame of the start screen onto the current target.
void drawStartScreen();

// One whole frame of the start screen, drawn into the window and presented.
void composeStartScreenFrame();
