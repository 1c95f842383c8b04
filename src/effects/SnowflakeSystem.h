#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "effects/Snowflake.h"

class _Map;

// The two counts the snowfall drifts between. The heavy one is the most flakes there can be:
// the daylight falls to nothing at it.
constexpr int LIGHT_SNOW_FLAKES = 100;
constexpr int HEAVY_SNOW_FLAKES = 1050;

// The snowfall: drifts between a light and a heavy target count by itself; the number of
// live flakes is the game's measure of the weather.
class _SnowflakeSystem {
public:
    int targetCount = LIGHT_SNOW_FLAKES;
    float sizeBonus = 0;
    std::vector<_Snowflake*> flakes;
    ALLEGRO_BITMAP* sprite = nullptr;
    ALLEGRO_TIMER* timerShift = nullptr;
    ALLEGRO_TIMER* timerChange = nullptr;
    bool weatherHeld = false;
    bool shiftWasRunning = false;
    bool changeWasRunning = false;
    // The part of the sprite's 16 x 15 flake that is not wholly transparent (found on
    // loading): while trimFlakes is set only it is drawn, scaled and placed as the whole flake
    // would be. Same picture, about a third fewer pixels for the renderer in heavy snow. A
    // multisampled window smooths a square's edges, which would then cross visible texels
    // instead of transparent ones, so there the whole square is drawn.
    float drawnX = 0, drawnY = 0, drawnWidth = 0, drawnHeight = 0;
    bool trimFlakes = true;

    _SnowflakeSystem();
    virtual ~_SnowflakeSystem();

    void update(_Map* map);
    // The weather's two timers count real time: held, they stop where they are (the game is
    // paused), and released they go on from there. Timers that were stopped stay stopped.
    void holdWeather();
    void releaseWeather();
    void draw();
    void findDrawnPart();
    int count() const { return static_cast<int>(flakes.size()); }
};
