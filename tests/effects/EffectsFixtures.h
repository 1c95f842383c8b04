#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/Files.h"

// Helpers shared by the effect tests: the game's window options, small pictures made on the
// spot, and running code in a fresh process to see how it ends.
namespace effects_test {

using namespace testsupport;

// Starts the library once per process (no display).
void startAllegro();

// The game's window: OpenGL with the programmable pipeline and the five suggested options.
ALLEGRO_DISPLAY* createGameDisplay();

// A w x h bitmap filled with one colour (created with the current new-bitmap flags).
ALLEGRO_BITMAP* makeFilledBitmap(int w, int h, ALLEGRO_COLOR color);
// Saves a w x h picture of one colour as a PNG at path.
bool savePng(const std::string& path, int w, int h, ALLEGRO_COLOR color);

// How a child process ended, and the last line of its log.
struct ChildEnd : ChildResult {
    std::string lastLogLine;
};

// Code that must run in a fresh process (it starts the library itself and may end the process
// through a fatal log line). Registered by name at static initialisation:
//   const bool registered = registerChildBody("name", [] { ... });
bool registerChildBody(const std::string& name, std::function<void()> body);

// Runs the registered body in a fresh copy of this test program whose working directory is
// folder; the copy exits 0 when the body returns. Reads GameLog.txt of folder afterwards.
ChildEnd runChildBody(const std::string& folder, const std::string& bodyName);

}  // namespace effects_test
