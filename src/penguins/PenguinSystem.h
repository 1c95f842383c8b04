#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "penguins/Penguin.h"

class _Map;
class _Santa;

// All penguins, their sprites, and the alarm point of the last alarm.
class _PenguinSystem {
public:
    float alarmX = 0;
    float alarmY = 0;
    int alarmKind = 0;  // 1 Santa seen, 2 footprints seen
    ALLEGRO_BITMAP* idleSprites[3] = {};
    ALLEGRO_BITMAP* runningSprites[4] = {};
    std::vector<_Penguin*> penguins;

    _PenguinSystem();
    virtual ~_PenguinSystem();

    void createPenguins(_Map* map);
    void update();
    void draw(_Map* map);
    bool checkFootsteps(_Santa* santa);
    void reset();
};
