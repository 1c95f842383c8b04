#include "support/GameHarness.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "audio/SoundMusic.h"
#include "core/Log.h"
#include "effects/SnowflakeSystem.h"
#include "santa/Santa.h"
#include "shell/Game.h"
#include "shell/GameFlow.h"
#include "shell/Globals.h"
#include "shell/System.h"
#include "support/GameRunner.h"
#include "world/Map.h"

namespace testsupport {

ALLEGRO_EVENT keyEvent(unsigned int type, int keycode)
{
    ALLEGRO_EVENT event{};
    event.type = type;
    event.keyboard.keycode = keycode;
    return event;
}

GameHarness::GameHarness() : work_("game", runFolderEntries())
{
    logStarted = false;
    // The game never seeds rand(): every run starts from the same sequence. Tests that share a
    // process start from it too.
    std::srand(1);
    // Settings of the test's own, never the developer's.
    setenv("XDG_CONFIG_HOME", (work_.path() + "/config").c_str(), 1);
    startUp();
    // The test is the clock: the game timer's events are never read.
    al_stop_timer(gSystem->timer);
    gSoundMusic->callTrace = &trace;
    freezeSnow();
}

GameHarness::~GameHarness()
{
    if (gSoundMusic) gSoundMusic->callTrace = nullptr;
    shutDown();
}

void GameHarness::freezeSnow()
{
    al_stop_timer(gSnowflakeSystem->timerShift);
    al_stop_timer(gSnowflakeSystem->timerChange);
    al_set_timer_count(gSnowflakeSystem->timerShift, 0);
    al_set_timer_count(gSnowflakeSystem->timerChange, 0);
    snowMoves = false;
}

void GameHarness::snowTick()
{
    // At the real rates the fast snow timer has always counted by the next tick.
    al_set_timer_count(gSnowflakeSystem->timerShift, 1);
}

void GameHarness::tick()
{
    if (snowMoves) snowTick();
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_TIMER;
    handleEvent(event);
}

void GameHarness::ticks(int n)
{
    for (int i = 0; i < n; ++i) tick();
}

int GameHarness::ticksUntilStateChanges(int limit)
{
    const int from = gameState;
    for (int i = 1; i <= limit; ++i) {
        tick();
        if (gameState != from) return i;
    }
    return INT_MAX;
}

void GameHarness::keyDown(int keycode) { handleEvent(keyEvent(ALLEGRO_EVENT_KEY_DOWN, keycode)); }
void GameHarness::keyUp(int keycode) { handleEvent(keyEvent(ALLEGRO_EVENT_KEY_UP, keycode)); }

void GameHarness::placeSantaAtWorld(float wx, float wy)
{
    // Inside the free band the camera does not move on the next tick.
    gMap->scrollX = std::clamp(wx - 630.0f, 0.0f, static_cast<float>(gMap->maxScrollX));
    gMap->scrollY = std::clamp(wy - 330.0f, 0.0f, static_cast<float>(gMap->maxScrollY));
    gSanta->x = wx - gMap->scrollX;
    gSanta->y = wy - gMap->scrollY;
}

float GameHarness::santaWorldX() const { return gMap->scrollX + gSanta->x; }
float GameHarness::santaWorldY() const { return gMap->scrollY + gSanta->y; }

}  // namespace testsupport
