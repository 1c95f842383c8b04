// One game tick, updateGameFlow(), in play with a crowded world: 400 footprints (the most the
// fading leaves) and 1050 snowflakes (heavy snow), against the light case (no prints, 100
// flakes). The whole game is started in the run folder, as the player gets it; the benchmark is
// its clock.
//
// Run from the run folder:  tick_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>

#include <cstdlib>

#include "effects/Snowflake.h"
#include "effects/SnowflakeSystem.h"
#include "penguins/PenguinSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/GameFlow.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "world/Map.h"

namespace {

constexpr int kBatch = 20;  // ticks per refill of the world: fewer than the prints take to fade

// Santa stands still in open snow far from the penguins; the prints lie around him, none
// within a penguin's reach (the alarm scan then visits every print for every penguin, its
// costliest case).
void setWorld(int footprints, int flakes)
{
    gameState = STATE_PLAYING;
    gSystem->fade = 0;
    gMap->scrollX = 0;
    gMap->scrollY = 0;
    gSanta->x = 500;
    gSanta->y = 180;
    gSanta->vx = gSanta->vy = 0;
    gSanta->clearFootsteps();
    for (int i = 0; i < footprints; ++i)
        gSanta->footsteps.push_back(new _Footstep(460.0f + (i % 20) * 4, 220.0f + (i / 20) * 3, 0.999f));
    gSnowflakeSystem->targetCount = flakes;
    while (gSnowflakeSystem->count() > flakes) {
        delete gSnowflakeSystem->flakes.back();
        gSnowflakeSystem->flakes.pop_back();
    }
    while (gSnowflakeSystem->count() < flakes)
        gSnowflakeSystem->flakes.push_back(new _Snowflake(std::rand() % 1280, std::rand() % 720, 8));
}

void BM_Tick(benchmark::State& state)
{
    const int footprints = static_cast<int>(state.range(0));
    const int flakes = static_cast<int>(state.range(1));
    size_t leastPrints = footprints;
    for (auto _ : state) {
        state.PauseTiming();
        setWorld(footprints, flakes);
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i) updateGameFlow();
        state.PauseTiming();
        leastPrints = std::min(leastPrints, gSanta->footsteps.size());
        if (gameState != STATE_PLAYING) state.SkipWithError("the world left play");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Seconds per tick (shown with an SI prefix: u = microseconds).
    state.counters["per_tick"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["prints_left"] = static_cast<double>(leastPrints);
}
BENCHMARK(BM_Tick)->Args({0, 100})->Args({400, 1050})->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The game's default window, whatever the developer's own settings are.
    setenv("XDG_CONFIG_HOME", "/nonexistent/silent-santa-bench", 1);
    startUp();
    // The benchmark is the clock: no timer events, and the snow's timers stand still.
    al_stop_timer(gSystem->timer);
    al_stop_timer(gSnowflakeSystem->timerShift);
    al_stop_timer(gSnowflakeSystem->timerChange);
    al_set_timer_count(gSnowflakeSystem->timerShift, 0);
    al_set_timer_count(gSnowflakeSystem->timerChange, 0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shutDown();
    return 0;
}
