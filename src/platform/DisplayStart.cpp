/*
 * Makes the game window, retrying brief failures while an X server still answers.
 * createDisplayTryingAgain stops at the first window made, after DISPLAY_ATTEMPTS tries, or as
 * soon as displayServerAnswers, which opens and closes throwaway connections, finds no server.
 */
#include "platform/DisplayStart.h"

#include <X11/Xlib.h>

#include "core/Log.h"

ALLEGRO_DISPLAY* createDisplayTryingAgain(int width, int height,
                                          ALLEGRO_DISPLAY* (*create)(int, int),
                                          void (*again)(double seconds))
{
    for (int attempt = 1;; ++attempt) {
        if (ALLEGRO_DISPLAY* display = create(width, height)) return display;
        // With 3 attempts, failures 1 and 2 are logged and waited on; failure 3 returns null
        // unlogged.
        if (attempt == DISPLAY_ATTEMPTS || !displayServerAnswers()) return nullptr;
        writeLog("The window could not be made; trying again", 0);
        again(DISPLAY_RETRY_SECONDS);
    }
}

bool displayServerAnswers()
{
    // The question's own connection can be dropped the same way: asked a few times.
    for (int ask = 0; ask < DISPLAY_ATTEMPTS; ++ask) {
        if (Display* x = XOpenDisplay(nullptr)) {
            XCloseDisplay(x);
            return true;
        }
    }
    return false;
}
