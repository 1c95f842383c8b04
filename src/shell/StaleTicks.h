#pragma once

#include <allegro5/allegro.h>

// How late a tick of the game timer may be and still run. Behind a slow frame a few ticks wait
// in the queue for tens of milliseconds, and every one of them must run. After the process was
// stopped (Ctrl+Z, then fg) or starved by a busy machine, the timer delivers every tick it
// missed in one burst: run, they would walk the penguins, raise alarms and drown Santa while
// the player could not act. A quarter of a second is 15 ticks: far more than the slowest frame
// keeps waiting, and short enough that the game goes on where it stopped.
constexpr double STALE_TICK_SECONDS = 0.25;

// Whether event is a tick that came later than STALE_TICK_SECONDS after its time; the loops
// drop such ticks unrun. How late counts both the time it waited in the queue (a starved game
// thread) and the time the timer's own thread was late to send it (a stopped process: the
// missed ticks are then sent at once, freshly stamped, and only their error tells). The log
// says how many ticks a stall cost, once, when the ticks come in time again.
bool dropStaleTick(const ALLEGRO_EVENT& event);
