// The frame rate of the real game loop beside the limit of its present path, in one run.
//
// The game: the timer at its rate, events handled as the game handles them, a frame composed
// whenever a tick has happened and the queue is empty (the waiting ticks run first, frames are
// skipped). Santa walks a fixed pattern of arrow keys; nothing else is changed.
// The limit: the same window, display options and buffer selection, each frame only the
// off-screen buffer copied to the window with no program, and the buffers swapped, as fast as
// it goes. Rounds of each alternate, so both see the same load on a shared machine.
// Then the parts of the game's frame, which add up to the frame (see partDone), and the same
// frames whole.
//
// Run from the run folder:  framerate_bench [seconds] [rounds] [fullscreen]
// (default 10 s, 3 rounds, in the window; "fullscreen" fills the screen, the picture scaled)
#include <allegro5/allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/Present.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/BenchSupport.h"
#include "support/GameHarness.h"

namespace {

using testsupport::keyEvent;

// The walk: each step holds one arrow for a while (seconds).
struct Step {
    int key;
    double seconds;
};
const Step kWalk[] = {{ALLEGRO_KEY_RIGHT, 2.5}, {ALLEGRO_KEY_DOWN, 1.5}, {ALLEGRO_KEY_RIGHT, 2.0},
                      {ALLEGRO_KEY_UP, 1.5},    {ALLEGRO_KEY_LEFT, 3.0}, {ALLEGRO_KEY_DOWN, 1.0}};

struct Walker {
    size_t step = 0;
    int held = 0;
    double stepEnd = 0;
    void next()
    {
        if (testsupport::nowSeconds() < stepEnd) return;
        if (held) handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, held));
        const Step& s = kWalk[step++ % (sizeof kWalk / sizeof kWalk[0])];
        handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, s.key));
        held = s.key;
        stepEnd = testsupport::nowSeconds() + s.seconds;
    }
};

struct Played {
    long ticks = 0, frames = 0;
    double seconds = 0;
};

// The game's loop for `seconds`.
Played play(Walker& walker, double seconds)
{
    al_flush_event_queue(gSystem->eventQueue);
    al_start_timer(gSystem->timer);
    Played p;
    const double start = testsupport::nowSeconds();
    while (testsupport::nowSeconds() - start < seconds && gSystem->running) {
        walker.next();
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.02f)) {
            if (event.type == ALLEGRO_EVENT_TIMER) ++p.ticks;
            handleEvent(event);
        }
        if (gSystem->redraw && al_is_event_queue_empty(gSystem->eventQueue) &&
            gameState != STATE_START_SCREEN) {
            composeFrame();
            ++p.frames;
        }
        // The walk may end in the sea or in an alarm; the world goes on either way.
        if (gameState == STATE_START_SCREEN) gameState = STATE_PLAYING;
    }
    p.seconds = testsupport::nowSeconds() - start;
    al_stop_timer(gSystem->timer);
    return p;
}

void copyOnlyFrame()
{
    presentDrawNowhere();
    gSystem->targetImgBuffer();
    gSystem->targetBackbuffer();
    presentDrawToWindow();
    gSystem->drawImgBuffer();
    presentFrame(gWindowDC);
}

// The present path's limit for `seconds`: frames per second.
double copyOnly(double seconds)
{
    long frames = 0;
    const double start = testsupport::nowSeconds();
    while (testsupport::nowSeconds() - start < seconds) {
        copyOnlyFrame();
        ++frames;
    }
    return frames / (testsupport::nowSeconds() - start);
}

// Parts of frames that add up to the frame. Waiting for the renderer after every part would
// cost each part a flush of its own (and, drawing into the front buffer, a push of the window),
// so each frame waits once only, after one part: the time from the frame's start to the end of
// part k, drained, less the same up to part k - 1, is part k's share.
std::vector<std::string> partOrder;
std::map<std::string, std::vector<double>> upToPart;  // ms from the frame's start, drained there
std::string drainAfter;
double frameStart = 0;
void partDone(const char* part)
{
    if (std::find(partOrder.begin(), partOrder.end(), part) == partOrder.end())
        partOrder.push_back(part);
    if (part != drainAfter) return;
    presentFinish();
    upToPart[part].push_back((testsupport::nowSeconds() - frameStart) * 1000);
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = bench::numberArg(argc, argv, 1, 10);
    const int rounds = static_cast<int>(bench::numberArg(argc, argv, 2, 3));
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The game's defaults, whatever the developer's own settings are.
    const std::string config = testsupport::makeTempFolder("bench-config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    CommandLine options;
    options.fullscreen = argc > 3 && std::strcmp(argv[3], "fullscreen") == 0 ? 1 : 0;
    startUp(options);
    al_stop_timer(gSystem->timer);
    // The window manager's answer to fullscreen comes as a resize.
    for (double until = testsupport::nowSeconds() + 3; testsupport::nowSeconds() < until;) {
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.05f)) handleEvent(event);
        ALLEGRO_MONITOR_INFO monitor;
        if (!options.fullscreen) break;
        if (al_get_monitor_info(0, &monitor) &&
            al_get_display_width(gSystem->display) == monitor.x2 - monitor.x1 &&
            al_is_event_queue_empty(gSystem->eventQueue))
            break;
    }
    std::printf("window %d x %d, picture %d x %d at %d, %d\n", al_get_display_width(gSystem->display),
                al_get_display_height(gSystem->display), gSystem->fit.width, gSystem->fit.height,
                gSystem->fit.x, gSystem->fit.y);
    // Straight into play, faded in, as after the start screen's Play.
    gameState = STATE_PLAYING;
    gSystem->fade = 0;

    Walker walker;
    std::vector<double> gameFps, limitFps, ratios, perTick;
    for (int r = 0; r < rounds && gSystem->running; ++r) {
        const Played p = play(walker, seconds);
        const double limit = copyOnly(seconds);
        const double fps = p.frames / p.seconds;
        gameFps.push_back(fps);
        limitFps.push_back(limit);
        ratios.push_back(fps / limit);
        perTick.push_back(p.ticks ? static_cast<double>(p.frames) / p.ticks : 0);
        std::printf("round %d: game %.1f frames/s (%ld ticks, %.1f ticks/s), copy-only %.1f "
                    "frames/s, ratio %.2f\n",
                    r, fps, p.ticks, p.ticks / p.seconds, limit, fps / limit);
    }

    // The parts, over frames of the walk (the timer stopped: one tick, one frame). The first
    // frame learns the parts' names.
    auto frameOfTheWalk = [&](void (*done)(const char*)) {
        walker.next();
        handleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0));
        presentFinish();
        frameStart = testsupport::nowSeconds();
        composeFrame(done);
        if (gameState == STATE_START_SCREEN) gameState = STATE_PLAYING;
    };
    frameOfTheWalk(partDone);
    for (int f = 0; f < 30; ++f) {
        for (const std::string& part : std::vector<std::string>(partOrder)) {
            drainAfter = part;
            frameOfTheWalk(partDone);
        }
    }
    // The same frames whole: the parts above, drained one by one, add up to about this.
    std::vector<double> wholeMs;
    for (int f = 0; f < 60; ++f) {
        walker.next();
        handleEvent(keyEvent(ALLEGRO_EVENT_TIMER, 0));
        presentFinish();
        const double start = testsupport::nowSeconds();
        composeFrame();
        wholeMs.push_back((testsupport::nowSeconds() - start) * 1000);
        if (gameState == STATE_START_SCREEN) gameState = STATE_PLAYING;
    }
    std::vector<double> copyMs;
    for (int f = 0; f < 30; ++f) {
        const double start = testsupport::nowSeconds();
        copyOnlyFrame();
        copyMs.push_back((testsupport::nowSeconds() - start) * 1000);
    }

    std::printf("\nFrames with the game's display options, medians of %zu rounds of %.0f s\n",
                gameFps.size(), seconds);
    std::printf("| what | frames/s |\n|---|---|\n");
    std::printf("| copy-only window (the present path's limit) | %.1f |\n", bench::median(limitFps));
    std::printf("| the game, walking | %.1f |\n", bench::median(gameFps));
    std::printf("| ratio game / limit, median of the rounds' ratios | %.2f (goal >= 0.9) |\n",
                bench::median(ratios));
    std::printf("| frames presented per tick | %.3f |\n", bench::median(perTick));
    std::printf("\nParts of a frame: the frame's start to the end of the part, drained there, less "
                "the same to the part before (medians of 30 frames each)\n");
    std::printf("| part | ms |\n|---|---|\n");
    double before = 0;
    for (const std::string& part : partOrder) {
        const double upTo = bench::median(upToPart[part]);
        std::printf("| %s | %.1f |\n", part.c_str(), upTo - before);
        before = upTo;
    }
    std::printf("| sum: the whole frame to its end, drained once | %.1f |\n", before);
    std::printf("| a whole frame, not drained between its parts (60 frames) | %.1f |\n",
                bench::median(wholeMs));
    std::printf("| copy-only frame, whole (30 frames) | %.1f |\n", bench::median(copyMs));
    shutDown();
    testsupport::removeFolder(config);
    return 0;
}
