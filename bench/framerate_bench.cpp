// Frames presented per tick in a scripted run of the real game loop: the timer at its rate,
// events handled as the game handles them, a frame composed whenever a tick has happened and
// the queue is empty (the waiting ticks run first, frames are skipped). Santa walks a fixed
// pattern of arrow keys; nothing else is changed.
//
// Run from the run folder:  framerate_bench [seconds]   (default 30)
#include <allegro5/allegro.h>

#include <cstdio>
#include <cstdlib>

#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/BenchSupport.h"

namespace {

ALLEGRO_EVENT keyEvent(unsigned int type, int keycode)
{
    ALLEGRO_EVENT event{};
    event.type = type;
    event.keyboard.keycode = keycode;
    return event;
}

// The walk: each step holds one arrow for a while (seconds).
struct Step {
    int key;
    double seconds;
};
const Step kWalk[] = {{ALLEGRO_KEY_RIGHT, 2.5}, {ALLEGRO_KEY_DOWN, 1.5}, {ALLEGRO_KEY_RIGHT, 2.0},
                      {ALLEGRO_KEY_UP, 1.5},    {ALLEGRO_KEY_LEFT, 3.0}, {ALLEGRO_KEY_DOWN, 1.0}};

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = bench::numberArg(argc, argv, 1, 30);
    setenv("ALSOFT_DRIVERS", "null", 0);
    startUp();
    // Straight into play, faded in, as after the start screen's Play.
    gameState = STATE_PLAYING;
    gSystem->fade = 0;

    long ticks = 0, frames = 0;
    const double start = testsupport::nowSeconds();
    double stepEnd = start;
    size_t step = 0;
    int held = 0;
    while (testsupport::nowSeconds() - start < seconds && gSystem->running) {
        if (testsupport::nowSeconds() >= stepEnd) {
            if (held) handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, held));
            const Step& s = kWalk[step++ % (sizeof kWalk / sizeof kWalk[0])];
            handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, s.key));
            held = s.key;
            stepEnd = testsupport::nowSeconds() + s.seconds;
        }
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.02f)) {
            if (event.type == ALLEGRO_EVENT_TIMER) ++ticks;
            handleEvent(event);
        }
        if (gSystem->redraw && al_is_event_queue_empty(gSystem->eventQueue) &&
            gameState != STATE_START_SCREEN) {
            composeFrame();
            ++frames;
        }
        // The walk may end in the sea or in an alarm; the world goes on either way.
        if (gameState == STATE_START_SCREEN) gameState = STATE_PLAYING;
    }
    const double elapsed = testsupport::nowSeconds() - start;
    std::printf("Frame rate, %.0f s of play with the game's display options\n", elapsed);
    std::printf("| ticks | frames presented | ticks/s | frames/s | frames / ticks |\n");
    std::printf("|---|---|---|---|---|\n");
    std::printf("| %ld | %ld | %.1f | %.1f | %.3f (goal >= 0.98) |\n", ticks, frames,
                ticks / elapsed, frames / elapsed, ticks ? static_cast<double>(frames) / ticks : 0);
    shutDown();
    return 0;
}
