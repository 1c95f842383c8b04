#pragma once

struct ALLEGRO_DISPLAY;

// A window that could not be made while the X server answers is tried again: a busy server
// can drop a connection for an instant (a client connecting just as another leaves). Without
// a server there is nothing to wait for.
constexpr int DISPLAY_ATTEMPTS = 3;
constexpr double DISPLAY_RETRY_SECONDS = 0.25;

// create(width, height) as often as it takes, at most DISPLAY_ATTEMPTS times, calling
// again(DISPLAY_RETRY_SECONDS) between tries (to wait and make a fresh connection); one log line
// for each try that failed and is followed by another. Null when none succeeded.
ALLEGRO_DISPLAY* createDisplayTryingAgain(int width, int height,
                                          ALLEGRO_DISPLAY* (*create)(int, int),
                                          void (*again)(double seconds));

// Whether an X server answers at DISPLAY.
bool displayServerAnswers();
