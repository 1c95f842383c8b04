// The worst tick of a scripted run of the real game loop: Santa walks a fixed pattern while
// the timer runs at its rate and frames are composed as in the game; every few seconds a tick
// also makes the sound calls of one of the game flow's transitions (an alarm, a fall into the
// sea, a dolphin fed and thanking, victory), each effect's first play among them. Each tick is
// timed from the start of its handling to its end.
// Beside it, in the same run, what a first play costs on an engine that has not preloaded the
// effect (decoding it on the caller's thread), for each effect.
//
// Run from the run folder:  worst_tick_bench [seconds]   (default 60)
#include <allegro5/allegro.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/SoundEngine.h"
#include "audio/SoundMusic.h"
#include "audio/SoundTable.h"
#include "shell/Game.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/BenchSupport.h"
#include "support/GameHarness.h"

namespace {

using testsupport::keyEvent;

const int kWalk[] = {ALLEGRO_KEY_RIGHT, ALLEGRO_KEY_DOWN, ALLEGRO_KEY_RIGHT,
                     ALLEGRO_KEY_UP,    ALLEGRO_KEY_LEFT, ALLEGRO_KEY_DOWN};

// The sound calls of the game flow's transitions, in the order a game meets them.
void transition(int n)
{
    _SoundMusic* s = gSoundMusic;
    switch (n % 8) {
    case 0: s->pauseMusic(); s->playPeng(); break;      // seen: the alarm
    case 1: s->stopPeng(); break;                       // the camera arrives
    case 2: s->resumeMusic(); break;                    // back to play
    case 3: s->pauseMusic(); s->playLose(); break;      // into the sea
    case 4: s->resumeMusic(); break;
    case 5: s->pauseMusic(); s->playSuccess(); break;   // at a dolphin
    case 6: s->playDolphinSpeak(); break;               // its thanks
    case 7: s->pauseMusic(); s->playVictory(); break;   // both fed
    }
}

// CPU time of the calling thread, ms: a tick's own work, whatever the machine's load does to
// its wall time.
double threadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = bench::numberArg(argc, argv, 1, 60);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The game's default window, whatever the developer's own settings are.
    setenv("XDG_CONFIG_HOME", "/nonexistent/silent-santa-bench", 1);
    startUp();
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    gSoundMusic->rewindMusic();
    gSoundMusic->resumeMusic();

    std::vector<double> ticks, soundTicks, tickCpu, soundCpu;
    const double start = testsupport::nowSeconds();
    double nextStep = start, nextSound = start + 1.0;
    int step = 0, held = 0, sounds = 0;
    while (testsupport::nowSeconds() - start < seconds && gSystem->running) {
        if (testsupport::nowSeconds() >= nextStep) {
            if (held) handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, held));
            held = kWalk[step++ % 6];
            handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, held));
            nextStep = testsupport::nowSeconds() + 1.5;
        }
        ALLEGRO_EVENT event;
        if (al_wait_for_event_timed(gSystem->eventQueue, &event, 0.02f)) {
            const bool tick = event.type == ALLEGRO_EVENT_TIMER;
            const bool withSound = tick && testsupport::nowSeconds() >= nextSound;
            const double t0 = testsupport::nowSeconds(), c0 = threadCpuMs();
            handleEvent(event);
            if (withSound) transition(sounds++);
            const double ms = (testsupport::nowSeconds() - t0) * 1000, cpu = threadCpuMs() - c0;
            if (tick) {
                ticks.push_back(ms);
                tickCpu.push_back(cpu);
            }
            if (withSound) {
                soundTicks.push_back(ms);
                soundCpu.push_back(cpu);
                nextSound = testsupport::nowSeconds() + 2.0;
            }
        }
        if (gSystem->redraw && al_is_event_queue_empty(gSystem->eventQueue) &&
            gameState != STATE_START_SCREEN)
            composeFrame();
        if (gameState == STATE_START_SCREEN) gameState = STATE_PLAYING;
    }
    const double elapsed = testsupport::nowSeconds() - start;
    shutDown();

    // The reference: first plays on an engine of its own that decodes on the calling thread.
    std::vector<double> firstPlay;
    if (SoundEngine* engine = SoundEngine::create()) {
        for (const SoundFile& effect : SOUND_EFFECTS) {
            const double c0 = threadCpuMs();
            SoundHandle* h = engine->play2D(effect.file, false, true, true);
            firstPlay.push_back(threadCpuMs() - c0);
            if (h) h->drop();
        }
        delete engine;
    }

    std::printf("Ticks of %.0f s of scripted play (%zu ticks, %zu with sound calls)\n", elapsed,
                ticks.size(), soundTicks.size());
    std::printf("| what | wall ms | CPU ms of the game thread |\n|---|---|---|\n");
    std::printf("| median tick | %.3f | %.3f |\n", bench::median(ticks), bench::median(tickCpu));
    std::printf("| 99th percentile tick | %.3f | %.3f |\n", percentile(ticks, 0.99),
                percentile(tickCpu, 0.99));
    std::printf("| worst tick (goal: none delayed more than 2 ms) | %.3f | %.3f |\n",
                percentile(ticks, 1.0), percentile(tickCpu, 1.0));
    std::printf("| median tick with sound calls | %.3f | %.3f |\n", bench::median(soundTicks),
                bench::median(soundCpu));
    std::printf("| worst tick with sound calls | %.3f | %.3f |\n", percentile(soundTicks, 1.0),
                percentile(soundCpu, 1.0));
    std::printf("\nReference: an effect's first play without preloading (decoded on the caller's "
                "thread), CPU\n| effect | ms |\n|---|---|\n");
    for (size_t i = 0; i < firstPlay.size(); ++i)
        std::printf("| %s | %.2f |\n", SOUND_EFFECTS[i].file, firstPlay[i]);
    return 0;
}
