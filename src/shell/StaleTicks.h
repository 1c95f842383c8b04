#pragma once

#include <allegro5/allegro.h>

// How late a tick of the game timer may be and still run. Behind a slow frame a few ticks wait
// in the queue, and every one of them must run. After the process was stopped (Ctrl+Z, then fg)
// or starved by a busy machine, the timer delivers every tick it missed in one burst: run, they
// would walk the penguins, raise alarms and drown Santa while the player could not act. Half a
// second is 30 ticks: beyond the slow frames of a software renderer on two cores shared with
// other work (the usual frame 0.1 s, the slowest seen in play about 0.3 s), and short enough
// that the game goes on where it stopped.
constexpr double STALE_TICK_SECONDS = 0.5;

// Whether event is a tick that came later than STALE_TICK_SECONDS after its time; the loops
// drop such ticks unrun. How late counts both the time it waited in the queue (a starved game
// thread) and the time the timer's own thread was late to send it (a stopped process: the
// missed ticks are then sent at once, freshly stamped, and only their error tells). The log
// says how many ticks a stall cost, once, when the ticks come in time again.
bool dropStaleTick(const ALLEGRO_EVENT& event);
