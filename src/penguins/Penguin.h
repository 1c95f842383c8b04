#pragma once

// One guard: walks a straight patrol between its spawn cell and an end point, resting at each end.
class _Penguin {
public:
    float x, y;
    float startX, startY;
    float endX, endY;
    float speed = 2.0f;
    int idleTicks = 0;
    int idleFrame = 0;
    int runTicks = 0;
    int runFrame = 0;
    int animState = 1;  // 1 standing, 2 moving
    int flipFlags = 0;
    int waitTicks = 0;
    int waitTime;
    int patrolPhase = 0;  // 0 at start, 1 to end, 2 at end, 3 back to start, 10 alarmed
    char lightXName[32];
    char lightYName[32];
    char lightPowerName[32];
    char lightDiffuseName[32];
    char lightAliveName[32];

    _Penguin(float x, float y, float endX, float endY, int waitTime, int index);
    virtual ~_Penguin() = default;

    void update();
    // One step of the patrol towards a target point.
    void stepTo(float targetX, float targetY);
};
