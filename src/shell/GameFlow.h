#pragma once

// One tick of the game: the world step of the current state and its transitions.
void updateGameFlow();

// Everything the game does when it leaves for the start screen on Escape.
void leaveForStartScreen();

// The player's pause, in any state of a game: the world, the weather, every countdown and every
// sound hold where they are, and resuming goes on from exactly there.
void pauseGame();
void resumeGame();
