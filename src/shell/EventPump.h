#pragma once

#include <functional>

#include <allegro5/allegro.h>

// The machinery of a loop on the game's one event queue. The main loop and the start screen's
// own loop each run a round of it at a time, with their own handler and their own frame.

// The longest a round waits for an event before it looks at the stop signal again.
constexpr float EVENT_WAIT_SECONDS = 0.02f;

// What a loop does with one event; true when the loop is done with it.
using EventHandler = std::function<bool(const ALLEGRO_EVENT&)>;

// Hands one event to handle. The window's own keys and events (Screen.h) are dealt with first,
// the same in both loops, and go no further. Keys and the pad reach the game as key events: a
// pad's event comes as the key events it stands for, one after another, until handle is done;
// a pad's stream of axis events must not cancel frames as other events do. True when handle is
// done.
bool dispatchEvent(const ALLEGRO_EVENT& event, const EventHandler& handle);

// One round: waits up to EVENT_WAIT_SECONDS for an event, drops a tick that came too late
// (StaleTicks.h) and dispatches any other; then, when a frame is due (redraw, or the window
// changed) and no event waits, calls compose. True when handle is done (compose is then not called).
bool pumpEvents(const EventHandler& handle, void (*compose)());
