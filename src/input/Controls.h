#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "input/Gamepad.h"

// The player's input as the game sees it: keyboard events, and gamepad events turned into the
// same key events (the mapping is in Gamepad.h). Both the main loop and the start screen read
// their input through here, so held keys are known across the two.

// Installs the joystick driver (after the keyboard) and listens to it on the queue. No pad,
// or no driver, is not an error: the keyboard plays alone.
void installPads(ALLEGRO_EVENT_QUEUE* queue);
void uninstallPads();

// A key pressed or let go, or a pad's axis, button or configuration event.
bool isControlEvent(const ALLEGRO_EVENT& event);

// The key events one input event means: a keyboard event as it is (its release dropped while
// a pad still holds that key), a pad's event as the presses and releases it makes. A pad
// plugged in or out is taken in here too; one pulled out lets go of what it held.
std::vector<ALLEGRO_EVENT> controlKeys(const ALLEGRO_EVENT& event);

// True for a key event that a pad made (controlKeys), false for a keyboard's.
bool isPadKey(const ALLEGRO_EVENT& event);

// Forgets every held key and pad direction (the window lost focus).
void releaseControls();

// How the game reads a pad's sticks: done for every pad plugged in, before its events.
void describePad(ALLEGRO_JOYSTICK* pad, const PadLayout& layout);
