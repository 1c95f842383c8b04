#pragma once

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// The card that tells a new player how to play: the goal, the radar, the penguins and the
// footprints, the sea, the ice, and the keys in force. It opens over the start screen and over
// the paused game, and closes back to where it was opened; while it shows, it takes every key.

bool howToPlayShowing();
void openHowToPlay();
void closeHowToPlay();

// A key down while the card shows: the back, help and confirm keys close it, the rest do
// nothing. False (the key is not the card's) while the card is closed.
bool howToPlayHandleKey(const ALLEGRO_EVENT& keyEvent);

// The card's lines of keys, from the keys in force: each the keys' names and what they do.
struct HowToPlayKeys {
    std::string keys;
    std::string what;
};
std::vector<HowToPlayKeys> howToPlayKeyLines();

// Draws the card over whatever the target holds (the start screen's snow, or the paused game).
void drawHowToPlay();
