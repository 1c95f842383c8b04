#pragma once

// One tick of the game: the world step of the current state and its transitions.
void updateGameFlow();

// Everything the game does when it leaves for the start screen on Escape.
void leaveForStartScreen();
