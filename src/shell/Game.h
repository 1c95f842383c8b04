#pragma once

#include <allegro5/allegro.h>

#include "shell/CommandLine.h"

// The program's life, in the order main runs it. Kept out of main so that tests and
// benchmarks start and drive exactly the game the player gets.

// Creates the seven game objects in their fixed order and prepares the window (as the
// settings and the command line's options say).
void startUp(const CommandLine& options = CommandLine());
// One event of the main loop.
void handleEvent(const ALLEGRO_EVENT& event);
// The world into the off-screen buffer, lit onto the window, the unlit layers on top, shown.
// partDone, when given, is called after each part of the frame with the part's name (the
// frame benchmark times the parts with it).
void composeFrame(void (*partDone)(const char* part) = nullptr);
// All of composeFrame but showing it: the frame is left in the window's back buffer.
void drawFrame(void (*partDone)(const char* part) = nullptr);
// The main loop, until the window is closed or Exit is chosen.
void runMainLoop();

// The log's lines around the main loop: whoever waits for the game to be up reads the first.
constexpr const char* LOOP_STARTED_LINE = "Starting main game loop...";
constexpr const char* LOOP_FINISHED_LINE = "...main game loop finished";
// Deletes the objects in their fixed order and shuts the library down.
void shutDown();
