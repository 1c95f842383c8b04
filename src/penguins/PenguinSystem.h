#pragma once

#include <vector>

#include <allegro5/allegro.h>

#include "penguins/Penguin.h"

class _Map;
class _Santa;

// What raised the last alarm: alarmKind picks the state and the message that follow it.
enum AlarmKind { ALARM_NONE = 0, ALARM_SANTA_SEEN = 1, ALARM_FOOTPRINTS_SEEN = 2 };

// All penguins, their sprites, and the alarm point of the last alarm. Defined in
// PenguinSystem.cpp (sprites, spawning, the tick, the alarm, the reset), Sight.cpp and
// PenguinDraw.cpp.
class _PenguinSystem {
public:
    float alarmX = 0;
    float alarmY = 0;
    int alarmKind = ALARM_NONE;
    // The penguin that raised the last alarm, until the penguins are reset.
    _Penguin* alarmPenguin = nullptr;
    ALLEGRO_BITMAP* idleSprites[PENGUIN_IDLE_FRAMES] = {};
    ALLEGRO_BITMAP* runningSprites[PENGUIN_RUN_FRAMES] = {};
    // The mark shown above the alarming penguin's head.
    ALLEGRO_BITMAP* alarmMark = nullptr;
    std::vector<_Penguin*> penguins;

    _PenguinSystem();
    virtual ~_PenguinSystem();

    void createPenguins(_Map* map);
    void update();
    void draw(_Map* map);
    // What the penguins see (Sight.cpp). The first penguin that sees one of Santa's footprints
    // raises its alarm.
    bool checkFootsteps(_Santa* santa);
    // The first penguin that sees Santa with his sprite's corner at world (santaX, santaY), or
    // null; raising the alarm is the caller's.
    _Penguin* penguinSeeingSanta(float santaX, float santaY) const;
    // The penguin stops where it is and the camera is sent to it.
    void raiseAlarm(_Penguin* penguin, int kind);
    void reset();
    // Where the alarm mark stands on screen, enlarged pixel for pixel: centred above the
    // alarming penguin's head. False when no penguin alarms.
    struct MarkPlace {
        float x, y, width, height;
    };
    static constexpr int ALARM_MARK_SCALE = 2;
    bool alarmMarkAt(const _Map* map, MarkPlace* place) const;
};
