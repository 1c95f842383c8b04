#pragma once

// The main loop (runMainLoop and handleEvent, in Game.h): the game's events, the pause and the
// keys held back while paused.

// The frame's word to the loop: the still frame of the paused game is on screen, so the
// paused loop need only draw it again now and then.
void notePausedFrameShown();
