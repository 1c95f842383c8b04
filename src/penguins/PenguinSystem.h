#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "penguins/Penguin.h"

class _Map;
class _Santa;

// What raised the last alarm: alarmKind picks the state and the message that follow it.
enum AlarmKind { ALARM_NONE = 0, ALARM_SANTA_SEEN = 1, ALARM_FOOTPRINTS_SEEN = 2 };

// All penguins, their sprites, and the alarm point of the last alarm.
class _PenguinSystem {
public:
    float alarmX = 0;
    float alarmY = 0;
    int alarmKind = ALARM_NONE;
    ALLEGRO_BITMAP* idleSprites[3] = {};
    ALLEGRO_BITMAP* runningSprites[4] = {};
    std::vector<_Penguin*> penguins;

    _PenguinSystem();
    virtual ~_PenguinSystem();

    void createPenguins(_Map* map);
    void update();
    void draw(_Map* map);
    bool checkFootsteps(_Santa* santa);
    // The penguin stops where it is and the camera is sent to it.
    void raiseAlarm(_Penguin* penguin, int kind);
    void reset();
};
