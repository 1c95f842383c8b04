#pragma once

// Ctrl+C in a terminal, SIGTERM from a desktop that is logging out, or SIGHUP from a closed
// terminal asks the game to end the way its close button does. The handler only notes the
// request; the game's loops read it and shut down normally (clean-up lines in the log, exit
// status 0). A second signal of any of the three kinds ends the process at once, should the
// shut-down itself hang.
void watchStopSignals();

// Whether a stop was asked for since watchStopSignals.
bool stopRequested();
