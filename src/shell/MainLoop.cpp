#include "shell/MainLoop.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <vector>

#include "input/Actions.h"
#include "input/Controls.h"
#include "platform/StopSignal.h"
#include "santa/Santa.h"
#include "shell/EventPump.h"
#include "shell/Game.h"
#include "shell/GameFlow.h"
#include "shell/Globals.h"
#include "shell/HowToPlay.h"
#include "shell/OptionsScreen.h"
#include "shell/StartScreen.h"
#include "shell/System.h"

namespace {

// A paused game shows one still frame; it is drawn again now and then, in case the window was
// covered and uncovered meanwhile.
constexpr int PAUSED_REDRAW_TICKS = 30;
bool pausedFrameShown = false;
int pausedTicks = 0;

// Keys pressed and let go while paused reach Santa only when play resumes, so that nothing
// drawn in the still frame changes and what is held then is what the player holds. Each key
// keeps only its last event, in the order they came; a lost focus lets every key go first.
struct PausedKeys {
    bool letGo = false;
    std::vector<ALLEGRO_EVENT> last;

    void record(const ALLEGRO_EVENT& event)
    {
        last.erase(std::remove_if(last.begin(), last.end(),
                                  [&](const ALLEGRO_EVENT& e) {
                                      return e.keyboard.keycode == event.keyboard.keycode;
                                  }),
                   last.end());
        last.push_back(event);
    }
    void lostFocus()
    {
        letGo = true;
        last.clear();
    }
    void handOver()
    {
        if (letGo) gSanta->releaseKeys();
        for (const ALLEGRO_EVENT& event : last) gSanta->handleKey(event);
        forget();
    }
    void forget()
    {
        letGo = false;
        last.clear();
    }
};
PausedKeys pausedKeys;

void togglePause()
{
    if (gSystem->paused) {
        resumeGame();
        pausedKeys.handOver();
        return;
    }
    pauseGame();
    pausedKeys.forget();
    pausedFrameShown = false;
    pausedTicks = 0;
}

void keyToSanta(const ALLEGRO_EVENT& event)
{
    if (gSystem->paused)
        pausedKeys.record(event);
    else
        gSanta->handleKey(event);
}

void handleOneEvent(const ALLEGRO_EVENT& event)
{
    // Opened from the pause screen, the Options screen takes every event but the close button
    // until it closes; the keys wait for play as they do while paused.
    if (optionsScreenOpen() && event.type != ALLEGRO_EVENT_DISPLAY_CLOSE) {
        if (event.type == ALLEGRO_EVENT_KEY_DOWN || event.type == ALLEGRO_EVENT_KEY_UP)
            keyToSanta(event);
        if (event.type == ALLEGRO_EVENT_DISPLAY_SWITCH_OUT) {
            pausedKeys.lostFocus();
            releaseControls();
        }
        if (optionsScreenHandleEvent(event)) pausedFrameShown = false;
        return;
    }
    switch (event.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
        keyToSanta(event);
        // The card over the paused game takes the keys until it closes, back to the pause.
        if (howToPlayHandleKey(event)) {
            pausedFrameShown = false;
            break;
        }
        if (gSystem->paused && isActionKey(Action::Help, event)) {
            openHowToPlay();
            pausedFrameShown = false;
            break;
        }
        if (isActionKey(Action::Back, event)) {
            // The keys of a game left behind are not carried into the next.
            pausedKeys.forget();
            leaveForStartScreen();
        }
        if (isActionKey(Action::Pause, event)) togglePause();
        else if (gSystem->paused && isActionKey(Action::Options, event)) openOptionsScreen(true);
        break;
    case ALLEGRO_EVENT_KEY_UP: keyToSanta(event); break;
    case ALLEGRO_EVENT_TIMER:
        if (gSystem->paused) {
            gSystem->redraw = !pausedFrameShown || ++pausedTicks % PAUSED_REDRAW_TICKS == 0;
            break;
        }
        updateGameFlow();
        gSystem->redraw = true;
        break;
    case ALLEGRO_EVENT_DISPLAY_CLOSE: gSystem->running = false; break;
    case ALLEGRO_EVENT_DISPLAY_SWITCH_OUT:
        // Keys held while the window loses focus never send their release.
        releaseControls();
        if (gSystem->paused) {
            pausedKeys.lostFocus();
            gSystem->redraw = false;
            break;
        }
        gSanta->releaseKeys();
        // Play left unattended would go on without the player; the other states of a game
        // run by themselves and go on as they did.
        if (gameState == STATE_PLAYING && !gSystem->paused) togglePause();
        gSystem->redraw = false;
        break;
    default: gSystem->redraw = false; break;
    }
}

bool handleEventInPlay(const ALLEGRO_EVENT& event)
{
    handleOneEvent(event);
    return false;  // the main loop runs until running is cleared
}

}  // namespace

void handleEvent(const ALLEGRO_EVENT& event)
{
    dispatchEvent(event, handleEventInPlay);
}

void notePausedFrameShown()
{
    pausedFrameShown = true;
}

void runMainLoop()
{
    // A frame of the game; the start screen draws its own.
    auto composeInPlay = [] {
        if (gameState != STATE_START_SCREEN) composeFrame();
    };
    while (gSystem->running) {
        // Ctrl+C or a hang-up ends the game as its close button does.
        if (stopRequested()) {
            gSystem->running = false;
            break;
        }
        if (gameState == STATE_START_SCREEN) runStartScreen();
        pumpEvents(handleEventInPlay, composeInPlay);
    }
}
