#pragma once

#include <allegro5/allegro.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Files.h"

// The whole game started as the player gets it (display, objects, assets from a private copy
// of the run folder), but ticked by the test instead of the timer: no real-time waits.
namespace testsupport {

class GameHarness {
public:
    GameHarness();
    ~GameHarness();

    // The calls the game made on its sound object, in order, since the last clearTrace.
    std::vector<std::string> trace;
    void clearTrace() { trace.clear(); }

    // Holds the snowfall still at its current count (its two timers stopped), or lets it
    // change by one flake a tick as it does at the real tick rate.
    void freezeSnow();
    void snowTick();
    bool snowMoves = false;

    // One game tick, as a timer event would run it.
    void tick();
    void ticks(int n);
    // Ticks until the game state changes (or limit ticks pass); returns the ticks taken.
    int ticksUntilStateChanges(int limit);

    void keyDown(int keycode);
    void keyUp(int keycode);

    // Puts Santa's sprite corner at world point (wx, wy), the camera placed as play would
    // leave it around him.
    void placeSantaAtWorld(float wx, float wy);
    float santaWorldX() const;
    float santaWorldY() const;

    const std::string& folder() const { return work_.path(); }

private:
    TempWorkFolder work_;
};

ALLEGRO_EVENT keyEvent(unsigned int type, int keycode);

}  // namespace testsupport
